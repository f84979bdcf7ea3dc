#include "ui-win32/window/qelscorewindow.h"

#include "score/model/score_model.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The windows are locals of the test bodies, so they are destroyed before these members, which
// must outlast them.
class ScoreWindowTest : public ::testing::Test {
protected:
    // The flag outlives a single test. Setting it here keeps a test from depending on which one
    // ran before it; a test that wants the launch screen on the first new score sets it back to
    // false.
    void SetUp() override { resetLaunchScreenShown(true); }

    // The demo copied to scratch, opened and counted as changed once.
    void openChanged(QelScoreWindow& window, const std::string& name = "etude-for-two.scrivo")
    {
        // The ASSERT macros return from the function they stand in without a value, so this helper
        // has to stay void.
        ASSERT_TRUE(window.openDocument(support.scratchCopy(name), false, false));
        window.document()->countChange();
        window.updateWindowTitle();
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

// Destroying the panel's window tells the owner, as the panel's own window does.
class Closing_panel final : public QelPanelView {
public:
    explicit Closing_panel(QelScoreWindow& owner, int& destroyed) : m_owner(owner), m_destroyed(destroyed) {}
    // The order matters: the owner is told while the object still exists, because it receives the
    // pointer, and the deletion comes last, because no member may be touched after it. Panels must
    // therefore be made with new and not deleted by anyone else.
    void destroy() override
    {
        ++m_destroyed;
        m_owner.panels().onPanelClosed(this);
        delete this;
    }

private:
    // Both references must outlive the panel, since destroy() writes through each of them.
    QelScoreWindow& m_owner;
    int& m_destroyed;
};

}  // namespace

TEST_F(ScoreWindowTest, CaptionCarriesTheNameTheMarkAndTheProduct)
{
    QelScoreWindow window;
    window.panels().setHasPacketEditor(true);
    window.updateWindowTitle();
    // Without a document the product name stands alone, with no separator before it.
    EXPECT_EQ(toUtf8(window.caption()), "Scrivo");
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    // No updateWindowTitle() call comes between, so opening has to set the caption itself. The
    // name loses its extension, and the toolbar gets it without the product.
    EXPECT_EQ(toUtf8(window.caption()), "etude-for-two - Scrivo");
    EXPECT_EQ(toUtf8(window.toolbarTitle()), "etude-for-two");
    window.document()->countChange();
    window.updateWindowTitle();
    EXPECT_EQ(toUtf8(window.caption()), "etude-for-two* - Scrivo");
    EXPECT_EQ(toUtf8(window.panels().packetEditorCaption()), "etude-for-two* (packets)");

    // A null path with a given name makes the document untitled. The mark has to stay, because
    // losing the path does not undo the counted change.
    window.document()->setPath(nullptr, u"Untitled 1");
    window.updateWindowTitle();
    EXPECT_EQ(toUtf8(window.caption()), "Untitled 1* - Scrivo");
    EXPECT_EQ(toUtf8(window.panels().packetEditorCaption()), "Untitled 1* (packets)");
}

TEST_F(ScoreWindowTest, FirstNewScoreOpensTheLaunchScreenLaterOnesPartsControl)
{
    resetLaunchScreenShown(false);
    QelScoreWindow first;
    // The engine start below hangs on this mark; the second window is left without it and only
    // waits.
    first.setFirstWindow(true);
    ASSERT_TRUE(first.openDocument(u"", false, false));
    EXPECT_TRUE(first.document()->m_is_new);
    EXPECT_TRUE(first.uiState().modes().isLaunchMode());
    EXPECT_EQ(toUtf8(first.caption()), "Scrivo");  // launch mode shows no document name
    EXPECT_EQ(app.engineStarts, 1);
    EXPECT_EQ(app.engineWaits, 0);

    // A later window plays through the first one's engine: it waits for
    // that start and starts none of its own.
    QelScoreWindow second;
    ASSERT_TRUE(second.openDocument(u"", false, false));
    EXPECT_EQ(app.engineWaits, 1);
    EXPECT_TRUE(second.uiState().modes().isPartsControlMode());
    EXPECT_EQ(second.currentLayout(), &second.document()->model().partsControlLayout());

    // A later document in the first window does not start the engine again.
    ASSERT_TRUE(first.openDocument(u"", false, false));
    EXPECT_TRUE(first.uiState().modes().isPartsControlMode());
    EXPECT_EQ(app.engineStarts, 1);
}

// The first window's first set-up alone reports the device, registers ReWire
// when it is wanted and not registered, checks the playback links and asks
// the main thread to recover.
TEST_F(ScoreWindowTest, FirstSetUpReportsTheDeviceRegistersReWireAndAsksForRecovery)
{
    struct Case {
        const char* what;
        bool enabled, registered;
        int registrations;
    };
    const Case cases[] = {
        {"wanted, not registered", true, false, 1},
        {"registered already", true, true, 0},
        {"not wanted", false, false, 0},
    };
    // The preferences are shared by the whole process, so the value found here is put back after
    // the last case.
    const bool kept = appPreferencesCopy().m_enable_rewire;
    for (const Case& c : cases) {
        resetLaunchScreenShown(true);
        lockedAppPreferences()->m_enable_rewire = c.enabled;
        app.reWireRegistered = c.registered;
        app.reWireRegistrations = 0;
        app.mainThreadPosts.clear();
        app.linkChecks = 0;
        prompts.warnings.clear();
        // The start fails with a text of its own. The open must still succeed, and the text must
        // end up after the blank line of the one warning.
        app.engineStart = [](ustring& message) {
            message = u"no such device";
            return false;
        };
        QelScoreWindow first;
        first.setFirstWindow(true);
        ASSERT_TRUE(first.openDocument(u"", false, false)) << c.what;
        ASSERT_EQ(prompts.warnings.size(), 1u) << c.what;
        EXPECT_EQ(toUtf8(prompts.warnings[0]), "The audio device could not be opened.\n\nno such device");
        EXPECT_EQ(app.reWireRegistrations, c.registrations) << c.what;
        EXPECT_EQ(app.mainThreadPosts, (std::vector<std::uint32_t>{kMsgReopenRecoverable})) << c.what;
        EXPECT_EQ(app.linkChecks, 1) << c.what;

        // A later document, and another window, do none of it.
        ASSERT_TRUE(first.openDocument(u"", false, false));
        QelScoreWindow second;
        ASSERT_TRUE(second.openDocument(u"", false, false));
        // The counters were not cleared after the first open, so these are totals: an unchanged
        // number means the two later opens added nothing.
        EXPECT_EQ(prompts.warnings.size(), 1u) << c.what;
        EXPECT_EQ(app.reWireRegistrations, c.registrations) << c.what;
        EXPECT_EQ(app.mainThreadPosts.size(), 1u) << c.what;
        EXPECT_EQ(app.linkChecks, 1) << c.what;
    }
    lockedAppPreferences()->m_enable_rewire = kept;
}

TEST_F(ScoreWindowTest, DebugSwitchesComeFromTheDocumentsStoredWord)
{
    const ustring path = support.scratchCopy("Debug.scrivo");
    {
        // This document is gone before the window opens the file, so the switches can only come
        // from what was saved. The word 0b101 mixes set and clear bits: a lost word would leave
        // all three switches off, and one switch for everything could not give both true and
        // false.
        QelScoreDoc doc;
        ustring error;
        ASSERT_TRUE(doc.openScore(path, false, error));
        ASSERT_TRUE(doc.model().setDebuggingFlags(0b101));
        ASSERT_TRUE(doc.saveScore(path, error)) << toUtf8(error);
    }
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(path, false, false));
    EXPECT_TRUE(window.uiState().modes().debug().m_show_object_bounds);
    EXPECT_FALSE(window.uiState().modes().debug().m_show_conn_bounds);
    EXPECT_TRUE(window.uiState().modes().debug().m_show_box_bounds);
}

