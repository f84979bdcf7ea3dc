// The score view's kept picture: scrolls, pages laid out after the first
// paint and edits repaint only what changed, each frame equal to a fresh
// paint of the whole client.
#include "tests/ui-win32/view/qelscoreview_fixture.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/queued_midi_input.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/view/qelscoreview_test_access.h"
#include "ui-win32/input/window_input.h"
#include "ui/entry/ui_midi_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// The least ink a paint of the client on a generated score shows: a system
// of staff lines fills more (a view of a few measures shows some 1,800
// pixels; a blank one none).
constexpr std::size_t kLeastInk = 1500;

// The client as the window's paints leave it, each painting only what the
// view asked to repaint onto the frame before, against a fresh paint; the
// count of pixels that differ.
std::size_t frameAgainstFresh(QelScoreView& view, platform::gfx::RasterSurface& frame)
{
    const int w = view.clientWidth(), h = view.clientHeight();
    auto fresh = platform::gfx::RasterSurface::create(w, h);
    QelScoreView_test_access::paintPending(view, frame.canvas());
    const std::int32_t sx = view.scroll().offsetX(), sy = view.scroll().offsetY();
    fresh->canvas().save();
    fresh->canvas().translate(-sx, -sy);
    view.paintScore(fresh->canvas(), QelPixelRect{sx, sy, sx + w, sy + h});
    fresh->canvas().restore();
    // Pixels compared on a blank client would hide wrong drawing.
    EXPECT_GE(inkPixels(*fresh), kLeastInk) << "the fresh paint shows no score";
    const std::uint32_t* a = frame.pixels();
    const std::uint32_t* b = fresh->pixels();
    std::size_t differing = 0;
    for (int i = 0; i < w * h; ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

// The window refreshes and repaints the view as a frame's, at zoom 0.6,
// from a whole first paint; for the test's length.
struct Frameless_view {
    Frameless_view(QelScoreWindow& owner, QelScoreView& view) : window(owner)
    {
        QelWindowFrame_test_access::setFramelessView(window.frame(), &view);
        view.setZoom(0.6f, false);
        view.invalidateAll();
    }
    ~Frameless_view() { QelWindowFrame_test_access::setFramelessView(window.frame(), nullptr); }
    Frameless_view(const Frameless_view&) = delete;
    Frameless_view& operator=(const Frameless_view&) = delete;
    QelScoreWindow& window;
};

// The client as the window's paint leaves it (the kept picture) against a
// fresh paint of the whole client.
std::size_t keptAgainstFresh(QelScoreView& view)
{
    auto kept = platform::gfx::RasterSurface::create(view.clientWidth(), view.clientHeight());
    return frameAgainstFresh(view, *kept);
}

}  // namespace

TEST_F(ScoreViewTest, KeptPictureFollowsScrollsAndRepaintsAsAFreshPaint)
{
    openGenerated(3, 24);
    view->setZoom(1.5f, false);
    view->invalidateAll();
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
        ASSERT_EQ(view->scroll().offsetX(), x);
        ASSERT_EQ(view->scroll().offsetY(), y);
        const bool jump = std::abs(step.dy) >= view->clientHeight();
        EXPECT_EQ(view->pictureStale(), jump);
        if (!jump) {
            // Only the uncovered strips are drawn again.
            std::int64_t staleArea = 0;
            for (const QelPixelRect& r : view->stalePictureRects())
                staleArea += std::int64_t{r.width()} * r.height();
            const std::int64_t strips = std::int64_t{std::abs(step.dy)} * view->clientWidth() +
                                        std::int64_t{std::abs(step.dx)} * view->clientHeight();
            EXPECT_GT(staleArea, 0);
            EXPECT_LE(staleArea, strips);
        }
        EXPECT_GE(view->pendingDamage().width, view->clientWidth()) << "the client is composed again";
        EXPECT_EQ(keptAgainstFresh(*view), 0u);
    }
    // A change of what the score shows stales the picture where it repaints.
    window.uiState().selection().selectAllShownStaves(layout());
    window.uiState().markChanged(UI_change::selection);
    window.uiState().markChanged(UI_change::redraw);
    window.updateFromState();
    view->invalidateAll();
    EXPECT_TRUE(view->pictureStale());
    EXPECT_EQ(keptAgainstFresh(*view), 0u) << "the selection shown";
    view->invalidateScoreRect(view->clientRectToScore(QelPixelRect{50, 60, 120, 90}));
    EXPECT_FALSE(view->pictureStale());
    EXPECT_EQ(view->stalePictureRects().size(), 1u);
    EXPECT_EQ(keptAgainstFresh(*view), 0u) << "a small repaint";
}

