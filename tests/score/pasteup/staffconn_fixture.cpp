/*
 * Drives the connector paste-up on a bench and turns the result into text that tests compare line
 * by line. pasteupConnectors is the main path: it fills the boxes, builds the rhythm tables of the
 * measure frames, then runs the paste-up staff by staff, which leaves its connectors in the
 * bench's system. dumpConnectors reads them back from there in list order. The packet and region
 * builders supply the input and have to be used before the paste-up runs.
 */
#include "tests/score/pasteup/staffconn_fixture.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_connector.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/pasteup/score_pasteup_staffconn.h"
#include "score/records/pitch_list_packets.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tie.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <sstream>

namespace staffconn_test {

namespace {

// Examples are 1:2/4 for a plain position, 1:end for the end of a measure and 1:0/4g1 for a grace
// note. The end is stored as a special count, so printing it as a fraction would mean nothing.
std::string posText(const Score_pos& pos)
{
    if (pos.m_marker == kNoMarker)
        return "-";
    std::ostringstream out;
    out << pos.m_marker << ":";
    if (pos.m_count == kMeasureEndCount)
        out << "end";
    else
        out << pos.m_count << "/" << pos.m_divis;
    if (pos.m_grace_num != 0)
        out << "g" << pos.m_grace_num;
    return out.str();
}

// An anchor without a frame still has its position, so it prints as out@1:1/4, while one in the
// first frame prints as f0@1:0/4.
std::string anchorText(const Score_connector::Pos& anchor)
{
    std::ostringstream out;
    if (anchor.cp_nframe == Score_connector::Pos::kNoFrame)
        out << "out";
    else
        out << "f" << anchor.cp_nframe;
    out << "@" << posText(anchor.cp_pos);
    return out.str();
}

}  // namespace

void setSystemRanges(Score_layout& layout, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges)
{
    // Any systems the layout already had are dropped, so the ranges given are the whole layout
    // afterwards.
    layout.m_systems.clear();
    for (const auto& [first, last] : ranges) {
        layout.m_systems.emplace_back();
        layout.m_systems.back().m_first_marker = static_cast<std::int32_t>(first);
        layout.m_systems.back().m_last_marker = static_cast<std::int32_t>(last);
    }
}

Score_rhythm_index rhythmIndex(Score_bench& bench)
{
    Score_rhythm_index index;
    for (const Score_frame& frame : bench.system.m_frames) {
        // Header and other frames without a measure are skipped, so an entry's index is its place
        // among the measure frames and not its index in m_frames.
        if (!frame.m_is_measure)
            continue;
        // The entry is added empty and then filled in place, so the tables aren't copied.
        index.m_measures.emplace_back();
        buildMeasureRhythmTables(bench.document, bench.layout, static_cast<std::uint32_t>(frame.m_marker), bench.system,
                                 index.m_measures.back());
    }
    return index;
}

void pasteupConnectors(Score_bench& bench, std::uint32_t next_marker)
{
    // The boxes come first: connectors refer to objects by their index in a box, as the lyric
    // lines do, so the boxes have to be filled by then.
    bench.pasteupAllBoxes();
    const Score_rhythm_index index = rhythmIndex(bench);
    // The paste-up takes a second index as well; here it is left empty.
    const Score_rhythm_index second{};
    // Stays empty when next_marker is 0. Measures count from 1, so 0 is free to mean that no
    // measure follows.
    Score_rhythm_measure next;
    if (next_marker != 0)
        buildMeasureRhythmTables(bench.document, bench.layout, next_marker, bench.system, next);
    // s counts staves through the whole system, while m_staff_num is the number within the part.
    // The paste-up gets both, and they mustn't be swapped: with two parts of one staff, the second
    // has s 1 but staff number 1 as well.
    for (std::uint32_t s = 0; s < bench.system.m_staves.size(); ++s) {
        const Score_sys_staff& staff = bench.system.m_staves[s];
        Score_part* part = bench.document.findPart(staff.m_part_id);
        // A staff whose part isn't found, or that belongs to the metapart, gets no connectors.
        if (part == nullptr || part->isMetapart())
            continue;
        // The bookkeeping that records the voices in use does not run here.
        part->setMaxVoiceSeen(kRhythmVoiceCount);
        pasteupStaffConnectors(bench.params, bench.document, bench.canvas, bench.layout, bench.system, *part,
                               staff.m_staff_num, s, index, second, next);
    }
}

std::string dumpConnectors(const Score_system& system)
{
    std::ostringstream out;
    for (const auto& connector : system.m_connectors) {
        // The casts make staff and voice print as numbers; a character-sized integer would go into
        // the stream as a letter.
        out << connector->typeName() << " staff " << static_cast<int>(connector->m_staff_idx);
        // A tie is shown by the notes it joins, as object and sub-object at each end, with 0.0 for
        // an end outside the system. The other kinds are shown by their two anchors.
        if (const auto* tie = dynamic_cast<const Score_con_tie*>(connector.get())) {
            out << " v" << static_cast<int>(tie->m_attached_voice) << " " << tie->m_objnum_start << "."
                << tie->m_objsub_start << " -> " << tie->m_objnum_end << "." << tie->m_objsub_end << " at "
                << posText(tie->m_start.cp_pos) << (tie->m_conn_above ? " above" : " below");
            if (tie->m_tie_to_end)
                out << " to-end";
        } else {
            out << " " << anchorText(connector->m_start) << " -> " << anchorText(connector->m_end);
        }
        if (const auto* slur = dynamic_cast<const Score_con_slur*>(connector.get()))
            out << " piece " << slur->m_slur_points.m_segment_num;
        if (const auto* line = dynamic_cast<const Score_con_melisma*>(connector.get()))
            out << (line->m_word_continuation ? " hyphen" : " extender") << " obj " << line->m_start.cp_nobj;
        if (connector->m_object_revealed)
            out << " revealed";
        out << "\n";
    }
    return out.str();
}

// The next position equals the end, so the region skips nothing. A cut that resumes in a later
// measure needs m_next_pos changed by the caller. The staff is fixed at 1.
TRegion_pair regionEntry(std::int32_t packet_type, const Score_pos& start, const Score_pos& end, std::uint32_t objnum)
{
    TRegion_pair entry;
    entry.m_start_pos = start;
    entry.m_end_pos = end;
    entry.m_next_pos = end;
    entry.m_objnum = objnum;
    entry.m_staff = 1;
    entry.m_start_pkt = Core_packet(packet_type);
    entry.m_end_pkt = Core_packet(packet_type);
    return entry;
}

// Counts and durations are over kLcm. An empty tie list isn't written at all, so the packet then
// has no tie property instead of an empty one.
Core_packet chord(std::uint32_t count, std::uint32_t duration, std::uint8_t voice, std::uint32_t objnum,
                  const std::vector<Score_pitch>& pitches, const std::vector<Score_pitch>& tie_in,
                  const std::vector<Score_pitch>& tie_out)
{
    Core_packet packet =
        score_test::withObjnum(score_test::rhythmic(PACKET_NOTES, count, duration, pasteup_test::kLcm, voice), objnum);
    EXPECT_EQ(writePitchList(pitches, packet, PROP_PITCHES), kPacketOk);
    if (!tie_in.empty()) {
        EXPECT_EQ(writePitchList(tie_in, packet, PROP_TIE_IN_PITCHES), kPacketOk);
    }
    if (!tie_out.empty()) {
        EXPECT_EQ(writePitchList(tie_out, packet, PROP_TIE_OUT_PITCHES), kPacketOk);
    }
    return packet;
}

}  // namespace staffconn_test