TEST_F(ScoreWindowTest, FailedOpenOfAnEmptyWindowShowsTheLaunchScreen)
{
    QelScoreWindow window;
    EXPECT_EQ(window.currentLayout(), nullptr);
    // The result tells whether the requested file opened, not whether the window has a document:
    // here it is false and a new score is there all the same.
    EXPECT_FALSE(window.openDocument(support.scratch + u"/missing.scrivo", false, false));
    // Not an empty window: the launch screen over a new score.
    ASSERT_TRUE(window.hasDocument());
    EXPECT_TRUE(window.uiState().modes().isLaunchMode());
    EXPECT_TRUE(window.document()->m_is_new);
    EXPECT_TRUE(window.isVisible());
    // One warning for the missing file; falling back to the new score adds none.
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_NE(toUtf8(prompts.warnings[0]).find("could not be opened."), std::string::npos);

    ASSERT_TRUE(window.openDocument(support.scratchCopy("Keep.scrivo"), false, false));
    // With a document already open, the failure leaves that document in place instead of bringing
    // up the launch screen.
    EXPECT_FALSE(window.openDocument(support.scratch + u"/missing.scrivo", false, false));
    ASSERT_TRUE(window.hasDocument());
    EXPECT_EQ(toUtf8(window.document()->displayName()), "Keep");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ScoreWindowTest, CloseModesDecideWhetherTheWindowStays)
{
    struct Case {
        int mode;
        std::size_t windows;
        bool closes;
        // Close keeps the last window with the launch screen over a new
        // score; the window kept for another document stays empty.
        bool launchScreen;
    };
    // Only kCloseKeepLastWindow looks at the number of windows: with 1 it stays and shows the
    // launch screen, with 2 it closes. The bare 7 is expected to close just as kCloseWindow does.
    const Case cases[] = {
        {kCloseWindow, 1, true, false},
        {kCloseWindow, 2, true, false},
        {kCloseKeepWindow, 1, false, false},
        {kCloseKeepWindow, 2, false, false},
        {kCloseKeepLastWindow, 1, false, true},
        {kCloseKeepLastWindow, 2, true, false},
        {7, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", windows " << c.windows);
        // The count is simply set; no second window has to exist for the cases with 2.
        app.windows = c.windows;
        QelScoreWindow window;
        ASSERT_TRUE(window.openDocument(support.scratchCopy("Closing.scrivo"), false, false));
        const int before = app.lastWindowClosings;
        EXPECT_EQ(window.closeDocument(c.mode), c.closes);
        EXPECT_EQ(window.closePosted(), c.closes);
        // The opened document goes in every mode. Where the window has one afterwards, it is the
        // launch screen's new score.
        EXPECT_EQ(window.hasDocument(), c.launchScreen);
        EXPECT_EQ(window.uiState().modes().isLaunchMode(), c.launchScreen);
        EXPECT_EQ(toUtf8(window.caption()), "Scrivo");
        // The counter runs on through the cases, so the difference is taken. It grows by one only
        // when the window closes and was the last: kCloseWindow gives 1 with one window and 0 with
        // two.
        EXPECT_EQ(app.lastWindowClosings - before, c.closes && c.windows == 1 ? 1 : 0);
        EXPECT_TRUE(prompts.asked.empty());  // nothing changed, nothing asked
    }
}

