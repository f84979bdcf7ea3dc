// Drags of a chord: pitch drags of heads and of the chord, articulation
// offsets, sequence-bar handles, and the drop.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_drag_info.h"
#include "score/records/pitch_list_packets.h"
#include "tests/score_obj/notes_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using notes_test::Chord_bench;
using notes_test::Note;

// Names are joined in packet order with one space between them, such as "G4 B4", so a single
// string comparison checks the number, order and spelling of the pitches.
std::string pitchNames(const Core_packet& packet)
{
    std::vector<Score_pitch> pitches;
    if (readPitchList(pitches, packet, PROP_PITCHES) != kPacketOk)
        return "none";
    std::string text;
    for (const Score_pitch& pitch : pitches)
        text += (text.empty() ? "" : " ") + toUtf8(pitch.toString());
    return text;
}

// Both packets start as copies of the same one: the drag writes into the edited packet, and the
// initial one keeps the state before it. The drag point says what was grabbed: 1 is the chord,
// 1000 and up its heads by index, 900 the articulation, 1500 a sequence bar and 2000 its stop
// handle.
Score_drag_info dragOf(const Core_packet& packet, std::int32_t objsub)
{
    Score_drag_info drag;
    drag.m_drag_point = objsub;
    drag.m_initial_packet = packet;
    drag.m_edited_packet = packet;
    return drag;
}

TEST(NotesDrag, PitchDrags)
{
    struct Case {
        const char* what;
        std::int32_t objsub;
        float dy;
        bool chromatic;
        bool changed;
        const char* pitches;  // "none": the packet's pitches were left alone
    };
    // G4 and B4 in C major; a line spacing is 5, so 2.5 is one step.
    const Case cases[] = {
        {"under a quarter line spacing nothing changes", 1, 1.2f, false, false, "G4 B4"},
        {"the chord moves up a step", 1, 2.5f, false, true, "A4 C5"},
        {"a head moves alone", 1001, 2.5f, false, true, "G4 C5"},
        {"a sequence bar body moves the whole chord", 1500, -2.5f, false, true, "F4 A4"},
        {"in C major no accidental of its own", 1000, -2.5f, false, true, "F4 B4"},
        {"chromatic: one sharp at most", 1000, 7.5f, true, true, "G#4 B4"},
        {"chromatic: one flat at most", 1000, -7.5f, true, true, "Gb4 B4"},
    };
    // Positive dy is upward. A quarter of the line spacing is 1.25, so 1.2 is not yet a move. 7.5
    // is three steps, which would take G4 to C5 in a plain drag; with m_modifier set the note
    // keeps its letter and stops at G#4 or Gb4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        // One list feeds both the bench's table and the packet, so the chord that is laid out and
        // the pitches that are edited describe the same two notes.
        const std::initializer_list<Note> notes = {{-2}, {0}};
        bench.addItem(4, 0, 1, 1, 4, notes);
        const Core_packet packet = bench.notesPacket(4, 0, 1, 1, 4, notes);
        const auto chord = bench.process(packet, 4);
        Score_drag_info drag = dragOf(packet, c.objsub);
        drag.m_dy = c.dy;
        drag.m_modifier = c.chromatic;
        chord->dragpointDrag(bench.ctx, drag);
        EXPECT_EQ(drag.m_changed, c.changed);
        EXPECT_EQ(pitchNames(drag.m_edited_packet), c.pitches);
    }
}

TEST(NotesDrag, PreviewShowsTheDraggedPitch)
{
    Chord_bench bench;
    bench.addItem(4, 0, 1, 1, 4, {{-2, 0, 50, 5}});
    const Core_packet packet = bench.notesPacket(4, 0, 1, 1, 4, {{-2}});
    const auto chord = bench.process(packet, 4);
    // Makes sure there is an accidental to begin with; otherwise finding none in the preview would
    // prove nothing.
    ASSERT_NE(notes_test::findItem(*chord, 1250), nullptr);
    Score_drag_info drag = dragOf(packet, 1000);
    drag.m_dy = 5.0f;
    chord->dragpointDrag(bench.ctx, drag);
    const TNoteobj_item* head = notes_test::findItem(*chord, 1000);
    ASSERT_NE(head, nullptr);
    // 5 units are two steps of 2.5, from -2 up to 0.
    EXPECT_EQ(head->staffdeg, 0);
    EXPECT_EQ(notes_test::findItem(*chord, 1250), nullptr) << "the preview shows no accidental";
    EXPECT_EQ(bench.table.m_items.front().m_notes.front().m_staff_pos, -2) << "the table stays as it was";
}

