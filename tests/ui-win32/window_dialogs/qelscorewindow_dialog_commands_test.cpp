// The score window's notation dialog commands without a display: each
// dialog is answered by a script that sets its fields and its result, and
// what the window then runs (edit commands, actions, entry settings,
// messages) is checked on the demo document.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "score/model/score_model.h"
#include "tests/ui-win32/dialogs/dialog_memory_reset.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qelassignarticdlg.h"
#include "ui-win32/dialogs/qeldialogmemory.h"
#include "ui-win32/dialogs/qeleditkeysigdlg.h"
#include "ui-win32/dialogs/qeleditselectspecialdlg.h"
#include "ui-win32/dialogs/qeledittimesigdlg.h"
#include "ui-win32/dialogs/qeledittupletdlg.h"
#include "ui-win32/dialogs/qelgotodlg.h"
#include "ui-win32/dialogs/qelrandomizeeventsdlg.h"
#include "ui-win32/dialogs/qeltabtuningdlg.h"
#include "ui-win32/dialogs/qeltransposedlg.h"
#include "ui-win32/dialogs/qeltweakdynamicsdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the edit commands and actions for real and records them.
class Dialog_command_window final : public QelScoreWindow {
public:
    // Puts a runner in place of the real dialog display: an opened dialog is handed to the oldest
    // queued answer, whose return value counts as the button pressed. The lambda keeps this, so
    // the window must stay at the address where it was built.
    Dialog_command_window()
    {
        dialogs().setCommandDialogRunner([this](Dialog& dialog) {
            ++dialogsRun;
            // A dialog without an answer fails the test and is cancelled. Cancel also ends a
            // command that reopens its dialog after bad input, which would otherwise keep asking.
            if (answers.empty()) {
                ADD_FAILURE() << "dialog " << dialog.templateId() << " not expected";
                return kIdCancel;
            }
            // Copied out before the pop, because front() is a reference into the queue and the
            // answer has to outlive its slot while it runs.
            auto answer = answers.front();
            answers.pop_front();
            return answer(dialog);
        });
    }
    bool applyEditCommand(UI_edit_command& command, bool refresh) override
    {
        // Recorded before the base class runs it: the command arrives by non-const reference, so
        // this copy holds the values the dialog code filled in, whatever the run does to the
        // original.
        commands.push_back(command);
        return QelScoreWindow::applyEditCommand(command, refresh);
    }
    Action_result dispatchAction(std::int32_t action) override
    {
        actions.push_back(action);
        // A snapshot from before the action runs, so later changes to the selection's targets
        // don't show in it. A further action overwrites it.
        targetsAtAction = uiState().selection().targets();
        return QelScoreWindow::dispatchAction(action);
    }
    // A dialog's answer: set its fields, give its result.
    template <class D>
    void answer(std::function<int(D&)> step)
    {
        // The step is copied into the queued lambda, since it runs later, when the command opens
        // the dialog. Locals that a test's step captures by reference must therefore live until
        // that command returns.
        answers.push_back([step](Dialog& dialog) {
            // The pointer form of dynamic_cast gives null for another dialog type, so a command
            // that opens the wrong dialog becomes a test failure and a Cancel instead of an
            // exception.
            D* typed = dynamic_cast<D*>(&dialog);
            if (typed == nullptr) {
                ADD_FAILURE() << "another dialog: " << dialog.templateId();
                return kIdCancel;
            }
            return step(*typed);
        });
    }

    std::deque<std::function<int(Dialog&)>> answers;
    std::vector<UI_edit_command> commands;
    std::vector<std::int32_t> actions;
    // Counts unexpected dialogs too, as it goes up before the queue is looked at.
    int dialogsRun = 0;
    UI_target_types targetsAtAction;
};

