// Editing modes: what changing the mode does beside storing it, the mode
// predicates, and which commands a mode, playback and an empty score allow.
#include "ui/state/ui_state.h"

#include "score/layout/score_layout.h"
#include "score/model/score_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A count of zero is what makes a duration unset: 0/1 becomes 1/4 just as 0/0 does, while 1/8 is
// kept. Rest mode leaves 0/0 as it is, so the default belongs to note and step mode.
TEST(UiStateModes, NoteAndStepGetAQuarterWhenNoDurationIsSet)
{
    const struct {
        std::uint32_t mode;
        Score_dur duration;
        Score_dur expected;
    } cases[] = {
        {kModeNote, {0, 0}, {1, 4}},
        {kModeNote, {1, 8}, {1, 8}},
        {kModeStep, {0, 1}, {1, 4}},
        {kModeRest, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " from " + std::to_string(c.duration.m_count) + "/" +
                     std::to_string(c.duration.m_divis));
        UI_state state;
        // Both durations start from the same value because the mode change has to fill in each of
        // them; a missing one would show up as 0 in the checks below.
        state.entry().setDuration(c.duration);
        state.entry().setTupletDuration(c.duration);
        state.setUIMode(c.mode);
        EXPECT_EQ(state.entry().duration().m_count, c.expected.m_count);
        EXPECT_EQ(state.entry().duration().m_divis, c.expected.m_divis);
        EXPECT_EQ(state.entry().tupletDuration().m_count, c.expected.m_count);
        EXPECT_EQ(state.entry().tupletDuration().m_divis, c.expected.m_divis);
    }
}

// The refresh depends on the mode being left and on a real change: step to select asks for it,
// step to step and select to step do not.
TEST(UiStateModes, LeavingStepOrDrumEntryRefreshesTheInstrumentPalette)
{
    const struct {
        std::uint32_t from;
        std::uint32_t to;
        bool update;
    } cases[] = {
        {kModeStep, kModeStep, false},       {kModeStep, kModeSelect, true},
        {kModeDrumLibrary, kModeNote, true}, {kModeDrumLibrary, kModeDrumLibrary, false},
        {kModeSelect, kModeStep, false},     {kModeNote, kModeSelect, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        UI_state state;
        // setMode only puts the starting mode in place. The change under test is the setUIMode
        // call after it, and using that for both would mix the flags of two changes.
        state.modes().setMode(c.from);
        state.setUIMode(c.to);
        EXPECT_EQ(state.pendingChanges().has(UI_change::instrument_panels), c.update);
        EXPECT_EQ(state.modes().mode(), c.to);
    }
}

TEST(UiStateModes, EveryModeChangeRaisesTheRefreshFlags)
{
    UI_state state;
    // One staff is marked beforehand, so the empty list at the end shows that the mode change
    // cleared it and not that it was empty all along.
    state.pointer().setCursorInvalidStaffs({3});
    // The current mode again runs every step again.
    state.setUIMode(kModeSelect);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::mode));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::cursor));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::toolbar));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::redraw));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::input_areas));
    EXPECT_TRUE(state.pointer().cursorInvalidStaffs().empty());
}

// An object and a staff are both put into the selection, since the two are kept in separate lists
// and parts control has to empty both.
TEST(UiStateModes, PartsControlEmptiesTheSelection)
{
    UI_state state;
    Score_selection item;
    item.m_sel_type = 1;
    item.m_packet_objnum = 4;
    state.selection().appendObject(item);
    state.selection().insertStaff(TStaff_ident(1, 1));
    state.setUIMode(kModePartsControl);
    EXPECT_TRUE(state.selection().objects().empty());
    EXPECT_TRUE(state.selection().staffs().empty());
    EXPECT_TRUE(state.modes().isPartsControlMode());
}

