// The score view without a display: its coordinates, zoom, scroll sizes and
// scrolling, the paste-up it runs, invalidation, painting, hit tests on a
// generated score and its key and wheel handling.
#include "ui-win32/qelscoreview.h"

#include "app/app_startup.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_output.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/queries/score_part_queries.h"
#include "score/storage/score_storage.h"
#include "score_obj/score_con_barline.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview_key_codes.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

// Opens generated or demo scores in a score window that is never shown and drives a view of it
// directly with sizes, scrolls, keys and pointer events. Scores go through a scratch file because
// the window opens paths, and makeView then gives the view its size, systems and zoom in that
// order. Most tests compare numbers worked out by hand for a client of 600 by 400. The later ones
// compare pixels: what the view repaints from its pending damage must equal a complete fresh
// paint. Painting also settles that damage, so checks of stale areas come before the comparison.
constexpr int kViewWidth = 616;   // 600 wide without the vertical bar
constexpr int kViewHeight = 416;  // 400 high without the horizontal bar

// The renderer of the views a test makes, restored afterwards.
class Renderer_choice {
public:
    explicit Renderer_choice(std::int32_t renderer)
    {
        // One lock covers reading the old value and writing the new one. Create the object before
        // the view, or before openGenerated, so that the view is made under the chosen renderer.
        const Locked_preferences prefs = lockedAppPreferences();
        m_saved = prefs->m_screen_renderer;
        prefs->m_screen_renderer = renderer;
    }
    ~Renderer_choice() { lockedAppPreferences()->m_screen_renderer = m_saved; }

private:
    std::int32_t m_saved;
};

class ScoreViewTest : public ::testing::Test {
protected:
    // Once for the whole suite, with the resources folder that the build passes in.
    static void SetUpTestSuite() { startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }

    void SetUp() override { resetLaunchScreenShown(true); }

    // A generated score of parts x measures written to scratch and opened
    // in the window; the view sized kViewWidth x kViewHeight at zoom 1.
    void openGenerated(std::uint32_t parts, std::uint32_t measures)
    {
        Score_document generated;
        buildLayoutBenchScore(generated, parts, measures);
        const ustring path = support.scratch + u"/generated.scrivo";
        // Supplies the error text when the write fails, so a failure names its cause.
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated))
            << toUtf8(context.errorText());
        ASSERT_TRUE(window.openDocument(path, false, false));
        makeView();
    }

    void makeView()
    {
        // A second call replaces the view and so gives a test fresh counters and a fresh last key
        // action; the document in the window stays open.
        view = std::make_unique<QelScoreView>(window);
        view->onCreate();
        // The size includes both scroll bars, so 616 by 416 leaves a client of 600 by 400.
        view->resizeClient(kViewWidth, kViewHeight);
        view->createSystems();
        view->setZoom(1.0f, false);
    }

    // Asks the window each time, so a test always works on the layout that is current.
    Score_layout& layout() { return *window.currentLayout(); }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    // Declared before the view, which refers to it, so the view is destroyed first.
    QelScoreWindow window;
    std::unique_ptr<QelScoreView> view;
};

// The first staff box (system 0) of the first frame with objects.
TBox_locator firstBoxWithObjects(Score_layout& layout)
{
    Score_system& system = layout.m_systems.front();
    // Looks at the topmost staff of the first system alone. Frames without boxes are ruled out
    // before box 0 is touched, and frames that are no measures are passed over even when they hold
    // objects.
    for (std::size_t f = 0; f < system.m_frames.size(); ++f)
        if (!system.m_frames[f].m_boxes.empty() && !system.m_frames[f].m_boxes[0].m_objects.empty() &&
            system.m_frames[f].m_is_measure)
            return TBox_locator{0, static_cast<std::int32_t>(f), 0, true};
    // The default locator is not valid, which callers test through m_is_valid.
    return TBox_locator{};
}

}  // namespace

TEST_F(ScoreViewTest, ConvertsBetweenPixelsAndScoreUnitsWithRounding)
{
    openGenerated(1, 8);
    struct Case {
        float zoom;
        float x, y;
        int px, py;
    };
    // Halves round away from zero; y grows upwards in score units.
    const Case cases[] = {
        {1.0f, 0.5f, -0.5f, 1, 1},   {1.0f, -0.5f, 0.5f, -1, -1}, {1.0f, 1.4f, -2.6f, 1, 3},
        {2.0f, 0.25f, -0.75f, 1, 2}, {2.0f, 10.2f, -3.3f, 20, 7}, {0.5f, 3.0f, -5.0f, 2, 3},
    };
    // The score value is multiplied by the zoom, y is negated, and the result is rounded: at zoom
    // 0.5, x 3.0 gives 1.5 and so 2, and y -5.0 gives 2.5 and so 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.x << ", " << c.y);
        view->setZoom(c.zoom, false);
        EXPECT_FLOAT_EQ(view->pixelsPerUnit(), c.zoom);
        const win::Point p = view->scoreToPixels(c.x, c.y);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }
    view->setZoom(2.0f, false);
    view->setScrollOffset(30, 50, false);
    // The scroll offset is in pixels and is taken off after the zoom: 100 * 2 - 30 = 170 and 200 *
    // 2 - 50 = 350.
    const win::Point client = view->scoreToClient(100.0f, -200.0f);
    EXPECT_EQ(client.x, 170);
    EXPECT_EQ(client.y, 350);
    const QelScorePoint back = view->clientToScore(170.0f, 350.0f);
    EXPECT_FLOAT_EQ(back.x, 100.0f);
    EXPECT_FLOAT_EQ(back.y, -200.0f);
    // Leaves the scroll offset out: 170 / 2 = 85 and 350 / 2 = 175, with y negative again.
    const QelScorePoint unscrolled = view->clientToScoreUnscrolled(170.0f, 350.0f);
    EXPECT_FLOAT_EQ(unscrolled.x, 85.0f);
    EXPECT_FLOAT_EQ(unscrolled.y, -175.0f);
    // A client rectangle and back: lower-left corner, width and height.
    const TRect r = view->clientRectToScore(QelPixelRect{10, 20, 110, 60});
    // Left edge (10 + 30) / 2 = 20. The y is that of the lower edge, (60 + 50) / 2 = 55 below the
    // origin and hence -55. The size is 100 / 2 by 40 / 2.
    EXPECT_FLOAT_EQ(r.x, 20.0f);
    EXPECT_FLOAT_EQ(r.y, -55.0f);
    EXPECT_FLOAT_EQ(r.width, 50.0f);
    EXPECT_FLOAT_EQ(r.height, 20.0f);
    EXPECT_EQ(view->scoreRectToPixels(r, 0), (QelPixelRect{10, 20, 110, 60}));
    // The second argument widens the pixel rectangle on all four sides, here by 2.
    EXPECT_EQ(view->scoreRectToPixels(r, 2), (QelPixelRect{8, 18, 112, 62}));
    // Fractions from the left and from the bottom, clamped.
    float fx = 0, fy = 0;
    // With a client of 600 by 400, x 150 is a quarter from the left and y 100 is 1 - 100 / 400 =
    // 0.75 from the bottom.
    view->clientFractions(150, 100, fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.25f);
    EXPECT_FLOAT_EQ(fy, 0.75f);
    view->clientFractions(-5, 900, fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.0f);
    EXPECT_FLOAT_EQ(fy, 0.0f);
    // Fraction 1 is the top because fractions count from the bottom. The corner shows the scroll
    // offset itself in score units, 30 / 2 = 15 and 50 / 2 = 25.
    const QelScorePoint topLeft = view->scoreAtFractions(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(topLeft.x, 15.0f);
    EXPECT_FLOAT_EQ(topLeft.y, -25.0f);
}

