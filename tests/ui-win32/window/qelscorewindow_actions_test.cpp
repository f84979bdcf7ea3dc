// The score window's actions, undo and redo, the playback-state message,
// the docked panels' requests, refresh from the editing state, MIDI input,
// handwriting results and the play commands, without a display: the
// dispatcher, the panels, the MIDI input and the recogniser are recording
// fakes.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"

#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_chord_diagram.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_stroke_list.h"

#include <gtest/gtest.h>

#include "core/core_property_ids.h"
#include "tests/ui-win32/input/window_input_test_access.h"
#include "tests/ui-win32/window/qelscorewindow_test_access.h"

#include <filesystem>

std::int32_t Test_window::changeCount() const
{
    return document() != nullptr ? document()->changeCount() : -1;
}

namespace {

class WindowActionsTest : public ::testing::Test {
protected:
    void SetUp() override { resetLaunchScreenShown(true); }
    void open(Test_window& window)
    {
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        // Laid out, and the set-up's own flags served, before a test looks.
        window.refreshLayoutAndView();
        window.wholeInvalidations = 0;
        window.rects.clear();
        // The open's own playback set-up (the link assignment) is not watched.
        control.calls.clear();
    }
    std::string joined(const std::vector<std::string>& items)
    {
        std::string out;
        for (const std::string& item : items)
            out += (out.empty() ? "" : ", ") + item;
        return out;
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Window_recording_control control;
};

}  // namespace

TEST_F(WindowActionsTest, PleaseWaitBoxOnlyForAction250InVariant7)
{
    struct Case {
        std::int32_t variant;
        std::int32_t action;
        const char* logged;
        std::size_t boxes;
    };
    const Case cases[] = {
        {7, 250, "action 250 boxed count 0", 1},
        {1, 250, "action 250 count 0", 0},
        {7, 249, "action 249 count 0", 0},
    };
    for (const Case& c : cases) {
        Test_window window;
        open(window);
        window.setProductVariant(c.variant);
        window.performAction(c.action, true);
        ASSERT_EQ(window.log.size(), 1u) << c.action;
        EXPECT_EQ(window.log[0], c.logged);
        EXPECT_EQ(window.boxes.size(), c.boxes);
        if (c.boxes != 0) {
            EXPECT_EQ(toUtf8(window.boxes[0]), "Please wait...");
        }
        EXPECT_FALSE(window.actionBoxShown());
    }
}

TEST_F(WindowActionsTest, DispatchedActionsClearEraseWillRewindButReturnPlaybackKeepsIt)
{
    Test_window window;
    open(window);
    struct Case {
        std::int32_t action;
        bool kept;
    };
    // 171 returns playback; 9 navigates; 35 (redo) is the window's own.
    for (const Case c : {Case{171, true}, Case{9, false}, Case{35, true}}) {
        window.uiState().modes().setEraseWillRewind(true);
        window.performAction(c.action, true);
        EXPECT_EQ(window.uiState().modes().eraseWillRewind(), c.kept) << c.action;
    }
}

TEST_F(WindowActionsTest, PanelsHearOfScoreActionsButNotOfInsertDoneOrTransport)
{
    Test_window window;
    open(window);
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& panels = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    for (const std::int32_t action : {9, 5, 180})
        window.performAction(action, true);
    EXPECT_EQ(panels.actions, std::vector<std::int32_t>{9});
    EXPECT_FALSE(QelScoreWindow::actionAffectsScore(180));
    EXPECT_TRUE(QelScoreWindow::actionAffectsScore(5));
}

TEST_F(WindowActionsTest, InsertWithInPlaceEntrySelectsTheObjectAndCountsNoChange)
{
    for (const bool inplace : {true, false}) {
        Test_window window;
        open(window);
        window.changing = {3};
        UI_state& state = window.uiState();
        Score_selection record;
        record.m_sel_type = 1;
        record.m_packet_objnum = 77;
        state.entry().setInplace(inplace);
        state.entry().setRange(record);
        state.keys().setSequence(u"ab");
        const std::int32_t before = window.changeCount();
        EXPECT_TRUE(window.performAction(3, true));
        EXPECT_EQ(window.changeCount(), inplace ? before : before + 1);
        EXPECT_EQ(state.entry().inplaceRange().m_packet_objnum, inplace ? 77u : 0u);
        EXPECT_EQ(state.selection().isObjectSelected(record), inplace);
        EXPECT_TRUE(state.keys().sequence().empty());
    }
}

// The action's result names what it changed; shown at once, the change is
// served once (one whole invalidation, the panels told once) and no longer
// recorded; not shown, the record keeps it for the next refresh.
TEST_F(WindowActionsTest, ActionResultNamesItsChangesAndServesThemOnce)
{
    class Marking_window final : public Test_window {
    public:
        Action_result dispatchAction(std::int32_t action) override
        {
            uiState().markChanged(UI_change::selection);
            uiState().markChanged(UI_change::redraw);
            return Test_window::dispatchAction(action);
        }
    };
    for (const bool refresh : {true, false}) {
        SCOPED_TRACE(refresh ? "shown" : "left for the refresh");
        Marking_window window;
        open(window);
        window.changing = {9};
        auto interfaces = std::make_unique<Fake_interfaces>();
        Fake_interfaces& panels = *interfaces;
        QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
        window.wholeInvalidations = 0;
        const std::int32_t before = window.changeCount();
        const Action_result result = window.performAction(9, refresh);
        EXPECT_TRUE(result.changed);
        EXPECT_TRUE(result.document);
        EXPECT_EQ(window.changeCount(), before + 1);
        EXPECT_TRUE(result.selection());
        EXPECT_TRUE(result.redraw());
        EXPECT_EQ(result.relayout, refresh);
        EXPECT_EQ(panels.actions, std::vector<std::int32_t>{9});
        EXPECT_EQ(window.uiState().pendingChanges().has(UI_change::selection), !refresh);
        EXPECT_EQ(window.uiState().pendingChanges().has(UI_change::redraw), !refresh);
        EXPECT_EQ(window.wholeInvalidations, refresh ? 1 : 0);
        window.updateFromState();
        window.updateFromState();
        EXPECT_FALSE(window.uiState().pendingChanges().has(UI_change::selection));
        EXPECT_FALSE(window.uiState().pendingChanges().has(UI_change::redraw));
        EXPECT_EQ(window.wholeInvalidations, 1);
        EXPECT_EQ(panels.selectionChanges, 1);
    }
}

// An edit the view makes (a drop) is performed as an action: counted once
// when it changes the score, with the instruments to refresh; one that
// changes nothing counts nothing and lays out what it names instead.
TEST_F(WindowActionsTest, EditActionIsCountedOnlyWhenItChangesTheScore)
{
    for (const bool changes : {true, false}) {
        SCOPED_TRACE(changes ? "changes" : "changes nothing");
        Test_window window;
        open(window);
        const std::int32_t before = window.changeCount();
        int edits = 0;
        int unchanged = 0;
        Edit_action edit;
        edit.instruments = true;
        edit.edit = [&](Score_model&, UI_state&) { return ++edits, changes; };
        edit.unchanged = [&](Score_layout&) { ++unchanged; };
        const Action_result result = window.performAction(edit);
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(unchanged, changes ? 0 : 1);
        EXPECT_EQ(result.changed, changes);
        EXPECT_EQ(result.document, changes);
        EXPECT_EQ(window.changeCount(), changes ? before + 1 : before);
        EXPECT_EQ(result.has(UI_change::instrument_panels), changes);
        EXPECT_FALSE(window.uiState().pendingChanges().has(UI_change::instrument_panels));
    }
}

TEST_F(WindowActionsTest, KeepKeysKeepsTheTypedSequenceOfAChange)
{
    Test_window window;
    open(window);
    window.changing = {9};
    window.uiState().keys().setKeepKeys(true);
    window.uiState().keys().setSequence(u"ab");
    window.performAction(9, true);
    EXPECT_EQ(toUtf8(window.uiState().keys().sequence()), "ab");
}

TEST_F(WindowActionsTest, LaunchTemplateActionsOpenTheirTemplateAndNothingPastTheList)
{
    // A score in the user's Scores folder and a template file of the first
    // launch entry's name.
    const std::filesystem::path user = std::filesystem::path(toUtf8(support.root)) / "user";
    const std::filesystem::path scores = user / "Scores";
    const std::filesystem::path templates = std::filesystem::path(toUtf8(support.root)) / "Templates";
    std::filesystem::create_directories(scores);
    std::filesystem::create_directories(templates);
    support.userData = utf8StringToWide(user.string());
    std::filesystem::copy_file(toUtf8(support.scratchCopy("tune.scrivo")), scores / "Tune.scrivo");
    std::filesystem::copy_file(toUtf8(support.scratchCopy("tune.scrivo")), templates / "Full Orchestra.scrivo");
    Test_window window;
    open(window);
    window.commands().setUpMainMenu();
    window.performAction(885, true);
    // No launch entry of its own and past the Scores list: nothing.
    window.performAction(900, true);
    ASSERT_EQ(app.openedUntitled.size(), 1u);
    EXPECT_NE(toUtf8(app.openedUntitled[0]).find("Templates/Full Orchestra.scrivo"), std::string::npos)
        << "the template, not the user's first score";
    EXPECT_TRUE(app.opened.empty()) << "never as the listed file itself";
    EXPECT_TRUE(window.log.empty());
}

TEST_F(WindowActionsTest, UndoAndRedoFollowTheStacksAndTheChangeCount)
{
    Test_window window;
    open(window);
    Score_model& model = window.document()->model();
    UI_state& state = window.uiState();
    Score_selection record;
    record.m_sel_type = 1;
    record.m_packet_objnum = 5;

    // Empty stack: the selection still goes and the view is redrawn.
    ASSERT_EQ(model.undoCount(), 0u);
    state.addSelectedObject(record);
    window.undoCommand();
    EXPECT_FALSE(state.selection().hasSelectedObjects());
    EXPECT_EQ(window.wholeInvalidations, 1);
    EXPECT_EQ(window.changeCount(), 0);

    // Saved, edited, undone: clean again; redo and undo keep the count.
    window.document()->markSaved();
    ASSERT_TRUE(model.setDebuggingFlags(3));
    window.documentChanged();
    EXPECT_TRUE(window.document()->isModified());
    window.undoCommand();
    EXPECT_FALSE(window.document()->isModified());
    window.redoCommand();
    EXPECT_EQ(window.changeCount(), 1);
    window.undoCommand();
    window.redoCommand();
    EXPECT_EQ(window.changeCount(), 1);

    // While a text is edited in place nothing happens at all.
    state.addSelectedObject(record);
    state.entry().setInplaceActive(true);
    const int invalidations = window.wholeInvalidations;
    window.undoCommand();
    EXPECT_TRUE(state.selection().hasSelectedObjects());
    EXPECT_EQ(window.wholeInvalidations, invalidations);
    EXPECT_EQ(model.undoCount(), 1u);
}

TEST_F(WindowActionsTest, AChangedScoreOffersItsChordSymbolsAsUsedChords)
{
    Test_window window;
    open(window);
    UI_state& state = window.uiState();
    ASSERT_TRUE(state.entry().usedChords().empty());
    TChord_diagram chord;
    chord.m_root = 9;
    Core_packet symbol(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(symbol, chord);
    symbol.setUInt32(PROP_SCORE_OBJNUM, 900);
    window.document()->model().partsVector().front().packetList().pushBack(symbol);
    window.documentChanged();
    ASSERT_EQ(state.entry().usedChords().size(), 1u);
    EXPECT_EQ(state.entry().usedChords()[0].m_objnum, 900u);
    EXPECT_EQ(state.entry().usedChords()[0].m_chord.m_root, 9);
}

TEST_F(WindowActionsTest, PositionsInARemovedMeasureMoveToTheMeasureBefore)
{
    Test_window window;
    open(window);
    Score_model& model = window.document()->model();
    UI_state& state = window.uiState();
    std::vector<std::uint32_t> markers;
    for (const auto& entry : model.metapart().markerCache())
        markers.push_back(entry.first);
    ASSERT_GE(markers.size(), 2u);
    const std::uint32_t last = markers.back();
    // A marker past the last one, as a deleted last measure leaves it.
    state.modes().setPlayPos(Score_pos(last + 1, 1, 4));
    state.selection().setStart(Score_pos(markers[1], 0, 1));
    state.selection().setEnd(Score_pos(last + 1, 0, 1));
    window.updateFromState();
    EXPECT_EQ(state.modes().playPos().m_marker, last);
    EXPECT_EQ(state.modes().playPos().m_count, 0u) << "at the start of the measure that remains";
    EXPECT_EQ(state.selection().start().m_marker, markers[1]) << "a position that exists stays";
    EXPECT_EQ(state.selection().end().m_marker, last);
}

TEST_F(WindowActionsTest, UndoThroughTheCommandMapAndInStepEntryTellsTheMidiInput)
{
    Test_window window;
    open(window);
    std::vector<std::string> log;
    auto input = std::make_unique<Fake_midi_input>();
    input->log = &log;
    window.uiState().modes().setMidiInput(std::move(input));
    ASSERT_TRUE(window.document()->model().setDebuggingFlags(3));
    window.documentChanged();
    window.uiState().setUIMode(kModeStep);
    std::intptr_t result = 0;
    window.ProcessWindowMessage(0, kMsgCommand, commandParam(32782), 0, result);
    window.ProcessWindowMessage(0, kMsgCommand, commandParam(32783), 0, result);
    EXPECT_EQ(joined(log), "step-undo, step-redo");
    EXPECT_EQ(window.changeCount(), 1);
}

TEST_F(WindowActionsTest, ResetBoxOpensInTheMainWindowOnlyAndTracksResyncOnce)
{
    for (const bool main : {true, false}) {
        Test_window window;
        open(window);
        window.main = main;
        control.resetPending = true;
        window.playback().onPlaybackStateChanged();
        EXPECT_EQ(window.boxes.size(), main ? 1u : 0u);
        if (main) {
            EXPECT_EQ(toUtf8(window.boxes[0]), "Locating samples...");
        }
        // Once the reset is over the tracks re-synchronise once.
        control.resetPending = false;
        control.calls.clear();
        window.playback().onPlaybackStateChanged();
        window.playback().onPlaybackStateChanged();
        EXPECT_EQ(joined(control.calls), "assign, plugin-states, assign, bind");
    }
}

TEST_F(WindowActionsTest, OutsidePlayRequestStartsOnlyInTheMainWindowAndNotWhilePlaying)
{
    struct Case {
        bool main;
        bool playing;
        bool starts;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        Test_window window;
        open(window);
        window.main = c.main;
        control.calls.clear();
        control.controlPending = true;
        control.playing = c.playing;
        window.playback().onPlaybackStateChanged();
        const bool started = joined(control.calls).find("compile") != std::string::npos;
        EXPECT_EQ(started, c.starts) << c.main << c.playing;
        EXPECT_EQ(window.uiState().modes().isPerformMode(), c.starts);
    }
}

TEST_F(WindowActionsTest, PlayInAnotherWindowStopsTheFirstBeforeTheSecondStarts)
{
    Test_window a, b;
    open(a);
    open(b);
    app.stopAll = [&] {
        std::intptr_t result = 0;
        a.ProcessWindowMessage(0, kMsgStopPlaying, 0, 0, result);
        b.ProcessWindowMessage(0, kMsgStopPlaying, 0, 0, result);
    };
    a.performAction(230, true);
    control.playingId = a.document()->model().documentId();
    b.performAction(230, true);
    EXPECT_EQ(joined(control.calls),
              "trigger-off, compile, play@1, request-stop, stop-now, trigger-off, compile, play@1");
    EXPECT_FALSE(a.uiState().modes().isPerformMode());
    EXPECT_TRUE(b.uiState().modes().isPerformMode());

    // Play again in 'perf' starts nothing; stop outside 'perf' sends nothing.
    control.calls.clear();
    b.playback().playCommand();
    a.playback().stopCommand();
    EXPECT_TRUE(control.calls.empty()) << joined(control.calls);
}

TEST_F(WindowActionsTest, TheShownViewChangedDuringPlaybackSilencesThePartsItHides)
{
    Test_window window;
    open(window);
    ASSERT_NE(window.currentLayout(), nullptr);
    // A view that shows the flute (part 1) only.
    window.currentLayout()->m_part_list = {1};
    // Not this document's playback: nothing.
    control.playing = true;
    control.playingId = window.document()->model().documentId() + 1;
    window.playback().refreshPlayingParts();
    EXPECT_TRUE(control.calls.empty()) << joined(control.calls);
    control.playingId = window.document()->model().documentId();
    window.playback().refreshPlayingParts();
    EXPECT_EQ(joined(control.calls), "clear-silenced, mute-part 2");
    control.calls.clear();
    control.playing = false;
    window.playback().refreshPlayingParts();
    EXPECT_TRUE(control.calls.empty()) << "stopped: " << joined(control.calls);
}

TEST_F(WindowActionsTest, PieceAndRehearsalJumpsWhilePlayingReachTheDispatcher)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    control.calls.clear();
    window.uiState().modes().setPlaying(true);
    control.playing = true;
    std::intptr_t result = 0;
    for (const std::int32_t id : {33205, 33206, 33207, 33208})
        EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgCommand, commandParam(id), 0, result));
    EXPECT_EQ(joined(control.calls), "jump 5, jump 6, jump 7, jump 8");
}

