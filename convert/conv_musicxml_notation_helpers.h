#pragma once
// What the readers of a note's notations share: a packet placed by count and
// divisions, its staff, an expression by id, the order of two times and the
// limits of numbered marks. Internal to the MusicXML reader.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/values/score_dur.h"
#include "score_tools/score_expression.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstdint>

namespace conv_notations {

// Slurs and string techniques numbered 0 keep apart by placement.
inline constexpr std::int32_t kUnnumberedKey = 9999;
inline constexpr std::int32_t kMaxPauseDuration = 1000;
// A legacy breath mark lasts its duration in sixteenths of an eighth.
inline constexpr std::int32_t kBreathUnitsPerEighth = 16;

inline void setPosition(Core_packet& packet, Score_dur at)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, at.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
}

inline void setStaffUnlessFirst(Core_packet& packet, std::uint8_t staff)
{
    if (staff != 1)
        packet.setUInt8(PROP_STAFF, staff);
}

// An "Expression" packet for the expression id; false, logged, when the
// expression list has none.
inline bool makeExpression(std::uint32_t ident, Core_packet& packet)
{
    if (writeExpressionPacketForIdent(ident, packet))
        return true;
    logMessage(kLogErrors, u"MusicXML: the expression list has no '%s'", fourCharCodeToText(ident).c_str());
    return false;
}

inline bool earlier(Score_dur a, Score_dur b)
{
    return std::uint64_t{a.m_count} * b.m_divis < std::uint64_t{b.m_count} * a.m_divis;
}

}  // namespace conv_notations
