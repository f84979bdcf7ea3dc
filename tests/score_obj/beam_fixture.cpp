/*
 * Builds beamed chords and the beam connector over them, and reads stems and drawn paths back for
 * checks. Each note becomes a rhythm item and a packet, the chord processed from them goes into
 * the first box of the frame, and an anchor records its place there. The beam is only assembled at
 * first; process() runs it in the chord bench's context. Path dumps are parsed separately from
 * text.
 */
#include "tests/score_obj/beam_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/rhythm/score_rhythm_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace beam_test {

// Notes must hold at least one entry, since the first and last anchors become the beam's start and
// end. Chords, anchors and pointers are appended to the bench's members, so a second call on the
// same bench would extend the first beam.
Score_con_beam& Beam_bench::beam(const std::vector<Beamed>& notes, bool up, bool trem)
{
    Score_box& box = chords.frame().m_boxes.front();
    std::size_t index = 0;
    for (const Beamed& b : notes) {
        const bool first = index == 0;
        const bool last = index + 1 == notes.size();
        Score_rhythm_item& item =
            chords.addItem(b.count, b.grace, 1, b.dur_count, b.dur_divis, {notes_test::Note{b.degree}});
        // A tremolo beam has no middle state, so every note after the first is an end. In a normal
        // beam the test for first comes before last, which makes a single note a begin.
        if (trem)
            item.m_beam_mode = first ? kBeamTremoloBegin : kBeamTremoloEnd;
        else
            item.m_beam_mode = first ? kBeamBegin : last ? kBeamEnd : kBeamContinue;
        item.m_beam_stem_up = up;
        item.m_tuplet_state = b.tuplet;
        item.m_beam_overrides = b.overrides;
        Core_packet packet =
            chords.notesPacket(b.count, b.grace, 1, b.dur_count, b.dur_divis, {notes_test::Note{b.degree}});
        if (b.tremolo_type != ENUM_TREMOLO_TYPE_NONE) {
            EXPECT_EQ(packet.setEnumCode(PROP_TREMOLO_TYPE, b.tremolo_type), kPacketOk);
            EXPECT_EQ(packet.setUInt8(PROP_TREMOLO_NUMBER, b.tremolo_number), kPacketOk);
        }
        std::unique_ptr<Score_obj_notes> chord = chords.process(packet, b.count, b.grace);
        // The plain pointer is taken before ownership moves into the box; the chord itself stays
        // at the same address, so chord(i) remains valid while the box keeps it.
        placed.push_back(chord.get());
        Score_connector::Pos anchor;
        anchor.cp_nframe = 0;
        anchor.cp_staff_idx = 0;
        // The size before the push is the index this chord is about to get, so the anchor must be
        // filled in first.
        anchor.cp_nobj = static_cast<std::uint16_t>(box.m_objects.size());
        anchor.cp_pos = Score_pos(notes_test::kMarker, b.count, notes_test::kLcm, b.grace);
        box.m_objects.push_back(std::move(chord));
        made.m_conn_positions.push_back(anchor);
        ++index;
    }
    made.m_part_id = 1;
    made.m_staff_num = 1;
    made.m_staff_idx = 0;
    made.m_voice = 1;
    made.m_conn_above = up;
    made.m_is_trem = trem;
    made.m_start = made.m_conn_positions.front();
    made.m_end = made.m_conn_positions.back();
    return made;
}

// An index past the placed chords throws std::out_of_range.
Score_obj_notes& Beam_bench::chord(std::size_t i)
{
    return *placed.at(i);
}

// Needs beam() to have been called, as the anchors and chords come from there.
void Beam_bench::process()
{
    made.process(chords.ctx, document);
}

float stemX(Beam_bench& bench, std::size_t i)
{
    return bench.chord(i).stemX(bench.chords.ctx);
}

// A path is collected when closing_call is met and restarts only at beginPath. A path closed by
// another call is therefore skipped, and one closed twice by the same call appears twice.
std::vector<std::vector<TPoint>> dumpPaths(const std::string& dump, const std::string& closing_call)
{
    std::vector<std::vector<TPoint>> paths;
    std::vector<TPoint> path;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        // Only the indentation is dropped; beginPath and the closing call must match the whole
        // rest of the line.
        const std::string call = line.substr(start);
        float x = 0.0f;
        float y = 0.0f;
        if (call == "beginPath")
            path.clear();
        else if (std::sscanf(call.c_str(), "moveTo (x=%f,y=%f)", &x, &y) == 2 ||
                 std::sscanf(call.c_str(), "lineTo (x=%f,y=%f)", &x, &y) == 2)
            path.push_back(TPoint{x, y});
        else if (call == closing_call)
            paths.push_back(path);
    }
    return paths;
}

}  // namespace beam_test