TEST_F(ScoreWindowTest, CloseQuestionsAndTheirAnswers)
{
    const ustring target = support.scratch + u"/Chosen.scrivo";
    // The folder does not exist, so writing there fails after the dialog has given its path.
    const ustring badTarget = support.root + u"/no such folder/Chosen.scrivo";
    struct Case {
        const char* what;
        bool untitled;
        std::deque<QelAnswer> answers;
        std::deque<std::filesystem::path> savePaths;
        bool closes;
        std::size_t questions;
        // Speaks of the chosen target alone. It is false for "yes saves in place", whose save goes
        // to the scratch copy.
        bool written;
    };
    const Case cases[] = {
        {"cancel", false, {QelAnswer::Cancel}, {}, false, 1, false},
        {"no", false, {QelAnswer::No}, {}, true, 1, false},
        {"yes saves in place", false, {QelAnswer::Yes}, {}, true, 1, false},
        {"yes, save dialog cancelled", true, {QelAnswer::Yes}, {u""}, false, 1, false},
        {"yes, chosen path", true, {QelAnswer::Yes}, {target}, true, 1, true},
        {"yes, write fails, keep", true, {QelAnswer::Yes, QelAnswer::No}, {badTarget}, false, 2, false},
        {"yes, write fails, close", true, {QelAnswer::Yes, QelAnswer::Yes}, {badTarget}, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // An earlier case may have written the target, which would spoil the check for its
        // existence. The error code keeps a failed removal from throwing.
        fs::remove(toUtf8(target), ignored);
        prompts.asked.clear();
        prompts.answers = c.answers;
        prompts.savePaths = c.savePaths;
        QelScoreWindow window;
        openChanged(window);
        // Without a path, Yes has to go through the save dialog, which takes the next scripted
        // path.
        if (c.untitled)
            window.document()->setPath(nullptr, u"Untitled 1");
        EXPECT_EQ(window.closeDocument(kCloseWindow), c.closes);
        EXPECT_EQ(window.hasDocument(), !c.closes);
        ASSERT_EQ(prompts.asked.size(), c.questions);
        const std::string title = c.untitled ? "Untitled 1" : "etude-for-two";
        EXPECT_EQ(toUtf8(prompts.asked[0]), "Do you want to save the changes made to \"" + title + "\"?");
        if (c.questions == 2) {
            EXPECT_EQ(toUtf8(prompts.asked[1]), "\"" + title + "\" was not saved.\r\nDo you still want to close?");
        }
        EXPECT_EQ(fs::exists(toUtf8(target)), c.written);
        // Empty queues show that every scripted answer and path was really asked for.
        EXPECT_TRUE(prompts.answers.empty());
        EXPECT_TRUE(prompts.savePaths.empty());
        if (window.hasDocument()) {
            // A cancelled or failed save must not clear the change, or the next close would lose
            // it without asking.
            EXPECT_TRUE(window.document()->isModified());
        }
    }
}

TEST_F(ScoreWindowTest, SaveUndoEditThenCloseAsks)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Edited.scrivo"), false, false));
    Score_model& model = window.document()->model();
    // Five edits bring the change count to 5, and the save is made there.
    for (std::uint32_t flags = 1; flags <= 5; ++flags) {
        ASSERT_TRUE(model.setDebuggingFlags(flags));
        window.document()->countChange();
    }
    bool saved = false, cancelled = false;
    ustring error;
    ASSERT_TRUE(window.saveDocument(false, saved, cancelled, error)) << toUtf8(error);
    // Undo takes the count to 4 and the new edit back to 5, the number at the save, yet the score
    // now holds 42 instead of 5. Comparing the counts alone would find nothing changed, so the
    // question must come all the same.
    ASSERT_TRUE(model.undo());
    window.document()->uncountChange();
    ASSERT_TRUE(model.setDebuggingFlags(42));
    window.document()->countChange();
    prompts.answers = {QelAnswer::Cancel};
    EXPECT_FALSE(window.closeDocument(kCloseWindow));
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(window.hasDocument());
}

