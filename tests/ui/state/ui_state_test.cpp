// The editing state record: what a new window starts with, what a reset
// keeps, when clearing the selection asks for a redraw, and the selection
// that travels with each undo state.
#include "ui/state/ui_state.h"

#include "score/model/score_model.h"
#include "ui/state/ui_midi_ctl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the UI_state record through its parts: selection, entry, modes, keys and pointer.
// Operations that concern the whole state, such as clearSelection, reset and setPlayPos, also mark
// entries in a set of pending changes, which stays until takeChanges hands it over and empties it.
// The tests therefore look at two things, the values left in the parts and the changes left
// pending. noteItem supplies a filled-in item wherever a test needs something selected.
Score_selection noteItem(std::uint32_t objnum)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    s.m_data_staff_num = 1;
    s.m_from_pos = Score_pos(2, 1, 4);
    s.m_packet_objnum = objnum;
    s.m_screen_objnum = objnum;
    s.m_packet_objsub = 1;
    s.m_screen_objsub = 1;
    s.m_score_obj_type = 2;
    return s;
}

// Pins the starting values one by one, so changing a default on purpose means changing it here as
// well. The state is const, which limits the test to the reading accessors.
TEST(UiState, NewStateStartsAsAFreshWindow)
{
    const UI_state state;
    EXPECT_EQ(state.modes().mode(), 1936026723u);
    EXPECT_TRUE(state.modes().isSelectMode());
    EXPECT_EQ(state.entry().triggerIntensity(), -1.0f);
    EXPECT_EQ(state.entry().meterCountsStr(), u"4");
    EXPECT_EQ(state.entry().meterDivisorsStr(), u"4");
    EXPECT_EQ(state.entry().voices(), std::vector<std::uint8_t>{1});
    EXPECT_EQ(state.entry().duration().m_count, 0u);
    EXPECT_EQ(state.entry().duration().m_divis, 0u);
    EXPECT_EQ(state.selection().targets(), UI_target_types());
    // The comparison above would still hold if the default of UI_target_types itself changed; this
    // line fixes the value.
    EXPECT_TRUE(state.selection().targets().m_upper_voice);
    EXPECT_EQ(state.entry().chord().m_label, u"7");
    EXPECT_EQ(state.entry().chord().m_root, 2);
    EXPECT_EQ(state.entry().chord().m_flavor, 2);
    EXPECT_EQ(state.entry().chord().m_options, 1);
    EXPECT_EQ(state.entry().tabTuning().stringCount(), 6u);
    EXPECT_TRUE(state.pointer().hasFocus());
    EXPECT_TRUE(state.modes().isScoreEmpty());
    EXPECT_TRUE(state.pointer().cursorOverScore());
    EXPECT_EQ(state.selection().staffNum(), 1);
    EXPECT_EQ(state.selection().playlink(), 3);
    EXPECT_EQ(state.entry().bracketingType(), 3);
    EXPECT_EQ(state.entry().keyTonic(), 2);
    EXPECT_EQ(state.entry().keyMode(), 1);
    EXPECT_EQ(state.modes().quantize().m_split_point, 60);
    EXPECT_EQ(state.modes().quantize().m_chord_looseness, 2);
    EXPECT_EQ(state.entry().numBarlinesToInsert(), 1u);
    // Even an unset start has divisor 1, so its offset reads as the proper fraction 0/1.
    EXPECT_EQ(state.selection().start().m_divis, 1u);
    // The reset's clearing of the selection does not leave a request behind.
    EXPECT_FALSE(state.pendingChanges().has(UI_change::instrument_panels));
    EXPECT_FALSE(state.pendingChanges().has(UI_change::redraw));
    EXPECT_EQ(state.modes().midiInput(), nullptr);
    EXPECT_EQ(state.pointer().dragPacket(), nullptr);
}