TEST_F(ScoreViewTest, ZoomTakesOnlyValuesStrictlyInsideItsRange)
{
    openGenerated(1, 8);
    struct Case {
        float asked;
        float kept;
    };
    // Both limits, 0.1 and 6, are themselves refused. A refused value leaves the zoom as it was
    // and is not clamped to the nearest limit.
    const Case cases[] = {{6.0f, 1.0f}, {0.1f, 1.0f}, {5.99f, 5.99f}, {0.11f, 0.11f}, {-1.0f, 1.0f}};
    for (const Case& c : cases) {
        // Back to 1 before each case, so a kept value of 1 means that the request was refused.
        view->setZoom(1.0f, false);
        view->setZoom(c.asked, false);
        EXPECT_FLOAT_EQ(view->zoom(), c.kept) << "asked " << c.asked;
    }
    // The nominal 0.9 lands a staff space on whole pixels.
    view->zoomBy(0.9f, false);
    // Staff space in score units, turned into pixels by the screen's resolution over 72 and then
    // by the zoom. This product has to be whole, so the zoom itself may end a little off 0.9, for
    // which the next check leaves room.
    const float pixels = layout().spaceSize() * view->screenPpi() / 72.0f * view->zoom();
    EXPECT_NEAR(pixels, std::round(pixels), 1e-3) << "staff space " << pixels << " px";
    EXPECT_NEAR(view->zoom(), 0.9f, 0.15f);
}

TEST_F(ScoreViewTest, ScrollSizesFollowTheLayoutAtTheZoom)
{
    openGenerated(1, 8);
    struct Case {
        float extent;  // layout width and height, score units
        std::int32_t total, line, page;
    };
    const Case cases[] = {
        {20.0f, 30, 20, 3},       // at least 30 pixels; the line step 20 all the same
        {2000.0f, 2000, 20, 200}, // page a tenth of the total, whatever the client
        {10.0f, 30, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent);
        // The layout's totals are overwritten directly, and applyZoom has to work out the scroll
        // sizes from them: 20 is raised to 30 with a page step of 30 / 10 = 3, while 2000 stays
        // and gives 200.
        layout().m_total_width = c.extent;
        layout().m_total_height = c.extent;
        view->applyZoom(false);
        EXPECT_EQ(view->scroll().contentWidth(), c.total);
        EXPECT_EQ(view->scroll().contentHeight(), c.total);
        EXPECT_EQ(view->scroll().lineStepX(), c.line);
        EXPECT_EQ(view->scroll().lineStepY(), c.line);
        EXPECT_EQ(view->scroll().pageStepX(), c.page);
        EXPECT_EQ(view->scroll().pageStepY(), c.page);
    }
    // Without a document: 100 x 100 from the origin.
    QelScoreWindow empty;
    QelScoreView bare(empty);
    bare.onCreate();
    bare.resizeClient(50, 50);
    // Scrolled away from the origin beforehand, so that the zero offsets checked below show a
    // reset and not merely the starting state.
    bare.setScrollOffset(20, 20, false);
    bare.applyZoom(false);
    EXPECT_EQ(bare.scroll().contentWidth(), 100);
    EXPECT_EQ(bare.scroll().offsetX(), 0);
    EXPECT_EQ(bare.scroll().offsetY(), 0);
}