TEST_F(ScoreWindowTest, SaveAsToTheSamePathKeepsPathAndTitle)
{
    QelScoreWindow window;
    const ustring path = support.scratchCopy("Same.scrivo");
    ASSERT_TRUE(window.openDocument(path, false, false));
    window.document()->countChange();
    prompts.savePaths = {path};
    bool saved = false, cancelled = false;
    ustring error;
    EXPECT_TRUE(window.saveDocument(true, saved, cancelled, error));
    EXPECT_TRUE(saved);
    EXPECT_EQ(window.document()->path(), path);
    EXPECT_FALSE(window.document()->isModified());
    ASSERT_EQ(prompts.offeredPaths.size(), 1u);
    // The dialog has to start from the document's present file.
    EXPECT_EQ(prompts.offeredPaths[0].string(), toUtf8(support.scratch) + "/Same.scrivo");
}

TEST_F(ScoreWindowTest, ClosingWhilePlayingStopsBeforeTheDocumentIsReleased)
{
    Recording_playback playback;
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reset for reopen" : "close");
        playback.calls.clear();
        QelScoreWindow window;
        ASSERT_TRUE(window.openDocument(support.scratchCopy("Playing.scrivo"), false, false));
        playback.playing = true;
        // Playback is made to belong to this document, so that the window has its own playing
        // score to stop.
        playback.playingId = window.document()->model().documentId();
        if (reopen)
            window.resetForReopen();
        else
            window.closeDocument(kCloseKeepWindow);
        ASSERT_FALSE(playback.calls.empty());
        // The list was cleared before the window opened, so "stop" has to be the first call of the
        // whole round, ahead of any release.
        EXPECT_EQ(playback.calls.front(), "stop");
        for (const std::string& call : playback.calls)
            EXPECT_NE(call, "release-while-playing");
        EXPECT_FALSE(window.hasDocument());
    }
}

TEST_F(ScoreWindowTest, PanelsGoWithTheDocument)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    int destroyed = 0;
    window.panels().addPanel(new Closing_panel(window, destroyed), true);
    auto* second = new Closing_panel(window, destroyed);
    window.panels().addPanel(second, true);
    EXPECT_EQ(destroyed, 1);  // a new exclusive panel replaces the first
    for (int i = 0; i < 4; ++i)
        window.panels().addPanel(new Closing_panel(window, destroyed), false);
    auto* closed = new Closing_panel(window, destroyed);
    window.panels().addPanel(closed, false);
    window.panels().closePanel(closed);
    EXPECT_EQ(destroyed, 2);
    // The exclusive panel is not in this list: five panels are still alive, the four here and the
    // tool panel.
    EXPECT_EQ(window.panels().openPanels().size(), 4u);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
    // Two were gone already; the close takes the tool panel and the remaining four, 2 + 1 + 4 = 7,
    // so each panel made above is destroyed exactly once.
    EXPECT_EQ(destroyed, 7);
    EXPECT_TRUE(window.panels().openPanels().empty());
    EXPECT_EQ(window.panels().toolPanel(), nullptr);
}