TEST_F(ScoreViewTest, OverlappingStalePartsAreDrawnOnceAsTheirBounds)
{
    openGenerated(3, 24);
    view->setZoom(1.0f, false);
    struct Case {
        const char* name;
        std::vector<QelPixelRect> parts;
        std::size_t stale;
    };
    const Case cases[] = {
        {"two overlapping", {{40, 40, 300, 200}, {50, 60, 310, 210}}, 1},
        {"one inside the other", {{40, 40, 300, 200}, {100, 100, 150, 150}}, 1},
        {"the outer after the inner", {{100, 100, 150, 150}, {40, 40, 300, 200}}, 1},
        {"a chain that joins", {{40, 40, 200, 120}, {300, 40, 460, 120}, {190, 40, 310, 120}}, 1},
        {"far apart", {{10, 10, 60, 40}, {400, 300, 450, 330}}, 2},
        // Drawing a part costs the drawing of what it meets: two small
        // ones near each other are drawn as one.
        {"two small ones near each other", {{10, 10, 30, 30}, {60, 10, 80, 30}}, 1},
        {"an L of strips", {{0, 0, 500, 20}, {0, 0, 20, 400}}, 2},
    };
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->invalidateAll();
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u);
        ASSERT_FALSE(view->pictureStale());
        for (const QelPixelRect& part : c.parts)
            view->invalidateScoreRect(view->clientRectToScore(part));
        EXPECT_FALSE(view->pictureStale());
        EXPECT_EQ(view->stalePictureRects().size(), c.stale);
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }
}

TEST_F(ScoreViewTest, PagesLaidOutAfterTheFirstPaintKeepThePictureOfThePagesBefore)
{
    Score_document generated;
    buildGeneratedScore(generated, 2, 240);
    const ustring path = support.scratch + u"/two-pages.scrivo";
    Core_storage context;
    ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated)) << toUtf8(context.errorText());
    ASSERT_TRUE(window.openDocument(path, false, false));
    view = std::make_unique<QelScoreView>(window);
    view->onCreate();
    applyTheme();
    view->resizeClient(kViewWidth, kViewHeight);
    view->createSystemsForFirstPaint();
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
    Score_model& model = window.document()->model();
    Score_part* part = model.findPart(1);
    if (part == nullptr)
        return false;
    std::uint32_t index = 0;
    std::int32_t property = 0;
    Core_packet_node* node = part->packetList().firstNode();
    for (; node != part->packetList().endNode() && property == 0; node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_DYNAMIC)
            for (const std::int32_t p : {PROP_Y_OFFSET, PROP_X_OFFSET, PROP_HORIZONTAL_OFFSET})
                if (property == 0 && node->m_packet.canHaveProperty(p))
                    property = p;
    if (property == 0)
        return false;
    --index;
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
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    window.documentChanged();
    return true;
}

std::int64_t staleArea(const QelScoreView& view)
{
    std::int64_t area = 0;
    for (const QelPixelRect& r : view.stalePictureRects())
        area += std::int64_t{r.width()} * r.height();
    return area;
}

}  // namespace