// Opens a scratch copy of the demo score for each test, so edits that run for real never touch the
// source file. Dialogs remember choices beyond a single window, so that memory is cleared on both
// sides of a test; the first values a test expects depend on it.
class DialogCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        forgetDialogMemory();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body but still call TearDown.
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        window.refreshLayoutAndView();
    }
    void TearDown() override
    {
        forgetDialogMemory();
        // The document can be missing here when SetUp failed to open it. Otherwise it is marked
        // saved, so that the test's edits don't count as unsaved when the window goes away.
        if (window.document() != nullptr)
            window.document()->markSaved();
    }
    UI_state& state() { return window.uiState(); }
    // Dereferences the document, so it may be called only while one is open.
    Score_model& model() { return window.document()->model(); }
    // Measure 1 of the flute (four quarters), as Shift+Right selects it.
    void selectFluteMeasure1()
    {
        state().selection().setPartId(static_cast<std::int32_t>(model().partAt(0)->partId()));
        state().selection().setStaffNum(1);
        // Shift is held in the key state for this one action and released right after, so later
        // actions in the test run without it.
        state().keys().setShift(true);
        window.performAction(18, true);
        state().keys().setShift(false);
        // Drops what selecting has recorded, so tests can compare the whole action list with the
        // one action they expect.
        window.actions.clear();
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on
        // without a range.
        ASSERT_TRUE(state().selection().hasRangeSelection());
    }
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> out;
        for (const ustring& w : prompts.warnings)
            out.push_back(toUtf8(w));
        return out;
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    // Declared last, so the window is built after the folder, prompts and app and destroyed before
    // them.
    Dialog_command_window window;
};

TEST(TupletProposal, IntoFollowsTheNumberOfNotes)
{
    // No single formula such as "the next lower power of two" fits the table: 10 gives 8 but 11
    // gives 6, and 14 gives its half, 7. Of these counts, 2 is the only one with a larger result,
    // and 0 and 1 come back unchanged.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{2, 3},   {3, 2},  {4, 3},  {5, 4},  {7, 4},
                                                             {8, 6},   {9, 8},  {10, 8}, {11, 6}, {12, 6},
                                                             {13, 12}, {14, 7}, {1, 1},  {0, 0}};
    for (const auto& [n, into] : cases)
        EXPECT_EQ(proposedTupletInto(n), into) << n;
}

TEST_F(DialogCommandsTest, TupletOverARangeRefusesAFitThatNeitherDividesNorMultiplies)
{
    selectFluteMeasure1();
    std::vector<std::string> opened;
    // Called first in an answer, so it notes the texts the dialog opened with, before the answer
    // changes them.
    const auto record = [&](QelEditTupletDlg& d) { opened.push_back(toUtf8(d.m_fit + u"/" + d.m_into)); };
    window.answer<QelEditTupletDlg>([&](QelEditTupletDlg& d) {
        record(d);
        // 4 is not a multiple of 3 and 3 is not a multiple of 4, so this is refused with a warning
        // and the dialog reopens with 4.
        d.m_fit = u"3";
        return kIdOk;
    });
    window.answer<QelEditTupletDlg>([&](QelEditTupletDlg& d) {
        record(d);
        // Zero brings the dialog back as well, but without a warning and with the typed 0 kept:
        // the third opening reads "0/3", and the warning list still has one entry.
        d.m_fit = u"0";
        return kIdOk;
    });
    window.answer<QelEditTupletDlg>([&](QelEditTupletDlg& d) {
        record(d);
        // 8 is 2 times 4, so it passes. The "Into:" value is free of that rule: 6 is neither a
        // multiple nor a divisor of 4.
        d.m_fit = u"8";
        d.m_into = u"6";
        d.m_bracket = kBracketShow;
        return kIdOk;
    });
    const std::size_t undoBefore = model().undoStack().size();
    window.dialogs().tupletCommand();
    // Four quarters: N = 4, "Into:" 3; a 3 is refused with N, the fit set back.
    EXPECT_EQ(opened, (std::vector<std::string>{"4/3", "4/3", "0/3"}));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Fits value must be a multiple or an even divisor of 4."});
    ASSERT_EQ(window.commands.size(), 1u);
    const UI_edit_command& command = window.commands.front();
    EXPECT_EQ(command.m_kind, UI_edit_kind::make_tuplet);
    EXPECT_EQ(command.m_tuplet_fits, 8);
    EXPECT_EQ(command.m_tuplet_into, 6);
    EXPECT_EQ(command.m_bracketing_type, kBracketShow);
    // The span: the measure (1/1) times 6/8.
    EXPECT_EQ(command.m_tuplet_group_count, 3u);
    EXPECT_EQ(command.m_tuplet_group_divis, 4u);
    // The window hands the command on to the real edit code, so the document's undo stack must
    // grow as well.
    EXPECT_GT(model().undoStack().size(), undoBefore);
    EXPECT_FALSE(state().selection().hasRangeSelection()) << "the selection is cleared";
}