TEST_F(ScoreViewTest, ScrollPointToPlacesThePointAndStopsAtTheEdges)
{
    openGenerated(2, 24);
    // Totals set by hand make the far limits plain numbers, 3000 - 600 and 3000 - 400. They take
    // effect through applyZoom.
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    // (0, 1): the point at the top-left corner.
    view->scrollPointTo(0.0f, 1.0f, 500.0f, -700.0f, false);
    // Score y grows upwards and the scroll offset downwards, so y -700 at the top edge means an
    // offset of 700.
    EXPECT_EQ(view->scroll().offsetX(), 500);
    EXPECT_EQ(view->scroll().offsetY(), 700);
    const QelScorePoint shown = view->scoreAtFractions(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(shown.x, 500.0f);
    EXPECT_FLOAT_EQ(shown.y, -700.0f);
    // The shared UI state follows the scroll too, for code that reads the visible part from there.
    EXPECT_FLOAT_EQ(window.m_ui_state->m_visible_rect.x, 500.0f);
    // The toolbar follows each scroll.
    Fake_interface_view toolbar;
    window.m_toolbar_view = &toolbar;
    view->scrollPointTo(0.0f, 1.0f, 600.0f, -700.0f, false);
    EXPECT_EQ(toolbar.services, 1);
    // The fake toolbar is a local of this test, so the window must let go of it before the test
    // ends.
    window.m_toolbar_view = nullptr;
    // (0.5, 0.5): the centre.
    view->scrollPointTo(0.5f, 0.5f, 1000.0f, -1000.0f, false);
    // The point goes to the middle of the client, so half the client, 300 by 200, comes off its
    // pixel position.
    EXPECT_EQ(view->scroll().offsetX(), 1000 - 300);
    EXPECT_EQ(view->scroll().offsetY(), 1000 - 200);
    // Left of and above the origin: the offset stays at 0.
    view->scrollPointTo(0.0f, 1.0f, -50.0f, 40.0f, false);
    EXPECT_EQ(view->scroll().offsetX(), 0);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    // Past the far end: clamped to total - client.
    view->scrollPointTo(0.0f, 1.0f, 5000.0f, -5000.0f, false);
    EXPECT_EQ(view->scroll().offsetX(), 3000 - 600);
    EXPECT_EQ(view->scroll().offsetY(), 3000 - 400);
    // Only-if-moved: nothing to do, nothing repainted.
    const std::uint32_t before = view->invalidationCount();
    // The last argument asks for a scroll only when the offset would change. The view is already
    // clamped at the far end, so the same request leaves the count of invalidations alone.
    view->scrollPointTo(0.0f, 1.0f, 5000.0f, -5000.0f, true);
    EXPECT_EQ(view->invalidationCount(), before);
}

TEST_F(ScoreViewTest, CreateSystemsKeepsTheTopLeftPointWhenTheLayoutGrows)
{
    openGenerated(2, 24);
    ASSERT_GT(layout().m_total_height, 0.0f);
    view->scrollPointTo(0.0f, 1.0f, 100.0f, -300.0f, false);
    const std::int32_t sx = view->scroll().offsetX(), sy = view->scroll().offsetY();
    // Nothing changed: no scroll.
    view->createSystems();
    EXPECT_EQ(view->scroll().offsetX(), sx);
    EXPECT_EQ(view->scroll().offsetY(), sy);
    // Larger staves: the layout grows, the top-left point stays.
    const QelScorePoint before = view->scoreAtFractions(0.0f, 1.0f);
    const float height = layout().m_total_height;
    scaleStaffSpaces(window.m_doc->model(), layout(), 1.5f);
    view->createSystems();
    // If the height had not changed, the comparison of the two points below would prove nothing.
    ASSERT_NE(layout().m_total_height, height);
    const QelScorePoint after = view->scoreAtFractions(0.0f, 1.0f);
    // Offsets are whole pixels, and at zoom 1 a pixel is one score unit, so the point may move by
    // up to that much.
    EXPECT_NEAR(after.x, before.x, 1.0f);
    EXPECT_NEAR(after.y, before.y, 1.0f);
    EXPECT_EQ(view->scroll().contentHeight(), std::lround(layout().m_total_height));
}

TEST_F(ScoreViewTest, EnsureVisibleScrollsOnlyWhenThePointLeavesTheMargin)
{
    openGenerated(2, 24);
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    const std::uint32_t before = view->invalidationCount();
    // The point lies in the middle of the 600 by 400 client, far more than its margin of 20 from
    // each edge.
    view->ensureVisible(300.0f, -200.0f, 20.0f);
    EXPECT_EQ(view->scroll().offsetX(), 0);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    EXPECT_EQ(view->invalidationCount(), before) << "inside with its margin: no repaint";
    // Right of the view: it comes to the right edge with its margin.
    view->ensureVisible(900.0f, -200.0f, 20.0f);
    EXPECT_EQ(view->scroll().offsetX(), 900 + 20 - 600);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    EXPECT_GT(view->invalidationCount(), before);
    // Above the view now: to the top edge.
    view->scrollPointTo(0.0f, 1.0f, 0.0f, -1000.0f, false);
    // The client now shows 1000 to 1400 downwards and the point is at 500, so its margin touches
    // the top edge at 500 - 10 = 490.
    view->ensureVisible(100.0f, -500.0f, 10.0f);
    EXPECT_EQ(view->scroll().offsetY(), 490);
}

TEST_F(ScoreViewTest, InvalidatesScoreRectanglesWithTheirMargin)
{
    openGenerated(1, 8);
    view->setScrollOffset(0, 0, false);
    struct Case {
        const char* name;
        TRect rect;
        win::Rect damage;  // empty: nothing
    };
    const Case cases[] = {
        {"zero size", {50.0f, -60.0f, 0.0f, 0.0f}, {48, 58, 4, 4}},
        {"plain", {10.0f, -30.0f, 20.0f, 10.0f}, {8, 18, 24, 14}},
        {"negative within the margins", {50.0f, -60.0f, -3.0f, -3.0f}, {48, 61, 1, 1}},
        {"negative beyond the margins", {50.0f, -60.0f, -5.0f, -5.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so lastInvalidated cannot come from the case before.
        makeView();
        const std::uint32_t before = view->invalidationCount();
        // The damage has 2 pixels more on each side. The plain case has its top at 20, so it
        // starts at 18 and is 10 + 4 = 14 high. A size of -3 still leaves -3 + 4 = 1 pixel, while
        // -5 leaves -1 and so nothing.
        view->invalidateScoreRect(c.rect);
        if (c.damage.empty()) {
            EXPECT_EQ(view->invalidationCount(), before);
            continue;
        }
        const win::Rect& d = view->lastInvalidated();
        EXPECT_EQ(d.x, c.damage.x);
        EXPECT_EQ(d.y, c.damage.y);
        EXPECT_EQ(d.width, c.damage.width);
        EXPECT_EQ(d.height, c.damage.height);
    }
}

TEST_F(ScoreViewTest, CursorAreaIsClippedToTheClient)
{
    openGenerated(2, 24);
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    // The insertion bar spans the system of the selection; scrolled half
    // past the top and then half past the bottom it is cut at the client's
    // edges. The last system lies deep enough for both.
    Score_system& system = layout().m_systems.back();
    UI_state& state = *window.m_ui_state;
    // An empty selection at the start of the system's first measure, so that there is an insertion
    // bar to invalidate.
    state.m_play_pos = Score_pos(static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0);
    state.m_sel_start = state.m_play_pos;
    state.m_sel_end = state.m_sel_start;
    const float middle = (system.m_bounds.top + system.m_bounds.bottom) / 2;
    // The middle must lie deeper than one client height, or the scroll that puts it at the bottom
    // edge would stop at 0 and the bar would not be cut there.
    ASSERT_GT(-middle, static_cast<float>(view->clientHeight()));
    for (const float fy : {1.0f, 0.0f}) {
        SCOPED_TRACE(fy);
        // Fraction 1 puts the system's middle at the top edge, so its upper half is out of sight;
        // fraction 0 does the same to the lower half at the bottom edge.
        view->scrollPointTo(0.0f, fy, 0.0f, middle, false);
        const std::uint32_t before = view->invalidationCount();
        view->invalidateCursor();
        // Without a new invalidation, lastInvalidated would still hold the rectangle of the
        // scroll.
        ASSERT_GT(view->invalidationCount(), before) << "the bar is in sight";
        const win::Rect& d = view->lastInvalidated();
        if (fy == 1.0f)
            EXPECT_EQ(d.y, 0) << "cut at the top";
        else
            EXPECT_EQ(d.bottom(), view->clientHeight()) << "cut at the bottom";
        EXPECT_GT(d.height, 0);
    }
}

TEST_F(ScoreViewTest, RendererChoiceDecidesTheMeasuringCanvasAndThePainting)
{
    openGenerated(1, 8);
    struct Case {
        std::int32_t renderer;
        bool flash;
        bool measures;
        // What the middle pixel shows: the score, the flash fill or what was there.
        enum { score, flash_fill, untouched } shows;
    };
    const Case cases[] = {{5, false, true, Case::score},      {1, false, true, Case::score},
                          {2, false, true, Case::score},      {3, false, false, Case::untouched},
                          {4, false, false, Case::untouched}, {3, true, false, Case::flash_fill},
                          {5, true, true, Case::score}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        SCOPED_TRACE(c.flash);
        // Set before makeView, so the view is created under this renderer. The old choice comes
        // back at the end of each pass.
        Renderer_choice choice(c.renderer);
        makeView();
        window.m_flash_updates = c.flash;
        EXPECT_EQ(view->makeMeasuringCanvas() != nullptr, c.measures);
        auto surface = platform::gfx::RasterSurface::create(100, 100);
        // A colour to recognise: if the middle pixel still has it after paintScore, nothing was
        // painted there.
        surface->canvas().clear(0xFF00FF00u);
        view->paintScore(surface->canvas(), QelPixelRect{0, 0, 100, 100});
        const std::uint32_t middle = surface->pixelAt(50, 50);
        EXPECT_EQ(middle == 0xFF00FF00u, c.shows == Case::untouched);
        // The flash fill shows where the score is not painted over it: renderer 3 leaves it
        // visible, while renderer 5 covers it although the flash is on as well.
        EXPECT_EQ(middle == 0xFFFFFF00u, c.shows == Case::flash_fill);
        // The cursor object is rebuilt with or without a canvas.
        window.m_ui_state->m_cursor_changed = true;
        // Nothing is compared here. The call has to get through for renderers 3 and 4 too, where
        // there is no measuring canvas.
        view->refreshCursorObject();
    }
}

TEST_F(ScoreViewTest, NoDocumentPaintsUniformDark)
{
    // An empty folder stands in for the application's data while the view is created, so that no
    // background image can be found there and the plain colour is left.
    const fs::path empty = fs::path(toUtf8(support.scratch)) / "no-images";
    fs::create_directories(empty);
    const ustring saved = appDataFolder();
    setAppDataFolder(utf8StringToWide(empty.string()));
    QelScoreWindow bare;
    QelScoreView dark(bare);
    dark.onCreate();
    // Put back as soon as onCreate has run, because the setting is shared by the whole process and
    // later tests rely on it.
    setAppDataFolder(saved);
    dark.resizeClient(120, 90);
    auto surface = platform::gfx::RasterSurface::create(dark.clientWidth(), dark.clientHeight());
    dark.paintScore(surface->canvas(), QelPixelRect{0, 0, dark.clientWidth(), dark.clientHeight()});
    const std::uint32_t* pixels = surface->pixels();
    std::size_t other = 0;
    // Counts over the whole surface, so one failure reports how many pixels are off instead of one
    // message for each.
    for (int i = 0; i < surface->width() * surface->height(); ++i)
        other += pixels[i] != kUnloadedBackground ? 1 : 0;
    EXPECT_EQ(other, 0u);
}

TEST_F(ScoreViewTest, PageTextEdgeCountsAsInside)
{
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    makeView();
    const Score_page* page = nullptr;
    const Score_page_text* text = nullptr;
    for (const Score_page& p : layout().m_pages)
        for (const Score_page_text& t : p.m_texts)
            if (text == nullptr && t.m_bounds.width > 0) {
                // Page and text are kept together because the text's bounds are relative to the
                // corner of its page.
                page = &p;
                text = &t;
            }
    ASSERT_NE(text, nullptr) << "the demo has a title";
    // Turns the bounds into layout coordinates, in which hitPageTexts takes its point.
    const float left = page->m_left + text->m_bounds.x;
    const float bottom = page->m_bottom + text->m_bounds.y;
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {left, bottom + text->m_bounds.height / 2, true},
        {left + text->m_bounds.width, bottom, true},
        {left - 0.01f, bottom, false},
        {left, bottom + text->m_bounds.height + 0.01f, false},
    };
    for (const Case& c : cases) {
        std::vector<Score_selection> found;
        // All edges belong to the text: the point exactly at its right and bottom edge hits, while
        // 0.01 beyond the left or the top edge misses.
        view->hitPageTexts(c.x, c.y, layout(), found);
        ASSERT_EQ(found.size(), c.hit ? 1u : 0u) << c.x << ", " << c.y;
        if (c.hit) {
            EXPECT_EQ(found[0].m_sel_type, kSelectionHeaderPacket);
            EXPECT_EQ(found[0].m_packet_objnum, text->m_objnum);
        }
    }
}

TEST_F(ScoreViewTest, OverlappingObjectsAreFoundInListOrder)
{
    openGenerated(1, 8);
    const TBox_locator locator = firstBoxWithObjects(layout());
    ASSERT_TRUE(locator.m_is_valid);
    Score_box& box = *layout().boxAtRef(locator);
    const Score_frame& frame = *layout().frameAtRef(locator);
    const Score_sys_staff& staff = *layout().staffAtRef(locator);
    // A copy of the first object over it, with an object number of its own.
    Score_object& first = *box.m_objects.front();
    std::unique_ptr<Score_object> twin(first.clone());
    // The copy needs a number of its own, as the two could not be told apart in the result
    // otherwise.
    twin->m_score_objnum = 990001;
    // Directly behind the original, which makes the expected order original first and copy second.
    box.m_objects.insert(box.m_objects.begin() + 1, std::move(twin));
    // A pixel the object paints: the middle of its bounds.
    Score_pasteup_ctx ctx = layout().m_systems.front().boxContext(nullptr, layout(), *layout().frameAtRef(locator), 0);
    TBounds bounds;
    first.getFullBounds(ctx, bounds);
    std::vector<Score_selection> found;
    bool hit = false;
    // Probe a small grid inside the bounds for a painted pixel.
    for (int i = 1; i < 8 && !hit; ++i)
        for (int j = 1; j < 8 && !hit; ++j) {
            found.clear();
            // The bounds are relative to the frame across and to the staff's centre upwards. The
            // steps from 1/8 to 7/8 keep clear of the edges.
            const float x = frame.m_x + bounds.left + (bounds.right - bounds.left) * static_cast<float>(i) / 8;
            const float y = staff.m_center + bounds.below + (bounds.above - bounds.below) * static_cast<float>(j) / 8;
            view->hitStaffObjects(x, y, locator, found);
            // The bounds of a glyph include pixels it leaves blank, so the search goes on until
            // one point hits both copies.
            hit = found.size() >= 2;
        }
    ASSERT_TRUE(hit) << "a pixel both copies paint";
    EXPECT_EQ(found[0].m_packet_objnum, static_cast<std::uint32_t>(first.m_score_objnum));
    EXPECT_EQ(found[1].m_packet_objnum, 990001u);
    EXPECT_EQ(found[0].m_sel_type, 1);
    EXPECT_NE(found[0].m_screen_objsub, 0);
}

TEST_F(ScoreViewTest, BarlineClickAddsAMarkerWidthOnlyWithLayoutHandles)
{
    openGenerated(1, 8);
    Score_system& system = layout().m_systems.front();
    Score_con_barline* barline = nullptr;
    // Without a break the last match wins, and the marker test leaves out the barline of the first
    // measure.
    for (auto& connector : system.m_connectors)
        if (auto* b = dynamic_cast<Score_con_barline*>(connector.get()); b != nullptr && b->m_marker > 1)
            barline = b;
    ASSERT_NE(barline, nullptr);
    // A point on the barline: the middle of its outline.
    Score_pasteup_ctx ctx = system.staffContext(nullptr, layout(), 0);
    Score_draw_opts outline;
    // The drawing collects outline points instead of painting, so a context without a canvas will
    // do.
    outline.m_outline_only = true;
    barline->draw(ctx, outline);
    ASSERT_FALSE(outline.m_outline.empty());
    float minX = outline.m_outline[0].x, maxX = minX, minY = outline.m_outline[0].y, maxY = minY;
    for (const TPoint& p : outline.m_outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The middle of the outline's extent, in the coordinates hitSystemConnectors takes.
    const float x = (minX + maxX) / 2, y = (minY + maxY) / 2;
    // Counts marker width packets in the metapart, where a click on a barline with handles shown
    // leaves its trace.
    const auto markerWidths = [&] {
        std::size_t n = 0;
        const Core_packet_list& meta = window.m_doc->model().metapart().packetList();
        for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next)
            n += node->m_packet.type() == PACKET_MARKER_WIDTH ? 1 : 0;
        return n;
    };
    const std::size_t widths = markerWidths();
    const std::size_t undo = window.m_doc->model().undoCount();
    const std::int32_t changes = window.m_doc->changeCount();
    // Number 0 means no object, so the hit must not report an object record for this barline and
    // what remains to be seen is the marker width.
    barline->m_score_objnum = 0;

    window.m_ui_state->m_show_drag_handles = false;
    std::vector<Score_selection> found;
    view->hitSystemConnectors(x, y, 0, found);
    EXPECT_EQ(markerWidths(), widths);
    EXPECT_EQ(window.m_doc->model().undoCount(), undo);
    for (const Score_selection& s : found)
        EXPECT_NE(s.m_sel_type, 1) << "no object number, no object record";

    window.m_ui_state->m_show_drag_handles = true;
    found.clear();
    view->hitSystemConnectors(x, y, 0, found);
    // The hit test itself edits the document here: one packet, one undo step and one change in the
    // count.
    EXPECT_EQ(markerWidths(), widths + 1);
    EXPECT_EQ(window.m_doc->model().undoCount(), undo + 1);
    EXPECT_EQ(window.m_doc->changeCount(), changes + 1) << "the click's undo step counts as a change";
    EXPECT_TRUE(window.m_doc->isModified());
    // A second click finds the packet there and adds none.
    view->hitSystemConnectors(x, y, 0, found);
    EXPECT_EQ(markerWidths(), widths + 1);
}

TEST_F(ScoreViewTest, GdiplusRendererFindsNotesOnlyGeometrically)
{
    // Before openGenerated, because the view is created in there.
    Renderer_choice choice(kRendererGdiplusFaster);
    openGenerated(1, 8);
    const TBox_locator locator = firstBoxWithObjects(layout());
    ASSERT_TRUE(locator.m_is_valid);
    const Score_frame& frame = *layout().frameAtRef(locator);
    const Score_sys_staff& staff = *layout().staffAtRef(locator);
    Score_object* note = nullptr;
    // The first note in list order; rests and other objects are passed over.
    for (auto& object : layout().boxAtRef(locator)->m_objects)
        if (note == nullptr && object->isNoteObject())
            note = object.get();
    ASSERT_NE(note, nullptr);
    Score_pasteup_ctx ctx = layout().m_systems.front().boxContext(nullptr, layout(), *layout().frameAtRef(locator), 0);
    TBounds bounds;
    note->getFullBounds(ctx, bounds);
    // The middle of the note's bounds, which the geometric test accepts whether or not a pixel is
    // painted there.
    const float x = frame.m_x + (bounds.left + bounds.right) / 2;
    const float y = staff.m_center + (bounds.above + bounds.below) / 2;
    std::vector<Score_selection> pixels;
    // hitStaffObjects goes by painted pixels and finds nothing, while objectsAt still reaches the
    // note by its bounds.
    view->hitStaffObjects(x, y, locator, pixels);
    EXPECT_TRUE(pixels.empty()) << "no pixel test with this renderer";
    std::vector<Score_selection> found;
    view->objectsAt(x, y, found);
    ASSERT_FALSE(found.empty());
    bool noteFound = false;
    for (const Score_selection& s : found)
        noteFound = noteFound || s.m_packet_objnum == static_cast<std::uint32_t>(note->m_score_objnum);
    EXPECT_TRUE(noteFound);
}

TEST(ScoreViewKeys, KeypadNavigationKeysAreDigitsWithNumLockOff)
{
    struct Case {
        const char* name;
        std::uint32_t keysym;
        std::uint32_t key;      // as the view acts on it
        std::int32_t symbol;    // of the key maps
        bool numpadFlag;        // a keypad character will follow
    };
    const Case cases[] = {
        {"keypad 4, NumLock off", 0xff96, kVkNumpad0 + 4, 30, false},
        {"left arrow of the separate block", 0xff51, kVkLeft, 9, false},
        {"keypad 4, NumLock on", 0xffb4, kVkNumpad0 + 4, 30, true},
        {"keypad 0, NumLock off", 0xff9e, kVkNumpad0, 36, false},
        {"keypad decimal, NumLock off", 0xff9f, kVkDecimal, 37, false},
        {"Delete of the separate block", 0xffff, kVkDelete, 6, false},
        {"keypad Enter", 0xff8d, kVkReturn, 5, true},
        {"F5", 0xffc2, kVkF1 + 4, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags carry what the key code alone lacks: keypad 4 without NumLock arrives as a
        // left arrow, and the flags tell it from the arrow of the separate block, so numpadKeyOf
        // can turn it back into the digit.
        const QelViewKey k = viewKeyOf(c.keysym, false);
        EXPECT_EQ(numpadKeyOf(k.key, k.flags), c.key);
        EXPECT_EQ(QelScoreView::keySymbolOf(numpadKeyOf(k.key, k.flags)), c.symbol);
        // True for the keypad keys that a character will follow, which are the digit with NumLock
        // on and Enter. Without NumLock no character comes, so there is none to drop.
        EXPECT_EQ(isNumpadKey(k.key, k.flags), c.numpadFlag);
        EXPECT_TRUE(isViewKey(numpadKeyOf(k.key, k.flags), k.flags));
    }
    EXPECT_FALSE(isViewKey(viewKeyOf('a', false).key, 0)) << "a letter becomes a character";
}

TEST_F(ScoreViewTest, KeysReachTheKeyMapsOnceAndRepeatsAreDropped)
{
    openGenerated(1, 8);
    UI_state& state = *window.m_ui_state;
    state.setUIMode(kModeSelect);
    state.m_sel_objects.clear();
    // Select mode with nothing selected, so the keys meet a plain state.
    state.m_sel_end = state.m_sel_start;
    const auto bind = [&](std::int32_t symbol, const char16_t* sequence, std::int32_t action) {
        UI_key_mapping m;
        m.m_uicmd = action;
        m.m_keyboard_sym = symbol;
        if (sequence != nullptr)
            m.m_keyboard_seq = sequence;
        m.m_keyboard_dir = 1;
        m.m_keymode_arrow = true;
        state.m_key_mappings.push_back(m);
    };
    // The standard mappings go, so that an action reported below can come from these four bindings
    // alone.
    state.m_key_mappings.clear();
    bind(30, nullptr, 60001);  // keypad 4
    bind(9, nullptr, 60002);   // left arrow
    // Symbol 1 stands for a binding by character, with the character in the sequence. The digit 4
    // is bound here as well as to the keypad key, so a keypad 4 whose character were not dropped
    // would end in 60003.
    bind(1, u"4", 60003);      // the character 4
    bind(1, u"a", 60004);

    struct Case {
        const char* name;
        std::uint32_t keysym;
        char32_t character;
        bool repeat;
        std::int32_t action;  // the last one asked for; 1 none
    };
    const Case cases[] = {
        {"keypad 4, NumLock off", 0xff96, 0, false, 60001},
        {"left arrow", 0xff51, 0, false, 60002},
        {"keypad 4, NumLock on: its character is dropped", 0xffb4, U'4', false, 60001},
        {"the digit 4 of the main block", '4', U'4', false, 60003},
        {"a letter", 'a', U'a', false, 60004},
        {"a held-down letter repeats nothing", 'a', U'a', true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view has no key action yet, which is the 1 that the held-down letter expects.
        makeView();
        const QelViewKey key = viewKeyOf(c.keysym, c.repeat);
        // Key first and character second, as a real key press delivers them. Navigation keys have
        // no character and stop after the first call.
        view->onKeyDown(key.key, key.flags);
        if (c.character != 0)
            view->onChar(c.character, key.flags);
        EXPECT_EQ(view->lastKeyAction(), c.action);
    }
}

TEST_F(ScoreViewTest, WheelScrollsAFifthANotchAndCtrlShiftOnlyUpdates)
{
    openGenerated(2, 24);
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    view->setScrollOffset(100, 1000, false);
    // Two notches towards the user: 0.4 of the height down.
    view->onMouseWheel(-240, 0, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetY(), 1000 + 160);
    EXPECT_EQ(view->scroll().offsetX(), 100);
    // One notch away: a fifth up.
    view->onMouseWheel(120, 0, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetY(), 1160 - 80);
    // Shift: across.
    view->onMouseWheel(-120, win::kShift, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetX(), 100 + 120);
    EXPECT_EQ(view->scroll().offsetY(), 1080);
    // Ctrl and Shift: neither.
    const float zoom = view->zoom();
    view->onMouseWheel(120, win::kShift | win::kControl, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetX(), 220);
    EXPECT_EQ(view->scroll().offsetY(), 1080);
    EXPECT_FLOAT_EQ(view->zoom(), zoom);
    // Although nothing moved, the message counts as handled.
    EXPECT_TRUE(view->messageHandled());
    // Ctrl: one zoom step in, the point under the pointer stays.
    const QelScorePoint under = view->clientToScore(200.0f, 150.0f);
    view->onMouseWheel(120, win::kControl, win::Point{200, 150});
    EXPECT_GT(view->zoom(), zoom);
    const QelScorePoint still = view->clientToScore(200.0f, 150.0f);
    // Offsets are whole pixels, so the point may shift by about one. The allowance of 1.5 pixels
    // is turned into score units at the new zoom.
    EXPECT_NEAR(still.x, under.x, 1.5f / view->pixelsPerUnit());
    EXPECT_NEAR(still.y, under.y, 1.5f / view->pixelsPerUnit());
}

TEST_F(ScoreViewTest, CornerBetweenTheBarsCountsAsTheHorizontalBar)
{
    openGenerated(1, 8);
    struct Case {
        int x, y;
        QelViewHit hit;
    };
    const Case cases[] = {
        {10, 10, QelViewHit::client},
        {kViewWidth - 1, kViewHeight - 1, QelViewHit::horizontalBar},
        {kViewWidth - 5, 10, QelViewHit::verticalBar},
        {10, kViewHeight - 5, QelViewHit::horizontalBar},
        {kViewWidth - kScrollBarSize - 1, 10, QelViewHit::client},
    };
    // The bars are 16 wide, so the client ends at 600 by 400. The corner lies within the reach of
    // both bars, and the horizontal one wins.
    for (const Case& c : cases)
        EXPECT_EQ(view->hitTestBars(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

namespace {

// The client as the window's paint leaves it (the kept picture) and as a
// fresh paint of the whole client draws it; the count of pixels that differ.
std::size_t keptAgainstFresh(QelScoreView& view)
{
    const int w = view.clientWidth(), h = view.clientHeight();
    auto kept = platform::gfx::RasterSurface::create(w, h);
    auto fresh = platform::gfx::RasterSurface::create(w, h);
    // Settles the pending damage and brings the kept picture up to date, so every call also sets
    // the starting point for the next step of a test.
    view.paintPending(kept->canvas());
    const std::int32_t sx = view.scroll().offsetX(), sy = view.scroll().offsetY();
    fresh->canvas().save();
    // paintScore works in pixels of the whole scrolled content, so the canvas is shifted back by
    // the offset to bring the visible part to the client's corner.
    fresh->canvas().translate(-sx, -sy);
    view.paintScore(fresh->canvas(), QelPixelRect{sx, sy, sx + w, sy + h});
    fresh->canvas().restore();
    const std::uint32_t* a = kept->pixels();
    const std::uint32_t* b = fresh->pixels();
    std::size_t differing = 0;
    for (int i = 0; i < w * h; ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

}  // namespace

TEST_F(ScoreViewTest, KeptPictureFollowsScrollsAndRepaintsAsAFreshPaint)
{
    openGenerated(3, 24);
    view->setZoom(1.5f, false);
    view->invalidateAll();
    // Fatal on purpose: the later steps build on a kept picture that is known to match.
    ASSERT_EQ(keptAgainstFresh(*view), 0u) << "the first paint";
    struct Step {
        std::int32_t dx, dy;
    };
    // Down, right, up and left by less than the client, then a jump past it.
    const Step steps[] = {{0, 37}, {23, 0}, {0, -20}, {-11, 5}, {0, 900}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "scrolled by " << step.dx << ", " << step.dy);
        const std::int32_t x = view->scroll().offsetX() + step.dx, y = view->scroll().offsetY() + step.dy;
        view->setScrollOffset(x, y, true);
        // Guards against clamping at the end of the score, which would make the scroll shorter
        // than the step and the strip sizes below wrong.
        ASSERT_EQ(view->scroll().offsetX(), x);
        ASSERT_EQ(view->scroll().offsetY(), y);
        // A scroll by the client's height or more leaves nothing to reuse, so the whole picture is
        // stale: 900 is past 400. The sideways steps are all far below the width, so dy decides.
        const bool jump = std::abs(step.dy) >= view->clientHeight();
        EXPECT_EQ(view->pictureStale(), jump);
        if (!jump) {
            // Only the uncovered strips are drawn again.
            std::int64_t staleArea = 0;
            for (const QelPixelRect& r : view->stalePictureRects())
                staleArea += std::int64_t{r.width()} * r.height();
            // An upper bound: scrolling by (-11, 5) uncovers at most 5 * 600 + 11 * 400 = 7400
            // pixels, with the corner counted twice.
            const std::int64_t strips = std::int64_t{std::abs(step.dy)} * view->clientWidth() +
                                        std::int64_t{std::abs(step.dx)} * view->clientHeight();
            EXPECT_GT(staleArea, 0);
            EXPECT_LE(staleArea, strips);
        }
        // The damage is wider than what is drawn again, because every pixel of the client moves
        // even if it comes from the kept picture.
        EXPECT_GE(view->pendingDamage().width, view->clientWidth()) << "the client is composed again";
        EXPECT_EQ(keptAgainstFresh(*view), 0u);
    }
    // A change of what the score shows stales the picture where it repaints.
    window.m_ui_state->selectAllShownStaves(layout());
    window.m_ui_state->m_sel_changed = true;
    window.m_ui_state->m_needs_redraw = true;
    window.updateFromState();
    // Stales the whole picture, in contrast to the small rectangle further down, which leaves one
    // stale part and keeps the rest.
    view->invalidateAll();
    EXPECT_TRUE(view->pictureStale());
    EXPECT_EQ(keptAgainstFresh(*view), 0u) << "the selection shown";
    view->invalidateScoreRect(view->clientRectToScore(QelPixelRect{50, 60, 120, 90}));
    EXPECT_FALSE(view->pictureStale());
    EXPECT_EQ(view->stalePictureRects().size(), 1u);
    EXPECT_EQ(keptAgainstFresh(*view), 0u) << "a small repaint";
}

TEST_F(ScoreViewTest, PagesLaidOutAfterTheFirstPaintKeepThePictureOfThePagesBefore)
{
    Score_document generated;
    // Long enough for more than one page, so that the first paint can leave pages to be laid out
    // later.
    buildGeneratedScore(generated, 2, 240);
    const ustring path = support.scratch + u"/two-pages.scrivo";
    Core_storage context;
    ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated)) << toUtf8(context.errorText());
    ASSERT_TRUE(window.openDocument(path, false, false));
    // Not through makeView, whose createSystems would lay out everything at once; the partial call
    // below is what this test is about.
    view = std::make_unique<QelScoreView>(window);
    view->onCreate();
    view->resizeClient(kViewWidth, kViewHeight);
    view->createSystemsForFirstPaint();
    // The test needs an unfinished layout here, or finishPasteup would have nothing to add.
    ASSERT_TRUE(layout().m_pasteup_unfinished);
    const std::size_t pages = layout().m_pages.size();
    view->invalidateAll();
    ASSERT_EQ(keptAgainstFresh(*view), 0u);
    view->finishPasteup();
    EXPECT_FALSE(layout().m_pasteup_unfinished);
    EXPECT_GT(layout().m_pages.size(), pages);
    // The client shows only the first page, which stays as it was: nothing
    // is drawn again.
    EXPECT_FALSE(view->pictureStale());
    EXPECT_TRUE(view->stalePictureRects().empty());
    EXPECT_EQ(keptAgainstFresh(*view), 0u);
    // Scrolled to the second page, the picture matches a fresh paint there.
    view->setScrollOffset(view->scroll().offsetX() + view->clientWidth() / 2, 0, true);
    EXPECT_EQ(keptAgainstFresh(*view), 0u);
}

namespace {

// The first part's first dynamic given a new offset, as one undo step;
// false when that part has none.
bool moveFirstDynamic(QelScoreWindow& window, float offset)
{
    Score_model& model = window.m_doc->model();
    Score_part* part = model.findPart(1);
    if (part == nullptr)
        return false;
    std::uint32_t index = 0;
    std::int32_t property = 0;
    Core_packet_node* node = part->packetList().firstNode();
    // The increment also runs after the pass that finds the dynamic, so index ends one too far:
    // for packet 4 the loop leaves 5, and the decrement below makes it 4 again.
    for (; node != part->packetList().endNode() && property == 0; node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_DYNAMIC)
            for (const std::int32_t p : {PROP_Y_OFFSET, PROP_X_OFFSET, PROP_HORIZONTAL_OFFSET})
                if (property == 0 && node->m_packet.canHaveProperty(p))
                    property = p;
    if (property == 0)
        return false;
    --index;
    // The delta is read in order: choose part 1, move to the packet at index, announce a property
    // change, then a packet that carries the new value.
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setUInt32(PROP_DELTA_EDIT_PART, 1);
    delta.pushBack(select);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, index);
    delta.pushBack(move);
    Core_packet propset(PACKET_DELTA_CONTROL);
    propset.setUInt32(PROP_DELTA_PROPSET, 1);
    delta.pushBack(propset);
    Core_packet change(PACKET_DYNAMIC);
    change.setFloat(property, offset);
    delta.pushBack(change);
    Core_packet_list inverse;
    // Applying the delta fills in the inverse, which is pushed as the undo step; without it
    // undoCommand could not take the move back.
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    window.documentChanged();
    return true;
}

std::int64_t staleArea(const QelScoreView& view)
{
    std::int64_t area = 0;
    // Adds the rectangles up one by one, so an overlap would count twice.
    for (const QelPixelRect& r : view.stalePictureRects())
        area += std::int64_t{r.width()} * r.height();
    return area;
}

}  // namespace

// The client as the window's paints leave it, each painting only what the
// view asked to repaint onto the frame before, against a fresh paint; the
// count of pixels that differ.
std::size_t frameAgainstFresh(QelScoreView& view, platform::gfx::RasterSurface& frame)
{
    const int w = view.clientWidth(), h = view.clientHeight();
    auto fresh = platform::gfx::RasterSurface::create(w, h);
    // Paints onto the caller's surface, which keeps the frame before. A place that changed but was
    // not reported as damage therefore stays old and shows up as a difference, which a new surface
    // for each call could not reveal.
    view.paintPending(frame.canvas());
    const std::int32_t sx = view.scroll().offsetX(), sy = view.scroll().offsetY();
    fresh->canvas().save();
    fresh->canvas().translate(-sx, -sy);
    view.paintScore(fresh->canvas(), QelPixelRect{sx, sy, sx + w, sy + h});
    fresh->canvas().restore();
    const std::uint32_t* a = frame.pixels();
    const std::uint32_t* b = fresh->pixels();
    std::size_t differing = 0;
    for (int i = 0; i < w * h; ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

TEST_F(ScoreViewTest, AnEditRepaintsOnlyTheSystemsItChangedAsAFreshPaint)
{
    openGenerated(3, 24);
    view->setZoom(0.6f, false);
    view->invalidateAll();
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    // With fewer systems an edit could touch all of them, and a partial repaint would not differ
    // from a full one.
    ASSERT_GE(layout().m_systems.size(), 3u);
    const std::int64_t client = std::int64_t{view->clientWidth()} * view->clientHeight();
    // The dynamic moved up and down by amounts that move the systems below
    // it on the page, and back.
    for (const float offset : {3.0f, -2.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        ASSERT_TRUE(moveFirstDynamic(window, offset)) << "the score has no dynamic";
        view->createSystems();
        // Lists the systems that the last createSystems built again. If it were empty, the move
        // would not have reached the layout.
        ASSERT_FALSE(layout().m_rebuilt_systems.empty());
        EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
        // Read before frameAgainstFresh, which settles the damage. The area must be more than
        // nothing and less than the client, which is what makes the repaint a partial one.
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleArea(*view), client);
        EXPECT_FALSE(view->pendingDamage().empty());
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }
    // Every system built afresh: what the client shows is drawn again.
    for (Score_system& system : layout().m_systems)
        system.m_is_dirty = true;
    view->createSystems();
    EXPECT_GT(layout().m_rebuilt_systems.size(), 2u);
    EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "all rebuilt";
}

// A client point on the first dynamic of the first part's first measure,
// found by what the view hits there.
std::optional<platform::window::Point> firstDynamicPoint(QelScoreWindow& window, QelScoreView& view)
{
    Score_model& model = window.m_doc->model();
    Score_layout& layout = *window.currentLayout();
    Score_part& part = model.partsVector().at(0);
    const auto partId = static_cast<std::int32_t>(part.partId());
    const std::uint32_t first = model.metapart().firstMarker();
    TBox_locator locator;
    // Staff 1 of the first part at the first marker, which is the place the search is limited to.
    if (!layout.locateMeasure(partId, 1, static_cast<std::int32_t>(first), locator))
        return std::nullopt;
    for (const auto& object : layout.boxAtRef(locator)->m_objects) {
        std::size_t index = 0;
        // Objects without a number or without a packet in this part cannot be matched to a
        // dynamic.
        if (!object || object->m_score_objnum == 0 ||
            !indexOfObjnum(part, static_cast<std::uint32_t>(object->m_score_objnum), index))
            continue;
        const Core_packet_node* node = part.packetList().firstNode();
        for (std::size_t i = 0; i < index; ++i)
            node = node->m_next;
        if (node->m_packet.type() != PACKET_DYNAMIC)
            continue;
        // A selection record filled in by hand, as a hit would give it, because objectBounds takes
        // its object in this form.
        Score_selection s;
        s.m_sel_type = 1;
        s.m_part_id = partId;
        s.m_staff_num = 1;
        s.m_from_pos = Score_pos(first, 0, 1, 0);
        s.m_lox = locator;
        s.m_screen_objnum = static_cast<std::uint32_t>(object->m_score_objnum);
        s.m_packet_objnum = s.m_screen_objnum;
        s.m_screen_objsub = 1;
        TBounds bounds;
        view.objectBounds(s, bounds);
        // The upper edge has the larger score y but the smaller pixel y, so a is the top-left
        // corner and b the bottom-right one.
        const platform::window::Point a = view.scoreToClient(bounds.left, bounds.above);
        const platform::window::Point b = view.scoreToClient(bounds.right, bounds.below);
        // Cut to the client, since a pointer press outside it could not reach the dynamic.
        for (int y = std::max(a.y, 0); y <= std::min(b.y, view.clientHeight() - 1); ++y)
            for (int x = std::max(a.x, 0); x <= std::min(b.x, view.clientWidth() - 1); ++x) {
                const QelScorePoint at = view.clientToScore(float(x), float(y));
                std::vector<Score_selection> hits;
                view.objectsAt(at.x, at.y, hits);
                // The dynamic has to be the first hit, not just one of several, so that a press
                // there takes hold of it and not of something over it.
                if (!hits.empty() && hits.front().m_packet_objnum == s.m_packet_objnum)
                    return platform::window::Point{x, y};
            }
    }
    return std::nullopt;
}

// A dynamic dragged down by the pointer: its drop repaints only the systems
// it changed, and every frame of the drag shows what a fresh paint does.
TEST_F(ScoreViewTest, ADynamicDroppedByThePointerRepaintsOnlyTheChangedSystems)
{
    openGenerated(3, 24);
    struct Frameless {
        QelScoreWindow& window;
        // Runs on every way out, a failed ASSERT included. The fixture destroys the view before
        // the window, which must not keep a pointer to it.
        ~Frameless() { window.setFramelessView(nullptr); }
    } frameless{window};
    window.setFramelessView(view.get());
    view->setZoom(0.6f, false);
    view->invalidateAll();
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    const std::optional<platform::window::Point> dynamic = firstDynamicPoint(window, *view);
    ASSERT_TRUE(dynamic.has_value()) << "no dynamic in the first measure";
    const std::size_t steps = window.m_doc->model().undoCount();
    TPointer_event event;
    platform::window::Point at = *dynamic;
    view->onPointerDown(at, event);
    // The press is followed by a pointer update, and its frame is compared too, so marks drawn for
    // the press must have been reported as damage.
    view->updatePointer(&at);
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "pressed";
    // Four steps of 3 pixels, 12 in all, each compared. A trace that the dragged dynamic left at
    // its former place would show as differing pixels.
    for (int dy = 3; dy <= 12; dy += 3) {
        at = {dynamic->x, dynamic->y + dy};
        view->updatePointer(&at);
        view->onPointerMove(at, event);
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "dragged " << dy;
    }
    // Without this check a press that never turned into a drag would go unnoticed until the count
    // of undo steps.
    ASSERT_EQ(view->pointerMode(), kPointerModeObjectDrag) << "the drag began";
    view->onPointerUp(at, event);
    // The whole drag makes a single undo step, written at the drop.
    ASSERT_EQ(window.m_doc->model().undoCount(), steps + 1) << "the drop wrote no step";
    EXPECT_FALSE(layout().m_rebuilt_systems.empty());
    EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
    EXPECT_GT(staleArea(*view), 0);
    EXPECT_LT(staleArea(*view), std::int64_t{view->clientWidth()} * view->clientHeight());
    EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "dropped";
}

// Undo and redo of a move, and a note entered by a click, each repaint only
// the systems they changed, and the frame shows what a fresh paint does.
TEST_F(ScoreViewTest, UndoRedoAndClickEntryRepaintOnlyTheChangedSystems)
{
    openGenerated(3, 24);
    // The window refreshes and repaints the view as a frame's.
    struct Frameless {
        QelScoreWindow& window;
        ~Frameless() { window.setFramelessView(nullptr); }
    } frameless{window};
    window.setFramelessView(view.get());
    view->setZoom(0.6f, false);
    view->invalidateAll();
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    const std::int64_t client = std::int64_t{view->clientWidth()} * view->clientHeight();
    // Shared by undo, redo and entry. The stale area is checked first, as the comparison at the
    // end settles it and leaves the frame ready for the next command.
    const auto expectPartial = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleArea(*view), client);
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    };
    ASSERT_TRUE(moveFirstDynamic(window, 3.0f)) << "the score has no dynamic";
    window.refreshLayoutAndView();
    // Paints the move itself, so that the stale area checked after the undo comes from the undo
    // alone.
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u);
    const std::size_t steps = window.m_doc->model().undoCount();
    window.undoCommand();
    ASSERT_EQ(window.m_doc->model().undoCount(), steps - 1);
    EXPECT_FALSE(layout().m_rebuilt_systems.empty());
    expectPartial("undo");
    window.redoCommand();
    ASSERT_EQ(window.m_doc->model().undoCount(), steps);
    EXPECT_FALSE(layout().m_rebuilt_systems.empty());
    expectPartial("redo");

    // The quarter-note tool's click on the first part's quarter rest of the
    // generated score's fourth measure.
    constexpr std::int32_t kActionQuarterNoteTool = 415;
    window.performAction(kActionQuarterNoteTool, true);
    // Choosing the tool may repaint as well; that is settled here, so it does not count towards
    // the click.
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the tool chosen";
    const Score_system& system = layout().m_systems.front();
    const Score_sys_staff* staff = system.getStaff(0);
    ASSERT_NE(staff, nullptr);
    // Starts outside the client, so the check after the loop can tell that no measure was found.
    platform::window::Point target{-1, -1};
    for (const Score_frame& f : system.m_frames)
        if (f.m_marker > 0 && f.m_marker % 4 == 0) {
            // The fourth measure by its marker, and in it the position 6/8, which is the last
            // quarter of a 4/4 measure. The staff's centre line gives the height of the click.
            target = view->scoreToClient(system.xAtPosition(Score_pos(static_cast<std::uint32_t>(f.m_marker), 6, 8)),
                                         staff->m_center);
            break;
        }
    ASSERT_GE(target.x, 0) << "no fourth measure in the first system";
    TPointer_event event;
    view->onPointerDown(target, event);
    view->updatePointer(&target);
    view->onPointerUp(target, event);
    // After the redo the count was back at steps, so the click has to account for exactly one
    // more.
    ASSERT_EQ(window.m_doc->model().undoCount(), steps + 1) << "the click entered no note";
    expectPartial("click entry");
}