TEST_F(ScoreViewTest, AnEditRepaintsOnlyTheSystemsItChangedAsAFreshPaint)
{
    openGenerated(3, 24);
    view->setZoom(0.6f, false);
    view->invalidateAll();
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    ASSERT_GE(layout().m_systems.size(), 3u);
    const std::int64_t client = std::int64_t{view->clientWidth()} * view->clientHeight();
    // The dynamic moved up and down by amounts that move the systems below
    // it on the page, and back.
    for (const float offset : {3.0f, -2.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        ASSERT_TRUE(moveFirstDynamic(window, offset)) << "the score has no dynamic";
        view->createSystems();
        ASSERT_FALSE(layout().m_rebuilt_systems.empty());
        EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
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

// A client point on the first object of the packet type in the first
// part's first measure, found by what the view hits there.
std::optional<platform::window::Point> firstObjectPoint(QelScoreWindow& window, QelScoreView& view,
                                                        std::int32_t packetType)
{
    Score_model& model = window.document()->model();
    Score_layout& layout = *window.currentLayout();
    Score_part& part = model.partsVector().at(0);
    const auto partId = static_cast<std::int32_t>(part.partId());
    const std::uint32_t first = model.metapart().firstMarker();
    TBox_locator locator;
    if (!layout.locateMeasure(partId, 1, static_cast<std::int32_t>(first), locator))
        return std::nullopt;
    for (const auto& object : layout.boxAtRef(locator)->m_objects) {
        std::size_t index = 0;
        if (!object || object->m_score_objnum == 0 ||
            !indexOfObjnum(part, static_cast<std::uint32_t>(object->m_score_objnum), index))
            continue;
        const Core_packet_node* node = part.packetList().firstNode();
        for (std::size_t i = 0; i < index; ++i)
            node = node->m_next;
        // Notes with pitches: no rest.
        if (node->m_packet.type() != packetType ||
            (packetType == PACKET_NOTES && !node->m_packet.hasProperty(PROP_PITCHES)))
            continue;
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
        const platform::window::Point a = view.scoreToClient(bounds.left, bounds.above);
        const platform::window::Point b = view.scoreToClient(bounds.right, bounds.below);
        for (int y = std::max(a.y, 0); y <= std::min(b.y, view.clientHeight() - 1); ++y)
            for (int x = std::max(a.x, 0); x <= std::min(b.x, view.clientWidth() - 1); ++x) {
                const QelScorePoint at = view.clientToScore(float(x), float(y));
                std::vector<Score_selection> hits;
                view.objectsAt(at.x, at.y, hits);
                if (!hits.empty() && hits.front().m_packet_objnum == s.m_packet_objnum)
                    return platform::window::Point{x, y};
            }
    }
    return std::nullopt;
}

// A dynamic dragged down by the pointer: its drop repaints only the systems
// it changed, and every frame of the drag shows what a fresh paint does.
// A dynamic dragged down and a note head dragged up (a new pitch), each
// dropped: its step written, and only the systems it changed drawn again.
TEST_F(ScoreViewTest, AnObjectDroppedByThePointerRepaintsOnlyTheChangedSystems)
{
    struct Case {
        const char* name;
        bool demo;
        std::int32_t type;
        int step;
    };
    const Case cases[] = {{"a dynamic", false, PACKET_DYNAMIC, 3}, {"a note head", true, PACKET_NOTES, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.demo)
            openDemo();
        else
            openGenerated(3, 24);
        const Frameless_view frameless(window, *view);
        if (c.demo) {
            // Near enough for its system to show the ink the frames need.
            view->setZoom(1.4f, false);
            view->invalidateAll();
        }
        auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
        const std::optional<platform::window::Point> object = firstObjectPoint(window, *view, c.type);
        ASSERT_TRUE(object.has_value()) << "none in the first measure";
        const std::size_t steps = window.document()->model().undoCount();
        TPointer_event event;
        platform::window::Point at = *object;
        view->pointer().onPointerDown(at, event);
        view->updatePointer(&at);
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "pressed";
        for (int i = 1; i <= 4; ++i) {
            at = {object->x, object->y + i * c.step};
            view->updatePointer(&at);
            view->pointer().onPointerMove(at, event);
            ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "dragged " << i * c.step;
        }
        ASSERT_EQ(view->pointer().pointerMode(), kPointerModeObjectDrag) << "the drag began";
        view->pointer().onPointerUp(at, event);
        ASSERT_EQ(window.document()->model().undoCount(), steps + 1) << "the drop wrote no step";
        EXPECT_FALSE(layout().m_rebuilt_systems.empty());
        EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleArea(*view), std::int64_t{view->clientWidth()} * view->clientHeight());
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "dropped";
    }
}

// Undo and redo of a move, and a note entered by a click, each repaint only
// the systems they changed, and the frame shows what a fresh paint does.
TEST_F(ScoreViewTest, UndoRedoAndClickEntryRepaintOnlyTheChangedSystems)
{
    openGenerated(3, 24);
    const Frameless_view frameless(window, *view);
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    const std::int64_t client = std::int64_t{view->clientWidth()} * view->clientHeight();
    const auto expectPartial = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(view->pictureStale()) << "the other systems stay as they were drawn";
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleArea(*view), client);
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    };
    ASSERT_TRUE(moveFirstDynamic(window, 3.0f)) << "the score has no dynamic";
    window.refreshLayoutAndView();
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u);
    const std::size_t steps = window.document()->model().undoCount();
    window.undoCommand();
    ASSERT_EQ(window.document()->model().undoCount(), steps - 1);
    EXPECT_FALSE(layout().m_rebuilt_systems.empty());
    expectPartial("undo");
    window.redoCommand();
    ASSERT_EQ(window.document()->model().undoCount(), steps);
    EXPECT_FALSE(layout().m_rebuilt_systems.empty());
    expectPartial("redo");

    // The quarter-note tool's click on the first part's quarter rest of the
    // generated score's fourth measure.
    constexpr std::int32_t kActionQuarterNoteTool = 415;
    window.performAction(kActionQuarterNoteTool, true);
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the tool chosen";
    const Score_system& system = layout().m_systems.front();
    const Score_sys_staff* staff = system.getStaff(0);
    ASSERT_NE(staff, nullptr);
    platform::window::Point target{-1, -1};
    for (const Score_frame& f : system.m_frames)
        if (f.m_marker > 0 && f.m_marker % 4 == 0) {
            target = view->scoreToClient(system.xAtPosition(Score_pos(static_cast<std::uint32_t>(f.m_marker), 6, 8)),
                                         staff->m_center);
            break;
        }
    ASSERT_GE(target.x, 0) << "no fourth measure in the first system";
    TPointer_event event;
    view->pointer().onPointerDown(target, event);
    view->updatePointer(&target);
    view->pointer().onPointerUp(target, event);
    ASSERT_EQ(window.document()->model().undoCount(), steps + 1) << "the click entered no note";
    expectPartial("click entry");
}