TEST(DialogCommandsTupletTest, ThreeEighthsProposeThreeIntoTwo)
{
    resetLaunchScreenShown(true);
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Dialog_command_window window;
    // The oboe's third measure of the second demo: a quarter, two eighths, a half.
    const std::filesystem::path score = std::filesystem::path(toUtf8(support.scratch)) / "promenade.scrivo";
    // The score is opened from a scratch copy, and overwriting lets the copy succeed even if a
    // file of that name is already there.
    std::filesystem::copy_file(std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "evening-promenade.scrivo",
                               score, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(window.openDocument(utf8StringToWide(score.string()), false, false));
    window.refreshLayoutAndView();
    UI_state& state = window.uiState();
    const auto oboe = static_cast<std::int32_t>(window.document()->model().partAt(0)->partId());
    state.selection().setPartId(oboe);
    state.selection().setStaffNum(1);
    // The range is built by hand here: the staff is added to the selected staves, and then both
    // ends are set.
    state.selection().addSelectedStaff(oboe, 1);
    // The quarter and the first eighth: 3/8, shortest 1/8.
    state.selection().setStart(Score_pos(3, 0, 8));
    // The end is where the range stops, not the start of its last note: the quarter fills 0/8 to
    // 2/8 and the first eighth 2/8 to 3/8. 3/8 divided by the shortest value, 1/8, gives N = 3,
    // for which 2 is proposed.
    state.selection().setEnd(Score_pos(3, 3, 8));
    ASSERT_TRUE(state.selection().hasRangeSelection());
    std::vector<std::string> opened;
    window.answer<QelEditTupletDlg>([&](QelEditTupletDlg& d) {
        opened.push_back(toUtf8(d.m_fit + u"/" + d.m_into));
        // 4 and 3 don't divide each other, so the dialog comes back with 3/2 and not with the
        // typed 4.
        d.m_fit = u"4";
        return kIdOk;
    });
    window.answer<QelEditTupletDlg>([&](QelEditTupletDlg& d) {
        opened.push_back(toUtf8(d.m_fit + u"/" + d.m_into));
        d.m_fit = u"6";
        return kIdOk;
    });
    window.dialogs().tupletCommand();
    EXPECT_EQ(opened, (std::vector<std::string>{"3/2", "3/2"}));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(toUtf8(prompts.warnings.front()), "Fits value must be a multiple or an even divisor of 3.");
    ASSERT_EQ(window.commands.size(), 1u) << "6, a multiple of 3, is accepted";
    EXPECT_EQ(window.commands.front().m_tuplet_fits, 6);
    // This test has no fixture, so it does the TearDown step itself.
    window.document()->markSaved();
}

TEST_F(DialogCommandsTest, TupletWithoutARangeStoresEntrySettingsOnly)
{
    // Note mode without a range means that the tuplet is meant for notes still to be entered, so
    // the values go to the entry settings and no command is built.
    state().setUIMode(kModeNote);
    ASSERT_FALSE(state().selection().hasRangeSelection());
    window.answer<QelEditTupletDlg>([](QelEditTupletDlg& d) {
        // With nothing selected to count, the dialog proposes a plain triplet.
        EXPECT_EQ(d.m_fit, u"3");
        EXPECT_EQ(d.m_into, u"2");
        d.m_fit = u"5";
        d.m_into = u"4";
        d.m_showRatio = true;
        return kIdOk;
    });
    const std::size_t undoBefore = model().undoStack().size();
    window.dialogs().tupletCommand();
    EXPECT_TRUE(window.commands.empty());
    // The stack's size is compared as well as the command list, which would show an edit made
    // without applyEditCommand.
    EXPECT_EQ(model().undoStack().size(), undoBefore) << "no packet changes";
    EXPECT_EQ(state().entry().tupletFits(), 5u);
    EXPECT_EQ(state().entry().tupletInto(), 4u);
    EXPECT_TRUE(state().entry().showTupletRatio());
}

// The part's first "Notes" packet.
const Core_packet& firstNotesOf(Score_part& part)
{
    // Walks the linked packet list and tests for the end node before it reads a packet's type. The
    // part must hold a notes packet, or the end node's own packet is returned. The result refers
    // into the list, so fetch it again after an edit.
    Core_packet_node* node = part.packetList().firstNode();
    while (node != part.packetList().endNode() && node->m_packet.type() != PACKET_NOTES)
        node = node->m_next;
    return node->m_packet;
}

TEST_F(DialogCommandsTest, TupletOnAClickedNoteMakesItATuplet)
{
    // The flute's first quarter clicked (an object, no range): OK makes it
    // the tuplet, as Make Tuplet does a range.
    Score_part& flute = *model().partAt(0);
    const Core_packet& first = firstNotesOf(flute);
    Score_selection note;
    note.m_sel_type = 1;
    note.m_part_id = static_cast<std::int32_t>(flute.partId());
    note.m_staff_num = 1;
    note.m_data_staff_num = 1;
    // The object number is read from the packet itself and ties the selection to that note. The
    // selection is filled in by hand because no mouse click takes place.
    first.getUInt32(PROP_SCORE_OBJNUM, note.m_packet_objnum);
    note.m_packet_objsub = 1;
    state().addSelectedObject(note);
    // Makes sure that the command takes the path for a clicked object and not the one for a range.
    ASSERT_FALSE(state().selection().hasRangeSelection());
    window.answer<QelEditTupletDlg>([](QelEditTupletDlg& d) {
        EXPECT_EQ(d.m_fit, u"1") << "one quarter";
        // One quarter gives N = 1, and any whole number from 1 up is a multiple of 1, so 3 passes.
        d.m_fit = u"3";
        d.m_into = u"2";
        return kIdOk;
    });
    window.dialogs().tupletCommand();
    ASSERT_EQ(window.commands.size(), 1u);
    const UI_edit_command& command = window.commands.front();
    EXPECT_EQ(command.m_kind, UI_edit_kind::make_tuplet);
    EXPECT_EQ(command.m_tuplet_fits, 3);
    EXPECT_EQ(command.m_tuplet_into, 2);
    // 1/4 times 2/3 is 1/6. Multiplying crosswise accepts 1/6 and unreduced forms such as 2/12
    // alike.
    EXPECT_EQ(command.m_tuplet_group_count * 6, command.m_tuplet_group_divis) << "a quarter times 2/3";
    std::uint32_t fits = 0;
    // Looked up afresh, since the edit may have replaced the packet that the earlier reference
    // points to.
    firstNotesOf(*model().partAt(0)).getUInt32(PROP_TUPLET_FITS, fits);
    EXPECT_EQ(fits, 3u) << "the note carries the tuplet";
    // A clicked note and the entry settings exclude each other: once the note itself becomes the
    // tuplet, the next notes entered must not be tuplets too.
    EXPECT_EQ(state().entry().tupletFits(), 0u) << "no entry tuplet";
}

TEST_F(DialogCommandsTest, TupletWhileEnteringStartsAtTheCaretEvenWithARange)
{
    selectFluteMeasure1();
    state().setUIMode(kModeNote);
    // Set after the change of mode, so the range is there whatever the change did to the
    // selection. It covers the first two quarters, 0/4 to 2/4.
    state().selection().setStart(Score_pos(1, 0, 4, 0));
    state().selection().setEnd(Score_pos(1, 2, 4, 0));
    ASSERT_TRUE(state().selection().hasRangeSelection());
    window.answer<QelEditTupletDlg>([](QelEditTupletDlg& d) {
        d.m_fit = u"5";
        d.m_into = u"4";
        return kIdOk;
    });
    window.dialogs().tupletCommand();
    // Note entry takes precedence over the range: the same dialog outside this mode would have
    // made a command from the selected notes.
    EXPECT_TRUE(window.commands.empty()) << "the notes are left alone";
    EXPECT_EQ(state().entry().tupletFits(), 5u);
    EXPECT_EQ(state().entry().tupletInto(), 4u);
}

TEST_F(DialogCommandsTest, ArticulationKindAndTheRememberedChoice)
{
    selectFluteMeasure1();
    window.answer<QelAssignArticDlg>([](QelAssignArticDlg& d) {
        // This first value depends on SetUp having cleared the dialog memory.
        EXPECT_EQ(d.m_articulation, kStaccato) << "Staccato at first";
        d.m_articulation = 6;
        return kIdOk;
    });
    window.answer<QelAssignArticDlg>([](QelAssignArticDlg& d) {
        // The second run opens with the 6 that the first one confirmed.
        EXPECT_EQ(d.m_articulation, 6);
        d.m_articulation = kNoArticulation;
        return kIdOk;
    });
    // Changes the choice and then cancels: this must give no third command, yet the 4 must still
    // be remembered.
    window.answer<QelAssignArticDlg>([](QelAssignArticDlg& d) {
        d.m_articulation = 4;
        return kIdCancel;
    });
    window.dialogs().changeArticulationCommand();
    window.dialogs().changeArticulationCommand();
    window.dialogs().changeArticulationCommand();
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[0].m_kind, UI_edit_kind::set_articulation);
    EXPECT_EQ(window.commands[0].m_articulation, 6);
    EXPECT_EQ(window.commands[1].m_kind, UI_edit_kind::remove_articulation) << "No articulation removes them";
    EXPECT_EQ(rememberedArticulation(), 4) << "Cancel still remembers the choice";
}