TEST_F(WindowActionsTest, TogglePlayStartsAndStops)
{
    Test_window window;
    open(window);
    window.performAction(232, true);
    EXPECT_EQ(window.uiState().modes().mode(), kModePerform);
    window.performAction(232, true);
    EXPECT_EQ(window.uiState().modes().mode(), kModeSelect);
    EXPECT_EQ(joined(control.calls), "trigger-off, compile, play@1, request-stop");
}

// 164 to 166 start in the window when stopped, and that start is the
// press's only one: the dispatcher, already playing by the time the
// transport looked, took the same press for a trigger that held playback (165)
// or a stop (166). Once playing, the press is the transport's.
TEST_F(WindowActionsTest, PlayActionsFromStoppedStartOnceInTheWindow)
{
    for (const std::int32_t action : {164, 165, 166}) {
        Test_window window;
        open(window);
        control.playing = false;
        control.calls.clear();
        window.log.clear();
        window.performAction(action, true);
        EXPECT_TRUE(window.uiState().modes().isPerformMode()) << action;
        EXPECT_EQ(joined(control.calls), "trigger-off, compile, play@1") << action;
        EXPECT_TRUE(window.log.empty()) << action << ": " << joined(window.log);

        window.uiState().modes().setPlaying(true);
        window.performAction(action, true);
        ASSERT_FALSE(window.log.empty()) << action;
        EXPECT_EQ(window.log.back(), "action " + std::to_string(action) + " count 0");
    }
}

