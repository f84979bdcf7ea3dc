/*
 * Supplies pitch codes, packet builders, the Measure class and two text summaries to tests that
 * compare a rhythm table with expected values. The builders return packets that Measure appends to
 * its part in call order; the environment and the overflow flag are public, so a test can change
 * them up to the call of run(). That call closes the packet list and fills m_table, so it is made
 * once, after the last add(), and the readers are used after it.
 */
#pragma once
// A one-part, one-measure score built in code for the rhythm-table tests:
// packets go in with add(), run() prepares the table in the order the
// paste-up uses, dumpLines() and summary() read it back as text.

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/rhythm/score_rhythm_table.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rhythm_test {

// Set on the part and repeated in the staff that run() hands to the table, so both name the same
// part.
inline constexpr std::uint32_t kPartId = 7;
inline constexpr std::uint32_t kMarker = 1;

// Pitch codes on a treble-clef staff (clef offset -6): C4 -6 ... B4 0 ... G5 5.
inline constexpr std::uint16_t kC4 = 5000, kCs4 = 5010, kD4 = 5100, kE4 = 5200, kEs4 = 5210, kF4 = 5300, kFs4 = 5310,
                               kG4 = 5400, kGs4 = 5410, kA4 = 5500, kB4 = 5600;
// The codes go on by 100 a step across the octave, B4 5600 to C5 5700, so an octave is 700; a
// sharp adds 10, as in F5 6000 and F#5 6010.
inline constexpr std::uint16_t kC5 = 5700, kD5 = 5800, kE5 = 5900, kF5 = 6000, kFs5 = 6010, kG5 = 6100;

inline Score_timesig meter(const std::vector<std::uint32_t>& counts, const std::vector<std::uint32_t>& divisors,
                           const std::vector<std::uint32_t>& beamCounts = {},
                           const std::vector<std::uint32_t>& beamDivisors = {})
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, counts);
    packet.setUInt32Vector(PROP_METER_DIVISORS, divisors);
    // Without beamCounts neither beaming property is written, and beamDivisors is ignored. One
    // divisor may serve several counts: {1, 1, 1, 1} over {4} gives four groups of a quarter.
    if (!beamCounts.empty()) {
        packet.setUInt32Vector(PROP_METER_BEAMING_COUNTS, beamCounts);
        packet.setUInt32Vector(PROP_METER_BEAMING_DIVISORS, beamDivisors);
    }
    Score_timesig timesig;
    timesig.readFromPacket(packet, false);
    return timesig;
}

// A chord at count lasting dur LCM units, notated n / d.
inline Core_packet chord(std::uint32_t count, std::uint32_t dur, std::uint32_t n, std::uint32_t d, std::uint8_t voice,
                         const std::vector<std::uint16_t>& codes)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    // The length in units and the notated n / d are stored as given and not checked against each
    // other. At LCM 8 an eighth is dur 1 with 1 / 8, and a quarter dur 2 with 1 / 4.
    packet.setUInt32(PROP_RHYTHMIC_DURATION, dur);
    packet.setUInt32(PROP_DURATION_COUNT, n);
    packet.setUInt32(PROP_DURATION_DIVIS, d);
    packet.setUInt8(PROP_VOICE, voice);
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

inline Core_packet rest(std::uint32_t count, std::uint32_t dur, std::uint32_t n, std::uint32_t d, std::uint8_t voice)
{
    Core_packet packet(PACKET_REST);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DURATION, dur);
    packet.setUInt32(PROP_DURATION_COUNT, n);
    packet.setUInt32(PROP_DURATION_DIVIS, d);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

// Triplet data: a group of groupCount / groupDivis whole notes, fits in into.
inline Core_packet tuplet(Core_packet packet, std::uint32_t fits, std::uint32_t into, std::uint32_t groupCount,
                          std::uint32_t groupDivis)
{
    // The packet is a copy, so a chord() call can be wrapped directly. fits 3, into 2 and group 1
    // / 4 describe triplet eighths that fill a quarter.
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, groupCount);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, groupDivis);
    return packet;
}