TEST_F(DialogCommandsTest, ClearSpecialAsksForAVoiceAndAnItemThenClears)
{
    selectFluteMeasure1();
    window.answer<QelEditSelectSpecialDlg>([](QelEditSelectSpecialDlg& d) {
        // Neither a voice nor an item is checked now, so this one answer breaks both rules.
        d.m_flags[kSpecialLowerVoice] = d.m_flags[kSpecialUpperVoice] = false;
        return kIdOk;
    });
    window.answer<QelEditSelectSpecialDlg>([](QelEditSelectSpecialDlg& d) {
        // After the refusal the dialog doesn't come back empty: the lower voice is checked again
        // and the upper one stays off.
        EXPECT_TRUE(d.m_flags[kSpecialLowerVoice]) << "Lower voice on reopening";
        EXPECT_FALSE(d.m_flags[kSpecialUpperVoice]);
        d.m_flags[5] = true;  // Dynamics
        d.m_flags[kSpecialHiddenStaves] = true;
        return kIdOk;
    });
    window.dialogs().clearSpecialCommand();
    // Both warnings come from the first answer, the voice rule before the item rule. The second
    // answer satisfies both, so the command needs two dialogs and not three.
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Please select at least one voice.",
                                                    "Please select at least one special item."}));
    EXPECT_EQ(window.actions, std::vector<std::int32_t>{ENUM_UI_COMMAND_CLSP});
    // Read from the snapshot taken as the action was dispatched, because the selection has been
    // cleared by now.
    const UI_target_types& targets = window.targetsAtAction;
    EXPECT_TRUE(targets.m_dynamics);
    EXPECT_TRUE(targets.m_lower_voice);
    EXPECT_FALSE(targets.m_upper_voice);
    EXPECT_FALSE(targets.m_notes) << "flags without a box stay off";
    // Hidden staves travel apart from the targets, as a flag in the modes.
    EXPECT_TRUE(state().modes().clearHiddenStaves());
    EXPECT_FALSE(state().selection().hasRangeSelection());

    // Cancel keeps what the user checked for the next run.
    window.answer<QelEditSelectSpecialDlg>([](QelEditSelectSpecialDlg& d) {
        d.m_flags[17] = true;  // Lyrics
        return kIdCancel;
    });
    window.answer<QelEditSelectSpecialDlg>([](QelEditSelectSpecialDlg& d) {
        EXPECT_TRUE(d.m_flags[17]);
        // Dynamics was confirmed with OK in the earlier run and Lyrics was left by a Cancel; both
        // are still checked. The two runs also show that the dialog opens without a range.
        EXPECT_TRUE(d.m_flags[5]);
        return kIdCancel;
    });
    window.dialogs().clearSpecialCommand();
    window.dialogs().clearSpecialCommand();
    // Still the one action from the first part, so neither Cancel dispatched anything.
    EXPECT_EQ(window.actions.size(), 1u);
}