TEST_F(WindowActionsTest, FollowPlaybackEndsAtTheResetPositionAndARecordingThroughAction222)
{
    Test_window window;
    open(window);
    window.performAction(230, true);
    control.playingId = window.document()->model().documentId();
    control.display.playing = true;
    control.display.display_position.m_marker = 3;
    window.playback().followPlayback(false);
    EXPECT_TRUE(window.uiState().modes().isPlaying());
    EXPECT_EQ(window.uiState().modes().playPos().m_marker, 3u);

    // A record being written changes nothing.
    control.displayBusy = true;
    control.display.display_position.m_marker = 4;
    window.playback().followPlayback(false);
    EXPECT_EQ(window.uiState().modes().playPos().m_marker, 3u);

    // Marker 0: performance over.
    control.displayBusy = false;
    control.display.playing = false;
    control.display.display_position.m_marker = 0;
    window.playback().followPlayback(false);
    EXPECT_FALSE(window.uiState().modes().isPlaying());
    EXPECT_EQ(window.uiState().modes().mode(), kModeSelect);
    EXPECT_TRUE(window.log.empty());

    // Stopped at the end while recording: 222.
    window.uiState().setUIMode(kModeRecord);
    window.uiState().modes().setPlaying(true);
    control.atEnd = true;
    window.playback().followPlayback(false);
    ASSERT_FALSE(window.log.empty());
    EXPECT_EQ(window.log.back(), "action 222 count 0");
}

