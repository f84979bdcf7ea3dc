// The File menu's commands through the command map, with the dialogs and
// questions scripted: the recent files, templates, save, revert (also while
// the dispatcher plays), import, export, attach, page setup, printing to the
// fake printer, and dropped files.
#include "tests/support/wait_until.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/print/print.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/graphics/run_tool.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/qelpagesetupdlg.h"
#include "ui-win32/dialogs/qelprintdlg.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/qelscorewindow_print.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs commands against a scratch copy of a score, with a fake application that records what it is
// told to open and prompts that answer from lists. An empty path in such a list plays a cancelled
// dialog.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { resetLaunchScreenShown(true); }
    void TearDown() override
    {
        // The print settings and the print service are reached through free functions and outlast
        // the fixture, so they are dropped here and a fake printer does not carry over into the
        // next test.
        releasePrintSettings();
        setPrintService(nullptr);
    }
    // A failed assertion leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    void open(QelScoreWindow& window, const std::string& name = "etude-for-two.scrivo")
    {
        ASSERT_TRUE(window.openDocument(support.scratchCopy(name), false, false));
    }
    // Sends the id as a window message, so the command map is tested along with the command. The
    // result says that the message was handled, not that the command achieved anything: cancelled
    // dialogs, failed saves and unknown template ids give true as well.
    static bool command(QelScoreWindow& window, std::int32_t id)
    {
        std::intptr_t result = 0;
        return window.ProcessWindowMessage(0, kMsgCommand, commandParam(id), 0, result);
    }
    // The narrow form of a scratch path, for streams and filesystem calls; the scripted prompts
    // mostly take the wide form.
    std::string scratch(const std::string& name) const { return toUtf8(support.scratch) + "/" + name; }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

TEST_F(FileCommandsTest, OpenRecentCountsFromTheNewestEntry)
{
    {
        // The inner block ends the lock before any command runs, since the commands read the same
        // list.
        const Locked_recent_documents recent = app.recentDocuments().locked();
        recent->add(u"/scores/first.scrivo");
        recent->add(u"/scores/second.scrivo");
        recent->add(u"/scores/third.scrivo");
    }
    QelScoreWindow window;
    // The distance from 57616 is the place in the list, newest first: 57618 is two further on and
    // gives first.scrivo. 57621 is five further on, past the three entries, and the application is
    // asked to open an empty path.
    const struct {
        std::int32_t id;
        const char16_t* opened;
    } cases[] = {
        {57616, u"/scores/third.scrivo"},
        {57617, u"/scores/second.scrivo"},
        {57618, u"/scores/first.scrivo"},
        {57621, u""},  // no such entry: a new untitled score
    };
    for (const auto& c : cases) {
        app.opened.clear();
        EXPECT_TRUE(command(window, c.id));
        EXPECT_EQ(app.opened, std::vector<ustring>{c.opened}) << c.id;
    }
    open(window);  // the opened score becomes the newest entry
    app.opened.clear();
    // The list now reads scratch copy, third, second, first, so its second entry is third.scrivo,
    // which was the newest before.
    window.performAction(903, true);  // the window action of the second entry
    EXPECT_EQ(app.opened, std::vector<ustring>{u"/scores/third.scrivo"});
}

// A name with a byte that is no UTF-8 goes from a drop to the document, and
// from the document to the recent list and on, with its bytes as they are.
TEST_F(FileCommandsTest, ANameThatIsNotUtf8KeepsItsBytesFromADropAndTheRecentList)
{
    // Built from a narrow string, because a path on this platform holds plain bytes. The byte 0xff
    // occurs nowhere in valid UTF-8, so a conversion to wide text and back could not be relied on
    // to return it.
    const fs::path odd = fs::path(scratch("")) / std::string("etude-\xff.scrivo");
    fs::copy_file(toUtf8(support.scratchCopy("etude-for-two.scrivo")), odd);
    QelScoreWindow window;
    window.documents().onDropFiles({odd});
    ASSERT_EQ(app.openedPaths, std::vector<fs::path>{odd});
    EXPECT_TRUE(prompts.warnings.empty());

    // The application hands the path to a window, which opens it.
    window.documents().takeHandOver(app.openedPaths[0], false);
    ASSERT_TRUE(window.onWindowMessage(kMsgOpenHandedOver, 0, 0));
    ASSERT_TRUE(window.hasDocument());
    EXPECT_EQ(window.document()->file(), odd);

    // A snapshot of the list, so the entries can be read without holding its lock.
    const Qel_recent_documents recent = app.recentDocuments().copy();
    ASSERT_FALSE(recent.entries().empty());
    EXPECT_EQ(recent.entries().front(), odd);
    app.openedPaths.clear();
    EXPECT_TRUE(command(window, kFirstRecentFileCommand));
    EXPECT_EQ(app.openedPaths, std::vector<fs::path>{odd});
}