TEST_F(DialogCommandsTest, RandomizeCapsVelocitiesAndNeedsSomethingChecked)
{
    selectFluteMeasure1();
    window.answer<QelRandomizeEventsDlg>([](QelRandomizeEventsDlg& d) {
        // The limits are filled in but no box is checked, so the numbers alone must not start an
        // edit.
        d.m_lowestText = u"-5";
        d.m_highestText = u"300";
        return kIdOk;
    });
    const std::size_t undoBefore = model().undoStack().size();
    window.dialogs().randomizeEventsCommand();
    EXPECT_TRUE(window.commands.empty()) << "nothing checked: nothing runs";
    EXPECT_EQ(model().undoStack().size(), undoBefore);

    const struct {
        const char16_t* low;
        const char16_t* high;
        std::int32_t lowest, highest;
    } cases[] = {{u"-5", u"300", 127, 127}, {u"200", u"abc", 127, 0}, {u"40", u"100", 40, 100}};
    for (const auto& c : cases) {
        window.answer<QelRandomizeEventsDlg>([&](QelRandomizeEventsDlg& d) {
            d.m_velocities = true;
            d.m_lowestText = c.low;
            d.m_highestText = c.high;
            return kIdOk;
        });
        window.dialogs().randomizeEventsCommand();
        ASSERT_FALSE(window.commands.empty());
        // Commands pile up over the cases, so the last one belongs to the case at hand.
        const UI_edit_command& command = window.commands.back();
        EXPECT_EQ(command.m_kind, UI_edit_kind::humanize);
        EXPECT_TRUE(command.m_humanize_intensity);
        EXPECT_EQ(command.m_intensity_low, c.lowest) << toUtf8(c.low);
        EXPECT_EQ(command.m_intensity_high, c.highest) << toUtf8(c.high);
    }
}