// A redraw is requested if start and end form a real range, or if an item or a staff is selected.
// Each row prepares one such condition on a new state, and the common part then fills the caches
// and clears.
TEST(UiState, ClearingRedrawsOnlyWhenSomethingWasSelected)
{
    const struct {
        const char* what;
        std::function<void(UI_state&)> select;
        bool redraw;
    } cases[] = {
        {"1/4 against 2/8 is no range",
         [](UI_state& s) {
             // Both offsets are a quarter of a whole note, so start and end are the same place
             // although their fields differ.
             s.selection().setStart(Score_pos(5, 1, 4));
             s.selection().setEnd(Score_pos(5, 2, 8));
         },
         false},
        {"a grace number makes a range",
         [](UI_state& s) {
             s.selection().setStart(Score_pos(5, 1, 4));
             // The fourth number is the grace number. Measure and offset are equal here, and the 1
             // against 0 alone makes the two positions different.
             s.selection().setEnd(Score_pos(5, 1, 4, 1));
         },
         true},
        {"another measure",
         [](UI_state& s) {
             s.selection().setStart(Score_pos(5, 0, 1));
             s.selection().setEnd(Score_pos(6, 0, 1));
         },
         true},
        {"an unset end is no range",
         [](UI_state& s) {
             s.selection().setStart(Score_pos(5, 0, 1));
             // Measure 0 marks a position as unset, and the 3/4 stored with it is ignored.
             s.selection().setEnd(Score_pos(0, 3, 4));
         },
         false},
        {"a selected item", [](UI_state& s) { s.selection().appendObject(noteItem(9)); }, true},
        {"a selected staff", [](UI_state& s) { s.selection().insertStaff(TStaff_ident(1, 1)); }, true},
        {"never selected", [](UI_state&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        c.select(state);
        // These are filled in every row, including the ones that expect no redraw, so caches,
        // areas and the info flag do not count as a selection. Clearing must empty them all the
        // same.
        state.selection().setObjectCache({{9, 1}});
        state.selection().setBarlineCache({3});
        state.selection().appendArea(std::make_shared<UI_interface_area>());
        state.selection().setInfoValid(true);
        state.pointer().setObjectDrawOption1(7);
        state.clearSelection();
        EXPECT_EQ(state.pendingChanges().has(UI_change::redraw), c.redraw);
        // Marked in every row, even where nothing was selected; only the redraw is conditional.
        EXPECT_TRUE(state.pendingChanges().has(UI_change::instrument_panels));
        // Collapsed onto the start, field by field.
        EXPECT_EQ(state.selection().end().m_marker, state.selection().start().m_marker);
        EXPECT_EQ(state.selection().end().m_count, state.selection().start().m_count);
        EXPECT_EQ(state.selection().end().m_divis, state.selection().start().m_divis);
        EXPECT_EQ(state.selection().end().m_grace_num, state.selection().start().m_grace_num);
        EXPECT_TRUE(state.selection().objects().empty());
        EXPECT_TRUE(state.selection().staffs().empty());
        EXPECT_TRUE(state.selection().objectCache().empty());
        EXPECT_TRUE(state.selection().barlineCache().empty());
        EXPECT_TRUE(state.selection().areas().empty());
        EXPECT_FALSE(state.selection().isInfoValid());
        EXPECT_EQ(state.pointer().objectDrawOption1(), 2);
    }
}

// The first block sets what must survive a reset and the second what must not. Most kept values
// differ from the defaults pinned in the first test, such as key tonic 5 against 2 and split point
// 48 against 60, so falling back to a default would show.
TEST(UiState, ResetKeepsBindingsMapsMeterKeyAndRecordingCopies)
{
    UI_state state;
    UI_key_mapping binding;
    binding.m_uicmd = 415;
    binding.m_keyboard_seq = u"q";
    binding.m_keyboard_dir = kKeyDown;
    state.keys().addMapping(binding);
    state.keys().setKeyboardMapName(u"Default");
    state.entry().setMeterCountsStr(u"3+2");
    state.entry().setMeterDivisorsStr(u"8");
    state.entry().setKeyTonic(5);
    state.entry().setKeyAllStaffs(false);
    state.modes().mutableQuantize().m_split_point = 48;
    state.modes().mutableQuantize().m_use_tuplets = true;
    state.selection().setReturnPos(Score_pos(4, 0, 1));
    state.selection().setMovePos(Score_pos(6, 0, 1));
    // And what a reset puts back.
    state.setUIMode(kModeNote);
    state.selection().setStart(Score_pos(3, 0, 1));
    state.selection().appendObject(noteItem(1));
    state.modes().mutableDebug().m_show_markers = true;
    state.modes().setCountInMeasures(2);
    state.keys().setSequence(u"g");

    state.reset();
    // Ends the test if the binding is gone, since the next line reads element 0.
    ASSERT_EQ(state.keys().mappings().size(), 1u);
    EXPECT_EQ(state.keys().mappings()[0], binding);
    EXPECT_EQ(state.keys().keyboardMapName(), u"Default");
    EXPECT_EQ(state.entry().meterCountsStr(), u"3+2");
    EXPECT_EQ(state.entry().meterDivisorsStr(), u"8");
    EXPECT_EQ(state.entry().keyTonic(), 5);
    EXPECT_FALSE(state.entry().keyAllStaffs());
    EXPECT_EQ(state.modes().quantize().m_split_point, 48);
    EXPECT_TRUE(state.modes().quantize().m_use_tuplets);
    EXPECT_EQ(state.selection().returnPos().m_marker, 4u);
    EXPECT_EQ(state.selection().movePos().m_marker, 6u);

    EXPECT_TRUE(state.modes().isSelectMode());
    // Measure 0 again means unset: the start at measure 3 is gone, while the return and move
    // positions above were kept.
    EXPECT_EQ(state.selection().start().m_marker, 0u);
    EXPECT_TRUE(state.selection().objects().empty());
    EXPECT_EQ(state.modes().debug(), UI_debug_options());
    EXPECT_EQ(state.modes().countInMeasures(), 0);
    EXPECT_TRUE(state.keys().sequence().empty());
    EXPECT_EQ(state.entry().duration().m_divis, 0u);
    // The selection it cleared asks for a redraw.
    EXPECT_TRUE(state.pendingChanges().has(UI_change::redraw));
    EXPECT_FALSE(state.pendingChanges().has(UI_change::mode));
}

// The setters on the state store the value in modes() and mark the matching change in one step, so
// a caller does not have to mark it separately.
TEST(UiState, SmallAccessorsRaiseTheirFlags)
{
    UI_state state;
    state.setPlayPos(Score_pos(3, 1, 2));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::play_position));
    EXPECT_EQ(state.modes().playPos().m_marker, 3u);
    state.setPlayTime(2.5);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::play_time));
    EXPECT_EQ(state.modes().playTime(), 2.5);
    // Waiting and caesura count only while playing.
    state.modes().setPlayWaiting(true);
    state.modes().setPlayCaesura(true);
    EXPECT_FALSE(state.modes().isPlayWaiting());
    EXPECT_FALSE(state.modes().isPlayCaesura());
    state.modes().setPlaying(true);
    EXPECT_TRUE(state.modes().isPlayWaiting());
    EXPECT_TRUE(state.modes().isPlayCaesura());
    // The same pattern: the initial flag is remembered but reads false until in-place editing is
    // active.
    state.entry().setInplaceInitial(true);
    EXPECT_FALSE(state.entry().isInplaceInitial());
    state.entry().setInplaceActive(true);
    EXPECT_TRUE(state.entry().isInplaceInitial());
    state.keys().setSequence(u"ab");
    state.keys().setKeepKeys(true);
    // Clears the typed keys and also the request to keep them, so the next sequence starts without
    // either.
    state.clearKeySequence();
    EXPECT_TRUE(state.keys().sequence().empty());
    EXPECT_FALSE(state.keys().keepKeys());
}