namespace {

// The first note of the part selected, as a click on it selects it.
bool selectFirstNote(QelScoreWindow& window, std::uint32_t partId)
{
    Score_part* part = window.document()->model().findPart(partId);
    if (part == nullptr)
        return false;
    for (Core_packet_node* node = part->packetList().firstNode(); node != part->packetList().endNode();
         node = node->m_next) {
        std::uint32_t objnum = 0;
        if (node->m_packet.type() != PACKET_NOTES || node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk ||
            objnum == 0)
            continue;
        Score_selection note;
        note.m_sel_type = 1;
        note.m_part_id = static_cast<std::int32_t>(partId);
        note.m_staff_num = 1;
        note.m_data_staff_num = 1;
        note.m_packet_objnum = objnum;
        note.m_packet_objsub = 1;
        window.uiState().clearSelection();
        window.uiState().addSelectedObject(note);
        // A click that selects draws the view again.
        window.uiState().markChanged(UI_change::redraw);
        window.updateFromState();
        return true;
    }
    return false;
}

// The stale parts' area as a share of the client's.
double staleShare(const QelScoreView& view)
{
    return static_cast<double>(staleArea(view)) / (double{1.0} * view.clientWidth() * view.clientHeight());
}

}  // namespace

// Each kind of edit repaints less than the client, and the frame then equals
// a fresh paint of the whole client, pixel for pixel; the pointer's cursor,
// drawn over the kept picture, leaves the picture as it is.
TEST_F(ScoreViewTest, EachKindOfEditRepaintsAsAFreshPaint)
{
    openGenerated(16, 24);
    const Frameless_view frameless(window, *view);
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    ASSERT_GE(layout().m_systems.size(), 2u);
    // A system of six staves fills the client's width: one staff's change
    // is a small share of it.
    constexpr std::int32_t kActionBumpUp = 25;
    constexpr std::int32_t kActionBumpDown = 26;
    constexpr std::int32_t kActionQuarterNoteTool = 415;
    constexpr std::int32_t kActionForceSystemBreak = 147;
    struct Edit {
        const char* name;
        std::function<bool()> apply;
        // A paste-up that changes no page: less than the client is drawn
        // again (else the window repaints as it chooses).
        bool partial;
    };
    const auto drag = [&](float offset) {
        if (!moveFirstDynamic(window, offset))
            return false;
        window.refreshLayoutAndView();
        return true;
    };
    // The note the nudges move is selected, as a click selects it, before
    // them.
    const std::vector<Edit> edits = {
        // The first paste-up after the open draws the whole client again.
        {"drag", [&] { return drag(2.0f); }, false},
        {"drag again", [&] { return drag(1.0f); }, true},
        {"undo", [&] { return window.undoCommand(), true; }, true},
        {"redo", [&] { return window.redoCommand(), true; }, true},
        {"select", [&] { return selectFirstNote(window, 1); }, false},
        {"nudge up", [&] { return window.performAction(kActionBumpUp, true).changed; }, true},
        {"nudge down", [&] { return window.performAction(kActionBumpDown, true).changed; }, true},
        {"click entry",
         [&] {
             window.uiState().clearSelection();
             window.updateFromState();
             window.performAction(kActionQuarterNoteTool, true);
             if (frameAgainstFresh(*view, *frame) != 0u)
                 return false;
             const Score_system& system = layout().m_systems.front();
             const Score_sys_staff* staff = system.getStaff(0);
             if (staff == nullptr)
                 return false;
             for (const Score_frame& f : system.m_frames)
                 if (f.m_marker > 0 && f.m_marker % 4 == 0) {
                     platform::window::Point target = view->scoreToClient(
                         system.xAtPosition(Score_pos(static_cast<std::uint32_t>(f.m_marker), 6, 8)), staff->m_center);
                     TPointer_event event;
                     const std::size_t steps = window.document()->model().undoCount();
                     view->pointer().onPointerDown(target, event);
                     view->updatePointer(&target);
                     view->pointer().onPointerUp(target, event);
                     return window.document()->model().undoCount() == steps + 1;
                 }
             return false;
         },
         true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(edit.apply()) << "the edit did not apply";
        if (edit.partial) {
            EXPECT_FALSE(view->pictureStale());
            EXPECT_GT(staleArea(*view), 0);
            EXPECT_LT(staleShare(*view), 1.0);
        }
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }

    // The pointer moved over the score: its cursor is drawn over the
    // picture, which stays as it was.
    for (const platform::window::Point at : {platform::window::Point{200, 150}, platform::window::Point{260, 170}}) {
        view->updatePointer(&at);
        EXPECT_FALSE(view->pictureStale());
        EXPECT_TRUE(view->stalePictureRects().empty());
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the pointer at " << at.x << ", " << at.y;
    }

    // A forced break after the first system's second measure moves every
    // line break after it: what changed is drawn again, as a fresh paint.
    const std::int32_t lastBefore = layout().m_systems.front().m_last_marker;
    const std::int32_t second = layout().m_systems.front().m_first_marker + 1;
    ASSERT_LT(second, lastBefore);
    window.uiState().pointer().setContextFound(true);
    window.uiState().pointer().contextInfoForUpdate().m_bound_pos.m_marker = static_cast<std::uint32_t>(second);
    const std::size_t steps = window.document()->model().undoCount();
    window.performAction(kActionForceSystemBreak, true);
    ASSERT_EQ(window.document()->model().undoCount(), steps + 1) << "no break was set";
    EXPECT_NE(layout().m_systems.front().m_last_marker, lastBefore) << "the break did not move";
    EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "a moved line break";
    window.undoCommand();
    EXPECT_EQ(layout().m_systems.front().m_last_marker, lastBefore);
    EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the break undone";
}

// The note tool's note, drawn over the kept picture where the pointer is,
// leaves the picture as it is while the pointer moves; an undo, which
// clears the selection, draws again only what it changed and where the
// selection was, as a fresh paint.
TEST_F(ScoreViewTest, NoteToolHoverAndUndoRepaintOnlyWhatChanged)
{
    openGenerated(16, 24);
    const Frameless_view frameless(window, *view);
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    // The first paste-up after the open draws the whole client again.
    ASSERT_TRUE(moveFirstDynamic(window, 2.0f));
    window.refreshLayoutAndView();
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paste-up";

    constexpr std::int32_t kActionQuarterNoteTool = 415;
    window.performAction(kActionQuarterNoteTool, true);
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the note tool chosen";
    const Score_system& system = layout().m_systems.front();
    const Score_sys_staff* staff = system.getStaff(0);
    ASSERT_NE(staff, nullptr);
    const platform::window::Point onStaff =
        view->scoreToClient(system.xAtPosition(Score_pos(2, 0, 8)), staff->m_center);
    // Over the first staff, along it, off it and back: each move shows the
    // note where the pointer is and stales none of the picture.
    const platform::window::Point moves[] = {onStaff,
                                             {onStaff.x + 40, onStaff.y},
                                             {onStaff.x + 41, onStaff.y - 6},
                                             {onStaff.x + 90, onStaff.y + 120},
                                             onStaff};
    for (const platform::window::Point& at : moves) {
        SCOPED_TRACE(testing::Message() << "the note tool at " << at.x << ", " << at.y);
        view->pointer().onPointerMove(at, TPointer_event{});
        EXPECT_FALSE(view->pictureStale());
        EXPECT_TRUE(view->stalePictureRects().empty());
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }

    // An undo with nothing selected, then one with a note selected: what
    // the undo and the cleared selection change is drawn again, less than
    // the client.
    struct Undo {
        const char* name;
        std::function<bool()> before;
    };
    const Undo undos[] = {
        {"nothing selected", [&] { return window.uiState().selection().objects().empty(); }},
        {"an object selected as a click selects it",
         [&] {
             // The first object the pointer meets along the first staff.
             const Score_system& first = layout().m_systems.front();
             const Score_sys_staff* top = first.getStaff(0);
             if (top == nullptr)
                 return false;
             const auto objectAt = [&](float x, float y, Score_selection& out) {
                 std::vector<Score_selection> hits;
                 view->objectsAt(x, y, hits);
                 for (const Score_selection& hit : hits)
                     if (hit.m_sel_type == 1 && hit.m_screen_objnum != 0)
                         return out = hit, true;
                 return false;
             };
             Score_selection object;
             bool found = false;
             for (float x = first.m_bounds.left; x < first.m_bounds.right && !found; x += 0.5f)
                 for (const float dy : {0.0f, 1.0f, -1.0f, 2.0f, -2.0f})
                     found = found || objectAt(x, top->m_center + dy * top->m_line_spc, object);
             if (!found)
                 return false;
             window.uiState().clearSelection();
             window.uiState().addSelectedObject(object);
             window.uiState().markChanged(UI_change::redraw);
             window.updateFromState();
             return frameAgainstFresh(*view, *frame) == 0u && !window.uiState().selection().objects().empty();
         }},
    };
    for (const Undo& undo : undos) {
        SCOPED_TRACE(undo.name);
        ASSERT_TRUE(moveFirstDynamic(window, 1.0f));
        window.refreshLayoutAndView();
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the drag";
        ASSERT_TRUE(undo.before());
        const std::size_t steps = window.document()->model().undoCount();
        window.undoCommand();
        ASSERT_EQ(window.document()->model().undoCount() + 1, steps) << "nothing was undone";
        EXPECT_TRUE(window.uiState().selection().objects().empty());
        EXPECT_FALSE(view->pictureStale());
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleShare(*view), 1.0);
        const platform::window::Rect damage = platform::window::intersect(
            view->pendingDamage(), platform::window::Rect{0, 0, view->clientWidth(), view->clientHeight()});
        EXPECT_LT(std::int64_t{damage.width} * damage.height, std::int64_t{view->clientWidth()} * view->clientHeight())
            << "the whole client is painted again";
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }
}

