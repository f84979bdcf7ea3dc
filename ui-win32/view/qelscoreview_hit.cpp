// What lies under a point of the score view: the editing state's pointer
// information, the objects and connectors found by their drawn pixels, page
// texts and the layout's own tests; bounds and text measures; moving the
// system pointer.
#include "ui-win32/view/qelscoreview.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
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
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/values/score_dur.h"
#include "score_obj/score_con_barline.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>

namespace win = platform::window;

namespace {

// Finds what lies under a point by drawing each candidate in pick colours onto a small raster
// surface and reading back the id at that point. objectsAt runs the searches in order, staff
// objects, system connectors, page texts and the layout's own test, and goes on to the next only
// while nothing new was found. A hit on a connector can also write to the document: a beam without
// an object number, or a barline while drag handles show, may get a packet with its own undo step.
// The bounds and text measures draw to a measuring canvas instead, and the pointer methods convert
// between window and score coordinates.
constexpr std::uint8_t kHitGrey = 180;
constexpr std::int32_t kSelectionObject = 1;
constexpr std::int32_t kSelectionHitpoint = 2;
constexpr std::int32_t kSelectionSystemConnector = 4;
constexpr std::uint16_t kPageTextObjsub = 1;
constexpr std::int32_t kPageTextObjType = 1;
// The pointer's margin when it is moved into sight, in pixels.
constexpr float kPointerMargin = 15.0f;

// Score y grows upwards and device y downwards, so top and bottom are negated. Rounding goes
// outwards to keep partly covered edge pixels: left 1.2, bottom -3, right 4.5, top 2 at scale 2
// gives 2, -4, 9, 6.
Canvas_device_rect deviceRectOf(float left, float bottom, float right, float top, float scale)
{
    return Canvas_device_rect{
        static_cast<std::int32_t>(std::floor(left * scale)), static_cast<std::int32_t>(std::floor(-top * scale)),
        static_cast<std::int32_t>(std::ceil(right * scale)), static_cast<std::int32_t>(std::ceil(-bottom * scale))};
}

// A raster surface for one pixel test: screen look, pick colours, no
// antialiasing, the hit grey behind.
std::unique_ptr<Canvas_skia_win> pickSurface(Canvas_resources& resources, const Canvas_device_rect& rect, float scale)
{
    auto surface = std::make_unique<Canvas_skia_win>(&resources, nullptr, rect, scale);
    surface->setScreenMode(true);
    surface->setPickMode(true);
    surface->setAntialias(false);
    surface->clearToColor(kHitGrey, kHitGrey, kHitGrey);
    return surface;
}

// The test is a range over the renderer codes, so their order matters. For a renderer outside it,
// the staff object and connector searches return nothing, and page texts and the layout's test
// decide alone.
bool pixelTests(std::int32_t renderer)
{
    return renderer >= kRendererAggFaster && renderer <= kRendererRaster;
}

// The index of the "Marker width" packet of the layout view in the measure
// whose "Marker point" is at markerIndex; false when it has none.
bool hasMarkerWidth(const Core_packet_list& list, std::size_t markerIndex, const Score_layout& layout)
{
    std::size_t i = 0;
    for (const Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next, ++i) {
        // Packets up to and including the marker itself are passed over, and the next marker point
        // ends the measure. With markers at 5 and 9, only 6 to 8 are looked at.
        if (i <= markerIndex)
            continue;
        if (n->m_packet.type() == PACKET_MARKER_POINT)
            return false;
        if (n->m_packet.type() != PACKET_MARKER_WIDTH)
            continue;
        std::uint32_t layoutId = 0, partId = 0;
        n->m_packet.getUInt32(PROP_LAYOUT_ID, layoutId);
        n->m_packet.getUInt32(PROP_PART_ID, partId);
        // Both ids must match, since each layout view and part can hold a width of its own for the
        // same measure.
        if (layoutId == layout.m_layout_index && partId == layout.m_part_id)
            return true;
    }
    return false;
}

}  // namespace

// ---- the pointer

