// The score window's audio export and floating panels under a private X
// server: "Export Audio..." opens the panel on the document's folder and
// name and the window's stored choices; Browse runs the save dialog; the
// publishing export bounces an MP3 beside its PDF, or refuses while a render
// runs; the fast timer refreshes every panel window, whose views get the
// window's part, preferences and settings.
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/window/qelscorewindow.h"

#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "ui-guis/console/ui_bounce.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/qelscorewindow_print.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_state.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Stands in for the render engine. A request is stored and the render then stays open until a test
// calls finish(), so the test decides between which two timer ticks it ends.
class Render_recorder final : public Quiet_control {
public:
    // Succeeds without looking at the score, so the outcome of a bounce here does not depend on
    // what the score holds.
    bool compileScore(Score_document&, Ply_play_options&) override { return true; }
    void requestRender(const Score_pos&, const Score_pos&, std::int32_t kind, std::int32_t option1,
                       std::int32_t option2, const std::vector<Ply_render_item>& items) override
    {
        // The two score positions are dropped. option1 is read back as format and option2 as mode,
        // which is how the tests check the chosen file type.
        requests.push_back({kind, option1, option2, items});
        rendering = true;
    }
    bool isRendering() const override { return rendering; }
    // Moves only in finish(), so a value that differs from an earlier reading means that a render
    // has ended in between.
    std::int32_t renderStatus() const override { return counter; }
    Ply_render_outcome renderOutcome() const override { return {}; }
    // Counts the call and leaves rendering set. A cancelled render still looks busy until
    // finish(), which is what lets a test show that the panel does not wait for it.
    void cancelRender() override { ++cancels; }
    void finish()
    {
        rendering = false;
        ++counter;
    }
    struct Request {
        // The order matters: requestRender fills this by position, and swapping two of these
        // integers would still compile.
        std::int32_t kind, format, mode;
        std::vector<Ply_render_item> items;
    };
    // Not cleared between steps, so its size counts the requests of the whole test.
    std::vector<Request> requests;
    // Tests may set this directly to play a render that no request of theirs began.
    bool rendering = false;
    std::int32_t counter = 0;
    int cancels = 0;
};

// Lives outside the fixture because the uploader is a plain function and can carry no state of its
// own. SetUp empties it for each test.
std::vector<ustring> g_uploads;
void recordUpload(const ustring& file, const ustring&)
{
    g_uploads.push_back(file);
}

// A panel that notes what its host hands it.
class Probe_panel final : public UI_interface {
public:
    Probe_panel() : UI_interface(false) {}
    ustring title() const override { return u"Probe"; }
    float preferredWidth() const override { return 120; }
    float preferredHeight() const override { return 80; }
    // Keeps the address for comparison and never reads through it, so the untyped pointer is
    // enough.
    void buildContents(const void* context, Canvas_output*) override { settings = context; }
    void refresh() override
    {
        ++refreshes;
        // Asking for an edit from within the refresh makes a timer tick lead on to performEdit,
        // the call in which the host hands over its document and part.
        requestEdit();
    }
    void performEdit(Score_document* document, Score_part* part, UI_state*) override
    {
        editedDocument = document;
        editedPart = part;
    }
    // Reached through requestApplyToState() once the view services its requests; a timer tick
    // alone is not expected to fill preferences.
    void applyToState(UI_state*, UI_preferences* given) override { preferences = given; }

    // The pointers below are borrowed and serve as identities to compare. Each stays null until
    // the host makes the matching call, so a call that never came fails its check.
    const void* settings = nullptr;
    int refreshes = 0;
    Score_document* editedDocument = nullptr;
    Score_part* editedPart = nullptr;
    UI_preferences* preferences = nullptr;
};

