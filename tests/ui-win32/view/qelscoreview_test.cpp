// The score view without a display: its coordinates, zoom, scroll sizes and
// scrolling, the paste-up it runs, invalidation, painting, hit tests on a
// generated score and its key and wheel handling.
#include "tests/support/pixel_at.h"
#include "tests/ui-win32/view/qelscoreview_fixture.h"

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

// The first staff box (system 0) of the first frame with objects.
TBox_locator firstBoxWithObjects(Score_layout& layout)
{
    // Takes the front system unchecked, so a caller must pass a layout that has been pasted up and
    // holds at least one system.
    Score_system& system = layout.m_systems.front();
    // Just box 0 of a frame is looked at, because the locator built here names staff 0. Frames
    // that aren't measures are passed over even when their box holds objects.
    for (std::size_t f = 0; f < system.m_frames.size(); ++f)
        if (!system.m_frames[f].m_boxes.empty() && !system.m_frames[f].m_boxes[0].m_objects.empty() &&
            system.m_frames[f].m_is_measure)
            return TBox_locator{0, static_cast<std::int32_t>(f), 0, true};
    // A default locator means nothing was found. Callers assert m_is_valid before they resolve it,
    // since they dereference the box, frame and staff pointers at once.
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
    // Zoom 0.5 at (3, -5) gives 1.5 and 2.5 pixels, which must become 2 and 3; rounding halves to
    // even would turn 2.5 into 2. The case at -0.5 tells rounding away from zero from rounding
    // upwards, which would give 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.x << ", " << c.y);
        view->setZoom(c.zoom, false);
        EXPECT_FLOAT_EQ(view->pixelsPerUnit(), c.zoom);
        const win::Point p = view->scoreToPixels(c.x, c.y);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }
    view->setZoom(2.0f, false);
    // From here to the end of the test, zoom 2 and offset (30, 50) hold, and the numbers below
    // depend on both.
    view->setScrollOffset(30, 50, false);
    // Client pixels are score pixels less the scroll offset: 100 * 2 - 30 = 170 across and 200 * 2
    // - 50 = 350 down.
    const win::Point client = view->scoreToClient(100.0f, -200.0f);
    EXPECT_EQ(client.x, 170);
    EXPECT_EQ(client.y, 350);
    // The inverse adds the offset first and divides by the zoom after: (170 + 30) / 2 = 100 and
    // -(350 + 50) / 2 = -200.
    const QelScorePoint back = view->clientToScore(170.0f, 350.0f);
    EXPECT_FLOAT_EQ(back.x, 100.0f);
    EXPECT_FLOAT_EQ(back.y, -200.0f);
    // A client rectangle and back: lower-left corner, width and height.
    const TRect r = view->clientRectToScore(QelPixelRect{10, 20, 110, 60});
    // The left edge is (10 + 30) / 2 = 20. The origin is the lower-left corner, so y comes from
    // the bottom pixel edge: -(60 + 50) / 2 = -55. The height grows upwards from there, (60 - 20)
    // / 2 = 20.
    EXPECT_FLOAT_EQ(r.x, 20.0f);
    EXPECT_FLOAT_EQ(r.y, -55.0f);
    EXPECT_FLOAT_EQ(r.width, 50.0f);
    EXPECT_FLOAT_EQ(r.height, 20.0f);
    EXPECT_EQ(view->scoreRectToPixels(r, 0), (QelPixelRect{10, 20, 110, 60}));
    // The second argument is a margin in pixels, added on the four sides after the conversion and
    // so not scaled by the zoom.
    EXPECT_EQ(view->scoreRectToPixels(r, 2), (QelPixelRect{8, 18, 112, 62}));
    // Fractions from the left and from the bottom, clamped.
    float fx = 0, fy = 0;
    // With a client of 600 x 400, 150 / 600 is 0.25 from the left, and 100 pixels from the top is
    // 1 - 100 / 400 = 0.75 from the bottom.
    view->clientFractions(150, 100, fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.25f);
    EXPECT_FLOAT_EQ(fy, 0.75f);
    // A point left of the client and below it would give negative fractions on both axes; each
    // stops at 0.
    view->clientFractions(-5, 900, fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.0f);
    EXPECT_FLOAT_EQ(fy, 0.0f);
    // Fraction (0, 1) is the top-left corner, so the result is the scroll offset in score units:
    // 30 / 2 = 15 and -50 / 2 = -25.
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
    // Both ends, 0.1 and 6, are outside the range. A refused value leaves the zoom as it was
    // instead of being clamped to the nearest end, which is why 6 keeps 1 and not 5.99.
    const Case cases[] = {{6.0f, 1.0f}, {0.1f, 1.0f}, {5.99f, 5.99f}, {0.11f, 0.11f}, {-1.0f, 1.0f}};
    for (const Case& c : cases) {
        // Going back to 1 before each request makes a refusal visible: the zoom then reads 1 and
        // not what the case before left behind.
        view->setZoom(1.0f, false);
        view->setZoom(c.asked, false);
        EXPECT_FLOAT_EQ(view->zoom(), c.kept) << "asked " << c.asked;
    }
    // The nominal 0.9 lands a staff space on whole pixels.
    view->zoomBy(0.9f, false);
    // Staff space in points, turned into pixels by the screen resolution over 72 points to the
    // inch, times the zoom. The last case above was refused, so the step started from zoom 1.
    const float pixels = layout().spaceSize() * view->screenPpi() / 72.0f * view->zoom();
    EXPECT_NEAR(pixels, std::round(pixels), 1e-3) << "staff space " << pixels << " px";
    // Snapping to whole pixels moves the zoom off the nominal 0.9, so the bound is loose; it still
    // catches a step that went the wrong way or ran off.
    EXPECT_NEAR(view->zoom(), 0.9f, 0.15f);
}