bool QelScoreView::updatePointer(const win::Point* client)
{
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    if (doc == nullptr || layout == nullptr || m_ui_state == nullptr)
        return false;
    // Called before and after the cursor information changes, so that both the old and the new
    // place of the cursor are redrawn.
    invalidateCursor();
    win::Point point;
    // A point handed in wins, then the one the host already knows. Only as a last resort is the
    // display asked.
    if (client != nullptr) {
        point = *client;
    } else if (!m_host) {
        return false;
    } else if (!m_host->knownPointer(point)) {
        const win::Point root = m_host->display().pointerOnRoot();
        const win::Point origin = m_host->positionOnRoot();
        // The root position is made relative to the window: a pointer at 500, 300 with the window
        // at 120, 80 gives 380, 220.
        point = {root.x - origin.x, root.y - origin.y};
    }
    const QelScorePoint at = clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    updateVisibleRect();
    setCursorInfo(*m_ui_state, &doc->model(), layout, at.x, at.y);
    refreshCursorObject();
    invalidateCursor();
    return true;
}

// ---- objects at a point

void QelScoreView::objectsAt(float x, float y, std::vector<Score_selection>& out)
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr ||
        (m_ui_state != nullptr && inContinuousMargin(*layout, *m_ui_state, x)))
        return;
    // Found objects are appended, so each stage compares with this size and not with zero; a list
    // that already held entries would otherwise stop the search.
    const std::size_t before = out.size();
    std::vector<TBox_locator> boxes;
    // All boxes at the point are taken, so objects of overlapping boxes are reported together.
    layout->hitTestAll(x, y, true, boxes);
    for (const TBox_locator& box : boxes)
        hitStaffObjects(x, y, box, out);
    if (out.size() == before) {
        TBox_locator locator;
        // The connector search needs a system index and is skipped when no box is hit. Page texts
        // are still tried, as they can lie outside every system.
        if (layout->hitTest(x, y, true, locator))
            hitSystemConnectors(x, y, locator.m_system_idx, out);
        if (out.size() == before)
            hitPageTexts(x, y, *layout, out);
    }
    if (out.size() == before)
        hitLayout(x, y, out);
    if (out.size() == before)
        layout->pageTextsInRect(TRect{x, y, 0.0f, 0.0f}, out);
}

