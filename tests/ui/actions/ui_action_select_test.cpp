// Selection commands on the navigation window (ui_action_nav_fixture.h):
// neighbour notes across measures, chord pitches in and out of the chord,
// a range turned into its items and back, and the context selections.
#include "ui/actions/ui_action_select.h"

#include "tests/ui/actions/ui_action_nav_fixture.h"

#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_play_event.h"
#include "tests/playback/quiet_control.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nav_test;

// m1 four quarters, m2 empty, m3 two halves, m4 a rest and a chord whose
// pitches are stored G4 C4 E4, m5 empty, m6 a whole note.
std::vector<std::vector<Core_packet>> selectionMeasures()
{
    // The empty measures tell a plain step, which stops at one, from a Ctrl step, which passes
    // over it. The last chord is stored out of pitch order so that walking by pitch differs from
    // walking by index.
    return {
        {chord(1, 4, {u"C5"}), chord(1, 4, {u"D5"}), chord(1, 4, {u"E5"}), chord(1, 4, {u"F5"})},
        {},
        {chord(1, 2, {u"C5"}), chord(1, 2, {u"D5"})},
        {rest(1, 2), chord(1, 2, {u"G4", u"C4", u"E4"})},
        {},
        {chord(1, 1, {u"A4"})},
    };
}

// The note or rest at the position on staff 1 becomes the selection.
Score_selection selectAt(Nav_window& window, const Score_pos& at)
{
    // Emptied first so that the count below speaks for this position alone.
    window.state.clearSelection();
    selectItemsInRange(*window.model, window.layout, window.part(), 1, window.state, at, Score_pos{}, 0);
    // An EXPECT, because gtest's ASSERT macros need a function returning void. The next line
    // therefore guards front() itself and returns an empty selection when nothing was found.
    EXPECT_EQ(window.state.selection().objects().size(), 1u) << text(at);
    return window.state.selection().objects().empty() ? Score_selection{} : window.state.selection().objects().front();
}

std::string selected(const UI_state& state)
{
    // Prints the position, then the part of the item that is selected: 1 stands for the whole
    // note, chord or rest, 1000 and up for single pitches in stored order. "4:1/2g0#1001 " would
    // be the C4 of measure 4's chord.
    std::string out;
    for (const Score_selection& s : state.selection().objects())
        out += text(s.m_from_pos) + "#" + std::to_string(s.m_packet_objsub) + " ";
    return out;
}

TEST(UiActionSelect, NeighbourNotesStepAcrossMeasures)
{
    // Action 8 steps right and 7 left. A step that lands on a note selects a pitch (#1000); where
    // nothing moves, the whole item chosen before stays (#1). With Ctrl the target is the first
    // item of the nearest measure that has any: from 6:0 it is the rest at 4:0, not the chord at
    // 4:1.
    struct Case {
        const char* name;
        std::uint32_t action;
        bool ctrl;
        Score_pos from;
        std::string expected;
    } cases[] = {
        {"right in the measure", 8, false, {1, 1, 4}, "1:2/4g0#1000 "},
        {"right from the last note: an empty next measure ends the step", 8, false, {1, 3, 4}, "1:3/4g0#1 "},
        {"right with Ctrl skips the empty measure", 8, true, {1, 3, 4}, "3:0/2g0#1000 "},
        {"left from the first note: the previous measure's last item", 7, false, {4, 0, 2}, "3:1/2g0#1000 "},
        {"left onto a rest selects it whole", 7, false, {4, 1, 2}, "4:0/2g0#1 "},
        {"left with Ctrl from count 0 skips empty measures back", 7, true, {6, 0, 1}, "4:0/2g0#1 "},
    };
    for (const Case& c : cases) {
        Nav_window window(selectionMeasures());
        selectAt(window, c.from);
        window.state.keys().setControl(c.ctrl);
        window.perform(c.action);
        EXPECT_EQ(selected(window.state), c.expected) << c.name;
    }
}