TEST_F(WindowActionsTest, PumpServesRequestsRunsActionsAndInvalidatesOnce)
{
    Test_window window;
    open(window);
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& set = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    Fake_panel& first = set.add();
    Fake_panel& second = set.add();
    Fake_panel& third = set.add();
    first.m_want_host_relayout = true;
    second.m_want_host_relayout = true;
    first.m_requested_command = kCommandControlClick;
    second.m_requested_command = 180;
    second.m_command_has_value = true;
    second.m_command_value = 42;
    third.m_requests.m_dirty = true;
    third.m_requests.m_dirty_rects.push_back(UI_rect{10, 20, 30, 40});
    window.serviceInterfaces();

    EXPECT_EQ(first.builds, 1);
    EXPECT_EQ(second.builds, 1);
    EXPECT_EQ(set.layouts, 1);
    EXPECT_EQ(window.wholeInvalidations, 1);
    EXPECT_EQ(window.log, std::vector<std::string>{"action 180 count 0"});
    EXPECT_EQ(window.uiState().entry().customDataFromUi(), 42u);
    ASSERT_EQ(window.rects.size(), 1u);
    EXPECT_FLOAT_EQ(window.rects[0].x, 105.0f);
    EXPECT_FLOAT_EQ(window.rects[0].width, 15.0f);
    for (Fake_panel* panel : {&first, &second, &third}) {
        EXPECT_FALSE(panel->m_want_host_relayout);
        EXPECT_EQ(panel->m_requested_command, kCommandNone);
        EXPECT_TRUE(panel->m_requests.m_dirty_rects.empty());
    }
    // Nothing asked: nothing happens.
    window.serviceInterfaces();
    EXPECT_EQ(window.wholeInvalidations, 1);
    EXPECT_EQ(window.log.size(), 1u);
}