TEST_F(DialogCommandsTest, TimeSignatureTextThatDoesNotParseBringsTheDialogBack)
{
    window.answer<QelEditTimesigDlg>([](QelEditTimesigDlg& d) {
        // The dialog opens with the 4 of common time, so the later 3 can only come from the second
        // answer.
        EXPECT_EQ(d.m_upper, u"4");
        d.m_upper = u"x";
        return kIdOk;
    });
    window.answer<QelEditTimesigDlg>([](QelEditTimesigDlg& d) {
        EXPECT_EQ(d.m_upper, u"x") << "the typed text reappears";
        d.m_upper = u"3";
        return kIdOk;
    });
    window.dialogs().timeSignatureCommand();
    // One call of the command opened both dialogs: it asks again by itself until the text parses.
    EXPECT_EQ(window.dialogsRun, 2);
    // The count is kept as text, which is why it is compared with a string.
    EXPECT_EQ(state().entry().meterCountsStr(), u"3");
    EXPECT_EQ(state().modes().mode(), kModeTimeSignature);
}

TEST_F(DialogCommandsTest, KeySignatureEntersItsModeWithTheNaturals)
{
    window.answer<QelEditKeysigDlg>([](QelEditKeysigDlg& d) {
        d.m_tonic = 5;
        d.m_mode = 2;
        d.m_cancellationNaturals = true;
        return kIdOk;
    });
    window.dialogs().keySignatureCommand();
    // The dialog's numbers reach the entry settings unchanged, and the mode switch lets the user
    // place the signature next.
    EXPECT_EQ(state().entry().keyTonic(), 5);
    EXPECT_EQ(state().entry().keyMode(), 2);
    EXPECT_TRUE(state().entry().keyShowCautionaryNaturals());
    EXPECT_EQ(state().modes().mode(), kModeKeySignature);
}

TEST_F(DialogCommandsTest, KeySignatureInThePartsControlLayoutKeepsTheNaturalsChoice)
{
    state().setUIMode(kModePartsControl);
    ASSERT_TRUE(state().modes().isPartsControlMode());
    // Set to the opposite of what the dialog will answer, so that a copied value would show.
    state().entry().setKeyShowCautionaryNaturals(false);
    window.answer<QelEditKeysigDlg>([](QelEditKeysigDlg& d) {
        d.m_tonic = 11;
        d.m_cancellationNaturals = true;
        return kIdOk;
    });
    window.dialogs().keySignatureCommand();
    EXPECT_EQ(state().entry().keyTonic(), 11);
    // In this mode the tonic is taken over but the naturals choice is not.
    EXPECT_FALSE(state().entry().keyShowCautionaryNaturals());
}

