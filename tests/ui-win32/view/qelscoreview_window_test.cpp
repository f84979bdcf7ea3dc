// The score view in a score window under a private X server: a generated
// two-page score painted at zoom 1 and 2 against reviewed pictures, the
// wheel, the scroll bar and keys from the server's test extension, the
// resolution-change message, and the pages out of sight laid out in steps
// after the first paint, an edit between them.
#include "ui-win32/view/qelscoreview.h"

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/png_compare.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace win = platform::window;

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// another zoom: 59,147 and 86,859 of 293,120
constexpr test_support::PixelTolerance kZoomTolerance{24, 0.004};
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

class ScoreViewXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        resetLaunchScreenShown(true);
    }

    // Flute and cello, 240 measures: two pages of the full-score layout.
    ustring writeGenerated()
    {
        Score_document generated;
        buildGeneratedScore(generated, 2, 240);
        const ustring path = support.scratch + u"/two-pages.scrivo";
        Core_storage context;
        EXPECT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated))
            << toUtf8(context.errorText());
        return path;
    }

    // The same parts, 1200 measures: ten pages.
    ustring writeManyPages()
    {
        Score_document generated;
        buildGeneratedScore(generated, 2, 1200);
        const ustring path = support.scratch + u"/many-pages.scrivo";
        Core_storage context;
        EXPECT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated))
            << toUtf8(context.errorText());
        return path;
    }

    // The window open on the score, its frame kFrameWidth x kFrameHeight.
    void openShown(QelScoreWindow& window, const ustring& path)
    {
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(path, false, false));
        win::Window& frame = *window.frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        frame.resize(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(display->runUntil(
            [&] {
                return window.scoreClient()->size().height ==
                       kFrameHeight - QelWindowFrame_test_access::scoreClientTop(window.frame());
            },
            5000));
        settle();
    }

    void settle() { test_support::settle(*display); }

    // The pages of the view's layout laid out again in one run, dumped.
    static std::string laidOutInOneRun(QelScoreView& view, Score_layout& layout)
    {
        layout.m_pages.clear();
        layout.m_systems.clear();
        view.createSystems();
        EXPECT_FALSE(layout.m_pasteup_unfinished);
        return dumpLayoutPages(layout);
    }

    // The golden, waited for: on a loaded machine the paints a zoom asks for
    // may end after the idle rounds of settle.
    testing::AssertionResult comesToPicture(win::Window& window, const char* name)
    {
        const auto golden = test_support::readGolden(testDataFolder() / name);
        if (golden && !test_support::updatingGoldens())
            display->runUntil(
                [&] {
                    display->sync();
                    auto pixels = window.readPixels();
                    return pixels && test_support::withinTolerance(*pixels, *golden, kZoomTolerance);
                },
                10000);
        return matchesPicture(window, name, kZoomTolerance);
    }

    Support_folder support;
    Fake_app app;
};

}  // namespace