// An installed sound pack: every panel is built again where it stands, the
// instrument palettes too, the set placed once; a window without panels
// takes the message as well.
TEST_F(WindowActionsTest, SoundsInstalledRebuildsEveryPanelInItsFrame)
{
    Test_window window;
    open(window);
    std::intptr_t result = 0;
    EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgSoundsInstalled, 0, 0, result));

    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& set = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    Fake_panel& first = set.add();
    Fake_panel& second = set.add();
    first.setFrame(10, 20, 300, 40);
    second.setFrame(0, 500, 120, 80);
    const int layouts = set.layouts;
    const int invalidations = window.wholeInvalidations;
    EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgSoundsInstalled, 0, 0, result));

    EXPECT_EQ(set.instrumentRebuilds, 1);
    EXPECT_EQ(set.layouts, layouts + 1);
    EXPECT_EQ(window.wholeInvalidations, invalidations + 1);
    const struct {
        Fake_panel* panel;
        float x, y, width, height;
    } frames[] = {{&first, 10, 20, 300, 40}, {&second, 0, 500, 120, 80}};
    for (const auto& f : frames) {
        EXPECT_EQ(f.panel->builds, 1);
        EXPECT_FALSE(f.panel->m_want_host_relayout);
        EXPECT_FLOAT_EQ(f.panel->m_origin_x, f.x);
        EXPECT_FLOAT_EQ(f.panel->m_origin_y, f.y);
        EXPECT_FLOAT_EQ(f.panel->m_width, f.width);
        EXPECT_FLOAT_EQ(f.panel->m_height, f.height);
    }
}

