/*
 * Makes the packets that tests put into a part's list, with just the properties a test needs. The
 * builders hand back packets by value and leave adding them to the caller, while the closing
 * helper writes straight into the list. Rhythmic packets build on one shared helper, so count,
 * length and voice are set in one place.
 */
#pragma once
// Small packet builders for the score-model tests.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"

#include <cstdint>
#include <vector>

namespace score_test {

inline Core_packet markerPoint(std::uint32_t marker, std::uint32_t lcm, std::uint32_t bound)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, lcm);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, bound);
    return packet;
}

// A rhythmic item at count (in the measure's LCM) lasting duration units of 1/divis.
inline Core_packet rhythmic(std::int32_t type, std::uint32_t count, std::uint32_t duration, std::uint32_t divis,
                            std::uint8_t voice = 1)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DURATION, duration);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

inline Core_packet notes(std::uint32_t count, std::uint32_t duration, std::uint32_t divis, std::uint8_t voice,
                         const std::vector<std::uint16_t>& pitch_codes)
{
    Core_packet packet = rhythmic(PACKET_NOTES, count, duration, divis, voice);
    packet.setUInt16Vector(PROP_PITCHES, pitch_codes);
    return packet;
}

// Takes a copy, sets the number on it and returns it, so the packet passed in stays unchanged and
// the call can wrap a builder.
inline Core_packet withObjnum(Core_packet packet, std::uint32_t objnum)
{
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// Call it after the last measure packet: the end marker goes in first and the final bar follows
// it.
inline void addEnd(Core_packet_list& list)
{
    list.pushBack(Core_packet(PACKET_END_MARKER));
    Core_packet final_bar(PACKET_SECTION_BREAK);
    final_bar.setBool(PROP_FINAL_BAR, true);
    list.pushBack(final_bar);
}

}  // namespace score_test