TEST(NotesDrag, AnEarlierAccidentalOfTheMeasureStays)
{
    Score_document document;
    Score_part& part = *document.addPart(1);
    Core_packet marker(PACKET_MARKER_POINT);
    ASSERT_EQ(marker.setUInt32(PROP_MARKER, notes_test::kMarker), kPacketOk);
    part.packetList().pushBack(marker);
    Chord_bench bench;
    // F sharp 4 at count 0, then the chord G4 at count 8.
    part.packetList().pushBack(bench.notesPacket(0, 0, 1, 1, 4, {{-3, 1}}));
    const Core_packet packet = bench.notesPacket(8, 0, 1, 1, 4, {{-2}});
    part.packetList().pushBack(packet);
    part.rebuildMarkerCache();
    bench.ctx.m_part = &part;
    // Only the G4 goes into the bench's table. The earlier sharp is known through the part's
    // packets alone, so the drag has to look back through the part to give F#4. PitchDrags shows
    // the same step ending on F4 when nothing comes before it.
    bench.addItem(8, 0, 1, 1, 4, {{-2}});
    const auto chord = bench.process(packet, 8);
    Score_drag_info drag = dragOf(packet, 1);
    drag.m_dy = -2.5f;
    chord->dragpointDrag(bench.ctx, drag);
    EXPECT_EQ(pitchNames(drag.m_edited_packet), "F#4");
}

TEST(NotesDrag, ASilentInstrumentRefusesEveryDrag)
{
    Score_document document;
    Score_part& part = *document.addPart(1);
    Score_instrument silent;
    silent.setBaseId(97);
    part.maps().instrumentMap(1).setValue(Score_pos(notes_test::kMarker, 0, 1), silent);
    Chord_bench bench;
    bench.ctx.m_part = &part;
    const auto chord = bench.chord(4, 1, 4, {{-2}});
    for (const std::int32_t objsub : {1, 1000, 900, 2000}) {
        Score_drag_info drag = dragOf(bench.notesPacket(4, 0, 1, 1, 4, {{-2}}), objsub);
        // Starts out true, so the test can tell a refusal that clears the flag from one that
        // merely leaves it alone.
        drag.m_changed = true;
        drag.m_dy = 5.0f;
        chord->dragpointDrag(bench.ctx, drag);
        EXPECT_FALSE(drag.m_changed) << objsub;
        EXPECT_EQ(pitchNames(drag.m_edited_packet), "G4");
    }
}

TEST(NotesDrag, ArticulationOffsetsStayWithinForty)
{
    struct Case {
        const char* what;
        float dx, dy;
        float horizontal, vertical;
    };
    // Offsets are kept in staff spaces of 5 units: 2.5 becomes 0.5 and -5 becomes -1. A move of
    // 1000 units would be 200 spaces and is held at 40, so the limit counts spaces, not units.
    const Case cases[] = {
        {"small moves in staff spaces", 2.5f, -5.0f, 0.5f, -1.0f},
        {"far right and up is limited", 1000.0f, 1000.0f, 40.0f, 40.0f},
        {"far left and down is limited", -1000.0f, -1000.0f, -40.0f, -40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        bench.addItem(0, 0, 1, 1, 4, {{0}});
        Core_packet packet = bench.notesPacket(0, 0, 1, 1, 4, {{0}});
        ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_ACCENT), kPacketOk);
        const auto chord = bench.process(packet, 0);
        Score_drag_info drag = dragOf(packet, 900);
        drag.m_dx = c.dx;
        drag.m_dy = c.dy;
        chord->dragpointDrag(bench.ctx, drag);
        EXPECT_TRUE(drag.m_changed);
        float horizontal = 0;
        float vertical = 0;
        EXPECT_EQ(drag.m_edited_packet.getFloat(PROP_ARTIC_HORIZONTAL_OFFSET, horizontal), kPacketOk);
        EXPECT_EQ(drag.m_edited_packet.getFloat(PROP_ARTIC_VERTICAL_OFFSET, vertical), kPacketOk);
        EXPECT_FLOAT_EQ(horizontal, c.horizontal);
        EXPECT_FLOAT_EQ(vertical, c.vertical);
    }
}

TEST(NotesDrag, DropWritesThePitchButNoRhythm)
{
    Chord_bench bench;
    bench.addItem(4, 0, 1, 1, 4, {{-2}, {0}});
    const Core_packet packet = bench.notesPacket(4, 0, 1, 1, 4, {{-2}, {0}});
    const auto chord = bench.process(packet, 4);
    Score_drag_info drag = dragOf(packet, 1);
    drag.m_dy = 2.5f;
    chord->dragpointDrag(bench.ctx, drag);
    const std::string dragged = pitchNames(drag.m_edited_packet);
    // The drop works on the drag info left by the last move. It keeps the dragged pitches but
    // takes the duration and rhythm properties out of the edited packet, so what remains cannot
    // change the rhythm.
    chord->dragpointDrop(bench.ctx, drag);
    EXPECT_EQ(pitchNames(drag.m_edited_packet), dragged);
    for (const std::int32_t property :
         {PROP_DURATION_COUNT, PROP_DURATION_DIVIS, PROP_RHYTHMIC_COUNT, PROP_RHYTHMIC_DIVIS})
        EXPECT_FALSE(drag.m_edited_packet.hasProperty(property)) << property;
    EXPECT_TRUE(drag.m_initial_packet.hasProperty(PROP_DURATION_COUNT)) << "the unchanged packet stays";
}