// Draws the objects of one box one at a time and adds a selection for each whose pixels cover the
// point. The hit id becomes the sub-object number, so it tells which part of the object was met.
void QelScoreView::hitStaffObjects(float x, float y, const TBox_locator& locator, std::vector<Score_selection>& out)
{
    Score_layout* layout = currentLayout();
    QelScoreDoc* doc = document();
    if (!pixelTests(m_renderer) || layout == nullptr || doc == nullptr)
        return;
    Score_system* system = layout->systemAtRef(locator);
    Score_frame* frame = layout->frameAtRef(locator);
    Score_box* box = layout->boxAtRef(locator);
    Score_sys_staff* staff = layout->staffAtRef(locator);
    if (system == nullptr || frame == nullptr || box == nullptr || staff == nullptr)
        return;
    // The pixel test works at the zoom alone, without the DPI factor.
    const float scale = m_zoom;
    // The hit extents can only widen the box, never narrow it: with the frame at 100, a width of
    // 30 and hit extents of -5 and 42, the surface runs from 95 to 142.
    const float left = frame->m_x + std::min(0.0f, box->m_left_hittest);
    const float right = frame->m_x + std::max(box->m_width, box->m_right_hittest);
    const float top = staff->m_center + std::max(box->m_above, box->m_above_hittest);
    const float bottom = staff->m_center + std::min(box->m_below, box->m_below_hittest);
    const Canvas_device_rect rect = deviceRectOf(left, bottom, right, top, scale);
    const auto staffIdx = static_cast<std::size_t>(locator.m_staff_idx);
    for (const auto& object : box->m_objects) {
        if (!object)
            continue;
        // Each object gets a fresh surface, so an object drawn over another cannot hide it and a
        // hit belongs to this object alone.
        std::unique_ptr<Canvas_skia_win> surface = pickSurface(*m_screen_resources, rect, scale);
        Score_pasteup_ctx ctx = system->boxContext(surface.get(), *layout, *frame, staffIdx);
        ctx.m_part = doc->model().findPart(staff->m_part_id);
        surface->saveState();
        surface->translateOrigin(frame->m_x, staff->m_center);
        Score_draw_opts options;
        surface->drawInit(options);
        object->draw(ctx, options);
        // The point is given relative to the origin moved above, so it must be read before
        // restoreState takes that move back.
        const std::uint16_t hit = surface->pickIdAt(x - frame->m_x, y - staff->m_center);
        surface->restoreState();
        surface->releaseStyleRefs();
        if (hit == 0)
            continue;
        Score_selection s;
        s.m_sel_type = object->isHitpoint() ? kSelectionHitpoint : kSelectionObject;
        // A negative marker is raised to 0; cast directly, -1 would become 4294967295.
        s.m_from_pos = Score_pos(static_cast<std::uint32_t>(std::max(frame->m_marker, 0)), 0, 1, 0);
        s.m_to_pos = s.m_from_pos;
        s.m_lox = locator;
        s.m_score_obj_type = object->objectKind();
        // Objects from the meta part keep the default part and staff, as they belong to no single
        // staff.
        if (!object->isFromMeta()) {
            s.m_part_id = staff->m_part_id;
            s.m_staff_num = staff->m_staff_num;
        }
        // An object without a number is still reported, but with no packet, screen or sub-object
        // numbers.
        if (object->m_score_objnum != 0) {
            s.m_packet_objnum = static_cast<std::uint32_t>(object->m_score_objnum);
            s.m_screen_objnum = s.m_packet_objnum;
            s.m_packet_objsub = hit;
            s.m_screen_objsub = hit;
            s.m_part_tm = object->isPartTm();
        }
        out.push_back(s);
    }
}