TEST_F(ScoreViewTest, ScrollSizesFollowTheLayoutAtTheZoom)
{
    openGenerated(1, 8);
    struct Case {
        float extent;  // layout width and height, score units
        std::int32_t total, line, page;
    };
    // The small extent comes again after the large one, so sizes that could grow but not shrink
    // back would fail in the third case. A total of 30 gives a page of 3, and 2000 gives 200.
    const Case cases[] = {
        {20.0f, 30, 20, 3},  // at least 30 pixels; the line step 20 all the same
        {2000.0f, 2000, 20, 200},  // page a tenth of the total, whatever the client
        {10.0f, 30, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent);
        // The totals are written straight into the layout. applyZoom works from these stored
        // numbers, so a size can be tried without a score that really measures that much.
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
    // A view needs a window to refer to, so the empty window is declared first and is destroyed
    // last.
    QelScoreView bare(empty);
    bare.onCreate();
    bare.resizeClient(50, 50);
    bare.setScrollOffset(20, 20, false);
    bare.applyZoom(false);
    EXPECT_EQ(bare.scroll().contentWidth(), 100);
    // A client of 50 in a content of 100 leaves room for an offset of 20, so 0 can't come from
    // clamping: without a document the offset is put back to the origin.
    EXPECT_EQ(bare.scroll().offsetX(), 0);
    EXPECT_EQ(bare.scroll().offsetY(), 0);
}

TEST_F(ScoreViewTest, ScrollPointToPlacesThePointAndStopsAtTheEdges)
{
    openGenerated(2, 24);
    // Content far larger than the 600 x 400 client leaves room to scroll both ways, so the
    // clamping at the edges shows just where a case asks for it.
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    // (0, 1): the point at the top-left corner.
    view->scrollPointTo(0.0f, 1.0f, 500.0f, -700.0f, false);
    // At zoom 1 a unit is a pixel. The vertical offset counts downwards while score y grows
    // upwards, so y = -700 becomes an offset of 700.
    EXPECT_EQ(view->scroll().offsetX(), 500);
    EXPECT_EQ(view->scroll().offsetY(), 700);
    const QelScorePoint shown = view->scoreAtFractions(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(shown.x, 500.0f);
    EXPECT_FLOAT_EQ(shown.y, -700.0f);
    // The visible rectangle kept in the UI state has to move with the scroll, since it is a second
    // record of the same position.
    EXPECT_FLOAT_EQ(window.uiState().pointer().visibleRect().x, 500.0f);
    // The toolbar follows each scroll.
    Fake_interface_view toolbar;
    // The window holds a plain pointer to this local object, so it must be cleared again before
    // the test ends.
    window.setToolbarView(&toolbar);
    view->scrollPointTo(0.0f, 1.0f, 600.0f, -700.0f, false);
    EXPECT_EQ(toolbar.services, 1);
    window.setToolbarView(nullptr);
    // (0.5, 0.5): the centre.
    view->scrollPointTo(0.5f, 0.5f, 1000.0f, -1000.0f, false);
    // Half the client is taken off on each axis: 600 / 2 = 300 and 400 / 2 = 200.
    EXPECT_EQ(view->scroll().offsetX(), 1000 - 300);
    EXPECT_EQ(view->scroll().offsetY(), 1000 - 200);
    // Left of and above the origin: the offset stays at 0.
    view->scrollPointTo(0.0f, 1.0f, -50.0f, 40.0f, false);
    // The request works out to offsets of -50 and -40, and both are cut to 0.
    EXPECT_EQ(view->scroll().offsetX(), 0);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    // Past the far end: clamped to total - client.
    view->scrollPointTo(0.0f, 1.0f, 5000.0f, -5000.0f, false);
    // The largest offset shows the last client-sized piece of the content: 2400 across and 2600
    // down.
    EXPECT_EQ(view->scroll().offsetX(), 3000 - 600);
    EXPECT_EQ(view->scroll().offsetY(), 3000 - 400);
    // Only-if-moved: nothing to do, nothing repainted.
    const std::uint32_t before = view->invalidationCount();
    view->scrollPointTo(0.0f, 1.0f, 5000.0f, -5000.0f, true);
    EXPECT_EQ(view->invalidationCount(), before);
}

TEST_F(ScoreViewTest, CreateSystemsKeepsTheTopLeftPointWhenTheLayoutGrows)
{
    openGenerated(2, 24);
    // A paste-up must have happened already; with a height of 0 there would be nothing to scroll
    // and the offsets below would prove nothing.
    ASSERT_GT(layout().m_total_height, 0.0f);
    view->scrollPointTo(0.0f, 1.0f, 100.0f, -300.0f, false);
    // Read back instead of assumed to be 100 and 300, because the size of the generated layout
    // decides whether the request was clamped.
    const std::int32_t sx = view->scroll().offsetX(), sy = view->scroll().offsetY();
    // Nothing changed: no scroll.
    view->createSystems();
    EXPECT_EQ(view->scroll().offsetX(), sx);
    EXPECT_EQ(view->scroll().offsetY(), sy);
    // Larger staves: the layout grows, the top-left point stays.
    const QelScorePoint before = view->scoreAtFractions(0.0f, 1.0f);
    const float height = layout().m_total_height;
    // Changes the staff sizes in the model alone; the layout takes them up in the createSystems
    // call that follows.
    scaleStaffSpaces(window.document()->model(), layout(), 1.5f);
    view->createSystems();
    // Guards the checks below: had the height stayed the same, the top-left point would stay put
    // without any work by createSystems.
    ASSERT_NE(layout().m_total_height, height);
    const QelScorePoint after = view->scoreAtFractions(0.0f, 1.0f);
    // Offsets are whole pixels, so at zoom 1 the kept point may be off by up to one unit.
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
    // With its margin the point covers 280 to 320 across and 180 to 220 down, well inside a client
    // of 600 x 400 at offset 0.
    view->ensureVisible(300.0f, -200.0f, 20.0f);
    EXPECT_EQ(view->scroll().offsetX(), 0);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    EXPECT_EQ(view->invalidationCount(), before) << "inside with its margin: no repaint";
    // Right of the view: it comes to the right edge with its margin.
    view->ensureVisible(900.0f, -200.0f, 20.0f);
    // The offset becomes 320, which puts the point at client x 580, 20 pixels short of the right
    // edge. The two axes are judged separately, so the vertical offset stays at 0.
    EXPECT_EQ(view->scroll().offsetX(), 900 + 20 - 600);
    EXPECT_EQ(view->scroll().offsetY(), 0);
    EXPECT_GT(view->invalidationCount(), before);
    // Above the view now: to the top edge.
    view->scrollPointTo(0.0f, 1.0f, 0.0f, -1000.0f, false);
    view->ensureVisible(100.0f, -500.0f, 10.0f);
    // The view started at 1000, so the point at 500 lay above it. The scroll stops once the margin
    // fits: 500 - 10 = 490.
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
    // The damage is the pixel rectangle widened by 2 on each side. The plain case spans x 10 to 30
    // and y 20 to 30, giving 8, 18 and a size of 24 x 14. A width of -3 becomes -3 + 4 = 1 and is
    // still painted; -5 becomes -1, and nothing is invalidated.
    const Case cases[] = {
        {"zero size", {50.0f, -60.0f, 0.0f, 0.0f}, {48, 58, 4, 4}},
        {"plain", {10.0f, -30.0f, 20.0f, 10.0f}, {8, 18, 24, 14}},
        {"negative within the margins", {50.0f, -60.0f, -3.0f, -3.0f}, {48, 61, 1, 1}},
        {"negative beyond the margins", {50.0f, -60.0f, -5.0f, -5.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case, so that the last invalidated rectangle can't be one left
        // over from the case before.
        makeView();
        const std::uint32_t before = view->invalidationCount();
        view->invalidateScoreRect(c.rect);
        if (c.damage.empty()) {
            // The counter is compared here and not the rectangle, because a call that does nothing
            // leaves no new rectangle to look at.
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
    UI_state& state = window.uiState();
    // Start and end of the selection are set to the same position, the first marker of the last
    // system, so there is no range and the insertion bar is what gets drawn.
    state.modes().setPlayPos(Score_pos(static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0));
    state.selection().setStart(state.modes().playPos());
    state.selection().setEnd(state.selection().start());
    const float middle = (system.m_bounds.top + system.m_bounds.bottom) / 2;
    // Putting the middle of the system at the bottom edge needs an offset of -middle -
    // clientHeight. Were that negative, the scroll would stop at 0 and the bar would not be cut at
    // the bottom.
    ASSERT_GT(-middle, static_cast<float>(view->clientHeight()));
    // Fraction 1 puts the middle of the system on the top edge, so its upper half is out of sight;
    // fraction 0 puts it on the bottom edge and hides the lower half.
    for (const float fy : {1.0f, 0.0f}) {
        SCOPED_TRACE(fy);
        view->scrollPointTo(0.0f, fy, 0.0f, middle, false);
        const std::uint32_t before = view->invalidationCount();
        view->invalidateCursor();
        // Without a new invalidation, the rectangle read next would belong to the scroll above and
        // not to the cursor.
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
    // Flash updates change the outcome just where the renderer paints nothing: renderer 3 then
    // shows the fill, while with renderer 5 the score covers it.
    const Case cases[] = {{5, false, true, Case::score},      {1, false, true, Case::score},
                          {2, false, true, Case::score},      {3, false, false, Case::untouched},
                          {4, false, false, Case::untouched}, {3, true, false, Case::flash_fill},
                          {5, true, true, Case::score}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        SCOPED_TRACE(c.flash);
        // Chosen before makeView, so that the view is created under this renderer, and kept in a
        // named object that lives until the end of the iteration.
        Renderer_choice choice(c.renderer);
        makeView();
        window.setFlashUpdates(c.flash);
        EXPECT_EQ(view->makeMeasuringCanvas() != nullptr, c.measures);
        auto surface = platform::gfx::RasterSurface::create(100, 100);
        // The surface starts in a colour the test can recognise, so a pixel that was not painted
        // can be told from one that was.
        surface->canvas().clear(0xFF00FF00u);
        view->paintScore(surface->canvas(), QelPixelRect{0, 0, 100, 100});
        const std::uint32_t middle = test_support::pixelAt(*surface, 50, 50);
        // The two comparisons together sort three outcomes: for the score both must be false,
        // meaning that the pixel is neither the starting colour nor the flash fill.
        EXPECT_EQ(middle == 0xFF00FF00u, c.shows == Case::untouched);
        EXPECT_EQ(middle == 0xFFFFFF00u, c.shows == Case::flash_fill);
        // The cursor object is rebuilt with or without a canvas.
        window.uiState().markChanged(UI_change::cursor);
        view->refreshCursorObject();
    }
}

TEST_F(ScoreViewTest, NoDocumentPaintsUniformDark)
{
    const fs::path empty = fs::path(toUtf8(support.scratch)) / "no-images";
    // A folder that exists but is newly made for this test, so the view finds no background
    // picture there and has to fall back to the plain colour.
    fs::create_directories(empty);
    const ustring saved = appDataFolder();
    setAppDataFolder(utf8StringToWide(empty.string()));
    QelScoreWindow bare;
    QelScoreView dark(bare);
    dark.onCreate();
    // The folder is a program-wide setting, so it is put back as soon as onCreate has run and
    // before the first expectation. Painting below already runs with the old folder, so the
    // redirection must span onCreate.
    setAppDataFolder(saved);
    dark.resizeClient(120, 90);
    auto surface = platform::gfx::RasterSurface::create(dark.clientWidth(), dark.clientHeight());
    dark.paintScore(surface->canvas(), QelPixelRect{0, 0, dark.clientWidth(), dark.clientHeight()});
    const std::uint32_t* pixels = surface->pixels();
    // Differing pixels are counted and checked once, which gives one failure with a number instead
    // of up to one for each pixel.
    std::size_t other = 0;
    for (int i = 0; i < surface->width() * surface->height(); ++i)
        other += pixels[i] != kUnloadedBackground ? 1 : 0;
    EXPECT_EQ(other, 0u);
}

TEST_F(ScoreViewTest, PageTextEdgeCountsAsInside)
{
    // Works on a scratch copy, and makeView comes after the document is open so that the view
    // starts with its layout.
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    makeView();
    const Score_page* page = nullptr;
    const Score_page_text* text = nullptr;
    for (const Score_page& p : layout().m_pages)
        for (const Score_page_text& t : p.m_texts)
            if (text == nullptr && t.m_bounds.width > 0) {
                page = &p;
                text = &t;
            }
    // The loops above keep the first text with a width and run on without changing it. Without
    // one, the pointers below would be null.
    ASSERT_NE(text, nullptr) << "the demo has a title";
    // Text bounds are relative to the page's lower-left corner, while hitPageTexts takes score
    // coordinates, so the page's position is added.
    const float left = page->m_left + text->m_bounds.x;
    const float bottom = page->m_bottom + text->m_bounds.y;
    struct Case {
        float x, y;
        bool hit;
    };
    // The hits lie exactly on the edges: the left edge at half height, then the lower-right
    // corner. The misses are 0.01 units off, one to the left and one above the top.
    const Case cases[] = {
        {left, bottom + text->m_bounds.height / 2, true},
        {left + text->m_bounds.width, bottom, true},
        {left - 0.01f, bottom, false},
        {left, bottom + text->m_bounds.height + 0.01f, false},
    };
    for (const Case& c : cases) {
        std::vector<Score_selection> found;
        view->hitPageTexts(c.x, c.y, layout(), found);
        // Stops the test on a wrong count, because found[0] is read next and would not exist in an
        // empty list.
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
    // The references below dereference what the locator resolves to, so an invalid one has to end
    // the test here.
    ASSERT_TRUE(locator.m_is_valid);
    Score_box& box = *layout().boxAtRef(locator);
    const Score_frame& frame = *layout().frameAtRef(locator);
    const Score_sys_staff& staff = *layout().staffAtRef(locator);
    // A copy of the first object over it, with an object number of its own.
    Score_object& first = *box.m_objects.front();
    std::unique_ptr<Score_object> twin(first.clone());
    // A number of its own is what tells the copy from the original, since the two are alike in
    // everything else the test looks at.
    twin->m_score_objnum = 990001;
    box.m_objects.insert(box.m_objects.begin() + 1, std::move(twin));
    // A pixel the object paints: the middle of its bounds.
    Score_pasteup_ctx ctx = layout().m_systems.front().boxContext(nullptr, layout(), *layout().frameAtRef(locator), 0);
    TBounds bounds;
    // Bounds are relative to the frame and the staff's centre line, which is why the probe adds
    // m_x and m_center to them. The context has no canvas; measuring does without one here.
    first.getFullBounds(ctx, bounds);
    std::vector<Score_selection> found;
    bool hit = false;
    // Probe a small grid inside the bounds for a painted pixel.
    for (int i = 1; i < 8 && !hit; ++i)
        for (int j = 1; j < 8 && !hit; ++j) {
            // Emptied for each probe, so that two single hits at different points can't add up to
            // the two that count as success.
            found.clear();
            const float x = frame.m_x + bounds.left + (bounds.right - bounds.left) * static_cast<float>(i) / 8;
            const float y = staff.m_center + bounds.below + (bounds.above - bounds.below) * static_cast<float>(j) / 8;
            view->hitStaffObjects(x, y, locator, found);
            // The test is by painted pixels, so a point inside the bounds can still miss. Up to 7
            // x 7 points are tried, and the loops stop on the first success with its selections
            // still in found.
            hit = found.size() >= 2;
        }
    ASSERT_TRUE(hit) << "a pixel both copies paint";
    // The original stands before its copy in the box, and the hits must come back in that order,
    // although the copy is painted later and lies on top.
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
    for (auto& connector : system.m_connectors)
        if (auto* b = dynamic_cast<Score_con_barline*>(connector.get()); b != nullptr && b->m_marker > 1)
            barline = b;
    // The loop above keeps the last matching barline of the first system; those with a marker of 1
    // or less are passed over.
    ASSERT_NE(barline, nullptr);
    // A point on the barline: the middle of its outline.
    Score_pasteup_ctx ctx = system.staffContext(nullptr, layout(), 0);
    Score_draw_opts outline;
    // In this mode draw collects the outline points in the options, so the null canvas in the
    // context is not needed for painting.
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
    // Taken before the hit tests, one of which changes the document, so the same two numbers serve
    // for the three clicks.
    const float x = (minX + maxX) / 2, y = (minY + maxY) / 2;
    // Counts the marker width packets in the meta part by walking its list up to the end node. It
    // reads the model afresh on each call, so it sees what a click has added.
    const auto markerWidths = [&] {
        std::size_t n = 0;
        const Core_packet_list& meta = window.document()->model().metapart().packetList();
        for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next)
            n += node->m_packet.type() == PACKET_MARKER_WIDTH ? 1 : 0;
        return n;
    };
    const std::size_t widths = markerWidths();
    const std::size_t undo = window.document()->model().undoCount();
    const std::int32_t changes = window.document()->changeCount();
    // With number 0 the barline can't be reported as an object, so any record of type 1 found
    // below would have been made without a number to refer to.
    barline->m_score_objnum = 0;

    window.uiState().modes().setShowDragHandles(false);
    std::vector<Score_selection> found;
    // Although it is a hit test, this call can write to the document. With the handles off it must
    // leave the packets and the undo list as they were.
    view->hitSystemConnectors(x, y, 0, found);
    EXPECT_EQ(markerWidths(), widths);
    EXPECT_EQ(window.document()->model().undoCount(), undo);
    for (const Score_selection& s : found)
        EXPECT_NE(s.m_sel_type, 1) << "no object number, no object record";

    window.uiState().modes().setShowDragHandles(true);
    found.clear();
    view->hitSystemConnectors(x, y, 0, found);
    // The one click adds exactly one packet and one undo step, so a single undo step stands for
    // the whole change.
    EXPECT_EQ(markerWidths(), widths + 1);
    EXPECT_EQ(window.document()->model().undoCount(), undo + 1);
    EXPECT_EQ(window.document()->changeCount(), changes + 1) << "the click's undo step counts as a change";
    EXPECT_TRUE(window.document()->isModified());
    // A second click finds the packet there and adds none.
    view->hitSystemConnectors(x, y, 0, found);
    EXPECT_EQ(markerWidths(), widths + 1);
}

TEST_F(ScoreViewTest, GdiplusRendererFindsNotesOnlyGeometrically)
{
    // Set before the document is opened, so that the view and its layout are made under this
    // renderer from the start.
    Renderer_choice choice(kRendererGdiplusFaster);
    openGenerated(1, 8);
    const TBox_locator locator = firstBoxWithObjects(layout());
    ASSERT_TRUE(locator.m_is_valid);
    const Score_frame& frame = *layout().frameAtRef(locator);
    const Score_sys_staff& staff = *layout().staffAtRef(locator);
    Score_object* note = nullptr;
    for (auto& object : layout().boxAtRef(locator)->m_objects)
        if (note == nullptr && object->isNoteObject())
            note = object.get();
    // The loop above keeps the first note object of the box; the box may hold other kinds of
    // objects ahead of it.
    ASSERT_NE(note, nullptr);
    Score_pasteup_ctx ctx = layout().m_systems.front().boxContext(nullptr, layout(), *layout().frameAtRef(locator), 0);
    TBounds bounds;
    note->getFullBounds(ctx, bounds);
    const float x = frame.m_x + (bounds.left + bounds.right) / 2;
    const float y = staff.m_center + (bounds.above + bounds.below) / 2;
    std::vector<Score_selection> pixels;
    // Asked directly, the pixel test gives nothing even at the middle of the note, so whatever
    // objectsAt returns for the same point below must have come from its geometric search.
    view->hitStaffObjects(x, y, locator, pixels);
    EXPECT_TRUE(pixels.empty()) << "no pixel test with this renderer";
    std::vector<Score_selection> found;
    view->objectsAt(x, y, found);
    ASSERT_FALSE(found.empty());
    // Other objects may lie at the same point, so the note is looked for in the whole list and not
    // expected at a fixed place.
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
        std::int32_t symbol;  // of the key maps
        bool numpadFlag;  // a keypad character will follow
    };
    // Keypad 4 gives symbol 30 with NumLock on or off, while the separate left arrow gives 9, so
    // the two can be bound to different actions. The flag is true just where a character follows
    // the key press, so it differs between the two NumLock states.
    const Case cases[] = {
        {"keypad 4, NumLock off", 0xff96, 30, false},         {"left arrow of the separate block", 0xff51, 9, false},
        {"keypad 4, NumLock on", 0xffb4, 30, true},           {"keypad 0, NumLock off", 0xff9e, 36, false},
        {"keypad decimal, NumLock off", 0xff9f, 37, false},   {"Delete of the separate block", 0xffff, 6, false},
        {"keypad Enter, a key of its own", 0xff8d, 42, true}, {"F5", 0xffc2, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const View_key k = viewKeyOf(c.keysym);
        EXPECT_EQ(k.symbol, c.symbol);
        EXPECT_EQ(k.types_keypad_character, c.numpadFlag);
        EXPECT_TRUE(k.acts_on_press);
    }
    // A letter is left to the character event that follows; acting on the press as well would run
    // its binding twice.
    EXPECT_FALSE(viewKeyOf('a').acts_on_press) << "a letter becomes a character";
}

TEST(ScoreViewKeys, AKeyEventCountsItsOwnModifierAndNamesTheKeypad)
{
    struct Case {
        const char* name;
        std::uint32_t keysym;
        bool down;
        win::Modifiers before;
        win::Modifiers after;
        bool keypad;
    };
    // The modifiers passed in are those from before the event, so the key's own bit is added on a
    // press and removed on a release. Releasing Shift with Caps Lock on takes kShift away and
    // leaves kCapsLock.
    const Case cases[] = {
        {"Shift pressed", 0xffe1, true, 0, win::kShift, false},
        {"Shift released", 0xffe2, false, win::kShift | win::kCapsLock, win::kCapsLock, false},
        {"right Ctrl pressed", 0xffe4, true, win::kShift, win::kShift | win::kControl, false},
        {"Alt released, Shift still held", 0xffe9, false, win::kAlt | win::kShift, win::kShift, false},
        {"a letter leaves them", 'a', true, win::kShift, win::kShift, false},
        {"keypad 4, NumLock on", 0xffb4, true, 0, 0, true},
        {"keypad 4, NumLock off", 0xff96, true, 0, 0, true},
        {"keypad Enter", 0xff8d, false, 0, 0, true},
        {"left arrow of the separate block", 0xff51, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win::KeyEvent platform;
        platform.keysym = c.keysym;
        platform.down = c.down;
        platform.modifiers = c.before;
        platform.character = c.keysym == 'a' ? U'A' : 0;
        const Window_key_event event = windowKeyEvent(platform);
        EXPECT_EQ(event.modifiers, c.after);
        // The keypad flag tells where the key sits and is set in both NumLock states, unlike
        // types_keypad_character, which depends on whether a character follows.
        EXPECT_EQ(event.keypad, c.keypad);
        EXPECT_EQ(event.down, c.down);
        EXPECT_EQ(event.character, platform.character);
    }
}

TEST_F(ScoreViewTest, KeysReachTheKeyMapsOnceAndRepeatsAreDropped)
{
    openGenerated(1, 8);
    UI_state& state = window.uiState();
    // A known starting state: select mode, no selected objects and an empty range, so the keys
    // below meet the same conditions in each case.
    state.setUIMode(kModeSelect);
    state.selection().clearObjects();
    state.selection().setEnd(state.selection().start());
    // A null sequence binds the key symbol itself, as for the keypad and the arrow. Characters are
    // bound by symbol 1 together with their text.
    const auto bind = [&](std::int32_t symbol, const char16_t* sequence, std::int32_t action) {
        UI_key_mapping m;
        m.m_uicmd = action;
        m.m_keyboard_sym = symbol;
        if (sequence != nullptr)
            m.m_keyboard_seq = sequence;
        m.m_keyboard_dir = 1;
        m.m_keymode_arrow = true;
        state.keys().addMapping(m);
    };
    // The mappings already there are removed first, so an action can come just from the four
    // bindings made here, and its number tells which one answered.
    state.keys().clearMappings();
    bind(30, nullptr, 60001);  // keypad 4
    bind(9, nullptr, 60002);  // left arrow
    bind(1, u"4", 60003);  // the character 4
    bind(1, u"a", 60004);

    struct Case {
        const char* name;
        std::uint32_t keysym;
        char32_t character;
        bool repeat;
        std::int32_t action;  // the last one asked for; 1 none
    };
    // Keypad 4 with NumLock on sends both a key and the character 4, which have a binding each.
    // Result 60001 shows that the character did not run 60003 after it; the digit of the main
    // block has no action on the press and does reach 60003.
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
        // A new view starts with no last action and no keypad character waiting to be dropped.
        // Otherwise the repeated letter could still show 60004 from the case before.
        makeView();
        Window_key_event key;
        key.keysym = c.keysym;
        key.repeat = c.repeat;
        // The press comes before its character, as from the platform. The view relies on this
        // order to know that the character belongs to a keypad key it has already handled.
        view->input().onKeyDown(key);
        if (c.character != 0)
            view->input().onChar(c.character, c.repeat);
        EXPECT_EQ(view->input().lastKeyAction(), c.action);
    }
}

TEST_F(ScoreViewTest, WheelScrollsAFifthANotchAndCtrlShiftOnlyUpdates)
{
    openGenerated(2, 24);
    layout().m_total_width = 3000.0f;
    layout().m_total_height = 3000.0f;
    view->applyZoom(false);
    // Starts away from the edges, so that none of the wheel steps below is cut short by clamping.
    view->setScrollOffset(100, 1000, false);
    // Two notches towards the user: 0.4 of the height down.
    view->input().onMouseWheel(-240, 0, win::Point{100, 100});
    // A notch is 120 and moves a fifth of the client: 2 * 400 / 5 = 160 pixels.
    EXPECT_EQ(view->scroll().offsetY(), 1000 + 160);
    EXPECT_EQ(view->scroll().offsetX(), 100);
    // One notch away: a fifth up.
    view->input().onMouseWheel(120, 0, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetY(), 1160 - 80);
    // Shift: across.
    view->input().onMouseWheel(-120, win::kShift, win::Point{100, 100});
    // Across, the step is a fifth of the width, 600 / 5 = 120, and the vertical offset keeps its
    // 1080.
    EXPECT_EQ(view->scroll().offsetX(), 100 + 120);
    EXPECT_EQ(view->scroll().offsetY(), 1080);
    // Ctrl and Shift: neither.
    const float zoom = view->zoom();
    view->input().onMouseWheel(120, win::kShift | win::kControl, win::Point{100, 100});
    EXPECT_EQ(view->scroll().offsetX(), 220);
    EXPECT_EQ(view->scroll().offsetY(), 1080);
    EXPECT_FLOAT_EQ(view->zoom(), zoom);
    // The event still counts as handled, although it neither scrolled nor zoomed.
    EXPECT_TRUE(view->messageHandled());
    // Ctrl: one zoom step in, the point under the pointer stays.
    const QelScorePoint under = view->clientToScore(200.0f, 150.0f);
    view->input().onMouseWheel(120, win::kControl, win::Point{200, 150});
    EXPECT_GT(view->zoom(), zoom);
    const QelScorePoint still = view->clientToScore(200.0f, 150.0f);
    // The offset is rounded to whole pixels after the zoom, so the point may drift slightly. The
    // allowance is 1.5 pixels, converted to score units at the new zoom.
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
    // The second case lies in both the right and the bottom strip, and the horizontal bar wins.
    // The last one is the rightmost column still belonging to the client, one pixel before the
    // vertical bar begins.
    const Case cases[] = {
        {10, 10, QelViewHit::client},
        {kViewWidth - 1, kViewHeight - 1, QelViewHit::horizontalBar},
        {kViewWidth - 5, 10, QelViewHit::verticalBar},
        {10, kViewHeight - 5, QelViewHit::horizontalBar},
        {kViewWidth - kScrollBarSize - 1, 10, QelViewHit::client},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->hitTestBars(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

namespace {

// Panels that hear only where the margin shadow goes.
class Margin_panels final : public QelViewPanels {
public:
    // Claims no point for the panels; the other overrides are empty because the interface requires
    // them and the test has no use for them.
    bool hitTest(float, float) override { return false; }
    void pointerDown(float, float, std::uint16_t) override {}
    void pointerUp(float, float) override {}
    void pointerMove(float, float) override {}
    void pointerLeft() override {}
    void popUpPaletteAt(bool, float, float) override {}
    void selectionChanged(UI_state&) override {}
    void setModifierKeys(bool, bool, bool) override {}
    // Keeps each position in order of arrival, so the test can check the calls in between and not
    // just the final place.
    void placeMarginShadow(float x) override { shadows.push_back(x); }
    std::vector<float> shadows;
};

}  // namespace

TEST_F(ScoreViewTest, PageViewParksTheMarginShadowWheneverTheVisibleAreaMoves)
{
    openGenerated(1, 8);
    Margin_panels panels;
    view->setPanels(&panels);
    view->updateVisibleRect();
    // Moves the view between the two updates, so that the shadow is reported for a scrolled
    // position too and not just for the origin.
    view->setScrollOffset(30, 50, false);
    view->updateVisibleRect();
    // The view holds a pointer to the local panels object, so it is detached before the assertion,
    // which may leave the test early.
    view->setPanels(nullptr);
    // The loop below would pass on an empty list without checking anything, so at least one call
    // is required first.
    ASSERT_FALSE(panels.shadows.empty());
    for (const float x : panels.shadows)
        EXPECT_EQ(x, 0.0f) << "no margin beside a page";
}