TEST_F(WindowActionsTest, PumpOpensTheFocusedPulldownOn867AndIgnores866)
{
    Test_window window;
    open(window);
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_panel& panel = interfaces->add();
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    UI_control_pulldown pulldown(nullptr, 7, false);
    pulldown.addEntry(u"Whole", 10);
    pulldown.addEntry(u"Half", 20);
    pulldown.m_selected_index = 1;
    panel.m_focus_area = &pulldown;

    // 866 clears the requests and does nothing else, a pull-down focused or not.
    panel.m_requested_command = kCommandControlClick;
    window.serviceInterfaces();
    EXPECT_EQ(panel.m_requested_command, kCommandNone);
    EXPECT_FALSE(window.commands().popupSlot().menu);
    EXPECT_TRUE(window.log.empty());

    // 867 lists the pull-down's entries, the current one checked, and runs no action.
    panel.m_requested_command = kCommandControlPopupClick;
    window.serviceInterfaces();
    EXPECT_EQ(panel.m_requested_command, kCommandNone);
    EXPECT_TRUE(window.log.empty());
    ASSERT_TRUE(window.commands().popupSlot().menu);
    const std::shared_ptr<Flat_menu> menu = window.commands().popupSlot().menu;
    ASSERT_EQ(menu->items().size(), 2u);
    EXPECT_EQ(toUtf8(menu->items()[0].text), "Whole");
    EXPECT_FALSE(menu->items()[0].checked);
    EXPECT_TRUE(menu->items()[1].checked);

    // The choice serves the panel's new requests.
    window.popups().onMenuCommand(0, menu.get());
    EXPECT_EQ(pulldown.m_selected_index, 0u);
    EXPECT_EQ(panel.applies, 1);
    EXPECT_FALSE(panel.m_want_area_update);
    EXPECT_FALSE(panel.m_want_layout);
    EXPECT_FALSE(panel.m_want_apply_state);
}

TEST_F(WindowActionsTest, EmptyRefreshPassInvalidatesNothingAndCountersServeOnce)
{
    Test_window window;
    open(window);
    window.wholeInvalidations = 0;
    control.calls.clear();
    window.updateFromState();
    EXPECT_EQ(window.wholeInvalidations, 0);
    EXPECT_TRUE(control.calls.empty());

    // A part added: the outputs once, however many passes.
    window.document()->model().bumpPartsRevision();
    window.updateFromState();
    window.updateFromState();
    EXPECT_EQ(joined(control.calls), "assign, bind");
}

// The panels follow the held notes and the instruments after each edit;
// the set takes the window's document only when it has another (or none),
// as taking it lays out every panel and repaints the whole view.
TEST_F(WindowActionsTest, PanelsFollowingTheNotesTakeTheDocumentOnlyWhenItIsNew)
{
    Test_window window;
    open(window);
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& set = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    UI_state& state = window.uiState();
    for (UI_change change : {UI_change::held_notes, UI_change::instrument_panels, UI_change::held_notes}) {
        state.markChanged(change);
        window.updateFromState();
        EXPECT_FALSE(state.pendingChanges().has(change));
    }
    EXPECT_EQ(set.taken, &window.document()->model());
    EXPECT_EQ(set.documentsTaken, 1);

    Score_model other;
    set.taken = &other;
    state.markChanged(UI_change::held_notes);
    window.updateFromState();
    EXPECT_EQ(set.taken, &window.document()->model()) << "another document is replaced";
    EXPECT_EQ(set.documentsTaken, 2);
}

TEST_F(WindowActionsTest, PlaylistHeightAndHandwritingPanelFollowTheState)
{
    EXPECT_FLOAT_EQ(playlistPanelHeight(0), 450.0f);
    EXPECT_FLOAT_EQ(playlistPanelHeight(16), 450.0f);
    EXPECT_FLOAT_EQ(playlistPanelHeight(20), 560.0f);

    // Made before the window, which forgets it as it closes.
    Fake_interface_view handwriting;
    Test_window window;
    open(window);
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& set = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    window.updateFromState();
    const int reloads = set.playlistReloads;
    window.document()->model().bumpRehearsalRevision();
    handwriting.visible = true;
    window.input().setHandwritingView(&handwriting);
    window.uiState().modes().setShowHandwritingPanel(true);
    window.uiState().setUIMode(kModePerform);
    window.updateFromState();
    EXPECT_EQ(set.playlistReloads, reloads + 1) << "a change of the marks reloads the playlist";
    window.updateFromState();
    EXPECT_EQ(set.playlistReloads, reloads + 1) << "only a change";
    EXPECT_FALSE(handwriting.visible);
    EXPECT_FALSE(window.uiState().modes().showHandwritingPanel());
}