TEST(UiStateModes, PredicatesFollowTheMode)
{
    using Predicate = bool (*)(const UI_state&);
    // Each row names the modes in which its predicate is true. In all other probed modes it must
    // be false, so a mode added to a predicate by mistake fails here too.
    const struct {
        const char* name;
        Predicate predicate;
        std::vector<std::uint32_t> modes;
    } cases[] = {
        {"record input",
         [](const UI_state& s) { return s.modes().isRecordInputMode(); },
         {kModeRecord, kModeRecordEngaged}},
        {"recording",
         [](const UI_state& s) { return s.modes().isRecordingMode(); },
         {kModeRecord, kModeRecordEngaged, kModeTempoDub, kModeVelocityDub}},
        {"duration cursor",
         [](const UI_state& s) { return s.modes().isDurationCursorMode(); },
         {kModeBeamTool, kModeBend, kModeGrace, kModeMeasureRest, kModeNote, kModeRest}},
        {"rest entry without Shift",
         [](const UI_state& s) { return s.isRestEntryMode(); },
         {kModeMeasureRest, kModeRest}},
        {"system object",
         [](const UI_state& s) { return s.modes().isSystemObjectMode(); },
         {kModeEnding, kModeKeySignature, kModeMeasureRepeat, kModeRepeat, kModeTimeSignature}},
        {"barline end with repeat type 0",
         [](const UI_state& s) { return s.isBarlineEndMode(); },
         {kModeDoubleBar, kModeFinalBar}},
        {"marking",
         [](const UI_state& s) { return s.modes().isMarkingMode(); },
         {kModeDynamic, kModeExpression, kModeFlow}},
    };
    // Seven predicates over these 24 modes make 168 checks. A mode that is not in this list is not
    // tested at all, even if a row above names it, so a new mode has to be entered here as well.
    const std::uint32_t probes[] = {
        kModeSelect,    kModeNote,     kModeRest,          kModeMeasureRest,   kModeGrace,       kModeTabNote,
        kModeStep,      kModeRecord,   kModeRecordEngaged, kModeTempoDub,      kModeVelocityDub, kModeBeamTool,
        kModeBend,      kModeEnding,   kModeKeySignature,  kModeMeasureRepeat, kModeRepeat,      kModeTimeSignature,
        kModeDoubleBar, kModeFinalBar, kModeDynamic,       kModeExpression,    kModeFlow,        kModeNone};
    for (const auto& c : cases) {
        for (const std::uint32_t mode : probes) {
            UI_state state;
            // The state is new for each check, with no Shift held and repeat type 0. Two of the
            // predicates depend on these, and the next test changes them.
            state.modes().setMode(mode);
            const bool expected = std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
            EXPECT_EQ(c.predicate(state), expected) << c.name << " in mode " << mode;
        }
    }
}

// Two predicates look beyond the mode. Note mode counts as rest entry only while Shift is held,
// and repeat mode ends a bar with repeat type 3 but not with the initial type.
TEST(UiStateModes, ShiftInNoteModeEntersRestsAndRepeatEndsABar)
{
    UI_state state;
    state.setUIMode(kModeNote);
    EXPECT_FALSE(state.isRestEntryMode());
    state.keys().setShift(true);
    EXPECT_TRUE(state.isRestEntryMode());
    state.modes().setMode(kModeRepeat);
    EXPECT_FALSE(state.isBarlineEndMode());
    state.entry().setRepeatType(3);
    EXPECT_TRUE(state.isBarlineEndMode());
}

// Object modes reach further than the duration cursor modes: tab note is one of them but has no
// duration cursor. The second list holds the modes that must stay out, among them step, recording,
// perform and parts control.
TEST(UiStateModes, ObjectModesAreThePlacementModes)
{
    for (const std::uint32_t mode :
         {kModeNote, kModeTabNote, kModeDrumLibrary, kModePresetExpression, kModeClef, kModeTempoChange, kModeTabTuning,
          kModeGlissandoSecond, kModeGlissando, kModeAdjustTempo}) {
        UI_state state;
        state.modes().setMode(mode);
        EXPECT_TRUE(state.modes().isObjectMode()) << mode;
    }
    for (const std::uint32_t mode : {kModeSelect, kModeStep, kModeRecord, kModeRecordEngaged, kModeTempoDub,
                                     kModeVelocityDub, kModePerform, kModePartsControl, kModeLaunch, kModeNone}) {
        UI_state state;
        state.modes().setMode(mode);
        EXPECT_FALSE(state.modes().isObjectMode()) << mode;
    }
}

// Tempo covers all staves by its mode alone. Key signature, expression and swing each ask a flag
// of their own, which starts on for the key signature and off for the other two.
TEST(UiStateModes, AllStavesModesAndTheirFlags)
{
    UI_state state;
    state.modes().setMode(kModeTempo);
    EXPECT_TRUE(state.isAllStavesMode());
    state.modes().setMode(kModeNote);
    EXPECT_FALSE(state.isAllStavesMode());
    state.modes().setMode(kModeKeySignature);
    EXPECT_TRUE(state.isAllStavesMode());
    state.entry().setKeyAllStaffs(false);
    EXPECT_FALSE(state.isAllStavesMode());
    state.modes().setMode(kModeExpression);
    EXPECT_FALSE(state.isAllStavesMode());
    state.entry().mutableExpression().m_metapart_entry = true;
    EXPECT_TRUE(state.isAllStavesMode());
    // The expression flag set above is still on. Swing mode has to ignore it and look at its own
    // flag only.
    state.modes().setMode(kModeSwing);
    EXPECT_FALSE(state.isAllStavesMode());
    state.entry().setSwingAll(true);
    EXPECT_TRUE(state.isAllStavesMode());
}