// Puts the recorder in the dispatcher's place and catches uploads for the length of one test. The
// base fixture is set up first and torn down last, so its display is there for all of it.
class ExportAudioWindowTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        registerDispatcher(&recorder);
        g_uploads.clear();
        // A static of the panel class, so the replacement would outlive the test if TearDown did
        // not put the launching function back.
        UI_bounce::s_uploader = &recordUpload;
    }
    void TearDown() override
    {
        UI_bounce::s_uploader = &launchSoundCloudUpload;
        // The recorder is a member and dies with the fixture; left registered, its address would
        // dangle.
        registerDispatcher(nullptr);
        DialogWindowTest::TearDown();
    }

    // Gives null both when the number of open panels is not one and when the one panel is of
    // another type, so callers assert on it first. The panel belongs to its view: the pointer is
    // no longer usable once the panel's window has closed.
    UI_bounce* onlyBouncePanel(QelScoreWindow& window)
    {
        if (window.panels().openPanels().size() != 1)
            return nullptr;
        return dynamic_cast<UI_bounce*>((*window.panels().openPanels().begin())->panel());
    }

    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    Render_recorder recorder;
};

TEST_F(ExportAudioWindowTest, ExportAudioOpensThePanelOnTheDocumentAndBrowseChoosesItsFile)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Score.scrivo"), false, false));
    // Stored before the command runs, because the panel takes its format while it is being built.
    window.uiState().modes().mutableUiPreferences().setInteger(kPrefBounceFormat, kBounceMp3);
    window.documents().exportAudioCommand();
    UI_bounce* bounce = onlyBouncePanel(window);
    ASSERT_NE(bounce, nullptr);
    QelPanelView* view = *window.panels().openPanels().begin();
    EXPECT_EQ(bounce->m_folder, support.scratch);
    EXPECT_EQ(bounce->m_base_name, u"Score");
    // Built from the window's stored choices.
    EXPECT_EQ(bounce->m_format, kBounceMp3);
    ASSERT_NE(bounce->m_name_item, nullptr);
    EXPECT_EQ(bounce->m_name_item->m_text, u"Score.mp3");
    EXPECT_FALSE(bounce->m_share_after_bounce);
    // The window reaches its size through the X server, so events are pumped until it does; the
    // limit keeps a wrong size from hanging the test.
    ASSERT_TRUE(display->runUntil(
        [&] { return view->window()->size().width == 475 && view->window()->size().height == 355; }, 5000));

    // Browse (871): the save dialog with the format's filter, its answer taken.
    Recording_presenter presenter;
    presenter.chosenPath = support.scratch + u"/Chosen.mp3";
    // The panel only leaves a request here. The view carries it out in serviceRequests(), and the
    // dialog has been asked by the time that call returns.
    bounce->requestCommand(kCommandRetrievePath);
    view->serviceRequests();
    ASSERT_EQ(presenter.filters.size(), 1u);
    EXPECT_EQ(presenter.filters[0].displayName, u"mp3 File");
    EXPECT_EQ(presenter.filters[0].patterns, u"*.mp3");
    EXPECT_FALSE(bounce->m_auto_name);
    EXPECT_EQ(bounce->fullPath(), support.scratch + u"/Chosen.mp3");

    // OK: the render of that file; the fast timer sees its end.
    bounce->onOkClick(nullptr, 0, 0);
    view->serviceRequests();
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].format, 4);
    EXPECT_EQ(recorder.requests[0].items.at(0).path, support.scratch + u"/Chosen.mp3");
    // The recorder is still rendering at this tick, so the panel has to stay in its running state.
    // The finish() that follows must come between the two ticks.
    window.panels().onTimer(kWindowFastTimer);
    EXPECT_EQ(bounce->m_state, kBounceRunning);
    recorder.finish();
    window.panels().onTimer(kWindowFastTimer);
    EXPECT_EQ(bounce->m_state, kBounceDone);
    EXPECT_EQ(bounce->m_progress_line2, u"Successful!");
    EXPECT_TRUE(g_uploads.empty()) << "no upload unasked";
    // OK on the result face closes the panel's window once the event is over.
    bounce->onOkClick(nullptr, 0, 0);
    view->serviceRequests();
    EXPECT_TRUE(display->runUntil([&] { return window.panels().openPanels().empty(); }, 5000));
    // Closing a panel whose render has ended must not cancel anything.
    EXPECT_EQ(recorder.cancels, 0);
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
}

