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

// The code of a four-character mode name held at run time.
std::uint32_t modeFromText(const char* text)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<std::uint8_t>(text[i]);
    return code;
}

TEST(UiStateModes, NoteAndStepGetAQuarterWhenNoDurationIsSet)
{
    const struct {
        const char* mode;
        Score_dur duration;
        Score_dur expected;
    } cases[] = {
        {"note", {0, 0}, {1, 4}},
        {"note", {1, 8}, {1, 8}},
        {"step", {0, 1}, {1, 4}},
        {"rest", {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " from " + std::to_string(c.duration.m_count) + "/" +
                     std::to_string(c.duration.m_divis));
        UI_state state;
        state.m_entry_duration = c.duration;
        state.m_entry_tuplet_duration = c.duration;
        state.setUIMode(modeFromText(c.mode));
        EXPECT_EQ(state.m_entry_duration.m_count, c.expected.m_count);
        EXPECT_EQ(state.m_entry_duration.m_divis, c.expected.m_divis);
        EXPECT_EQ(state.m_entry_tuplet_duration.m_count, c.expected.m_count);
        EXPECT_EQ(state.m_entry_tuplet_duration.m_divis, c.expected.m_divis);
    }
}

TEST(UiStateModes, LeavingStepOrDrumEntryRefreshesTheInstrumentPalette)
{
    const struct {
        std::uint32_t from;
        std::uint32_t to;
        bool update;
    } cases[] = {
        {uiModeCode("step"), uiModeCode("step"), false}, {uiModeCode("step"), uiModeCode("selc"), true},
        {uiModeCode("drli"), uiModeCode("note"), true},  {uiModeCode("drli"), uiModeCode("drli"), false},
        {uiModeCode("selc"), uiModeCode("step"), false}, {uiModeCode("note"), uiModeCode("selc"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        UI_state state;
        state.m_uimode = c.from;
        state.setUIMode(c.to);
        EXPECT_EQ(state.m_needs_ui_instrument_update, c.update);
        EXPECT_EQ(state.m_uimode, c.to);
    }
}

TEST(UiStateModes, EveryModeChangeRaisesTheRefreshFlags)
{
    UI_state state;
    state.m_cursor_invalid_staffs = {3};
    // The current mode again runs every step again.
    state.setUIMode(uiModeCode("selc"));
    EXPECT_TRUE(state.m_uimode_changed);
    EXPECT_TRUE(state.m_cursor_changed);
    EXPECT_TRUE(state.m_needs_interface_refresh);
    EXPECT_TRUE(state.m_needs_redraw);
    EXPECT_TRUE(state.m_input_areas_changed);
    EXPECT_TRUE(state.m_cursor_invalid_staffs.empty());
}

TEST(UiStateModes, PartsControlEmptiesTheSelection)
{
    UI_state state;
    Score_selection item;
    item.m_sel_type = 1;
    item.m_packet_objnum = 4;
    state.m_sel_objects.push_back(item);
    state.m_sel_staffs.insert(TStaff_ident(1, 1));
    state.setUIMode(uiModeCode("pctl"));
    EXPECT_TRUE(state.m_sel_objects.empty());
    EXPECT_TRUE(state.m_sel_staffs.empty());
    EXPECT_TRUE(state.isPartsControlMode());
}

TEST(UiStateModes, PredicatesFollowTheMode)
{
    using Predicate = bool (UI_state::*)() const;
    const struct {
        const char* name;
        Predicate predicate;
        std::vector<std::uint32_t> modes;
    } cases[] = {
        {"record input", &UI_state::isRecordInputMode, {uiModeCode("recd"), uiModeCode("reng")}},
        {"recording",
         &UI_state::isRecordingMode,
         {uiModeCode("recd"), uiModeCode("reng"), uiModeCode("tdub"), uiModeCode("vdub")}},
        {"pitch entry", &UI_state::isPitchEntryMode, {uiModeCode("grac"), uiModeCode("note"), uiModeCode("tabn")}},
        {"duration cursor",
         &UI_state::isDurationCursorMode,
         {uiModeCode("beam"), uiModeCode("bend"), uiModeCode("grac"), uiModeCode("mrst"), uiModeCode("note"),
          uiModeCode("rest")}},
        {"rest entry without Shift", &UI_state::isRestEntryMode, {uiModeCode("mrst"), uiModeCode("rest")}},
        {"system object",
         &UI_state::isSystemObjectMode,
         {uiModeCode("endg"), uiModeCode("ksig"), uiModeCode("mrep"), uiModeCode("rpet"), uiModeCode("tsig")}},
        {"barline end with repeat type 0", &UI_state::isBarlineEndMode, {uiModeCode("dbar"), uiModeCode("fbar")}},
        {"marking", &UI_state::isMarkingMode, {uiModeCode("dyna"), uiModeCode("expr"), uiModeCode("flow")}},
    };
    const std::uint32_t probes[] = {uiModeCode("selc"), uiModeCode("note"), uiModeCode("rest"), uiModeCode("mrst"),
                                    uiModeCode("grac"), uiModeCode("tabn"), uiModeCode("step"), uiModeCode("recd"),
                                    uiModeCode("reng"), uiModeCode("tdub"), uiModeCode("vdub"), uiModeCode("beam"),
                                    uiModeCode("bend"), uiModeCode("endg"), uiModeCode("ksig"), uiModeCode("mrep"),
                                    uiModeCode("rpet"), uiModeCode("tsig"), uiModeCode("dbar"), uiModeCode("fbar"),
                                    uiModeCode("dyna"), uiModeCode("expr"), uiModeCode("flow"), uiModeCode("none")};
    for (const auto& c : cases) {
        for (const std::uint32_t mode : probes) {
            UI_state state;
            state.m_uimode = mode;
            const bool expected = std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
            EXPECT_EQ((state.*c.predicate)(), expected) << c.name << " in mode " << mode;
        }
    }
}

TEST(UiStateModes, ShiftInNoteModeEntersRestsAndRepeatEndsABar)
{
    UI_state state;
    state.setUIMode(uiModeCode("note"));
    EXPECT_FALSE(state.isRestEntryMode());
    state.m_keymod_shift = true;
    EXPECT_TRUE(state.isRestEntryMode());
    state.m_uimode = uiModeCode("rpet");
    EXPECT_FALSE(state.isBarlineEndMode());
    state.m_entry_repeat_type = 3;
    EXPECT_TRUE(state.isBarlineEndMode());
}

TEST(UiStateModes, ObjectModesAreThePlacementModes)
{
    for (const char* mode : {"note", "tabn", "drli", "prsx", "clef", "rtac", "gtte", "gls2", "glis", "adjt"}) {
        UI_state state;
        state.m_uimode = modeFromText(mode);
        EXPECT_TRUE(state.isObjectMode()) << mode;
    }
    for (const char* mode : {"selc", "step", "recd", "reng", "tdub", "vdub", "perf", "pctl", "lnch", "none"}) {
        UI_state state;
        state.m_uimode = modeFromText(mode);
        EXPECT_FALSE(state.isObjectMode()) << mode;
    }
}

TEST(UiStateModes, AllStavesModesAndTheirFlags)
{
    UI_state state;
    state.m_uimode = uiModeCode("tmpo");
    EXPECT_TRUE(state.isAllStavesMode());
    state.m_uimode = uiModeCode("note");
    EXPECT_FALSE(state.isAllStavesMode());
    state.m_uimode = uiModeCode("ksig");
    EXPECT_TRUE(state.isAllStavesMode());
    state.m_key_all_staffs = false;
    EXPECT_FALSE(state.isAllStavesMode());
    state.m_uimode = uiModeCode("expr");
    EXPECT_FALSE(state.isAllStavesMode());
    state.m_entry_expression.m_metapart_entry = true;
    EXPECT_TRUE(state.isAllStavesMode());
    state.m_uimode = uiModeCode("swng");
    EXPECT_FALSE(state.isAllStavesMode());
    state.m_entry_swing_all = true;
    EXPECT_TRUE(state.isAllStavesMode());
}

TEST(UiStateModes, ClickCommandAndPerformanceDisplay)
{
    UI_state state;
    EXPECT_EQ(state.clickCommand(), 4);
    state.m_uimode = uiModeCode("prsx");
    EXPECT_EQ(state.clickCommand(), 271);

    const struct {
        std::int32_t setting;
        const char* mode;
        bool playing;
        bool shows;
    } cases[] = {
        {1, "perf", false, true},  {1, "selc", true, false}, {2, "selc", true, true},
        {2, "perf", false, false}, {0, "perf", true, false},
    };
    for (const auto& c : cases) {
        state.m_performance_display = c.setting;
        state.m_uimode = modeFromText(c.mode);
        state.m_is_playing = c.playing;
        EXPECT_EQ(state.showsPerformanceDisplay(), c.shows) << c.setting << " " << c.mode << " " << c.playing;
    }
}

TEST(UiStateModes, ActionsAllowedByModePlaybackAndAnEmptyScore)
{
    const struct {
        const char* what;
        const char* mode;
        bool playing;
        bool empty;
        std::int32_t command;
        bool enabled;
    } cases[] = {
        {"engage tempo dub while playing", "selc", true, false, 227, false},
        {"stop playback while playing", "selc", true, false, 168, true},
        {"engage tempo dub in tempo dub", "tdub", true, false, 227, true},
        {"stop playback in tempo dub", "tdub", true, false, 168, true},
        {"a quarter note while playing", "selc", true, false, 415, false},
        {"open score setup, empty score", "selc", false, true, 261, true},
        {"a quarter note, empty score", "selc", false, true, 415, false},
        {"launch screen command 901", "lnch", false, false, 901, false},
        {"launch screen command 900", "lnch", false, false, 900, true},
        {"launch screen keeps its set on an empty score", "lnch", false, true, 900, true},
        {"parts control on an empty score", "pctl", false, true, 880, true},
        {"parts control refuses a quarter note", "pctl", false, false, 415, false},
        {"recording allows stop play or record", "recd", false, false, 169, true},
        {"recording refuses a quarter note", "recd", false, false, 415, false},
        {"delete last step entry outside step", "selc", false, false, 247, false},
        {"delete last step entry in step", "step", false, false, 247, true},
        {"a quarter note in select mode", "selc", false, false, 415, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.m_uimode = modeFromText(c.mode);
        state.m_is_playing = c.playing;
        state.m_is_score_empty = c.empty;
        EXPECT_EQ(state.isActionEnabled(c.command), c.enabled);
    }
}

TEST(UiStateModes, TriggerVampJumpAndPaletteClicksLeaveTheViewAlone)
{
    const struct {
        std::int32_t command;
        bool refreshes;
    } cases[] = {{175, true}, {176, false}, {194, false}, {195, true}, {204, false}, {205, true}, {210, false},
                 {211, true}, {280, false}, {285, false}, {287, true}, {296, false}, {4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(UI_state::actionRefreshesView(c.command), c.refreshes) << c.command;
}

TEST(UiStateModes, EntryInplaceAsksTheLayoutsToRebuild)
{
    Score_model model;
    ASSERT_TRUE(model.rebuildLayouts());
    Score_layout* layout = model.layoutAt(0);
    ASSERT_NE(layout, nullptr);
    layout->setRebuildFlag(0);
    UI_state state;
    state.setEntryInplace(false, model);
    EXPECT_FALSE(state.m_entry_inplace);
    EXPECT_EQ(layout->m_rebuild_requested, 0);
    state.setEntryInplace(true, model);
    EXPECT_TRUE(state.m_entry_inplace);
    EXPECT_NE(layout->m_rebuild_requested, 0);
}

}  // namespace