class Measure {
public:
    explicit Measure(std::uint32_t lcm)
    {
        m_part.setPartId(kPartId);
        // The marker goes in first so that it stands before the notes. lcm is the number of units
        // in a whole note, the denominator seen in the dump's start and dur.
        m_part.packetList().pushBack(score_test::markerPoint(kMarker, lcm, 0));
        m_env.m_has_timesig = true;
        m_env.m_timesig = meter({4}, {4});
    }

    Measure& add(const Core_packet& packet)
    {
        m_part.packetList().pushBack(packet);
        return *this;
    }

    // Stem mode and voice filter are arguments because they apply to one build.
    void run(std::int32_t stemMode = kVoiceStemSeparatePerMeasure, std::uint8_t voiceFilter = 0)
    {
        // The end packet closes the list, so a later add() would land behind it. The marker cache
        // is rebuilt only now, when the list is complete.
        score_test::addEnd(m_part.packetList());
        m_part.rebuildMarkerCache();
        m_part.staves()[0].m_voice_stem_mode = stemMode;
        Score_sys_staff staff;
        staff.m_part_id = kPartId;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        m_part.staves()[0].m_data_staff_num = 1;
        m_table.setStaff(staff);
        m_table.setOverflowAllowed(m_overflow_allowed);
        // The three calls work on the same table in turn: build() comes first, and the accidentals
        // are computed last, on the resolved items.
        m_table.build(m_env, m_part, voiceFilter, 1, kMarker, 1, false, false);
        m_table.resolveItems(m_part, 1, kMarker);
        m_table.computeAccidentals(m_env, m_part, 1, kMarker, 1);
    }

    std::vector<std::u16string> dumpLines() const
    {
        // dump() writes to the log, so the capture has to exist before the call to collect the
        // lines.
        Score_log_capture capture;
        m_table.dump();
        return capture.texts();
    }

    Score_part m_part;
    Score_rhythm_fixed_env m_env;
    Score_rhythm_table m_table;
    bool m_overflow_allowed = false;
};

// Stems, shifts and marks of every item, one line each.
inline std::vector<std::string> stemSummary(const Score_rhythm_table& table)
{
    std::vector<std::string> lines;
    // std::to_string prints the small integer and flag fields as numbers, so a merged rest reads
    // merged=1.
    for (const Score_rhythm_item& item : table.m_items)
        lines.push_back("v" + std::to_string(item.m_voice) + "@" + std::to_string(item.m_start.m_count) +
                        " stem=" + std::to_string(item.m_stem_code) + " lead=" + std::to_string(item.m_leading_mark) +
                        " join=" + std::to_string(item.m_joining_mark) +
                        " off=" + std::to_string(item.m_joined_stem_offset) +
                        " uni=" + std::to_string(item.m_unison_shift) + " sec=" + std::to_string(item.m_second_shift) +
                        " merged=" + std::to_string(item.m_rests_merged));
    return lines;
}

// Accidentals of every note: shown, glyph, offset.
inline std::vector<std::string> accidentalSummary(const Score_rhythm_table& table)
{
    std::vector<std::string> lines;
    // One line per note, not per item: a chord of three gives three lines with the same voice and
    // count, and an item without notes gives none.
    for (const Score_rhythm_item& item : table.m_items)
        for (const Score_rhythm_note& note : item.m_notes)
            lines.push_back("v" + std::to_string(item.m_voice) + "@" + std::to_string(item.m_start.m_count) + " " +
                            std::to_string(note.m_written_pitch.toCode()) +
                            " show=" + std::to_string(note.m_show_accidental) +
                            " glyph=" + std::to_string(note.m_accidental_glyph) +
                            " off=" + std::to_string(note.m_accidental_offset));
    return lines;
}

}  // namespace rhythm_test