TEST_F(ScoreViewXTest, GeneratedScorePaintsAtZoomOneAndTwo)
{
    QelScoreWindow window;
    openShown(window, writeGenerated());
    QelScoreView& view = *window.view();
    ASSERT_GE(window.currentLayout()->m_pages.size(), 2u) << "two pages";
    const float opening_zoom = view.zoom();
    auto opened = window.scoreClient()->readPixels();
    ASSERT_TRUE(opened);
    view.setZoom(1.0f, true);
    settle();
    // Zoom 1: the grey ground with the white first page from its top-left
    // corner: the template's "~Title" and "Subtitle" near the right edge,
    // "Moderato" over the first system of flute and cello (full names, G
    // major, 4/4, slurred quarter notes, mf), the grey insertion bar at its
    // first note, the second system with the short names "Fl." and "Vc.";
    // both scroll bars with their thumbs at the start.
    EXPECT_TRUE(comesToPicture(*window.scoreClient(), "score_view_zoom1.png"));
    EXPECT_NE(opening_zoom, 1.0f);
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f);
    EXPECT_TRUE(test_support::differsFromGolden(*opened, testDataFolder() / "score_view_zoom1.png", kZoomTolerance))
        << "guards zoom 1: the view at its opening zoom must not match";
    auto zoom1 = window.scoreClient()->readPixels();
    ASSERT_TRUE(zoom1);

    view.setZoom(2.0f, true);
    const Score_rect_bounds& first = window.currentLayout()->m_systems.front().m_bounds;
    view.scrollPointTo(0.0f, 1.0f, first.left - 80.0f, first.top + 20.0f, false);
    settle();
    // Zoom 2: the first system twice as large from just above its top
    // staff: "Flute" and "Cello" left of the staves, the key and time
    // signatures, the insertion bar, the first measures' slurred quarter
    // notes with their ledger lines and the mf marks, crisp at this size.
    EXPECT_TRUE(comesToPicture(*window.scoreClient(), "score_view_zoom2.png"));
    EXPECT_FLOAT_EQ(view.zoom(), 2.0f);
    EXPECT_TRUE(test_support::differsFromGolden(*zoom1, testDataFolder() / "score_view_zoom2.png", kZoomTolerance))
        << "guards zoom 2: the view before it must not match";
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreViewXTest, WheelAndScrollBarMoveTheScore)
{
    QelScoreWindow window;
    openShown(window, writeGenerated());
    QelScoreView& view = *window.view();
    view.setZoom(1.0f, true);
    win::Window& client = *window.scoreClient();
    const int height = view.clientHeight();

    // Two notches towards the user: 0.4 of the height down.
    input->moveToWindow(client, 200, 150);
    ASSERT_TRUE(display->runUntil([&] { return window.uiState().pointer().pointerX() > 0; }, 5000));
    input->wheel(-2);
    EXPECT_TRUE(display->runUntil([&] { return view.scroll().offsetY() >= 0.4 * height - 2.0; }, 5000));
    settle();
    EXPECT_NEAR(view.scroll().offsetY(), 0.4 * height, 2.0);

    // The vertical thumb dragged down 60 pixels moves the score down.
    const UI_pixel_rect thumb = view.scroll().verticalThumbRect();
    ASSERT_FALSE(thumb.empty());
    const int before = view.scroll().offsetY();
    input->moveToWindow(client, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    input->button(win::Button::left, true);
    input->moveToWindow(client, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2 + 60);
    input->button(win::Button::left, false);
    // The release may come in a later read than the move.
    EXPECT_TRUE(
        display->runUntil([&] { return view.scroll().offsetY() > before + 60 && !view.scroll().dragging(); }, 5000))
        << "moved " << view.scroll().offsetY() - before << ", dragging " << view.scroll().dragging();

    // Ctrl and Shift with the wheel: neither zoom nor scroll, but the
    // pointer is read again where it is.
    input->moveToWindow(client, 220, 160);
    const int offset = view.scroll().offsetY();
    const float zoom = view.zoom();
    input->key(0xffe3, true);  // Control_L
    input->key(0xffe1, true);  // Shift_L
    settle();
    UI_state& state = window.uiState();
    state.pointer().setPointerY(-1.0f);
    state.pointer().setPointerX(state.pointer().pointerY());
    input->wheel(1);
    EXPECT_TRUE(display->runUntil([&] { return state.pointer().pointerX() != -1.0f; }, 5000))
        << "the pointer is updated";
    input->key(0xffe1, false);
    input->key(0xffe3, false);
    settle();
    EXPECT_EQ(view.scroll().offsetY(), offset);
    EXPECT_FLOAT_EQ(view.zoom(), zoom);
    const win::Point root = display->pointerOnRoot();
    const win::Point origin = view.hostWindow()->positionOnRoot();
    const QelScorePoint under =
        view.clientToScore(static_cast<float>(root.x - origin.x), static_cast<float>(root.y - origin.y));
    EXPECT_FLOAT_EQ(state.pointer().pointerX(), under.x);
    EXPECT_FLOAT_EQ(state.pointer().pointerY(), under.y);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreViewXTest, ResolutionChangeTakesTheWindowsScaleAndRepaints)
{
    QelScoreWindow window;
    openShown(window, writeGenerated());
    QelScoreView& view = *window.view();
    view.setZoom(1.0f, true);
    settle();
    const win::WindowId host = view.hostWindow()->id();
    const struct {
        float reported;
        float taken;
    } cases[] = {
        {1.5f, 1.5f},
        {0.0f, 1.0f},  // no scale: 1, not the one before
        {2.0f, 2.0f},
        {-1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        app.dpiScale = c.reported;
        app.scaleAsked.clear();
        const std::uint32_t repaints = view.invalidationCount();
        ASSERT_TRUE(display->messagePort()->post(host, win::Message{kMsgResolutionChanged, 0, 0}));
        ASSERT_TRUE(display->runUntil([&] { return !app.scaleAsked.empty(); }, 5000));
        EXPECT_EQ(app.scaleAsked, std::vector<Window_handle>{static_cast<Window_handle>(host)}) << "the view's window";
        EXPECT_FLOAT_EQ(view.dpiScale(), c.taken);
        EXPECT_FLOAT_EQ(view.pixelsPerUnit(), c.taken);
        EXPECT_GT(view.invalidationCount(), repaints);
        const win::Rect& area = view.lastInvalidated();
        EXPECT_EQ(area.x, 0);
        EXPECT_EQ(area.y, 0);
        EXPECT_EQ(area.width, view.scroll().clientWidth()) << "the whole view";
        EXPECT_EQ(area.height, view.scroll().clientHeight());
    }
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreViewXTest, KeypadKeysActAsDigitsWithNumLockOff)
{
    QelScoreWindow window;
    openShown(window, writeGenerated());
    QelScoreView& view = *window.view();
    UI_state& state = window.uiState();
    state.keys().clearMappings();
    for (const auto& [symbol, action] : {std::pair{30, 60001}, std::pair{9, 60002}}) {
        UI_key_mapping m;
        m.m_uicmd = action;
        m.m_keyboard_sym = symbol;
        m.m_keyboard_dir = 1;
        m.m_keymode_arrow = true;
        state.keys().addMapping(m);
    }
    win::Window& client = *window.scoreClient();
    input->moveToWindow(client, 100, 100);
    input->click(win::Button::left);  // the view takes the keys
    settle();
    ASSERT_TRUE(input->tap(0xff96));  // KP_Left: NumLock is off
    ASSERT_TRUE(display->runUntil([&] { return view.input().lastKeyAction() == 60001; }, 5000));
    ASSERT_TRUE(input->tap(0xff51));  // Left of the arrow block
    ASSERT_TRUE(display->runUntil([&] { return view.input().lastKeyAction() == 60002; }, 5000));
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

namespace {

// Records each action with the Shift state it found.
class Transport_window final : public QelScoreWindow {
public:
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        actions.push_back({action, uiState().keys().shift()});
        (void)refresh;
        Action_result done;
        done.changed = true;
        return done;
    }
    std::vector<std::pair<std::int32_t, bool>> actions;
};

}  // namespace

TEST_F(ScoreViewXTest, TransportButtonsReadTheHeldModifiersFirst)
{
    Transport_window window;
    openShown(window, writeGenerated());
    UI_state& state = window.uiState();
    state.keys().setShift(false);
    ASSERT_TRUE(input->key(0xffe1, true));  // Shift_L held, no event to the view
    ASSERT_TRUE(display->runUntil([&] { return (display->modifiersNow() & win::kShift) != 0; }, 5000));
    window.onCommand(33256);
    ASSERT_TRUE(input->key(0xffe1, false));
    ASSERT_TRUE(display->runUntil([&] { return (display->modifiersNow() & win::kShift) == 0; }, 5000));
    for (std::int32_t id = 33257; id <= 33261; ++id)
        window.onCommand(id);
    state.setUIMode(kModeStep);
    window.onCommand(33260);
    window.onCommand(33261);
    const std::vector<std::pair<std::int32_t, bool>> expected = {{23, true},  {24, false}, {23, false},  {24, false},
                                                                 {25, false}, {26, false}, {245, false}, {246, false}};
    EXPECT_EQ(window.actions, expected);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreViewXTest, PagesOutOfSightAreLaidOutAfterTheFirstPaint)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(writeGenerated(), false, false));
    Score_layout& layout = *window.currentLayout();
    // The second page lies right of the first, out of sight.
    EXPECT_TRUE(layout.m_pasteup_unfinished);
    EXPECT_EQ(layout.m_pages.size(), 1u);
    const std::string firstPage = dumpLayoutPages(layout);
    bool painted = false;
    window.view()->setOnDocumentPainted([&] { painted = true; });
    ASSERT_TRUE(display->runUntil([&] { return !layout.m_pasteup_unfinished; }, 5000));
    EXPECT_TRUE(painted) << "the rest follows the first paint";
    EXPECT_GE(layout.m_pages.size(), 2u);
    const std::string deferred = dumpLayoutPages(layout);
    // The first page's block of the dump, after the layout's line.
    const auto pageOne = [](const std::string& dump) {
        const std::size_t start = dump.find("\npage ");
        if (start == std::string::npos)
            return std::string();
        std::string block = dump.substr(start, dump.find("\npage ", start + 1) - start);
        while (!block.empty() && block.back() == '\n')
            block.pop_back();
        return block;
    };
    EXPECT_FALSE(pageOne(firstPage).empty());
    EXPECT_EQ(pageOne(deferred), pageOne(firstPage)) << "the first page stays as it was";
    // The same as the whole layout laid out in one run.
    EXPECT_EQ(laidOutInOneRun(*window.view(), layout), deferred);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

// An edit between the steps that lay out the pages out of sight (a click
// while the window lays out the rest): only what the client shows is laid
// out with it, the steps go on with the rest, and the pages come out as one
// run lays them out. Before the first step and after one.
TEST_F(ScoreViewXTest, AnEditBetweenTheStepsLeavesThePagesOutOfSightToThem)
{
    const ustring path = writeManyPages();
    for (const int steps : {0, 1}) {
        SCOPED_TRACE(testing::Message() << steps << " steps before the edit");
        QelScoreWindow window;
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(path, false, false));
        Score_layout& layout = *window.currentLayout();
        QelScoreView& view = *window.view();
        for (int i = 0; i < steps; ++i)
            view.finishPasteup();
        ASSERT_TRUE(layout.m_pasteup_unfinished);
        const std::size_t pages = layout.m_pages.size();
        Edit_action relayout;
        relayout.edit = [](Score_model&, UI_state&) { return false; };
        relayout.unchanged = [](Score_layout& shown) { shown.invalidateFromMeasure(1); };
        window.performAction(relayout);
        EXPECT_TRUE(layout.m_pasteup_unfinished) << "the edit laid out the pages out of sight";
        EXPECT_LE(layout.m_pages.size(), pages + 1);
        ASSERT_TRUE(display->runUntil([&] { return !layout.m_pasteup_unfinished; }, 20000));
        const std::string stepped = dumpLayoutPages(layout);
        const std::size_t steppedPages = layout.m_pages.size();
        EXPECT_GT(steppedPages, pages + 1);
        EXPECT_TRUE(laidOutInOneRun(view, layout) == stepped) << "the steps laid out other pages than one run";
        EXPECT_EQ(layout.m_pages.size(), steppedPages);
        EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
    }
}

