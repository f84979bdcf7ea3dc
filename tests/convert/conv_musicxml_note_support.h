/*
 * Builds MusicXML fragments as strings, walks them through a reader and turns the packets it filed
 * back into plain values that a test can compare. The text builders nest: pitch goes into note,
 * notes and attributes are joined into one string per measure, and walkMeasures wraps those
 * strings into a score with the single part P1. The readers take a packet or measure and put a
 * stated default where a property is missing, so a test can tell an absent value from a stored
 * one.
 */
#pragma once
// Helpers of the note and notation tests: notes written as MusicXML text,
// walked into P1's measure records, and the values read back.

#include "core/core_schema.h"
#include "tests/convert/conv_test_support.h"

#include <string>
#include <vector>

namespace conv_test {

inline std::string pitch(const std::string& step, int octave, const std::string& alter = {})
{
    return "<pitch><step>" + step + "</step>" + (alter.empty() ? "" : "<alter>" + alter + "</alter>") + "<octave>" +
           std::to_string(octave) + "</octave></pitch>";
}

// A note of the given pitch (or "<rest/>") and duration in divisions, with
// more children after the duration.
inline std::string note(const std::string& what, int duration, const std::string& more = {})
{
    return "<note>" + what + "<duration>" + std::to_string(duration) + "</duration>" + more + "</note>";
}

inline std::string divisions(int n)
{
    return "<attributes><divisions>" + std::to_string(n) + "</divisions></attributes>";
}

// P1's measure records after walking the measures (with a header, for the
// encoding software).
inline std::vector<Conv_musicxml_measure> walkMeasures(Conv_musicxml_reader& reader,
                                                       const std::vector<std::string>& measures,
                                                       const std::string& header = {},
                                                       const std::string& part_list = scorePart("P1", "A"))
{
    std::vector<Conv_musicxml_measure> out;
    // A failed walk gives an empty vector, so a test that asks for .at(0) throws instead of
    // reading a measure that is not there.
    if (!walkText(reader, partwise(part_list, part("P1", measures), header)))
        return out;
    for (const auto& [key, measure] : reader.m_parts[u"P1"].m_measures)
        out.push_back(measure);
    return out;
}

inline std::string software(const std::string& name)
{
    return "<identification><encoding><software>" + name + "</software></encoding></identification>";
}

inline std::int32_t intOf(const Core_packet& packet, std::int32_t property, std::int32_t absent)
{
    if (!packet.hasProperty(property))
        return absent;
    const Core_property_info* info = propertyInfo(property);
    // The property table decides which getter fits. An unsigned value above 2147483647 comes back
    // negative here, so a caller that expects such values has to cast the result to std::uint32_t
    // again.
    if (info != nullptr && info->m_data_type == kDataTypeUInt32) {
        std::uint32_t value = 0;
        packet.getUInt32(property, value);
        return std::int32_t(value);
    }
    std::int32_t value = absent;
    packet.getInt(property, value);
    return value;
}

inline Score_dur durationOf(const Core_packet& packet)
{
    return Score_dur(std::uint32_t(intOf(packet, PROP_DURATION_COUNT, 0)),
                     std::uint32_t(intOf(packet, PROP_DURATION_DIVIS, 1)));
}

inline std::vector<Score_pitch> pitchesOf(const Core_packet& packet)
{
    Score_note_items items;
    items.readFromPacket(packet);
    std::vector<Score_pitch> out;
    for (const Score_note_item& item : items)
        out.push_back(item.m_pitch);
    return out;
}

inline std::vector<std::uint8_t> stringsOf(const Core_packet& packet)
{
    Score_note_items items;
    items.readFromPacket(packet);
    std::vector<std::uint8_t> out;
    for (const Score_note_item& item : items)
        out.push_back(item.m_tab_string);
    return out;
}

inline std::uint32_t fourCc(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    if (packet.hasProperty(property))
        packet.getEnum(property, value);
    return value;
}

inline std::string fourCcText(std::uint32_t code)
{
    std::string text;
    // The highest byte comes first: 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((code >> shift) & 0xFF);
    return text;
}

// Every "Notes" and "Rest" packet in slot order.
inline std::vector<Core_packet> notesAndRests(const Conv_musicxml_measure& measure)
{
    std::vector<Core_packet> out;
    for (const auto& [slot, packet] : measure.m_slots) {
        if (packet.type() == PACKET_NOTES || packet.type() == PACKET_REST)
            out.push_back(packet);
    }
    return out;
}

inline bool sameValue(Score_dur a, Score_dur b)
{
    // Cross-multiplying compares the values without reducing them: 2/8 equals 1/4 because 2 * 4 ==
    // 1 * 8. The widening to 64 bits comes before the product, which could overflow 32 bits.
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

}  // namespace conv_test