// Each test gets a new fixture, so the bench and the packet start fresh. chordAt4() is what fills
// the packet, so it has to run before dragOf() copies it.
class NotesSequenceDrag : public ::testing::Test {
protected:
    // A quarter at count 4: its bar runs from x 30 (time 0.25) to x 50
    // (time 0.5).
    std::unique_ptr<Score_obj_notes> chordAt4()
    {
        bench.addItem(4, 0, 1, 1, 4, {{0}});
        packet = bench.notesPacket(4, 0, 1, 1, 4, {{0}});
        return bench.process(packet, 4);
    }

    Chord_bench bench;
    Core_packet packet;
};

TEST_F(NotesSequenceDrag, StopMovesWithThePointer)
{
    const auto chord = chordAt4();
    Score_drag_info drag = dragOf(packet, 2000);
    // The first call only takes hold: the pointer is at the bar's end, so the grab offset is 0.
    // The second call moves the stop by 60 - 50 = 10 units. The resulting delta goes into the
    // chord's own item and into the edited packet's list of stops, which has one entry for the one
    // note.
    drag.m_x = 50.0f;
    chord->dragpointDrag(bench.ctx, drag);
    drag.m_x = 60.0f;
    chord->dragpointDrag(bench.ctx, drag);
    // 10 units at 80 units per whole note.
    EXPECT_TRUE(drag.m_changed);
    EXPECT_NEAR(chord->m_seq_items[0].stop_delta, 0.125, 1e-6);
    std::vector<double> stops;
    ASSERT_EQ(drag.m_edited_packet.getDoubleVector(PROP_SEQ_STOPS, stops), kPacketOk);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0], 0.125, 1e-6);
}

TEST_F(NotesSequenceDrag, StopKeepsFivePixelsAfterTheStart)
{
    const auto chord = chordAt4();
    Score_drag_info drag = dragOf(packet, 2000);
    drag.m_x = 50.0f;
    chord->dragpointDrag(bench.ctx, drag);
    // This is left of the bar's start at 30. A time of 0.25 takes 20 units, so time 0 lies at x 10
    // and the limit at x 35 is time 0.3125. Less the notated stop of 0.5, the delta is -0.1875.
    drag.m_x = 10.0f;
    chord->dragpointDrag(bench.ctx, drag);
    // Without a device pixel one unit stands in: the stop lands at 30 + 5,
    // time 25 / 80.
    EXPECT_NEAR(chord->m_seq_items[0].stop_delta, 0.3125 - 0.5, 1e-6);
}

TEST_F(NotesSequenceDrag, FlatTimeEndsAtTheSystemEdge)
{
    const auto chord = chordAt4();
    // A frame of no time span and no placed counts: every x of the system
    // maps to time 0.5, the bar's own notated stop, so the delta can never
    // change.
    Score_frame& frame = bench.frame();
    frame.m_xmap.clear();
    frame.m_rhythmic_bound = 0;
    frame.m_start_rtime = 0.5;
    frame.m_stop_rtime = 0.5;
    bench.system.m_sys_start_rtime = 0.0;
    bench.system.m_sys_stop_rtime = 0.0;
    Score_drag_info drag = dragOf(packet, 2000);
    drag.m_x = 50.0f;
    chord->dragpointDrag(bench.ctx, drag);
    // Moving right by 3 units asks for a later stop, but no x gives one. The grab offset is then
    // shifted in search of a change that cannot come, so the walk must end at the system's edge
    // instead of going on without end.
    drag.m_x = 53.0f;
    chord->dragpointDrag(bench.ctx, drag);
    EXPECT_TRUE(drag.m_changed);
    EXPECT_EQ(chord->m_seq_items[0].stop_delta, 0.0);
    // Pointer minus grab offset is the place where the handle ends up, and it has to be within the
    // system's bounds.
    const float handle = drag.m_x - drag.m_start_values[0];
    EXPECT_GE(handle, bench.system.m_bounds.left);
    EXPECT_LE(handle, bench.system.m_bounds.right);
    EXPECT_GT(handle, 199.0f) << "the grab offset walked to the right edge";
}

TEST_F(NotesSequenceDrag, OutOfRangeHandlesDoNothing)
{
    const auto chord = chordAt4();
    // The chord has one note, so 2000 is its only stop handle, and 2001 and 2249 would index past
    // the end of m_seq_items if they were not turned away.
    for (const std::int32_t objsub : {1751, 2001, 2249}) {
        Score_drag_info drag = dragOf(packet, objsub);
        drag.m_x = 80.0f;
        chord->dragpointDrag(bench.ctx, drag);
        EXPECT_FALSE(drag.m_changed) << objsub;
    }
}

}  // namespace
