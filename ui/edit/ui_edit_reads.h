#pragma once
// Property reads with the default the edit helpers use where a packet lacks
// the property or its type does not carry it.

#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include <cstdint>

namespace edit_reads {

inline std::uint32_t uintOr(const Core_packet& packet, std::int32_t property_id, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    if (packet.canHaveProperty(property_id))
        packet.getUInt32(property_id, value);
    return value;
}

// bool and the integer types up to int32, widened.
inline std::int32_t intOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::int32_t value = fallback;
    if (packet.canHaveProperty(property_id))
        packet.getInt(property_id, value);
    return value;
}

// An enumeration's stored code.
inline std::int32_t enumOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::uint16_t code = 0;
    return packet.canHaveProperty(property_id) && packet.getEnumCode(property_id, code) == kPacketOk ? code : fallback;
}

inline bool isNoteOrRest(const Core_packet& packet)
{
    return packet.type() == PACKET_NOTES || packet.type() == PACKET_REST;
}

}  // namespace edit_reads