// The window's own prompts over a dialog presenter that answers names with
// bytes that are no UTF-8: Open hands the chosen file on, Save As offers the
// document's name and writes the chosen one, each with its bytes as they are.
TEST_F(FileCommandsTest, OpenAndSaveAsKeepTheBytesOfANameTheDialogChose)
{
    const fs::path odd = fs::path(scratch("")) / std::string("etude-\xff.scrivo");
    fs::copy_file(toUtf8(support.scratchCopy("etude-for-two.scrivo")), odd);
    // Takes the scripted prompts away so that the window's own ones run and reach the presenter.
    // They are put back at the end of the test.
    setWindowPrompts(nullptr);
    Recording_presenter presenter;
    QelScoreWindow window;

    presenter.chosenPath = odd;
    EXPECT_TRUE(command(window, 32803));
    EXPECT_EQ(app.openedPaths, std::vector<fs::path>{odd});

    ASSERT_TRUE(window.openDocument(odd, false, false));
    const fs::path chosen = fs::path(scratch("")) / std::string("copy-\xfe\xe9");
    // The chosen name has no extension and Save As adds one, so the file is expected here and not
    // under the name as chosen.
    const fs::path written = fs::path(scratch("")) / std::string("copy-\xfe\xe9.scrivo");
    presenter.chosenPath = chosen;
    EXPECT_TRUE(command(window, 32807));
    // The offered name is the document's file name without .scrivo, with the odd byte still in it.
    EXPECT_EQ(presenter.offeredName.native(), "etude-\xff");
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(window.document()->file(), written);
    EXPECT_TRUE(presenter.boxes.empty()) << "no error was shown";

    // Clears the folder that the file dialog keeps outside this fixture, so that later tests do
    // not start from this scratch folder.
    setFileDialogFolder(fs::path());
    setWindowPrompts(&prompts);
}

TEST_F(FileCommandsTest, TemplatesOpenByTheirIdsAndUnknownIdsDoNothing)
{
    QelScoreWindow window;
    // The template ids are looked up in a map that goes with the menu, so the menu is set up
    // before the first of them is sent.
    window.commands().setUpMainMenu();
    EXPECT_TRUE(command(window, 32700));
    ASSERT_EQ(app.opened.size(), 1u);
    EXPECT_EQ(fs::path(toUtf8(app.opened[0])).filename(), "Lead Sheet.scrivo");
    app.opened.clear();
    EXPECT_TRUE(command(window, 32749)) << "an id the map does not hold";
    // Called directly to try an id far from the template ids used above. The empty list checked
    // next covers this call and the command before it.
    window.documents().newFromTemplateCommand(40000);
    EXPECT_TRUE(app.opened.empty());
}

TEST_F(FileCommandsTest, OpenAndImportShowTheirFiltersAndHandThePathOn)
{
    QelScoreWindow window;
    // One answer for each of the three commands below, used up in order.
    prompts.openPaths = {u"/tmp/chosen.scrivo", u"", u"/tmp/song.mid"};
    EXPECT_TRUE(command(window, 32803));
    EXPECT_TRUE(command(window, 32803));  // cancelled
    EXPECT_TRUE(command(window, kCommandImport));
    EXPECT_EQ(app.opened, std::vector<ustring>{u"/tmp/chosen.scrivo"});
    EXPECT_EQ(app.imported, std::vector<ustring>{u"/tmp/song.mid"});
    // A dialog's filter is recorded even when it is cancelled, so there are three of them and the
    // import filter is the last.
    ASSERT_EQ(prompts.openFilters.size(), 3u);
    EXPECT_EQ(prompts.openFilters[0].substr(0, 13), "Scrivo Score|");
    EXPECT_EQ(prompts.openFilters[2], "Import Files|*.mid;*.xml;*.mxl;*.musicxml;*.gp3;*.gp4;*.gp5|mid");
}