// Setting 1 shows the display in perform mode, 2 shows it during playback, and 0 shows it in
// neither case. So 2 in perform mode without playback gives false, and 1 during playback in select
// mode does too.
TEST(UiStateModes, PerformanceDisplay)
{
    UI_state state;

    const struct {
        std::int32_t setting;
        std::uint32_t mode;
        bool playing;
        bool shows;
    } cases[] = {
        {1, kModePerform, false, true},  {1, kModeSelect, true, false},  {2, kModeSelect, true, true},
        {2, kModePerform, false, false}, {0, kModePerform, true, false},
    };
    for (const auto& c : cases) {
        // One state serves all rows, which works because each row sets the setting, the mode and
        // playback anew.
        state.modes().setPerformanceDisplay(c.setting);
        state.modes().setMode(c.mode);
        state.modes().setPlaying(c.playing);
        EXPECT_EQ(state.modes().showsPerformanceDisplay(), c.shows) << c.setting << " " << c.mode << " " << c.playing;
    }
}

// The rows show which rule goes first. Launch and parts control keep their own set of commands
// even when the score is empty, and tempo dub allows 227 during playback where select mode refuses
// it. 415 stands for an ordinary editing command: of these rows, only select mode with a score and
// no playback allows it.
TEST(UiStateModes, ActionsAllowedByModePlaybackAndAnEmptyScore)
{
    const struct {
        const char* what;
        std::uint32_t mode;
        bool playing;
        bool empty;
        std::int32_t command;
        bool enabled;
    } cases[] = {
        {"engage tempo dub while playing", kModeSelect, true, false, 227, false},
        {"stop playback while playing", kModeSelect, true, false, 168, true},
        {"engage tempo dub in tempo dub", kModeTempoDub, true, false, 227, true},
        {"stop playback in tempo dub", kModeTempoDub, true, false, 168, true},
        {"a quarter note while playing", kModeSelect, true, false, 415, false},
        {"open score setup, empty score", kModeSelect, false, true, 261, true},
        {"a quarter note, empty score", kModeSelect, false, true, 415, false},
        {"launch screen command 901", kModeLaunch, false, false, 901, false},
        {"launch screen command 900", kModeLaunch, false, false, 900, true},
        {"launch screen keeps its set on an empty score", kModeLaunch, false, true, 900, true},
        {"parts control on an empty score", kModePartsControl, false, true, 880, true},
        {"parts control refuses a quarter note", kModePartsControl, false, false, 415, false},
        {"recording allows stop play or record", kModeRecord, false, false, 169, true},
        {"recording refuses a quarter note", kModeRecord, false, false, 415, false},
        {"delete last step entry outside step", kModeSelect, false, false, 247, false},
        {"delete last step entry in step", kModeStep, false, false, 247, true},
        {"a quarter note in select mode", kModeSelect, false, false, 415, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.modes().setMode(c.mode);
        state.modes().setPlaying(c.playing);
        state.modes().setScoreEmpty(c.empty);
        EXPECT_EQ(state.modes().isActionEnabled(c.command), c.enabled);
    }
}

// Most numbers sit on both sides of an edge: 175 and 176, 194 and 195, 204 and 205, 210 and 211.
// 287 must still refresh although 285 and 296 do not, so these are not one unbroken range. The
// function needs no state and is called on the class.
TEST(UiStateModes, TriggerVampJumpAndPaletteClicksLeaveTheViewAlone)
{
    const struct {
        std::int32_t command;
        bool refreshes;
    } cases[] = {{175, true}, {176, false}, {194, false}, {195, true}, {204, false}, {205, true}, {210, false},
                 {211, true}, {280, false}, {285, false}, {287, true}, {296, false}, {4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(UI_modes::actionRefreshesView(c.command), c.refreshes) << c.command;
}

TEST(UiStateModes, EntryInplaceAsksTheLayoutsToRebuild)
{
    Score_model model;
    // The layouts must exist before one can be fetched, so this comes first and stops the test if
    // it fails.
    ASSERT_TRUE(model.rebuildLayouts());
    Score_layout* layout = model.layoutAt(0);
    ASSERT_NE(layout, nullptr);
    // Building the layouts may leave a request behind. With the flag at 0, a nonzero value later
    // can only come from setEntryInplace.
    layout->setRebuildFlag(0);
    UI_state state;
    state.setEntryInplace(false, model);
    EXPECT_FALSE(state.entry().inplace());
    // Passing false asks for nothing. Only the call with true below raises the request, through
    // the model it is given.
    EXPECT_EQ(layout->m_rebuild_requested, 0);
    state.setEntryInplace(true, model);
    EXPECT_TRUE(state.entry().inplace());
    EXPECT_NE(layout->m_rebuild_requested, 0);
}

}  // namespace