// Each edit draws again only the drawn items it changed, where they were
// and are, and what it changes over them (the selection's colour, the
// insertion cursor): a small share of a client one system fills, and the
// frame equals a fresh paint, pixel for pixel.
TEST_F(ScoreViewTest, EachEditRepaintsOnlyTheDrawnItemsItChanged)
{
    openGenerated(16, 24);
    const Frameless_view frameless(window, *view);
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    // The first paste-up after the open draws the whole client again.
    ASSERT_TRUE(moveFirstDynamic(window, 2.0f));
    window.refreshLayoutAndView();
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paste-up";
    ASSERT_GE(layout().m_systems.size(), 2u);

    constexpr std::int32_t kActionBumpUp = 25;
    constexpr std::int32_t kActionQuarterNoteTool = 415;
    constexpr std::int32_t kActionForceSystemBreak = 147;
    test_support::Queued_midi_input midi;
    auto controller = std::make_unique<UI_midi_input>([&midi]() -> Ply_midi_in* { return &midi; });
    UI_midi_input& steps = *controller;
    UI_state& ui = window.uiState();
    ui.modes().setMidiInput(std::move(controller));
    const auto firstSystemRest = [&]() -> std::optional<Score_pos> {
        for (const Score_frame& f : layout().m_systems.front().m_frames)
            if (f.m_marker > 0 && f.m_marker % 4 == 0)
                return Score_pos(static_cast<std::uint32_t>(f.m_marker), 6, 8);
        return std::nullopt;
    };
    const auto undoCount = [&] { return window.document()->model().undoCount(); };
    struct Edit {
        const char* name;
        // Sets the scene, painted before the edit.
        std::function<bool()> before;
        std::function<bool()> apply;
        // The most of the client drawn again.
        double most;
    };
    const auto nothing = [] { return true; };
    const Edit edits[] = {
        {"dynamic dragged", nothing,
         [&] { return moveFirstDynamic(window, 1.0f) && (window.refreshLayoutAndView(), true); }, 0.25},
        {"undo", nothing, [&] { return window.undoCommand(), true; }, 0.25},
        {"redo", nothing, [&] { return window.redoCommand(), true; }, 0.25},
        // Its measure respaced across the system's staves.
        {"pitch nudged", [&] { return selectFirstNote(window, 1); },
         [&] {
             const std::size_t n = undoCount();
             window.performAction(kActionBumpUp, true);
             return undoCount() == n + 1;
         },
         0.9},
        {"undo clearing the selection of a clicked object",
         [&] {
             window.undoCommand();
             if (!moveFirstDynamic(window, 0.5f))
                 return false;
             window.refreshLayoutAndView();
             if (frameAgainstFresh(*view, *frame) != 0u)
                 return false;
             const std::optional<platform::window::Point> dynamic = firstObjectPoint(window, *view, PACKET_DYNAMIC);
             if (!dynamic)
                 return false;
             const QelScorePoint at =
                 view->clientToScore(static_cast<float>(dynamic->x), static_cast<float>(dynamic->y));
             std::vector<Score_selection> hits;
             view->objectsAt(at.x, at.y, hits);
             const auto object = std::find_if(hits.begin(), hits.end(), [](const Score_selection& hit) {
                 return hit.m_sel_type == 1 && hit.m_screen_objnum != 0;
             });
             if (object == hits.end())
                 return false;
             ui.clearSelection();
             ui.addSelectedObject(*object);
             ui.markChanged(UI_change::redraw);
             window.updateFromState();
             return true;
         },
         [&] {
             window.undoCommand();
             return ui.selection().objects().empty();
         },
         0.25},
        {"note entered by a click",
         [&] {
             ui.clearSelection();
             window.updateFromState();
             window.performAction(kActionQuarterNoteTool, true);
             return true;
         },
         [&] {
             const std::optional<Score_pos> rest = firstSystemRest();
             const Score_sys_staff* staff = layout().m_systems.front().getStaff(0);
             if (!rest || staff == nullptr)
                 return false;
             platform::window::Point target =
                 view->scoreToClient(layout().m_systems.front().xAtPosition(*rest), staff->m_center);
             const std::size_t n = undoCount();
             TPointer_event event;
             view->pointer().onPointerDown(target, event);
             view->updatePointer(&target);
             view->pointer().onPointerUp(target, event);
             return undoCount() == n + 1;
         },
         0.25},
        {"note the keyboard plays in step entry, the insertion cursor moving",
         [&] {
             window.undoCommand();
             const std::optional<Score_pos> rest = firstSystemRest();
             ui.entry().setDuration({1, 4});
             const auto part = static_cast<std::int32_t>(window.document()->model().partAt(0)->partId());
             const bool started = rest && steps.startStepEntry(window.document()->model(), ui, part, {1}, 1, *rest);
             window.updateFromState();
             return started;
         },
         [&] {
             const std::size_t n = undoCount();
             midi.queueNote(67, 1000, 1300);
             window.input().processMidiInput();
             return undoCount() == n + 1;
         },
         0.25},
    };
    const std::int64_t client = std::int64_t{view->clientWidth()} * view->clientHeight();
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(edit.before()) << "the scene was not set";
        ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the scene";
        ASSERT_TRUE(edit.apply()) << "the edit did not apply";
        view->settleSignatures();
        EXPECT_FALSE(view->pictureStale());
        EXPECT_GT(staleArea(*view), 0);
        EXPECT_LT(staleShare(*view), edit.most);
        const platform::window::Rect damage = platform::window::intersect(
            view->pendingDamage(), platform::window::Rect{0, 0, view->clientWidth(), view->clientHeight()});
        EXPECT_LT(std::int64_t{damage.width} * damage.height, client) << "the whole client is painted again";
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
    }
    ui.modes().resetMidiInput();

    // A forced break moves every line break after it: the frame is still a
    // fresh paint's.
    const std::int32_t lastBefore = layout().m_systems.front().m_last_marker;
    ui.pointer().setContextFound(true);
    ui.pointer().contextInfoForUpdate().m_bound_pos.m_marker =
        static_cast<std::uint32_t>(layout().m_systems.front().m_first_marker + 1);
    const std::size_t n = undoCount();
    window.performAction(kActionForceSystemBreak, true);
    ASSERT_EQ(undoCount(), n + 1) << "no break was set";
    EXPECT_NE(layout().m_systems.front().m_last_marker, lastBefore) << "the break did not move";
    EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u) << "a moved line break";
}