TEST_F(FileCommandsTest, SaveAsReportsFailuresAndACancelShowsNothing)
{
    QelScoreWindow window;
    open(window);
    // Marks the document as changed without an edit, which puts the star in the caption. After the
    // successful save the caption must be back without it.
    window.document()->countChange();
    window.updateWindowTitle();
    ASSERT_NE(toUtf8(window.caption()).find('*'), std::string::npos) << toUtf8(window.caption());

    prompts.savePaths = {u""};
    EXPECT_TRUE(command(window, 32807));
    EXPECT_TRUE(prompts.warnings.empty()) << "a cancelled save dialog";

    // The folder does not exist, so the write fails after the dialog has been answered.
    prompts.savePaths = {support.scratch + u"/no-folder/x.scrivo"};
    EXPECT_TRUE(command(window, 32807));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins. The reason after the colon is left open, as it comes from the failed write.
    EXPECT_EQ(toUtf8(prompts.warnings[0]).rfind("An error stopped \"etude-for-two\" from being saved: ", 0), 0u)
        << toUtf8(prompts.warnings[0]);
    EXPECT_EQ(toUtf8(prompts.warnings[0]).find("%2%"), std::string::npos) << "the reason follows the colon";

    // Read after the cancelled and the failed save, so the one rebuild expected below belongs to
    // the save that worked.
    const int rebuilds = app.recentRebuilds;
    prompts.savePaths = {support.scratch + u"/Renamed.scrivo"};
    EXPECT_TRUE(command(window, 32807));
    EXPECT_TRUE(fs::exists(scratch("Renamed.scrivo")));
    EXPECT_EQ(toUtf8(window.caption()), "Renamed - Scrivo");
    const Qel_recent_documents recent = app.recentDocuments().copy();
    ASSERT_FALSE(recent.entries().empty());
    EXPECT_EQ(recent.entries().front(), support.scratch + u"/Renamed.scrivo");
    EXPECT_EQ(app.recentRebuilds, rebuilds + 1);
    EXPECT_EQ(prompts.warnings.size(), 1u);
}

TEST_F(FileCommandsTest, RevertAsksAndStopsPlaybackBeforeTheDocumentGoes)
{
    Window_recording_control control;
    QelScoreWindow window;
    open(window);
    // The model's address shows whether the document was replaced: it must be the same after the
    // answer No.
    const Score_model* before = &window.document()->model();
    EXPECT_TRUE(command(window, 32923));
    EXPECT_TRUE(prompts.asked.empty()) << "nothing to revert";

    window.document()->countChange();
    prompts.answers = {QelAnswer::No};
    EXPECT_TRUE(command(window, 32923));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(toUtf8(prompts.asked[0]),
              "Do you want to revert to the most recently saved version of \"etude-for-two\"?");
    EXPECT_EQ(&window.document()->model(), before);

    // The dispatcher plays the document: it stops before the document is replaced.
    control.playing = true;
    // The playing id ties the playback to this very document, which is the case in which revert
    // has to stop it first.
    control.playingId = window.document()->model().documentId();
    // Perform mode is switched on so the test can see that reverting also leaves it.
    window.uiState().setUIMode(kModePerform);
    prompts.answers = {QelAnswer::Yes};
    EXPECT_TRUE(command(window, 32923));
    ASSERT_TRUE(window.hasDocument());
    EXPECT_FALSE(window.document()->isModified());
    EXPECT_FALSE(control.playing);
    EXPECT_EQ(std::count(control.calls.begin(), control.calls.end(), "stop-now"), 1);
    EXPECT_FALSE(window.uiState().modes().isPerformMode());
}