// What an edit between the steps changed is painted before the next step
// runs, so that its frame is not held back by one.
TEST_F(ScoreViewXTest, AnEditBetweenTheStepsIsPaintedBeforeTheNextStep)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(writeManyPages(), false, false));
    Score_layout& layout = *window.currentLayout();
    QelScoreView& view = *window.view();
    const std::size_t opened = layout.m_pages.size();
    // A step has run and posted the next.
    ASSERT_TRUE(display->runUntil([&] { return layout.m_pages.size() > opened; }, 5000));
    ASSERT_TRUE(layout.m_pasteup_unfinished);
    Edit_action relayout;
    relayout.edit = [](Score_model&, UI_state&) { return false; };
    relayout.unchanged = [](Score_layout& shown) { shown.invalidateFromMeasure(1); };
    window.performAction(relayout);
    ASSERT_FALSE(view.pendingDamage().empty());
    const std::size_t edited = layout.m_pages.size();
    ASSERT_TRUE(display->runUntil([&] { return view.pendingDamage().empty(); }, 5000));
    EXPECT_EQ(layout.m_pages.size(), edited) << "a step ran before the edit was painted";
    EXPECT_TRUE(layout.m_pasteup_unfinished);
    ASSERT_TRUE(display->runUntil([&] { return !layout.m_pasteup_unfinished; }, 20000));
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}
