// The View menu's display commands without a display: page arrangement,
// transposed or concert display and the toggles go into the layout and its
// "Layout control" packet, with no undo step and no counted change; "Show
// Resting Staves" lists the parts and hands the choice to action 88.
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"

#include "app/app_startup.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/dialogs/qelshowrestingstavesdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Keeps a log of the actions the window runs and of each switch of MIDI input transposition, so
// tests can check their order and number.
class View_command_window final : public QelScoreWindow {
public:
    View_command_window()
    {
        input().setTranspositionHandler([this](bool on) { transpositions.push_back(on); });
    }
    Action_result dispatchAction(std::int32_t action) override
    {
        // Logged before the action runs, so it appears whatever the action returns. The base class
        // then does the real work, and the effects on the document stay the same.
        actionsRun.push_back(action);
        return QelScoreWindow::dispatchAction(action);
    }
    std::vector<bool> transpositions;
    std::vector<std::int32_t> actionsRun;
};

class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        window.refreshLayoutAndView();
        // The helpers below dereference the layout and its packet without a check, so the test
        // must not start without them.
        ASSERT_NE(layout(), nullptr);
        ASSERT_NE(packet(), nullptr);
    }
    void TearDown() override
    {
        if (window.document() != nullptr)
            window.document()->markSaved();
        // The preference belongs to the application, not to the window, and would otherwise stay
        // changed for the tests that follow.
        lockedAppPreferences()->m_transpose_midi_input = savedTranspose;
    }
    Score_model& model() { return window.document()->model(); }
    Score_layout* layout() { return window.currentLayout(); }
    // Looked up anew on each call by the layout's index, so a packet that a command has replaced
    // is not read through an old pointer.
    const Core_packet* packet() { return model().layoutControlPacket(layout()->m_layout_index); }
    std::uint16_t packetCode(std::int32_t property)
    {
        std::uint16_t code = 0;
        packet()->getEnumCode(property, code);
        return code;
    }
    bool packetFlag(std::int32_t property)
    {
        bool value = false;
        packet()->getBool(property, value);
        return value;
    }
    // Marks both caches so that emptying one shows.
    void markCaches()
    {
        ASSERT_GT(layout()->systemCount(), 0u);
        layout()->m_systems[0].m_hidden_resting_parts = {kMark};
        // Leaves exactly one map, which carries the mark, whatever the cache held before.
        layout()->m_continuous_ymaps.resize(1);
        layout()->m_continuous_ymaps[0].m_part_id = kMark;
    }
    // The list must hold the mark and nothing else. A layout that was done again has systems
    // without the mark, and one that was only emptied has none, which is checked before the first
    // is read.
    bool firstCacheKept()
    {
        const auto& systems = layout()->m_systems;
        return !systems.empty() && systems[0].m_hidden_resting_parts == std::vector<std::int32_t>{kMark};
    }
    // Looks through all the maps, so the mark is found even if others were added in front of it.
    bool secondCacheKept()
    {
        for (const Score_continuous_ymap& map : layout()->m_continuous_ymaps)
            if (map.m_part_id == kMark)
                return true;
        return false;
    }
    void setTransposePreference(bool on) { lockedAppPreferences()->m_transpose_midi_input = on; }

    // Stands in the caches as a part id. Caches built again from the score get the ids of its
    // parts, so the mark is gone.
    static constexpr std::int32_t kMark = 987654;
    // Read when the fixture is constructed, which is before SetUp and before a test changes the
    // preference.
    const bool savedTranspose = appPreferencesCopy().m_transpose_midi_input;
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    // Declared last so that it is destroyed first, while the app, the prompts and the scratch
    // folder are still there.
    View_command_window window;
};