TEST_F(FileCommandsTest, ExportProposesItsExtensionAndWritesMusicXml)
{
    QelScoreWindow window;
    open(window);
    // The first answer cancels and the second names the file. The call with 40000 opens no dialog
    // and so must not use one up.
    prompts.savePaths = {u"", support.scratch + u"/Out.xml"};
    window.documents().exportScoreFile(40000);  // no dialog
    EXPECT_TRUE(prompts.offeredPaths.empty());
    EXPECT_TRUE(command(window, 32939));  // cancelled
    EXPECT_TRUE(command(window, 32939));
    ASSERT_EQ(prompts.offeredPaths.size(), 2u);
    EXPECT_EQ(prompts.offeredPaths[0].filename(), "etude-for-two.xml");
    EXPECT_EQ(prompts.offeredPaths[0].parent_path(), toUtf8(support.scratch));
    // The proposed name is only an offer: the cancelled export must not have written it.
    EXPECT_FALSE(fs::exists(scratch("etude-for-two.xml")));
    ASSERT_TRUE(fs::exists(scratch("Out.xml")));
    std::ifstream in(scratch("Out.xml"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The root element of a MusicXML score written part by part; finding it shows that the file
    // holds more than an empty shell.
    EXPECT_NE(text.find("<score-partwise"), std::string::npos);
    EXPECT_FALSE(window.document()->isModified());
    EXPECT_TRUE(prompts.warnings.empty());
    // The document is in order and the folder is missing, so the failure comes from the writing.
    prompts.savePaths = {support.scratch + u"/missing/Out.xml"};
    EXPECT_TRUE(command(window, 32939));
    ASSERT_EQ(prompts.warnings.size(), 1u) << "the writer's error is shown";
    EXPECT_FALSE(prompts.warnings[0].empty());
    EXPECT_TRUE(isCommandBound(32939));
}

TEST_F(FileCommandsTest, ExportMidiAsksForAMidPathAndRendersIntoIt)
{
    QelScoreWindow window;
    open(window);
    // Before the audio engine has started nothing can render: said, not
    // passed over.
    prompts.savePaths = {support.scratch + u"/Early.mid"};
    EXPECT_TRUE(command(window, 32938));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_FALSE(fs::exists(scratch("Early.mid")));
    // Drops whatever the early attempt offered, so the two offers counted below come from the two
    // commands after this point.
    prompts.offeredPaths.clear();

    // From here on there is a playback control to render with, which is all that changes between
    // the refused attempt and the one that works.
    Window_recording_control control;
    prompts.savePaths = {u"", support.scratch + u"/Out.mid"};
    EXPECT_TRUE(command(window, 32938));  // cancelled: nothing rendered
    EXPECT_TRUE(std::find(control.calls.begin(), control.calls.end(), "compile") == control.calls.end());
    EXPECT_TRUE(command(window, 32938));
    ASSERT_EQ(prompts.offeredPaths.size(), 2u);
    EXPECT_EQ(prompts.offeredPaths[0].filename(), "etude-for-two.mid");
    ASSERT_FALSE(control.calls.empty());
    // The control only logs the call, so the test checks the logged path and does not look for a
    // file on disk.
    EXPECT_EQ(control.calls.back(), "render2 " + scratch("Out.mid"));
    EXPECT_TRUE(isCommandBound(32938));
}

TEST_F(FileCommandsTest, AttachingToAnUntitledScoreOnlyWarns)
{
    // A score from a template is untitled until saved.
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.templ, false, true));
    ASSERT_TRUE(window.document()->path().empty());
    EXPECT_TRUE(command(window, 33248));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(toUtf8(prompts.warnings[0]),
              "Files can not be attached to unsaved documents. Please save your document first.");
    EXPECT_TRUE(prompts.openFilters.empty()) << "no file dialog";

    QelScoreWindow saved;
    open(saved);
    // Cancels the dialog: for the saved score it is enough to see that the dialog was reached and
    // with which filter.
    prompts.openPaths = {u""};
    EXPECT_TRUE(command(saved, 33248));
    ASSERT_EQ(prompts.openFilters.size(), 1u);
    EXPECT_EQ(prompts.openFilters[0], "Media Files|*.wav;*.mp4|");

    // A chosen file that cannot be attached is named in a warning; nothing is attached.
    const struct {
        std::string path;
        const char* warning;
    } refused[] = {
        {scratch("no-such-take.wav"), "The media file could not be found."},
        {toUtf8(support.scratch), "The path is not a regular file."},
    };
    for (const auto& c : refused) {
        // Emptied for each case, because exactly one warning is expected from each.
        prompts.warnings.clear();
        prompts.openPaths = {utf8StringToWide(c.path)};
        EXPECT_TRUE(command(saved, 33248));
        ASSERT_EQ(prompts.warnings.size(), 1u) << c.path;
        EXPECT_EQ(toUtf8(prompts.warnings[0]), c.warning);
        EXPECT_TRUE(saved.uiState().modes().attachedAudioPath().empty()) << c.path;
    }
}