TEST_F(WindowActionsTest, AnotherCurrentPartResetsTheHandwritingStripBeforeItIsBuilt)
{
    Fake_interface_view handwriting;
    Test_window window;
    open(window);
    const Score_model& model = window.document()->model();
    ASSERT_GE(model.partCount(), 2u);
    const auto partId = [&](std::size_t index) { return static_cast<std::int32_t>(model.partAt(index)->partId()); };
    window.uiState().selection().setPartId(partId(0));
    window.input().setHandwritingView(&handwriting);
    window.updateFromState();
    EXPECT_EQ(joined(handwriting.strip), "reset, rebuild") << "the first build";

    handwriting.strip.clear();
    window.uiState().markChanged(UI_change::part_voice);
    window.updateFromState();
    EXPECT_EQ(joined(handwriting.strip), "") << "another voice of the same part";
    window.uiState().markChanged(UI_change::selected_part);
    window.updateFromState();
    EXPECT_EQ(joined(handwriting.strip), "rebuild");

    handwriting.strip.clear();
    window.uiState().selection().setPartId(partId(1));
    window.uiState().markChanged(UI_change::part_voice);
    window.updateFromState();
    EXPECT_EQ(joined(handwriting.strip), "reset, rebuild");
    window.updateFromState();
    EXPECT_EQ(joined(handwriting.strip), "reset, rebuild") << "once";
}

TEST(ScrollToPositionTest, ScrollsPastSeventyPercentOrOutsideOrWhenForced)
{
    const TRect visible{0.0f, 0.0f, 1000.0f, 500.0f};
    struct Case {
        TRect bounds;
        bool force;
        bool scrolls;
    };
    const Case cases[] = {
        {{600.0f, 100.0f, 10.0f, 50.0f}, false, false},  // 60 %
        {{800.0f, 100.0f, 10.0f, 50.0f}, false, true},  // 80 %
        {{600.0f, 100.0f, 10.0f, 50.0f}, true, true},   {{-50.0f, 100.0f, 10.0f, 50.0f}, false, true},  // left of it
        {{100.0f, 600.0f, 10.0f, 50.0f}, false, true},  // beyond its height
        {{100.0f, -80.0f, 10.0f, 50.0f}, false, true},  // before it
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollNeededToShow(visible, c.bounds, c.force), c.scrolls) << c.bounds.x << "," << c.bounds.y;
}

TEST_F(WindowActionsTest, MidiInputWaitsForAFreeLockAndRunsItsActionsAfterTheUpdate)
{
    Test_window window;
    open(window);
    std::vector<std::string> log;
    auto input = std::make_unique<Fake_midi_input>();
    Fake_midi_input& midi = *input;
    midi.log = &log;
    midi.queued = {9, 10};
    midi.locked = true;
    window.uiState().modes().setMidiInput(std::move(input));
    std::intptr_t result = 0;
    window.ProcessWindowMessage(0, kMsgMidiInputWaits, 0, 0, result);
    EXPECT_EQ(window.changeCount(), 0);
    EXPECT_TRUE(window.log.empty());

    midi.locked = false;
    window.ProcessWindowMessage(0, kMsgMidiInputWaits, 0, 0, result);
    EXPECT_EQ(joined(log), "applied");
    EXPECT_EQ(joined(window.log), "action 9 count 1, action 10 count 1");
}

namespace {

// Records what the window hands it; finishing touches the first system, as
// placing recognised objects would.
class Recording_recognizer final : public UI_myscript_recognizer_protocol {
public:
    bool startEngine() override { return true; }
    void stopEngine() override {}
    bool recognize(Score_model&, Score_layout& layout, Canvas_output*, const UI_stroke_list& strokes,
                   std::uint8_t voice) override
    {
        seen = &layout;
        log.push_back("recognize voice " + std::to_string(voice) + " strokes " +
                      std::to_string(strokes.strokes().size()));
        return recognises;
    }
    bool pasteRecognized(Score_model&, std::uint8_t voice) override
    {
        log.push_back("finish voice " + std::to_string(voice) + " count " + std::to_string(window->changeCount()));
        seen->invalidateSystem(0);
        return true;
    }