TEST_F(ViewCommandsTest, PageModesEmptyTheCachesTheChangeNeeds)
{
    // The first flag stands for the hidden parts kept in the systems, the second for the maps of
    // the continuous view. Going between the two page modes lays out the systems again but keeps
    // the maps. Going to or from Continuous empties both.
    const struct {
        std::int32_t from;
        std::int32_t to;
        std::uint32_t mode;
        bool firstKept;
        bool secondKept;
    } cases[] = {
        {32860, 32860, kPageModeAcross, true, true},  // the same mode: nothing
        {32986, 32861, kPageModeDown, false, false},  // Continuous -> Pages Down
        {32860, 32861, kPageModeDown, false, true},  // Pages Across -> Pages Down
        {32861, 32986, kPageModeContinuous, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Brings the layout into the starting mode. The marks and counts come after it, because
        // this switch may empty the caches itself.
        window.onCommand(c.from);
        markCaches();
        const std::size_t undo = model().undoCount();
        const std::int32_t changes = window.document()->changeCount();
        window.onCommand(c.to);
        EXPECT_EQ(layout()->m_page_mode, c.mode);
        EXPECT_EQ(packetCode(PROP_PAGE_MODE), c.mode);
        EXPECT_EQ(firstCacheKept(), c.firstKept);
        EXPECT_EQ(secondCacheKept(), c.secondKept);
        // Where the mark is gone, systems must still be there: the command has to lay out again at
        // once, not leave the cache empty.
        EXPECT_GT(layout()->systemCount(), 0u) << "laid out again";
        EXPECT_EQ(model().undoCount(), undo);
        EXPECT_EQ(window.document()->changeCount(), changes);
    }
}

TEST_F(ViewCommandsTest, ConcertPitchAndTransposedSwitchMidiInputTransposition)
{
    // Transposed switches the input transposition on only with this preference set, so it is fixed
    // here whatever the user's value is.
    setTransposePreference(true);
    window.onCommand(32859);  // Concert Pitch
    window.onCommand(32855);  // Transposed
    window.onCommand(32855);  // already shown: nothing
    window.onCommand(32857);  // Concert Tuning
    // Four commands but three entries: Concert Pitch gives false, Transposed true, the repeated
    // Transposed nothing, and Concert Tuning false.
    EXPECT_EQ(window.transpositions, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(layout()->m_score_transposition, 4u);
    EXPECT_EQ(packetCode(PROP_SCORE_TRANSPOSITION), 4);

    setTransposePreference(false);
    // The log is emptied so that the next check sees one entry. The display is at Concert Tuning
    // by now, so Transposed is a real change and does call the handler, this time with false.
    window.transpositions.clear();
    window.onCommand(32855);
    EXPECT_EQ(window.transpositions, std::vector<bool>{false}) << "off without the preference";
    EXPECT_EQ(window.document()->changeCount(), 0);
}

TEST_F(ViewCommandsTest, TogglesInvertTheLayoutAndThePacket)
{
    const struct {
        std::int32_t id;
        // Pointers to members let one loop read a different field of the layout in each case.
        bool Score_layout::*member;
        std::int32_t property;
    } cases[] = {
        {32932, &Score_layout::m_show_tab_gridlines, PROP_SHOW_TAB_GRIDLINES},
        {32974, &Score_layout::m_reveal_hidden, PROP_REVEAL_HIDDEN_ITEMS},
        {33204, &Score_layout::m_hide_cuts, PROP_HIDE_CUTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each command runs twice and is compared with this value, so the test does not depend on
        // how the demo is set and leaves the layout as it found it.
        const bool before = layout()->*c.member;
        window.onCommand(c.id);
        EXPECT_EQ(layout()->*c.member, !before);
        EXPECT_EQ(packetFlag(c.property), !before);
        window.onCommand(c.id);
        EXPECT_EQ(layout()->*c.member, before);
        EXPECT_EQ(packetFlag(c.property), before);
    }
    EXPECT_EQ(model().undoCount(), 0u);
    EXPECT_EQ(window.document()->changeCount(), 0);
}

TEST_F(ViewCommandsTest, WithoutADocumentNothingRuns)
{
    // The fixture's own window has a document open, so a second one is needed. Each command has to
    // return before it reaches for a document or a layout.
    View_command_window empty;
    for (const std::int32_t id : {32860, 32861, 32986, 32855, 32974, 33204, 32814, 32785, 33001})
        empty.onCommand(id);
    EXPECT_TRUE(empty.transpositions.empty());
}

}  // namespace

namespace {

// Three parts over enough measures for several systems; the dialog is
// answered by a script working on its rows.
class RestingStavesTest : public ::testing::Test {
protected:
    // The generated score takes its instruments from the built-in list.
    static void SetUpTestSuite() { startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }
    // Writes a generated score to the scratch folder and opens it like any file. The dialog runner
    // is set after that, and each test has to set answer before it runs the command.
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        Score_document generated;
        buildGeneratedScore(generated, 3, 60);
        const ustring path = support.scratch + u"/resting.scrivo";
        Core_storage context;
        // On failure the storage context holds the reason, which is added to the message.
        ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated))
            << toUtf8(context.errorText());
        ASSERT_TRUE(window.openDocument(path, false, false));
        window.refreshLayoutAndView();
        layout = window.currentLayout();
        ASSERT_NE(layout, nullptr);
        // The first three systems are selected, and a fourth is needed to hide a part outside the
        // selection.
        ASSERT_GE(layout->systemCount(), 4u);
        ASSERT_EQ(layout->m_part_list.size(), 3u);
        // The selection: the first three systems.
        state().selection().setStart(layout->m_systems[0].startPos());
        // The end is where the third system starts, and a system holding the end counts as
        // selected.
        state().selection().setEnd(layout->m_systems[2].startPos());
        window.dialogs().setCommandDialogRunner([this](Dialog& dialog) {
            // The reference form of dynamic_cast throws for any other dialog, so the test fails at
            // once instead of answering the wrong one.
            auto& resting = dynamic_cast<QelShowRestingStavesDlg&>(dialog);
            // The dialog is never put on screen, so its rows are loaded by hand before the script
            // works on them.
            resting.loadRows();
            rowsShown.clear();
            for (const auto& row : resting.rows())
                rowsShown.push_back(row.part_id);
            return answer(resting);
        });
        // Actions run while the document was opened are dropped, so the log holds only what the
        // test sets off.
        window.actionsRun.clear();
    }
    void TearDown() override
    {
        if (window.document() != nullptr)
            window.document()->markSaved();
    }
    UI_state& state() { return window.uiState(); }
    std::int32_t part(std::size_t index) const { return layout->m_part_list[index]; }
    // As action 88 reads the chosen ids.
    std::uint32_t upart(std::size_t index) const { return std::uint32_t(part(index)); }
    // Writes straight into the system's cache, with no edit to the score. It lasts until the
    // systems are laid out again, so tests call it after SetUp and before the command.
    void hideResting(std::size_t system, std::int32_t partId)
    {
        layout->m_systems[system].m_hidden_resting_parts.push_back(partId);
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    View_command_window window;
    Score_layout* layout = nullptr;
    std::function<int(QelShowRestingStavesDlg&)> answer;
    std::vector<std::int32_t> rowsShown;
};

TEST_F(RestingStavesTest, PartsHiddenInTheSelectedSystemsAreListedOnceInLayoutOrder)
{
    // The third part in two systems, the first in one; the second only in a
    // system after the selection.
    hideResting(0, part(2));
    hideResting(2, part(2));
    hideResting(1, part(0));
    hideResting(3, part(1));
    answer = [](QelShowRestingStavesDlg& dialog) {
        // Stores the rows as loaded. No row was touched, so the result shows what is chosen at the
        // start.
        dialog.storeChoice();
        return kIdOk;
    };
    window.onCommand(33613);
    EXPECT_EQ(rowsShown, (std::vector<std::int32_t>{part(0), part(2)}));
    EXPECT_EQ(state().modes().showRestingPartIds(), (std::vector<std::uint32_t>{upart(0), upart(2)}))
        << "all start chosen";
    // Action 88 runs once after OK and takes the part ids from the stored list.
    EXPECT_EQ(window.actionsRun, std::vector<std::int32_t>{88});
}

TEST_F(RestingStavesTest, DeselectAllThenShowChoosesNothingAndCancelKeepsTheList)
{
    hideResting(1, part(1));
    const std::size_t undo = window.document()->model().undoCount();
    answer = [](QelShowRestingStavesDlg& dialog) {
        dialog.chooseAll(false);
        dialog.storeChoice();
        return kIdOk;
    };
    // An earlier choice is put in place, so that an empty list afterwards means it was replaced
    // and not that it was empty all along.
    state().modes().setShowRestingPartIds({upart(0)});
    window.onCommand(33613);
    EXPECT_EQ(rowsShown, std::vector<std::int32_t>{part(1)});
    EXPECT_TRUE(state().modes().showRestingPartIds().empty());
    EXPECT_EQ(window.document()->model().undoCount(), undo) << "nothing shown, the document as it was";
    EXPECT_EQ(window.document()->changeCount(), 0);

    // The first run logged action 88, which would hide whether the cancelled run adds another.
    window.actionsRun.clear();
    state().modes().setShowRestingPartIds({upart(2)});
    answer = [](QelShowRestingStavesDlg& dialog) {
        // The rows are changed but storeChoice is not called, and Cancel follows. The list set
        // above must stay and the action must not run.
        dialog.chooseAll(false);
        return kIdCancel;
    };
    window.onCommand(33613);
    EXPECT_EQ(state().modes().showRestingPartIds(), std::vector<std::uint32_t>{upart(2)});
    EXPECT_TRUE(window.actionsRun.empty());
}

TEST_F(RestingStavesTest, ASelectionOutsideEverySystemListsNothing)
{
    hideResting(0, part(0));
    // Measure 9999 lies far beyond the 60 generated ones. The start is then copied from the end,
    // so no system falls between the two.
    state().selection().setEnd(Score_pos(9999, 0, 1));
    state().selection().setStart(state().selection().end());
    answer = [](QelShowRestingStavesDlg& dialog) {
        dialog.storeChoice();
        return kIdOk;
    };
    state().modes().setShowRestingPartIds({upart(1)});
    window.onCommand(33613);
    EXPECT_TRUE(rowsShown.empty());
    // The empty rows alone would also fit a dialog that never opened. That the earlier choice is
    // gone shows that the empty one was stored.
    EXPECT_TRUE(state().modes().showRestingPartIds().empty());
}

}  // namespace