// Tests the connectors of one system in two passes: a cheap outline pass, then a real drawing for
// those whose outline box holds the point. One connector can add two selections, one as a system
// connector and one as a numbered object.
void QelScoreView::hitSystemConnectors(float x, float y, std::int32_t systemIndex, std::vector<Score_selection>& out)
{
    Score_layout* layout = currentLayout();
    QelScoreDoc* doc = document();
    if (!pixelTests(m_renderer) || layout == nullptr || doc == nullptr || m_ui_state == nullptr)
        return;
    Score_system* system = layout->systemAt(systemIndex);
    if (system == nullptr)
        return;
    const float k = pixelsPerUnit();
    const Score_rect_bounds& b = system->m_full_bounds;
    const Canvas_device_rect rect = deviceRectOf(b.left, b.bottom, b.right, b.top, k);
    // One surface serves all connectors here, so it has to be cleared before each real drawing, or
    // pixels of the one before could answer for the next.
    std::unique_ptr<Canvas_skia_win> surface = pickSurface(*m_screen_resources, rect, k);
    for (std::size_t i = 0; i < system->m_connectors.size(); ++i) {
        Score_connector* connector = system->m_connectors[i].get();
        if (connector == nullptr)
            continue;
        const std::int32_t staffIdx = system->findStaffIndex(connector->m_part_id, connector->m_staff_num);
        Score_pasteup_ctx ctx;
        // A connector whose staff is not found in the system is drawn with a bare context of
        // canvas, layout and system.
        if (staffIdx >= 0) {
            ctx = system->staffContext(surface.get(), *layout, static_cast<std::size_t>(staffIdx));
            ctx.m_staff_num = connector->m_staff_num;
            ctx.m_part = doc->model().findPart(connector->m_part_id);
        } else {
            ctx.m_canvas = surface.get();
            ctx.m_layout = layout;
            ctx.m_system = system;
        }
        // The outline first: only a connector whose outline box holds the
        // point is drawn for real.
        Score_draw_opts outline;
        outline.m_outline_only = true;
        outline.m_show_handles = m_ui_state->modes().showDragHandles();
        connector->draw(ctx, outline);
        // An empty outline has no first point to start the extremes from, and counts as a miss.
        if (outline.m_outline.empty())
            continue;
        float minX = outline.m_outline.front().x, maxX = minX;
        float minY = outline.m_outline.front().y, maxY = minY;
        for (const TPoint& p : outline.m_outline) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (x < minX || x > maxX || y < minY || y > maxY)
            continue;
        surface->clearToColor(kHitGrey, kHitGrey, kHitGrey);
        Score_draw_opts options;
        options.m_show_handles = m_ui_state->modes().showDragHandles();
        surface->drawInit(options);
        connector->draw(ctx, options);
        const std::uint16_t hit = surface->pickIdAt(x, y);
        if (hit == 0)
            continue;
        auto* barline = dynamic_cast<Score_con_barline*>(connector);
        if (connector->isSingleBar()) {
            Score_selection s;
            s.m_sel_type = kSelectionSystemConnector;
            s.m_lox.m_system_idx = systemIndex;
            // A barline takes its position from its marker; other connectors use the position of
            // their start point.
            s.m_from_pos = barline != nullptr
                               ? Score_pos(static_cast<std::uint32_t>(std::max(barline->m_marker, 0)), 0, 1, 0)
                               : connector->m_start.cp_pos;
            s.m_to_pos = s.m_from_pos;
            s.m_score_obj_type = connector->connectorKind();
            s.m_screen_objsub = hit;
            out.push_back(s);
        }
        // This must come before the object number is tested below: a beam that gets its number
        // here is then reported by the same click.
        if (connector->isBeam() && connector->m_score_objnum == 0)
            addBeamObjnum(*connector);
        if (barline != nullptr && m_ui_state->modes().showDragHandles())
            addMarkerWidthPacket(systemIndex, *barline);
        if (connector->m_score_objnum != 0) {
            Score_selection s;
            s.m_sel_type = kSelectionObject;
            // System-wide connectors, and those without a staff here, leave part and staff at
            // their defaults.
            if (!connector->isSystemWide() && staffIdx >= 0) {
                s.m_part_id = connector->m_part_id;
                s.m_staff_num = connector->m_staff_num;
            }
            s.m_packet_objnum = static_cast<std::uint32_t>(connector->m_score_objnum);
            s.m_screen_objnum = s.m_packet_objnum;
            s.m_packet_objsub = hit;
            s.m_screen_objsub = hit;
            s.m_lox.m_system_idx = systemIndex;
            s.m_part_tm = connector->isTimelineItem();
            s.m_from_pos = barline != nullptr
                               ? Score_pos(static_cast<std::uint32_t>(std::max(barline->m_marker, 0)), 0, 1, 0)
                               : connector->m_start.cp_pos;
            s.m_to_pos = s.m_from_pos;
            s.m_score_obj_type = connector->connectorKind();
            out.push_back(s);
        }
    }
    surface->releaseStyleRefs();
}

void QelScoreView::countHitChange()
{
    // The click's packet is a change like any other: the document must say
    // it is modified, or closing would drop the undo step unasked.
    if (QelScoreDoc* doc = document())
        doc->countChange();
}

// Gives a beam an object number by writing a beam packet at its first chord, so that it can be
// selected. When the part or the chord is not found nothing is written, and the beam stays without
// a number.
void QelScoreView::addBeamObjnum(Score_connector& beam)
{
    QelScoreDoc* doc = document();
    Score_part* part = doc->model().findPart(beam.m_part_id);
    if (part == nullptr || beam.m_part_id == 0)
        return;
    const Score_pos position = beam.m_start.cp_pos;
    // Voices are held to 1 to 8, so 0 becomes 1 and 12 becomes 8. The same value finds the chord
    // and goes into the packet.
    const auto voice = static_cast<std::uint8_t>(std::clamp(beam.voice(), 1, 8));
    std::size_t index = 0;
    bool missing = false;
    if (!indexOfTypeAtPos(*part, position, voice, PACKET_NOTES, index, missing))
        return;
    const std::uint32_t objnum = doc->model().nextScoreObjnum();
    Core_packet_list delta;
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(beam.m_part_id)));
    // The move goes to the notes packet's own index, so the beam packet comes in ahead of it;
    // addMarkerWidthPacket moves one past its marker instead.
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    Core_packet packet(PACKET_BEAM);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
    packet.setUInt8(PROP_ATTACHED_VOICE, voice);
    delta.pushBack(packet);
    Core_packet_list inverse;
    // applyDelta fills the inverse, and that is what goes on the undo stack, so the two calls must
    // keep this order.
    doc->model().applyDelta(delta, inverse, true);
    doc->model().pushUndo(inverse);
    // The laid-out connector gets the number at once, without a new layout. The caller's next test
    // then sees it, and a second click does not add another packet.
    beam.m_score_objnum = static_cast<std::int32_t>(objnum);
    countHitChange();
}