// An edit that moves systems puts the picture before it aside; a change back
// to that drawing (an undo, a redo) takes it again, and anything else draws
// anew: each frame equal to a fresh paint.
TEST_F(ScoreViewTest, AChangeBackToAnEarlierDrawingTakesItsPictureAgain)
{
    openGenerated(3, 24);
    const Frameless_view frameless(window, *view);
    auto frame = platform::gfx::RasterSurface::create(view->clientWidth(), view->clientHeight());
    // What the open asked of the window is done, as its first paint does;
    // then the idle step after a paint.
    window.updateFromState();
    ASSERT_EQ(frameAgainstFresh(*view, *frame), 0u) << "the first paint";
    view->signShownSystems();
    Score_model& model = window.document()->model();
    struct Step {
        const char* name;
        std::function<bool()> act;
        bool taken;
    };
    const auto moveTo = [&](float offset) {
        return [&, offset] {
            if (!moveFirstDynamic(window, offset))
                return false;
            window.refreshLayoutAndView();
            return true;
        };
    };
    const auto undo = [&] {
        const std::size_t steps = model.undoCount();
        window.undoCommand();
        return model.undoCount() + 1 == steps;
    };
    const auto redo = [&] {
        const std::size_t steps = model.undoCount();
        window.redoCommand();
        return model.undoCount() == steps + 1;
    };
    const auto zoomed = [&] {
        view->setZoom(0.7f, false);
        view->invalidateAll();
        return true;
    };
    const auto staleElsewhere = [&] {
        view->invalidateScoreRect(view->clientRectToScore(QelPixelRect{40, 40, 200, 120}));
        return true;
    };
    const Step steps[] = {
        {"moved down", moveTo(3.0f), false},
        {"its undo", undo, true},
        {"its redo", redo, true},
        {"moved up", moveTo(-2.0f), false},
        {"a part stale from elsewhere", staleElsewhere, false},
        {"undo past that stale part", undo, true},
        {"moved a little", moveTo(0.5f), false},
        {"moved down again", moveTo(3.0f), true},
        {"another zoom", zoomed, false},
        {"undo at that zoom", undo, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint32_t taken = view->earlierPicturesTaken();
        ASSERT_TRUE(step.act());
        EXPECT_EQ(frameAgainstFresh(*view, *frame), 0u);
        EXPECT_EQ(view->earlierPicturesTaken(), taken + (step.taken ? 1u : 0u));
        view->signShownSystems();
    }
}