namespace {

// Records where the window starts MIDI entry.
class Entry_recording_input final : public UI_midi_ctl {
public:
    struct Start {
        std::int32_t part_id;
        std::uint8_t staff_num;
        Score_pos position;
        bool last;
    };
    // Only notes the call, so no recording begins. The overdub argument is kept in the field named
    // last.
    void engageRecord(Score_model&, Score_layout&, UI_state&, std::int32_t part_id, std::uint8_t staff_num,
                      const Score_pos& position, bool overdub) override
    {
        starts->push_back({part_id, staff_num, position, overdub});
    }
    // Not owned. It has to be set before recording is engaged, and the list must outlive this
    // object or be given up together with it.
    std::vector<Start>* starts = nullptr;
};

TEST_F(ViewCommandsTest, MidiEntryStartsAtTheContextPointWithTheSelectionCollapsed)
{
    std::vector<Entry_recording_input::Start> starts;
    auto input = std::make_unique<Entry_recording_input>();
    // Set before the move below, after which the local pointer is null.
    input->starts = &starts;
    UI_state& state = window.uiState();
    state.modes().setMidiInput(std::move(input));
    // The context menu was opened over the flute's second measure.
    const std::int32_t flute = layout()->m_part_list[0];
    // The middle of this box is used as the point, so the hit is clearly inside measure 2 and not
    // on a barline.
    const TRect bar = getBarBounds(*layout(), Score_pos(2, 0, 1), false, {flute, 1}, false);
    ASSERT_GT(bar.width, 0.0f);
    window.popups().setContextPoint(bar.x + bar.width / 2, bar.y + bar.height / 2);
    // The range runs from measure 1 to 3, so a start taken from the selection instead of the
    // context point would give 1 and not 2.
    state.selection().setStart(Score_pos(1, 0, 1));
    state.selection().setEnd(Score_pos(3, 0, 1));
    window.onCommand(32867);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].position.m_marker, 2u);
    EXPECT_EQ(starts[0].part_id, state.selection().partId());
    EXPECT_TRUE(state.pointer().contextFound());
    EXPECT_EQ(state.pointer().contextInfo().m_part_id, std::uint32_t(flute));
    EXPECT_FALSE(starts[0].last);
    EXPECT_FALSE(state.selection().hasRangeSelection()) << "the selection collapses";
    // The window outlives this test body, but the list of starts does not. The input that points
    // to it is removed first.
    state.modes().resetMidiInput();
}

