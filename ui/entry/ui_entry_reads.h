#pragma once
// What the entry engines share: an unsigned integer property of any integer
// width with a default where the packet lacks it or its type does not carry
// it, offsets and positions compared exactly, and delta control steps.
// Window thread only.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <algorithm>
#include <cstdint>

namespace entry_reads {

inline constexpr std::int32_t kTargetRange = 0;

// -1, 0 or 1 for the offsets of two positions, cross-multiplied.
inline int compareOffsets(const Score_pos& a, const Score_pos& b)
{
    const std::uint64_t left = std::uint64_t(a.m_count) * std::max(1u, b.m_divis);
    const std::uint64_t right = std::uint64_t(b.m_count) * std::max(1u, a.m_divis);
    return left < right ? -1 : (left > right ? 1 : 0);
}

inline bool durLess(const Score_dur& a, const Score_dur& b)
{
    return std::uint64_t(a.m_count) * std::max(1u, b.m_divis) < std::uint64_t(b.m_count) * std::max(1u, a.m_divis);
}

inline bool sameDur(const Score_dur& a, const Score_dur& b)
{
    return !durLess(a, b) && !durLess(b, a);
}

// At one offset a grace note comes before the main note, smaller numbers first.
inline bool graceBefore(std::uint32_t a, std::uint32_t b)
{
    if (a == b)
        return false;
    if (a == 0 || b == 0)
        return a != 0;
    return a < b;
}

// Marker, then offset, then grace number.
inline bool positionBefore(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker != b.m_marker)
        return a.m_marker < b.m_marker;
    const int offsets = compareOffsets(a, b);
    return offsets != 0 ? offsets < 0 : graceBefore(a.m_grace_num, b.m_grace_num);
}

// At or before; false when either marker is 0.
inline bool positionAtOrBeforeStrict(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker != kNoMarker && b.m_marker != kNoMarker && !positionBefore(b, a);
}

// The slash of a grace note entered at a value: the eighth (acciaccatura)
// is slashed, the quarter (appoggiatura) is not; other values follow the
// layout's "Show grace slash".
inline void setEnteredGraceSlash(const Score_dur& value, Core_packet& packet)
{
    if (value.m_count == 1 && (value.m_divis == 8 || value.m_divis == 4))
        packet.setBool(PROP_SHOW_GRACE_SLASH, value.m_divis == 8);
}

// A "Delta control" step with one property.
inline Core_packet control(std::int32_t property, std::uint32_t value)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    if (property == PROP_DELTA_EDIT_METAPART || property == PROP_DELTA_EDIT_HEADER)
        packet.setBool(property, true);
    else
        packet.setUInt32(property, value);
    return packet;
}

inline Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, marker);
    return point;
}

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