TEST(PageSetupUnits, MarginsInThousandthsOfAnInch)
{
    // There are 72 points to the inch, so 45 points are 45 / 72 = 0.625 inch, or 625 thousandths.
    EXPECT_EQ(pointsToThousandths(45), 625);
    EXPECT_EQ(thousandthsToPoints(625), 45);
    // 595 points are 8263.9 thousandths and the fraction is cut off. On the way back 8263 gives
    // 594.9 points, which rounds to 595, so the page size survives a round trip.
    EXPECT_EQ(pointsToThousandths(595), 8263);
    EXPECT_EQ(thousandthsToPoints(8263), 595);
    EXPECT_EQ(thousandthsToPoints(1007), 73) << "72.504 rounds up";
    EXPECT_EQ(inchesText(625), u"0.625");
    EXPECT_EQ(inchesText(1000), u"1");
    EXPECT_EQ(parseInches(u"0.625"), 625);
    // Spaces around the number and a missing leading zero are accepted. Text that is not one whole
    // number gives -1, which no valid margin can be.
    EXPECT_EQ(parseInches(u" .5 "), 500);
    EXPECT_EQ(parseInches(u"1"), 1000);
    EXPECT_EQ(parseInches(u"abc"), -1);
    EXPECT_EQ(parseInches(u"1.2.3"), -1);
}

TEST_F(FileCommandsTest, PageSetupPresetsThePaperAndWritesOneUndoStep)
{
    // Page setup only warns when there is no printer, so one has to exist before the dialog can be
    // reached.
    setPrintService(platform::print::makeFakePrintService(toUtf8(support.scratch), {"Fake"}));
    QelScoreWindow window;
    open(window);
    Score_layout& layout = *window.currentLayout();
    // 597 by 844 is two points off A4 in both directions and must not be taken for it. 842 by 595
    // is A4 turned round: the paper is still A4 and the landscape flag carries the turn.
    const struct {
        float width, height;
        const char16_t* paper;  // nullptr: none preselected
        bool landscape;
    } cases[] = {
        {595, 842, u"A4", false},
        {842, 595, u"A4", true},
        {597, 844, nullptr, false},
        {612, 792, u"Letter", false},
    };
    for (const auto& c : cases) {
        // Written straight into the layout, past the document's edit path, so the check after the
        // loop can still expect an unmodified document.
        layout.m_page_width = c.width;
        layout.m_page_height = c.height;
        Page_setup_values seen;
        // Returning false plays a cancelled dialog; the values it was offered are copied out
        // first.
        window.dialogs().setPageSetupDialogRunner([&](Page_setup_values& values) {
            seen = values;
            return false;
        });
        window.documents().pageSetupCommand();
        SCOPED_TRACE(c.width);
        if (c.paper == nullptr) {
            EXPECT_EQ(seen.paper, -1);
        } else {
            ASSERT_GE(seen.paper, 0);
            EXPECT_EQ(seen.papers[std::size_t(seen.paper)].name, c.paper);
        }
        EXPECT_EQ(seen.landscape, c.landscape);
        // The width stays that of the page as it lies, so the landscape case expects 842 points,
        // or 11694 thousandths, and not the paper's narrow side.
        EXPECT_EQ(seen.width, pointsToThousandths(c.width));
    }
    EXPECT_FALSE(window.document()->isModified()) << "cancelled";

    const float oldLeft = window.currentLayout()->m_left_margin, oldTop = window.currentLayout()->m_top_margin;
    // If the score already had these margins, the edit below would change nothing and the test
    // could not tell.
    ASSERT_FALSE(oldLeft == 45.0f && oldTop == 72.0f);
    window.dialogs().setPageSetupDialogRunner([](Page_setup_values& values) {
        // Thousandths of an inch, as the dialog works in them: 625 becomes 45 points and 1000
        // becomes 72.
        values.left = 625;
        values.top = 1000;
        return true;
    });
    window.documents().pageSetupCommand();
    EXPECT_TRUE(window.document()->isModified());
    // The margins are checked in the model's own packet as well as in the layout. The layout is
    // fetched afresh each time from here on, since the edit may have replaced the one referred to
    // above.
    const Core_packet* control = window.document()->model().layoutControlPacket(window.currentLayout()->m_layout_index);
    ASSERT_NE(control, nullptr);
    float left = 0, top = 0;
    ASSERT_EQ(control->getFloat(PROP_LEFT_MARGIN, left), kPacketOk);
    ASSERT_EQ(control->getFloat(PROP_TOP_MARGIN, top), kPacketOk);
    EXPECT_EQ(left, 45.0f);
    EXPECT_EQ(top, 72.0f);
    EXPECT_EQ(window.currentLayout()->m_left_margin, 45.0f);
    // One call has to restore both margins, which holds only if they were changed in a single
    // step.
    window.undoCommand();
    control = window.document()->model().layoutControlPacket(window.currentLayout()->m_layout_index);
    EXPECT_EQ(window.currentLayout()->m_left_margin, oldLeft) << "one undo step puts both back";
    EXPECT_EQ(window.currentLayout()->m_top_margin, oldTop);
}