TEST(UiActionSelect, NeighbourNoteOfASequencePartBumpsInstead)
{
    Nav_window window(selectionMeasures());
    Score_part& part = window.part();
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setEnumCode(PROP_PART_TYPE, ENUM_PART_TYPE_SEQUENCE);
    }
    // The packets were edited directly, so the part has to read its control packet again; the
    // assertion makes sure the new type has arrived before the test relies on it.
    part.readPartControl();
    ASSERT_EQ(part.partType(), ENUM_PART_TYPE_SEQUENCE);
    selectAt(window, {1, 1, 4});
    window.perform(8);
    // Position and item are the ones selectAt() chose. In an ordinary part the same key would have
    // moved on to 1:2/4.
    EXPECT_EQ(selected(window.state), "1:1/4g0#1 ") << "no neighbour selected";
}

TEST(UiActionSelect, ChordPitchesWalkUpAndBackToTheWholeChord)
{
    Nav_window window(selectionMeasures());
    selectAt(window, {4, 1, 2});
    // Stored G4 C4 E4: C4 is item 1001, E4 1002, G4 1000.
    const std::uint16_t up[] = {1001, 1002, 1000, 1};
    // Going up from the whole chord enters at the lowest pitch, climbs by pitch and returns to the
    // whole chord after the highest: C4, E4, G4, all.
    for (const std::uint16_t objsub : up) {
        window.perform(13);
        ASSERT_EQ(window.state.selection().objects().size(), 1u);
        EXPECT_EQ(window.state.selection().objects().front().m_packet_objsub, objsub) << "up";
    }
    // Down enters from the other end, at G4, and then reaches E4.
    window.perform(14);
    EXPECT_EQ(window.state.selection().objects().front().m_packet_objsub, 1000)
        << "down from the whole chord: the highest";
    window.perform(14);
    EXPECT_EQ(window.state.selection().objects().front().m_packet_objsub, 1002);
}

namespace {

// Records the pitches started and the ids stopped; registered while it lives.
class Sounding_control : public Quiet_control {
public:
    // The dispatcher keeps a bare pointer, so the destructor must withdraw it or later sounds
    // would go to a dead object.
    Sounding_control() { registerDispatcher(this); }
    ~Sounding_control() override { registerDispatcher(nullptr); }
    std::int32_t startPitch(const Ply_play_event& event) override
    {
        m_started.push_back(event.pitch.toCode());
        // The id is the number of starts recorded so far, beginning at 1. Clearing m_started
        // therefore makes the ids begin at 1 again.
        return static_cast<std::int32_t>(m_started.size());
    }
    void stopPitch(std::int32_t id) override { m_stopped.push_back(id); }
    std::vector<std::uint16_t> m_started;
    std::vector<std::int32_t> m_stopped;
};

}  // namespace

TEST(UiActionSelect, AnEchoedSelectionSoundsTheNewObjectAfterStoppingTheOld)
{
    // Declared before the window and so destroyed after it: the control is still registered while
    // the window goes away.
    Sounding_control control;
    Nav_window window(selectionMeasures());
    window.state.entry().setEchoSelection(true);
    selectAt(window, {1, 1, 4});
    window.perform(8);
    // A single start: selectAt() makes no sound although the echo is already on; the command does.
    EXPECT_EQ(control.m_started, codesOf({u"E5"})) << "the neighbour to the right";
    EXPECT_TRUE(control.m_stopped.empty());

    // Chord pitches: the one note chosen, then the whole chord at once.
    selectAt(window, {4, 1, 2});
    control.m_started.clear();
    window.perform(13);
    EXPECT_EQ(control.m_started, codesOf({u"C4"}));
    // Id 1 belongs to E5 from the first step. C4 gets id 1 as well, because the list of starts was
    // cleared in between, but it is still sounding here.
    EXPECT_EQ(control.m_stopped, (std::vector<std::int32_t>{1})) << "the earlier note stops first";
    for (int i = 0; i < 3; ++i)
        window.perform(13);
    ASSERT_EQ(window.state.selection().objects().front().m_packet_objsub, 1);
    // C4, E4 and G4 one by one, then the three notes of the whole chord: six starts in all. The
    // audition list holds just the last three, so the earlier notes have left it.
    EXPECT_EQ(control.m_started.size(), 1u + 1u + 1u + 3u);
    EXPECT_EQ(window.state.entry().auditionNotes().size(), 3u);

    // Without the echo nothing sounds.
    window.state.entry().setEchoSelection(false);
    control.m_started.clear();
    window.perform(14);
    EXPECT_TRUE(control.m_started.empty());
}

