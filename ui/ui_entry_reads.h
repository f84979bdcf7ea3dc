#pragma once
// An unsigned integer property of any integer width, with a default where the
// packet lacks it or its type does not carry it. Window thread only.

#include "core/core_packet.h"
#include "core/core_schema.h"

#include <cstdint>

namespace entry_reads {

inline std::uint32_t numberOr(const Core_packet& packet, std::int32_t property_id, std::uint32_t fallback)
{
    if (!packet.canHaveProperty(property_id))
        return fallback;
    const Core_property_info* info = propertyInfo(property_id);
    if (info != nullptr && info->m_data_type == kDataTypeUInt32) {
        std::uint32_t value = fallback;
        packet.getUInt32(property_id, value);
        return value;
    }
    std::int32_t value = static_cast<std::int32_t>(fallback);
    packet.getInt(property_id, value);
    return static_cast<std::uint32_t>(value);
}

}  // namespace entry_reads
