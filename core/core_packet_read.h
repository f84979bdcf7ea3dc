#pragma once
// Tolerant reads of one scalar property: the value when the packet's type
// carries the property and it is present, std::nullopt when the type does not
// carry it, it is absent or retired, or (enum values) its code has no table
// row. Asking with a getter of another data type (a list included) is a
// caller's mistake and still raises Core_packet_error, as the getters do.

#include "core/core_packet.h"
#include "core/core_packet_view.h"

#include <cstdint>
#include <optional>

namespace packet_read_detail {

template <typename Source, typename T>
std::optional<T> readTolerant(const Source& packet, std::int32_t property_id,
                              std::int32_t (Source::*getter)(std::int32_t, T&) const)
{
    // Without the check the getters raise 5 for a property the type does not carry.
    if (!packet.canHaveProperty(property_id))
        return std::nullopt;
    T value{};
    if ((packet.*getter)(property_id, value) != kPacketOk)
        return std::nullopt;
    return value;
}

}  // namespace packet_read_detail

// Source is a Core_packet or a Core_packet_view.
template <typename Source>
std::optional<bool> readPacketBool(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, bool>(packet, property_id, &Source::getBool);
}
// bool, int8, int16, int32, uint8 and uint16, widened as getInt does.
template <typename Source>
std::optional<std::int32_t> readPacketInt(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, std::int32_t>(packet, property_id, &Source::getInt);
}
template <typename Source>
std::optional<std::uint32_t> readPacketUInt32(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, std::uint32_t>(packet, property_id, &Source::getUInt32);
}
template <typename Source>
std::optional<float> readPacketFloat(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, float>(packet, property_id, &Source::getFloat);
}
template <typename Source>
std::optional<std::uint16_t> readPacketEnumCode(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, std::uint16_t>(packet, property_id, &Source::getEnumCode);
}
// The four-character program value of the stored code.
template <typename Source>
std::optional<std::uint32_t> readPacketEnumValue(const Source& packet, std::int32_t property_id)
{
    return packet_read_detail::readTolerant<Source, std::uint32_t>(packet, property_id, &Source::getEnum);
}