TEST(UiActionSelect, CurrentPositionTurnsARangeIntoItemsAndBack)
{
    Nav_window window(selectionMeasures());
    UI_state& state = window.state;
    // From the start of measure 3 to the end of measure 4 on one staff, which covers four items:
    // two halves, a rest and a chord.
    state.selection().setStart(Score_pos(3, 0, 1, 1));
    state.selection().setEnd(Score_pos(4, kEnd, 1));
    state.selection().addSelectedStaff(1, 1);
    window.perform(15);
    EXPECT_EQ(selected(state), "3:0/2g0#1 3:1/2g0#1 4:0/2g0#1 4:1/2g0#1 ");
    EXPECT_FALSE(state.selection().hasRangeSelection());

    window.perform(15);
    EXPECT_TRUE(state.selection().objects().empty());
    // The new range runs from the first item's start to where the last one ends. The chord at
    // 4:1/2 lasts a half, which takes the range to the end of measure 4, the same bounds as at the
    // outset.
    EXPECT_EQ(text(state.selection().start()), "3:0/2g0");
    EXPECT_EQ(text(state.selection().end()), text(Score_pos(4, kEnd, 1))) << "the last item ends its measure";
    EXPECT_TRUE(state.selection().isStaffSelected(1, 1));

    // Without a range: the item at the cursor only.
    state.clearSelection();
    // The staff is cleared along with the items so that nothing of the old range remains; the play
    // position alone then decides what is taken.
    state.selection().clearStaffs();
    state.modes().setPlayPos(Score_pos(1, 2, 4, 1));
    window.perform(15);
    EXPECT_EQ(selected(state), "1:2/4g0#1 ");
}

TEST(UiActionSelect, ContextSelectionsTakeMeasuresPartsAndTheScore)
{
    struct Case {
        const char* name;
        std::uint32_t action;
        Score_pos start, end;
        std::size_t staves;
    } cases[] = {
        {"staff measure", 36, {2, 0, 1, 1}, {2, kEnd, 1}, 1},
        {"system measure", 38, {2, 0, 1, 1}, {2, kEnd, 1}, 2},
        {"context part", 39, {1, 0, 1, 1}, {6, kEnd, 1}, 2},
        {"all score", 41, {1, 0, 1, 1}, {6, kEnd, 1}, 2},
    };
    for (const Case& c : cases) {
        Nav_window window(selectionMeasures());
        UI_state& state = window.state;
        // Starting outside select mode makes the mode check below meaningful: the command itself
        // has to switch.
        state.setUIMode(kModeNote);
        state.pointer().setContextFound(true);
        // Count 4 of 4 is the very end of measure 2, yet the measure actions must take measure 2
        // and not the one after it.
        state.pointer().contextInfoForUpdate().m_bound_pos = Score_pos(2, 4, 4);
        state.pointer().contextInfoForUpdate().m_part_id = 1;
        state.pointer().contextInfoForUpdate().m_data_staff_num = 2;
        window.perform(c.action);
        EXPECT_TRUE(state.modes().isSelectMode()) << c.name;
        EXPECT_EQ(text(state.selection().start()), text(c.start)) << c.name;
        EXPECT_EQ(text(state.selection().end()), text(c.end)) << c.name;
        EXPECT_EQ(state.selection().staffs().size(), c.staves) << c.name;
        // The count of one staff would also hold for staff 1, so the number is checked too.
        if (c.action == 36) {
            EXPECT_TRUE(state.selection().isStaffSelected(1, 2)) << "the context staff";
        }
    }
}

}  // namespace