void QelScoreView::addMarkerWidthPacket(std::int32_t systemIndex, const Score_connector& connector)
{
    (void)systemIndex;
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    // The cast is unchecked: the connector must be a Score_con_barline, which the caller has
    // established with its dynamic_cast.
    const auto& barline = static_cast<const Score_con_barline&>(connector);
    Score_part& meta = doc->model().metapart();
    auto marker = static_cast<std::uint32_t>(std::max(barline.m_marker, 0));
    // Only a single bar uses its own marker; for other barlines the width belongs to the marker
    // before it.
    if (!barline.isSingleBar())
        marker = findPreviousMarker(meta, marker);
    std::size_t index = 0;
    // The order matters, since indexOfMarker fills the index that hasMarkerWidth reads. The last
    // test keeps repeated clicks from adding a second width for the same layout and part.
    if (marker == 0 || !indexOfMarker(meta, marker, index) || hasMarkerWidth(meta.packetList(), index, *layout))
        return;
    Core_packet_list delta;
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, 0));
    // One past the marker point puts the packet inside its measure: a marker at index 12 gives 13,
    // where hasMarkerWidth will find it.
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index + 1)));
    Core_packet packet(PACKET_MARKER_WIDTH);
    packet.setUInt32(PROP_LAYOUT_ID, layout->m_layout_index);
    packet.setUInt32(PROP_PART_ID, layout->m_part_id);
    delta.pushBack(packet);
    Core_packet_list inverse;
    doc->model().applyDelta(delta, inverse, true);
    doc->model().pushUndo(inverse);
    countHitChange();
}

// Compares the point with each text's rectangle, edges included, and stops at the first match, so
// at most one page text is added.
void QelScoreView::hitPageTexts(float x, float y, Score_layout& layout, std::vector<Score_selection>& out)
{
    for (std::size_t i = 0; i < layout.m_pages.size(); ++i) {
        const Score_page& page = layout.m_pages[i];
        for (const Score_page_text& text : page.m_texts) {
            // Text bounds are relative to the page's left and bottom edges and are moved into
            // score coordinates here.
            const float left = page.m_left + text.m_bounds.x;
            const float bottom = page.m_bottom + text.m_bounds.y;
            if (x < left || x > left + text.m_bounds.width || y < bottom || y > bottom + text.m_bounds.height)
                continue;
            Score_selection s;
            s.m_sel_type = kSelectionHeaderPacket;
            s.m_packet_objnum = text.m_objnum;
            s.m_screen_objnum = text.m_objnum;
            s.m_packet_objsub = kPageTextObjsub;
            s.m_screen_objsub = kPageTextObjsub;
            s.m_score_obj_type = kPageTextObjType;
            // The page index has to be kept: startOnPageText refuses a selection whose index is
            // negative or past the last page.
            s.m_page_idx = static_cast<std::int32_t>(i);
            out.push_back(s);
            return;
        }
    }
}

void QelScoreView::hitLayout(float x, float y, std::vector<Score_selection>& out)
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr)
        return;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    Score_pasteup_ctx ctx;
    ctx.m_canvas = canvas.get();
    ctx.m_layout = layout;
    // A rectangle without width or height turns the layout's area search into a test of a single
    // point.
    layout->objectsInRect(ctx, out, TRect{x, y, 0.0f, 0.0f});
    if (canvas)
        canvas->releaseStyleRefs();
}