TEST_F(ExportAudioWindowTest, PublishingBouncesAnMp3BesideThePdfOrRefusesWhileARenderRuns)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Score.scrivo"), false, false));
    // One answer is enough: the path of the MP3 is derived from it, Pub.pdf giving Pub.mp3 in the
    // same folder.
    prompts.savePaths = {support.scratch + u"/Pub.pdf"};
    window.documents().exportForPublishingCommand();
    UI_bounce* bounce = onlyBouncePanel(window);
    ASSERT_NE(bounce, nullptr);
    // Already running, with no OK click and no timer tick in between, unlike the panel opened by
    // the plain export command.
    EXPECT_EQ(bounce->m_state, kBounceRunning);
    EXPECT_FALSE(bounce->m_share_after_bounce);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].format, 4);
    EXPECT_EQ(recorder.requests[0].items.at(0).path, support.scratch + u"/Pub.mp3");
    ASSERT_TRUE(window.documents().pdfJobs());
    // The PDF is written by a job that may still be at work when the command returns, so the file
    // is looked for after the wait.
    window.documents().pdfJobs()->waitAll();
    EXPECT_TRUE(fs::exists(toUtf8(support.scratch) + "/Pub.pdf"));
    // Cancel while it renders: the render is cancelled and the panel closes
    // at once, without waiting for the render to stop.
    bounce->onCancelClick(nullptr, 0, 0);
    (*window.panels().openPanels().begin())->serviceRequests();
    EXPECT_EQ(recorder.cancels, 1);
    EXPECT_TRUE(display->runUntil([&] { return window.panels().openPanels().empty(); }, 5000));
    // The cancel left the recorder rendering; this ends that render before the next step sets up a
    // busy engine of its own.
    recorder.finish();

    // A render runs: the warning, no panel left, no second request; the PDF
    // is still written.
    recorder.rendering = true;
    prompts.savePaths = {support.scratch + u"/Again.pdf"};
    window.documents().exportForPublishingCommand();
    EXPECT_TRUE(window.panels().openPanels().empty());
    // Still the one request from the first export.
    EXPECT_EQ(recorder.requests.size(), 1u);
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(prompts.warnings[0], u"Another score is bouncing, try again after the other bounce to disk is complete.");
    window.documents().pdfJobs()->waitAll();
    EXPECT_TRUE(fs::exists(toUtf8(support.scratch) + "/Again.pdf"));
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
}

TEST_F(ExportAudioWindowTest, TheFastTimerRefreshesEveryPanelWithTheWindowsAnswers)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Score.scrivo"), false, false));
    Score_model& model = window.document()->model();
    ASSERT_GT(model.partCount(), 0u);
    // Selects the first part, so the part that the views hand over can be compared with a known
    // one.
    window.uiState().selection().setPartId(std::int32_t(model.partAt(0)->partId()));
    auto first = std::make_unique<Probe_panel>();
    auto second = std::make_unique<Probe_panel>();
    // Taken before the moves below, which give the panels to their windows and leave first and
    // second empty.
    Probe_panel* a = first.get();
    Probe_panel* b = second.get();
    ASSERT_NE(window.panels().openPanel(std::move(first), false, false, true), nullptr);
    ASSERT_NE(window.panels().openPanel(std::move(second), false, false, false), nullptr);
    // Checked before the first tick: opening the panel has already built its contents.
    EXPECT_EQ(a->settings, &window.uiState().modes().mutableUiPreferences());
    window.panels().onTimer(kWindowFastTimer);
    window.panels().onTimer(kWindowFastTimer);
    // Two ticks must give two refreshes on both probes. A timer that served just one of the panels
    // would leave the other at zero.
    for (Probe_panel* probe : {a, b}) {
        EXPECT_EQ(probe->refreshes, 2);
        EXPECT_EQ(probe->editedDocument, &model);
        EXPECT_EQ(probe->editedPart, model.partAt(0));
    }
    a->requestApplyToState();
    // The open panels are listed as views, so the one that shows a is found by comparing panel
    // pointers.
    for (QelPanelView* view : window.panels().openPanels())
        if (view->panel() == a)
            view->serviceRequests();
    EXPECT_EQ(a->preferences, &window.uiState().modes().mutableUiPreferences());
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
}

}  // namespace