// The record gives each change once; a reset empties it but for the held
// notes' change, which the on-screen instruments have still to show.
TEST(UiState, ChangesAreTakenOnceAndResetKeepsTheHeldNotes)
{
    UI_state state;
    state.markChanged(UI_change::redraw);
    state.markChanged(UI_change::selection);
    state.markChanged(UI_change::held_notes);
    state.clearChange(UI_change::selection);
    // The result is a separate set, so it still holds its changes after the state's own record has
    // been emptied.
    const UI_change_set taken = state.takeChanges();
    EXPECT_TRUE(taken.has(UI_change::redraw));
    EXPECT_FALSE(taken.has(UI_change::selection));
    EXPECT_TRUE(taken.has(UI_change::held_notes));
    EXPECT_TRUE(state.pendingChanges().empty());
    EXPECT_TRUE(state.takeChanges().empty());

    for (const UI_change change : {UI_change::redraw, UI_change::mode, UI_change::tooltips, UI_change::held_notes})
        state.markChanged(change);
    state.reset();
    UI_change_set held;
    held.add(UI_change::held_notes);
    // The whole set is compared, so any other change left behind by the reset fails the test,
    // including the instrument panel change that clearing a selection marks.
    EXPECT_EQ(state.takeChanges(), held);
}

// The state owns its MIDI input and deletes it through the interface.
TEST(UiState, DeletesItsMidiInput)
{
    struct Counting_input : UI_midi_ctl {
        // The counter is held by reference and has to outlive the state, which is why it is
        // declared outside the inner block.
        explicit Counting_input(int& deleted) : m_deleted(deleted) {}
        ~Counting_input() override { ++m_deleted; }
        int& m_deleted;
    };
    int deleted = 0;
    {
        UI_state state;
        state.modes().setMidiInput(std::make_unique<Counting_input>(deleted));
    }
    // The state is destroyed at the end of the block above. Exactly 1 means the input was deleted
    // through its base class, and only once.
    EXPECT_EQ(deleted, 1);
}

}  // namespace