// ---- bounds and measures

bool QelScoreView::objectBounds(const Score_selection& selection, TBounds& bounds)
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr)
        return false;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    bool found = false;
    // The box the layout finds the object in, as findPlacedObject does: the
    // record of an object just entered carries the locator of the entry
    // point, not of the measure that now holds the object.
    TBox_locator locator = selection.m_lox;
    if ((selection.m_part_id != 0 || !locator.m_is_valid) &&
        !layout->locateMeasure(selection.m_part_id, selection.m_staff_num,
                               static_cast<std::int32_t>(selection.m_from_pos.m_marker), locator))
        locator = selection.m_lox;
    Score_system* system = layout->systemAtRef(locator);
    Score_frame* frame = layout->frameAtRef(locator);
    Score_sys_staff* staff = layout->staffAtRef(locator);
    if (Score_object* object = layout->findPlacedObject(selection);
        object != nullptr && system != nullptr && frame != nullptr && staff != nullptr) {
        Score_pasteup_ctx ctx =
            system->boxContext(canvas.get(), *layout, *frame, static_cast<std::size_t>(locator.m_staff_idx));
        // The bounds come back relative to the frame and the staff's centre line; the additions
        // below turn them into score coordinates.
        object->getPartBounds(ctx, bounds, selection.m_screen_objsub);
        bounds.left += frame->m_x;
        bounds.right += frame->m_x;
        bounds.above += staff->m_center;
        bounds.below += staff->m_center;
        found = true;
    } else if (Score_connector* connector = layout->findConnectorBySelection(selection);
               connector != nullptr && system != nullptr) {
        Score_pasteup_ctx ctx;
        ctx.m_canvas = canvas.get();
        ctx.m_layout = layout;
        ctx.m_system = system;
        Score_draw_opts outline;
        outline.m_outline_only = true;
        connector->draw(ctx, outline);
        // With an empty outline the caller's bounds stay as they were.
        if (!outline.m_outline.empty()) {
            bounds = TBounds{outline.m_outline.front().x, outline.m_outline.front().x, outline.m_outline.front().y,
                             outline.m_outline.front().y};
            for (const TPoint& p : outline.m_outline) {
                bounds.left = std::min(bounds.left, p.x);
                bounds.right = std::max(bounds.right, p.x);
                // Above is the larger y: points 10, 5 and 30, -2 give left 10, right 30, above 5
                // and below -2.
                bounds.above = std::max(bounds.above, p.y);
                bounds.below = std::min(bounds.below, p.y);
            }
        }
        // Other connectors return false even though their bounds may have been filled in, so
        // callers must go by the result. This also keeps startOnText from opening a box on them.
        found = connector->marksPlaybackFlow();
    }
    if (canvas)
        canvas->releaseStyleRefs();
    return found;
}

// Returns false only without a layout or canvas, and then leaves the extent untouched. The extent
// is taken before the style references are released, because the measure uses the selected font.
bool QelScoreView::measureText(const ustring& text, std::uint32_t styleId, Canvas_text_bounds& extent)
{
    Score_layout* layout = currentLayout();
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    if (layout == nullptr || !canvas)
        return false;
    Canvas_style_ref* ref = layout->selectStyleFont(*canvas, styleId);
    extent = canvas->measureTextImage(ref, text);
    canvas->releaseStyleRefs();
    return true;
}

void QelScoreView::movePointerTo(float x, float y, bool scrollFirst)
{
    // Scrolling comes before the conversion, because the window position of a score point changes
    // with it. The margin is in pixels, so it is divided by the zoom: 15 pixels at zoom 2 are 7.5
    // score units.
    if (scrollFirst)
        ensureVisible(x, y, kPointerMargin / m_zoom);
    const win::Point p = scoreToClient(x, y);
    if (m_host)
        m_host->warpPointer(p.x, p.y);
}