TEST_F(DialogCommandsTest, TweakDynamicsReadsTheNumberAtTheStartOfTheText)
{
    const struct {
        const char16_t* text;
        bool runs;
        float delta;
    } cases[] = {{u".5", true, 0.5f}, {u"2x", true, 2.0f}, {u"", false, 0.0f}, {u"up", false, 0.0f}};
    for (const auto& c : cases) {
        // Both the list and the delta are reset for each case; otherwise the 2.0 from "2x" would
        // still stand when the empty text is checked.
        window.actions.clear();
        state().entry().setChangeDynDelta(0.0f);
        window.answer<QelTweakDynamicsDlg>([&](QelTweakDynamicsDlg& d) {
            d.m_tweak = c.text;
            return kIdOk;
        });
        window.dialogs().tweakDynamicsCommand();
        // Compares the whole list, so a second dispatch would fail as well as a missing one.
        EXPECT_EQ(window.actions,
                  c.runs ? std::vector<std::int32_t>{ENUM_UI_COMMAND_DYNC} : std::vector<std::int32_t>{})
            << toUtf8(c.text);
        EXPECT_FLOAT_EQ(state().entry().changeDynDelta(), c.delta) << toUtf8(c.text);
    }
}

TEST_F(DialogCommandsTest, GoToMovesToTheMeasure)
{
    window.answer<QelGoToDlg>([](QelGoToDlg& d) {
        d.m_measure = u"3";
        return kIdOk;
    });
    window.dialogs().goToCommand();
    // The typed number is used as it stands, with no shift to counting from zero.
    EXPECT_EQ(state().modes().playPos().m_marker, 3u);
}

TEST_F(DialogCommandsTest, TransposeByTheDialogsPairOfNamesWhateverTheKeyAtTheSelection)
{
    selectFluteMeasure1();
    window.answer<QelTransposeDlg>([](QelTransposeDlg& d) {
        EXPECT_FALSE(d.m_keySignaturesAllowed) << "the flute's staff alone";
        // These codes don't count semitones: C is 2 and D is 5, three apart for a whole tone.
        d.m_fromNote = 2;  // C to D: a major second
        d.m_toNote = 5;
        d.m_direction = kTransposeUp;
        d.m_octaves = 1;
        return kIdOk;
    });
    // Queued up front for the second run, which must leave the command list at one entry.
    window.answer<QelTransposeDlg>([](QelTransposeDlg&) { return kIdCancel; });
    window.dialogs().transposeCommand();
    window.dialogs().transposeCommand();
    ASSERT_EQ(window.commands.size(), 1u) << "Cancel runs nothing";
    const UI_edit_command& command = window.commands.front();
    EXPECT_EQ(command.m_kind, UI_edit_kind::transpose);
    // The selection stands in G major; the command moves by the pair itself
    // (a key moved by the interval may have no name and turn a second into
    // a third).
    EXPECT_EQ(command.m_from_tonic, 2) << "C";
    EXPECT_EQ(command.m_to_tonic, 5) << "D";
    // The answer sets no mode, so both sides carry the same one and the pair describes an interval
    // without a change between major and minor.
    EXPECT_EQ(command.m_from_mode, 1);
    EXPECT_EQ(command.m_to_mode, 1);
    EXPECT_EQ(command.m_octaves, 1);
    EXPECT_EQ(command.m_direction, kTransposeUp);
    EXPECT_FALSE(command.m_transpose_keysigs);
}

TEST_F(DialogCommandsTest, TabTuningTakesTheDialogsTuningAndPlacesIt)
{
    window.answer<QelTabTuningDlg>([](QelTabTuningDlg& d) {
        // The text lists the strings from the lowest to the highest, while the pitch list below
        // runs the other way.
        EXPECT_EQ(d.m_tuningText, u"E2 A2 D3 G3 B3 E4");
        Score_tab_tuning standard;
        standard.setStandardGuitarTuning();
        std::vector<Score_pitch> pitches = standard.stringPitches();
        // The last pitch is that of the sixth, lowest string, so E2 becomes D2 and the other five
        // stay as they are.
        pitches.back().parseName(u"D2");  // drop D
        d.m_tuning.setTuning(pitches, 3);
        // The two boxes get opposite values, so mixing them up on the way to the entry settings
        // would show.
        d.m_showStringTuning = true;
        d.m_showCapoText = false;
        return kIdOk;
    });
    window.dialogs().tabTuningCommand();
    // Strings are counted from 1 at the highest, so string 6 is the one that was lowered.
    EXPECT_EQ(toUtf8(state().entry().tabTuning().tabPitch(6).toString()), "D2");
    EXPECT_EQ(state().entry().tabTuning().capo(), 3);
    EXPECT_TRUE(state().entry().tabTuningShowTuning());
    EXPECT_FALSE(state().entry().tabTuningShowCapo());
    EXPECT_EQ(state().modes().mode(), kModeTabTuning);
}

}  // namespace
