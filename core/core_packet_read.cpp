/*
 * Turns the status-returning getters of packets and packet views into optional values. Each public
 * function names a value type and a getter, and readTolerant does the shared work: ask whether the
 * source can have the property, call the getter, and keep the value only on kPacketOk. No state is
 * held between calls.
 */
#include "core/core_packet_read.h"

namespace {

// The shape the getters share: a const member taking a property id, filling a reference and
// returning a status.
template <typename Source, typename T>
using Getter = std::int32_t (Source::*)(std::int32_t, T&) const;

template <typename T, typename Source>
std::optional<T> readTolerant(const Source& packet, std::int32_t property_id, Getter<Source, T> getter)
{
    // Without the check the getters raise 5 for a property the type does not carry.
    if (!packet.canHaveProperty(property_id))
        return std::nullopt;
    T value{};
    // Any status other than kPacketOk ends as an empty result, so the caller cannot tell the
    // reasons apart. An exception raised by the getter is not caught here and reaches the caller.
    if ((packet.*getter)(property_id, value) != kPacketOk)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<bool> readPacketBool(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<bool, Core_packet>(packet, property_id, &Core_packet::getBool);
}

std::optional<std::int32_t> readPacketInt(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<std::int32_t, Core_packet>(packet, property_id, &Core_packet::getInt);
}

std::optional<std::uint32_t> readPacketUInt32(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<std::uint32_t, Core_packet>(packet, property_id, &Core_packet::getUInt32);
}

std::optional<float> readPacketFloat(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<float, Core_packet>(packet, property_id, &Core_packet::getFloat);
}

// Gives the code as the packet stores it; readPacketEnumValue goes through getEnum for the program
// value instead.
std::optional<std::uint16_t> readPacketEnumCode(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<std::uint16_t, Core_packet>(packet, property_id, &Core_packet::getEnumCode);
}

std::optional<std::uint32_t> readPacketEnumValue(const Core_packet& packet, std::int32_t property_id)
{
    return readTolerant<std::uint32_t, Core_packet>(packet, property_id, &Core_packet::getEnum);
}

// The view overloads follow the same steps on a Core_packet_view, so a change to readTolerant
// affects both kinds of source.
std::optional<bool> readPacketBool(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<bool, Core_packet_view>(view, property_id, &Core_packet_view::getBool);
}

std::optional<std::int32_t> readPacketInt(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<std::int32_t, Core_packet_view>(view, property_id, &Core_packet_view::getInt);
}

std::optional<std::uint32_t> readPacketUInt32(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<std::uint32_t, Core_packet_view>(view, property_id, &Core_packet_view::getUInt32);
}

std::optional<float> readPacketFloat(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<float, Core_packet_view>(view, property_id, &Core_packet_view::getFloat);
}

std::optional<std::uint16_t> readPacketEnumCode(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<std::uint16_t, Core_packet_view>(view, property_id, &Core_packet_view::getEnumCode);
}

std::optional<std::uint32_t> readPacketEnumValue(const Core_packet_view& view, std::int32_t property_id)
{
    return readTolerant<std::uint32_t, Core_packet_view>(view, property_id, &Core_packet_view::getEnum);
}