    bool recognises = true;
    Test_window* window = nullptr;
    Score_layout* seen = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(WindowActionsTest, HandwritingResultFinishesInTheFirstEntryVoiceThenCountsAndLaysOut)
{
    for (const bool recognises : {true, false}) {
        Test_window window;
        open(window);
        auto owned = std::make_unique<Recording_recognizer>();
        Recording_recognizer& recognizer = *owned;
        recognizer.window = &window;
        recognizer.recognises = recognises;
        QelWindowInput_test_access::setRecognizer(window.input(), std::move(owned));
        window.uiState().entry().setVoices({3, 1});
        Score_layout& layout = *window.currentLayout();
        UI_stroke_list strokes;
        strokes.addStroke({{1.0f, 2.0f, 0.5f}, {3.0f, 4.0f, 0.5f}});
        strokes.addStroke({{5.0f, 6.0f, 0.5f}});

        window.input().applyHandwritingResult(strokes, layout);
        EXPECT_EQ(recognizer.seen, &layout);
        std::uint32_t first = 0, last = 0;
        if (recognises) {
            // Finished before the change is counted; laid out after it.
            EXPECT_EQ(joined(recognizer.log), "recognize voice 3 strokes 2, finish voice 3 count 0");
            EXPECT_EQ(window.changeCount(), 1);
            EXPECT_EQ(toUtf8(window.caption()), "etude-for-two* - Scrivo");
            EXPECT_FALSE(layout.dirtySystemRange(first, last)) << "system " << first << " left dirty";
        } else {
            EXPECT_EQ(joined(recognizer.log), "recognize voice 3 strokes 2");
            EXPECT_EQ(window.changeCount(), 0);
        }
        EXPECT_TRUE(window.log.empty());
    }
}

TEST_F(WindowActionsTest, ToolbarFocusMovesAndComesBack)
{
    Test_window window;
    open(window);
    Fake_interface_view toolbar;
    window.setToolbarView(&toolbar);
    window.performAction(302, true);
    EXPECT_EQ(toolbar.begins, 0);
    EXPECT_EQ(window.panels().keyFocusView(), nullptr);
    toolbar.focused = true;
    window.performAction(302, true);
    EXPECT_EQ(toolbar.begins, 1);
    EXPECT_EQ(window.panels().keyFocusView(), &toolbar);
    window.performAction(303, true);
    EXPECT_EQ(toolbar.ends, 1);
    EXPECT_EQ(window.panels().keyFocusView(), nullptr);
    EXPECT_TRUE(window.log.empty());
}

// Offers one output channel and six engine outputs.
class Output_listing_control final : public Quiet_control {
public:
    Output_listing_control() { registerDispatcher(this); }
    ~Output_listing_control() override { registerDispatcher(nullptr); }
    std::int32_t outputChannelCount() const override { return 6; }
    void listPluginChannels(Score_document&, std::vector<Score_channel>& channels) override
    {
        channels.push_back(output);
    }
    Score_channel output;
};

// The window's own pop-up lists: the go-to menu starts at the beginning,
// then every mark; choosing one moves the cursor there; the mixer's lists
// come from the document's mixer sources.
TEST_F(WindowActionsTest, PopupSourcesListTheBeginningAndTheMarks)
{
    Test_window window;
    open(window);
    Score_model& model = window.document()->model();
    // A mark at the third measure.
    Core_packet_list& meta = model.metapart().packetList();
    std::uint32_t points = 0;
    for (Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_MARKER_POINT || ++points != 3)
            continue;
        Core_packet mark(PACKET_REHEARSAL);
        mark.setUInt32(PROP_SPECIFIC_COUNT, 0);
        mark.setUInt32(PROP_SPECIFIC_DIVIS, 1);
        mark.setString(PROP_SCORE_TEXT, u"Bridge");
        meta.insertBefore(node->m_next, mark);
        break;
    }
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(model.metapart(), marks, false);
    ASSERT_FALSE(marks.empty());

    const std::unique_ptr<QelPopupSources> sources = makeWindowPopupSources(window);
    const std::vector<Rehearsal_entry> listed = sources->rehearsalMarks(model.documentId());
    ASSERT_EQ(listed.size(), marks.size() + 1);
    EXPECT_EQ(listed.front().marker, model.metapart().firstMarker());
    EXPECT_TRUE(listed.front().text.empty()) << "shown as <Beginning>";
    EXPECT_EQ(listed.back().text, marks.back().m_full_name);
    EXPECT_TRUE(sources->rehearsalMarks(model.documentId() + 1).empty()) << "another document";

    sources->goToMarker(listed.back().marker);
    EXPECT_EQ(window.uiState().modes().playPos().m_marker, listed.back().marker);

    // A plug-in output the engine offers is listed for this document only.
    Output_listing_control control;
    control.output.m_channel_source = kChannelSourcePlugin;
    control.output.m_source_ref = 7;
    control.output.m_source_inputs = {2, 3};
    control.output.m_track_name = {'O', 'u', 't'};
    const std::vector<Output_channel_entry> outputs = sources->outputChannels(model.documentId());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].track_ref, 7u);
    EXPECT_EQ(outputs[0].channels, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(toUtf8(outputs[0].name), "Out");
    EXPECT_TRUE(sources->outputChannels(model.documentId() + 1).empty()) << "another document";
    EXPECT_EQ(sources->outputChannelCount(), 6);
    // Choosing it makes the channel in the window's document.
    std::vector<Score_channel> before;
    copyChannels(model, before);
    sources->chooseOutput(model.documentId(), 0, 0);
    std::vector<Score_channel> after;
    copyChannels(model, after);
    EXPECT_EQ(after.size(), before.size() + 1);
}