TEST_F(FileCommandsTest, WithoutAPrinterPageSetupAndPrintSaySo)
{
    // The service is there but lists no printers, which is a different case from having no service
    // at all.
    setPrintService(platform::print::makeFakePrintService(toUtf8(support.scratch), {}));
    QelScoreWindow window;
    open(window);
    bool shown = false;
    // The assignment is also the return value, so a dialog that did open would be noted and
    // accepted.
    window.dialogs().setPageSetupDialogRunner([&](Page_setup_values&) { return shown = true; });
    window.dialogs().setPrintDialogRunner([&](Print_dialog_values&) { return shown = true; });
    window.documents().pageSetupCommand();
    window.documents().printCommand();
    EXPECT_FALSE(shown);
    // One warning for each of the two commands.
    ASSERT_EQ(prompts.warnings.size(), 2u);
    EXPECT_EQ(toUtf8(prompts.warnings[0]), "No printer is installed or selected as default.");
}

TEST(PrintRange, PageNumbersBecomeZeroBasedPages)
{
    const struct {
        bool page_numbers;
        std::int32_t from, to, max_page;
        std::int32_t first, last;
    } cases[] = {
        {true, 2, 3, 5, 1, 2},
        {false, 2, 3, 5, 0, 4},
        {true, 5, 5, 5, 4, 4},
    };
    for (const auto& c : cases) {
        Print_dialog_values values;
        values.page_numbers = c.page_numbers;
        values.from = c.from;
        values.to = c.to;
        values.max_page = c.max_page;
        // Start values that no case expects, so an output left unset fails the comparison.
        std::int32_t first = -1, last = -1;
        printPageRange(values, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(FileCommandsTest, PrintSendsTheChosenPagesAndCopiesToThePrinter)
{
    // A folder of its own, so that the directory walks below meet what the fake printer wrote and
    // not the scratch score.
    const fs::path folder = fs::path(toUtf8(support.scratch)) / "printed";
    fs::create_directories(folder);
    setPrintService(platform::print::makeFakePrintService(folder, {"Fake", "Other"}));
    QelScoreWindow window;
    open(window);
    Print_dialog_values offered;
    window.dialogs().setPrintDialogRunner([&](Print_dialog_values& values) {
        // Copied before anything is changed, so the checks on offered see what the window
        // proposed.
        offered = values;
        // An index into the list of printers: 1 is "Other", while the window proposed 0.
        values.printer = 1;
        values.page_numbers = true;
        values.from = values.to = 1;
        values.copies = 3;
        return true;
    });
    EXPECT_TRUE(command(window, 32808));
    EXPECT_EQ(offered.printers, (std::vector<ustring>{u"Fake", u"Other"}));
    EXPECT_EQ(offered.printer, 0) << "the default printer";
    // A layout without pages still gives a highest page number of 1.
    EXPECT_EQ(offered.max_page, std::max<std::int32_t>(1, std::int32_t(window.currentLayout()->m_pages.size())));
    EXPECT_FALSE(offered.page_numbers) << "all pages unless a range is chosen";
    // The job runs on after the command has returned. The assertion that follows turns a wait that
    // ran out into a failure, before half-written files are read.
    test_support::waitUntil([] { return runningPrintJobCount() == 0; });
    ASSERT_EQ(runningPrintJobCount(), 0u);
    // Job numbers are the process's: the folder holds this test's job only.
    std::string text;
    // If no job description is found, text stays empty and the searches below fail.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") {
            std::ifstream in(entry.path());
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(text.find("printer=Other"), std::string::npos) << text;
    EXPECT_NE(text.find("copies=3"), std::string::npos) << text;
    EXPECT_NE(text.find("title=etude-for-two"), std::string::npos) << text;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") {
            std::string info;
            ASSERT_TRUE(runTool({"pdfinfo", entry.path().string()}, info));
            EXPECT_EQ(pdfinfoField(info, "Pages"), "1") << "page 1 only, once: the printer makes the copies";
        }
}

TEST_F(FileCommandsTest, DroppedItemsOpenInOrderUnlessTheyAreNoReadableFile)
{
    const std::string first = scratch("one.scrivo"), second = scratch("two.xml"), fifo = scratch("pipe.scrivo");
    // One letter is enough content, because the fake application records the path and does not
    // read the file.
    std::ofstream(first) << "x";
    std::ofstream(second) << "x";
    // A named pipe exists and has the right extension but is no regular file, and opening one to
    // read can block until something writes to it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QelScoreWindow window;
    window.documents().onDropFiles({utf8StringToWide(first), utf8StringToWide(second)});
    EXPECT_EQ(app.opened, (std::vector<ustring>{utf8StringToWide(first), utf8StringToWide(second)}));
    EXPECT_TRUE(prompts.warnings.empty());

    app.opened.clear();
    // The pipe comes first on purpose: refusing it must not keep the file behind it from opening.
    // The 1 counts a dropped item that has no local path.
    window.documents().onDropFiles({utf8StringToWide(fifo), utf8StringToWide(first)}, 1);  // and one "http:" item
    EXPECT_EQ(app.opened, std::vector<ustring>{utf8StringToWide(first)});
    // Both refusals are gathered into a single warning, so one drop does not bring up a row of
    // messages.
    ASSERT_EQ(prompts.warnings.size(), 1u);
    const std::string text = toUtf8(prompts.warnings[0]);
    EXPECT_NE(text.find("\"" + fifo + "\" is not a file that can be opened."), std::string::npos) << text;
    EXPECT_NE(text.find("Only files on this computer can be dropped on a score."), std::string::npos) << text;
}

TEST_F(FileCommandsTest, APartViewPrintsItsOwnPagesOnly)
{
    const fs::path folder = fs::path(toUtf8(support.scratch)) / "printed";
    fs::create_directories(folder);
    setPrintService(platform::print::makeFakePrintService(folder, {"Fake"}));
    QelScoreWindow window;
    open(window);
    Score_model& model = window.document()->model();
    // Adds a layout of separate parts to the score's header. The views for it exist only after
    // rebuildLayouts(), and they are counted after that.
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(parts.setString(PROP_LAYOUT_NAME, u"Parts"), kPacketOk);
    ASSERT_EQ(parts.setBool(PROP_PART_LAYOUT, true), kPacketOk);
    model.headerPackets().pushBack(parts);
    model.rebuildLayouts();
    // The last view is the second part's.
    const std::uint32_t partView = static_cast<std::uint32_t>(model.viewCount() - 1);
    ASSERT_TRUE(model.layoutAt(partView)->m_part_layout);
    window.uiState().modes().setLayoutIndex(partView);
    Score_model copy;
    // The expected page count comes from laying out a copy with the function made for printing,
    // which leaves the window's own model as it is.
    copy = model;
    ustring error;
    ASSERT_TRUE(pasteupViewForPrint(copy, partView, error));
    const std::size_t partPages = copy.layoutAt(partView)->m_pages.size();

    // Accepts the dialog unchanged, which means all pages of the view, on the default printer.
    window.dialogs().setPrintDialogRunner([](Print_dialog_values&) { return true; });
    window.documents().printCommand();
    test_support::waitUntil([] { return runningPrintJobCount() == 0; });
    int pdfs = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") {
            ++pdfs;
            std::string info;
            ASSERT_TRUE(runTool({"pdfinfo", entry.path().string()}, info));
            EXPECT_EQ(pdfinfoField(info, "Pages"), std::to_string(partPages));
            std::string text;
            ASSERT_TRUE(runTool({"pdftotext", entry.path().string(), "-"}, text));
            // Finding no "Flute" in the extracted text shows that the job took the view of the
            // chosen part and not the whole score.
            EXPECT_EQ(text.find("Flute"), std::string::npos) << "the first part's staff is not printed";
        }
    // Without this count the test would also pass if nothing had been printed, as the checks in
    // the loop would not run.
    EXPECT_EQ(pdfs, 1);
}

}  // namespace