TEST_F(ViewCommandsTest, MidiEntryAtTheContextPointEngagesRecordingThere)
{
    UI_state& state = window.uiState();
    // The real input is used here instead of the recorder, so the mode, the start position and the
    // cursor come from the engaged recording itself.
    state.modes().setMidiInput(std::make_unique<UI_midi_input>());
    const std::int32_t flute = layout()->m_part_list[0];
    state.selection().setPartId(flute);
    state.selection().setStaffNum(1);
    const TRect bar = getBarBounds(*layout(), Score_pos(2, 0, 1), false, {flute, 1}, false);
    ASSERT_GT(bar.width, 0.0f);
    window.popups().setContextPoint(bar.x + bar.width / 2, bar.y + bar.height / 2);
    window.onCommand(32867);
    EXPECT_EQ(state.modes().mode(), kModeRecordEngaged);
    // The reference is good until resetMidiInput at the end, so every check on it comes before
    // that.
    const UI_midi_ctl& input = *state.modes().midiInput();
    EXPECT_EQ(input.recordStartPosition().m_marker, 2u);
    EXPECT_FALSE(input.isOverdub());
    EXPECT_EQ(state.modes().playPos().m_marker, 2u) << "the cursor goes to where recording starts";
    state.modes().resetMidiInput();
}

}  // namespace
