// Drawing a laid-out score's pages and systems.
#include "ui/screen/ui_screen.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_diagnostics.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// How far beyond the area a page or system still counts as meeting it.
constexpr float kAreaMargin = 10.0f;
// How far beyond a box's computed extents its ink may still reach (stroke
// width, antialiasing, glyph overhang), in staff spaces and in units.
constexpr float kInkMarginSpaces = 2.0f;
constexpr float kInkMarginUnits = 4.0f;
// "Show system breaks": show.
constexpr std::uint32_t kShowSystemBreaks = 2;
constexpr std::uint32_t kStyleSystemBreak = 166;
// The system-break mark; its text style gives only the font.
constexpr char16_t kSystemBreakMark[] = u"\u21B5";
constexpr std::int32_t kElementSelect = ENUM_OUTPUT_ELEMENT_SLTM;

// Without hooks even a screen canvas is drawn as for output. Callers test this first and may then
// use hooks without a null check of their own.
bool onScreen(const Canvas_output& canvas, const Area_draw_hooks* hooks)
{
    return hooks != nullptr && canvas.screenMode();
}

// The rectangle starts at the lower left corner with y growing upwards: a bottom of 100 and a top
// of 180 give y 100 and height 80.
TRect systemRect(const Score_system& system)
{
    const Score_rect_bounds& b = system.m_full_bounds;
    return TRect{b.left, b.bottom, b.right - b.left, b.top - b.bottom};
}

// The parts of a system's staves, each looked up in the document once a
// drawing of the system: the document does not change while it draws.
class Staff_parts {
public:
    // Holds the system by reference and sizes its tables from the staves, so it must not outlive
    // the system, and staves must not be added while it is in use.
    Staff_parts(Score_document* document, const Score_system& system)
        : m_document(document), m_system(system), m_parts(system.m_staves.size()),
          m_known(system.m_staves.size(), false)
    {}

    void set(std::size_t staff_idx, Score_pasteup_ctx& ctx)
    {
        if (m_document == nullptr) {
            ctx.m_part = nullptr;
            return;
        }
        // The flag is kept apart from the pointer because a null part is an answer too; testing
        // the pointer alone would repeat the lookup for such a staff.
        if (!m_known[staff_idx]) {
            m_parts[staff_idx] = m_document->findPart(m_system.m_staves[staff_idx].m_part_id);
            m_known[staff_idx] = true;
        }
        ctx.m_part = m_parts[staff_idx];
    }

private:
    Score_document* m_document;
    const Score_system& m_system;
    std::vector<Score_part*> m_parts;
    std::vector<bool> m_known;
};

void drawPageTexts(const Score_layout& layout, Canvas_output& canvas, const Score_page& page,
                   const Area_draw_hooks* hooks)
{
    for (const Score_page_text& text : page.m_texts) {
        if (text.m_hidden && !layout.m_reveal_hidden)
            continue;
        const bool selected =
            onScreen(canvas, hooks) && hooks->object_selected && hooks->object_selected(text.m_objnum);
        // Selection wins over the hidden colour, so a revealed hidden text that is selected shows
        // as selected.
        canvas.setElementColor(selected        ? kElementSelect
                               : text.m_hidden ? ENUM_OUTPUT_ELEMENT_RVHD
                                               : ENUM_OUTPUT_ELEMENT_PAGE_TEXT);
        // Text positions are relative to the page's lower left corner: a text at x 20 on a page
        // whose left is 600 is drawn at 620.
        canvas.textPos(text.m_x + page.m_left, text.m_y + page.m_bottom, 1.0f);
        canvas.showTextWithFont(text.m_font, text.m_text);
    }
}

void drawPageObjects(Score_layout& layout, Canvas_output& canvas, const Score_page& page)
{
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &canvas;
    ctx.m_layout = &layout;
    for (std::size_t i = 0; i < page.m_objects.size(); ++i) {
        if (!page.m_objects[i])
            continue;
        // The list of points may be shorter than the list of objects; an object without one gets a
        // default point.
        const TPoint offset = i < page.m_points.size() ? page.m_points[i] : TPoint{};
        // Saved and restored around each object, since the offsets would otherwise add up from one
        // object to the next.
        canvas.saveState();
        canvas.translateOrigin(offset.x + page.m_left, offset.y + page.m_bottom);
        Score_draw_opts options;
        canvas.drawInit(options);
        page.m_objects[i]->draw(ctx, options);
        canvas.restoreState();
    }
}

void drawPageBackground(Canvas_output& canvas, const Score_page& page, std::int32_t element)
{
    canvas.setElementColor(element);
    const float line = canvas.defaultLineWidth();
    // The corner is snapped to a pixel centre and the size to whole pixels, so the opposite edges
    // fall on pixel centres as well and the outline looks even on its four sides.
    const float left = canvas.snapToPixelCenter(page.m_left + line);
    const float bottom = canvas.snapToPixelCenter(page.m_bottom + line);
    const float width = canvas.snapToPixel(page.m_right - page.m_left);
    const float height = canvas.snapToPixel(page.m_top - page.m_bottom);
    canvas.setLineWidth(line);
    canvas.beginPath();
    canvas.rectangle(left, bottom, width, height);
    canvas.fillstroke();
}

// A mark in the gap after every system of the page but its last.
void drawSystemBreakMarks(Score_layout& layout, Canvas_output& canvas, const Score_page& page)
{
    // With fewer than two systems there is no gap to mark.
    if (layout.m_show_system_breaks != kShowSystemBreaks || page.m_systems.size() < 2)
        return;
    const ustring mark = kSystemBreakMark;
    Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleSystemBreak);
    // The font and the mark are the same for the whole page, so one measurement before the loop is
    // enough.
    const Canvas_text_bounds extent = canvas.measureTextImage(font, mark);
    for (std::size_t k = 0; k + 1 < page.m_systems.size(); ++k) {
        const std::int32_t index = page.m_systems[k].m_system_idx;
        const std::int32_t next = page.m_systems[k + 1].m_system_idx;
        // Both indices are checked, as the height of the mark depends on the system below as well
        // as on the one above.
        if (index < 0 || next < 0 || static_cast<std::size_t>(std::max(index, next)) >= layout.m_systems.size())
            continue;
        const Score_system& system = layout.m_systems[static_cast<std::size_t>(index)];
        const Score_frame* frame = system.firstMeasureFrame();
        // A system without a measure frame gets no mark.
        if (frame == nullptr)
            continue;
        // The mark ends where the first measure frame begins: a frame at 50 and a mark 8 wide give
        // x 42. Its height is midway between the systems, so a bottom of 300 and a next top of 260
        // give 280.
        const float x = frame->m_x - (extent.right - extent.left);
        const float y = (system.m_bounds.bottom + layout.m_systems[static_cast<std::size_t>(next)].m_bounds.top) * 0.5f;
        canvas.setElementColor(ENUM_OUTPUT_ELEMENT_PAGE_TEXT);
        canvas.textPos(x, y, 1.0f);
        canvas.showTextString(font, mark);
    }
}

void drawPage(Score_layout& layout, Canvas_output& canvas, const Score_page& page, const Area_draw_hooks* hooks)
{
    canvas.markSectionNumber("page", static_cast<std::uint32_t>(page.m_page_number));
    // The background is filled before anything else on the page, or it would cover the texts,
    // marks and objects drawn after it.
    if (onScreen(canvas, hooks) && hooks->page_background != 0 && !layout.isContinuous())
        drawPageBackground(canvas, page, hooks->page_background);
    drawPageTexts(layout, canvas, page, hooks);
    if (!layout.isContinuous())
        drawSystemBreakMarks(layout, canvas, page);
    drawPageObjects(layout, canvas, page);
}

void drawStaffLines(const Score_layout& layout, Canvas_output& canvas, const Score_sys_staff& staff, float x0, float x1,
                    float y0)
{
    canvas.markSection("staff lines");
    canvas.setLineWidth(staff.isTablature() ? layout.m_glyphset.m_tabline_thickness
                                            : layout.m_glyphset.m_staffline_thickness);
    canvas.setElementColor(staff.m_is_sequence ? ENUM_OUTPUT_ELEMENT_SQBG : ENUM_OUTPUT_ELEMENT_STAFFLINE);
    canvas.beginPath();
    // Line numbers count in line spaces from the staff's centre. From -2 to 2 with a spacing of 6
    // and y0 at 100, five lines are drawn from 88 to 112. The small tolerance keeps the top line
    // when the float bounds are slightly off.
    for (float k = staff.m_bottom_staffline; k <= staff.m_top_staffline + 0.001f; k += 1.0f) {
        canvas.moveTo(x0, k * staff.m_line_spc + y0);
        canvas.lineTo(x1, k * staff.m_line_spc + y0);
    }
    canvas.stroke();
}

// A cue item while cue notes are not printed: faded on screen, else left
// out.
bool skipCue(const Score_layout& layout, const Canvas_output& canvas, const Area_draw_hooks* hooks, bool cue)
{
    return cue && !layout.m_print_cue_notes && !onScreen(canvas, hooks);
}

// Handles show on screen while the switch is on, in the page views only.
bool showHandles(const Score_layout& layout, const Canvas_output& canvas, const Area_draw_hooks* hooks)
{
    return onScreen(canvas, hooks) && hooks->show_handles && !layout.isContinuous();
}

// The counterpart of skipCue: for a cue item with cue printing off, exactly one of the two is
// true, so it is either left out or drawn inactive.
bool fadedCue(const Score_layout& layout, const Canvas_output& canvas, const Area_draw_hooks* hooks, bool cue)
{
    return cue && !layout.m_print_cue_notes && onScreen(canvas, hooks);
}

// Expects the canvas origin already at the frame's left edge and the staff's centre, as
// drawFrameStaves sets it.
void drawBoxObjects(Score_layout& layout, Canvas_output& canvas, Score_pasteup_ctx& ctx, Score_box& box,
                    const Area_draw_hooks* hooks)
{
    for (const auto& object : box.m_objects) {
        if (!object || skipCue(layout, canvas, hooks, object->isCue()))
            continue;
        const std::uint32_t objnum = static_cast<std::uint32_t>(object->m_score_objnum);
        canvas.markSectionNumber("object", objnum);
        Score_draw_opts options;
        options.silent = object->isTacet();
        options.revealed_hidden = object->isRevealed();
        options.inactive = fadedCue(layout, canvas, hooks, object->isCue());
        options.m_show_handles = showHandles(layout, canvas, hooks);
        // One context serves all objects of the box, so ids left from the object before would mark
        // this one as selected.
        ctx.m_selected_ids.clear();
        if (onScreen(canvas, hooks) && hooks->selected_subobjects) {
            hooks->selected_subobjects(objnum, ctx.m_selected_ids);
            // One selected part is enough to draw the object as selected; the ids in the context
            // tell the object which parts they are.
            options.selected = !ctx.m_selected_ids.empty();
            options.m_has_selected_parts = options.selected;
        }
        // Comes after the options are complete, because the canvas is prepared from them.
        canvas.drawInit(options);
        canvas.markSection(object->typeName());
        object->draw(ctx, options);
    }
}

bool boxHasExtents(const Score_box& box)
{
    // Four zeros are taken to mean that no extents were computed, so boxMeetsArea draws such a box
    // instead of leaving it out.
    return box.m_left != 0.0f || box.m_right != 0.0f || box.m_above != 0.0f || box.m_below != 0.0f;
}

float inkMargin(const Score_sys_staff& staff)
{
    // The larger of the two spacings counts, which suits tablature with wider lines: spacings of 6
    // and 8 give 2 * 8 + 4 = 20.
    return kInkMarginSpaces * std::max(staff.m_spc, staff.m_line_spc) + kInkMarginUnits;
}

// For each staff, whether another staff of the system shares its part: a
// note or beam may then cross from one to the other, inking beyond its box's
// extents.
std::vector<bool> staffSharesPart(const Score_system& system)
{
    // Counts the staves of each part first, then asks per staff: part ids 7, 7 and 9 give true,
    // true and false.
    std::unordered_map<std::int32_t, std::size_t> counts;
    for (const Score_sys_staff& staff : system.m_staves)
        ++counts[staff.m_part_id];
    std::vector<bool> shares(system.m_staves.size());
    for (std::size_t i = 0; i < shares.size(); ++i)
        shares[i] = counts[system.m_staves[i].m_part_id] > 1;
    return shares;
}

// Whether box i's ink may meet the area: its drawn extents with their margin,
// and the staff lines the frame draws under it; up and down only for a staff
// alone in its part. A box without extents computed, or a null area, always
// meets.
bool boxMeetsArea(const Score_system& system, const Score_frame& frame, std::size_t i, const TRect* area,
                  const std::vector<bool>& shares_part)
{
    const Score_box& box = frame.m_boxes[i];
    if (area == nullptr || !boxHasExtents(box))
        return true;
    const Score_sys_staff& staff = system.m_staves[i];
    const Score_rect_bounds b = box.extentRect(true);
    const float margin = inkMargin(staff);
    // The staff lines run from the frame's left edge over its full width even when the box's ink
    // is narrower, hence the min with 0 and the max with the width. A frame at 100, 50 wide, with
    // ink from -5 to 40 and a margin of 16 covers 79 to 166.
    const float left = frame.m_x + std::min(0.0f, b.left) - margin;
    const float right = frame.m_x + std::max(frame.m_width, b.right) + margin;
    if (!(left < area->x + area->width && area->x < right))
        return false;
    // Ink crossing to another staff of the part can lie far above or below this box, so here the
    // horizontal test alone decides.
    if (shares_part[i])
        return true;
    // Extents count from the staff's centre. With the centre at 200, lines from -2 to 2 spaced 6,
    // ink from -30 to 10 and a margin of 16, the bottom is 200 - 30 - 16 = 154 and the top 200 +
    // 12 + 16 = 228.
    const float bottom = staff.m_center + std::min(staff.m_bottom_staffline * staff.m_line_spc, b.bottom) - margin;
    const float top = staff.m_center + std::max(staff.m_top_staffline * staff.m_line_spc, b.top) + margin;
    return bottom < area->y + area->height && area->y < top;
}

void drawFrameStaves(Staff_parts& parts, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                     Score_frame& frame, const Area_draw_hooks* hooks, const TRect* area,
                     const std::vector<bool>& shares_part)
{
    // Staff i and box i belong together; the loop ends with the shorter list, so a frame with
    // fewer boxes than staves is not read past its end.
    for (std::size_t i = 0; i < system.m_staves.size() && i < frame.m_boxes.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden || !boxMeetsArea(system, frame, i, area, shares_part))
            continue;
        Score_pasteup_ctx ctx = system.boxContext(&canvas, layout, frame, i);
        // Set after boxContext, because the part then comes from the document lookup, or is null
        // without a document.
        parts.set(i, ctx);
        // The staff lines and the objects share this snapped start, so noteheads and lines keep
        // their places relative to each other.
        const float x0 = canvas.snapToPixel(frame.m_x);
        const float y0 = staff.m_center;
        if (frame.m_has_stafflines)
            drawStaffLines(layout, canvas, staff, x0, canvas.snapToPixel(frame.m_x + frame.m_width), y0);
        // The staff lines above use absolute coordinates, so the origin moves only after them and
        // goes back before the next staff.
        canvas.saveState();
        canvas.translateOrigin(x0, y0);
        drawBoxObjects(layout, canvas, ctx, frame.m_boxes[i], hooks);
        canvas.restoreState();
    }
    // A frame's own left barline; the paste-up sets none today.
    if (frame.m_draw_left_edge) {
        Score_pasteup_ctx ctx;
        ctx.m_canvas = &canvas;
        ctx.m_layout = &layout;
        ctx.m_system = &system;
        ctx.m_frame = &frame;
        frame.drawLeftBarline(ctx);
    }
}

// Whether a connector drawn unselected may ink the area: its ink's x range
// with the margin of its staff; a connector that gives no range, or a null
// area, always may.
bool connectorMeetsArea(Score_connector& connector, const Score_pasteup_ctx& ctx, const Score_sys_staff& staff,
                        const TRect* area)
{
    if (area == nullptr)
        return true;
    // The connector is asked with a copy, so the context that its drawing receives afterwards
    // stays as it was prepared.
    Score_pasteup_ctx probe = ctx;
    float left = 0.0f, right = 0.0f;
    if (!connector.inkSpanX(probe, left, right))
        return true;
    const float margin = inkMargin(staff);
    // Only the horizontal range is compared; a connector above or below the area but in its x
    // range is still drawn.
    return left - margin < area->x + area->width && area->x < right + margin;
}

void drawSystemConnectors(Staff_parts& parts, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                          const Area_draw_hooks* hooks, const TRect* area)
{
    for (std::size_t i = 0; i < system.m_connectors.size(); ++i) {
        Score_connector* connector = system.m_connectors[i].get();
        if (connector == nullptr || skipCue(layout, canvas, hooks, connector->isCues()))
            continue;
        // A negative index means that the staff was not found. The connector is still drawn, with
        // a context that holds just the canvas, the layout and the system.
        const std::int32_t staff_idx = system.findStaffIndex(connector->m_part_id, connector->m_staff_num);
        canvas.markSectionNumber("connector", static_cast<std::uint32_t>(i));
        Score_pasteup_ctx ctx;
        if (staff_idx >= 0) {
            ctx = system.staffContext(&canvas, layout, static_cast<std::size_t>(staff_idx));
            ctx.m_staff_num = connector->m_staff_num;
            parts.set(static_cast<std::size_t>(staff_idx), ctx);
        } else {
            ctx.m_canvas = &canvas;
            ctx.m_layout = &layout;
            ctx.m_system = &system;
        }
        Score_draw_opts options;
        options.silent = connector->isTacet();
        options.revealed_hidden = connector->m_object_revealed;
        options.inactive = fadedCue(layout, canvas, hooks, connector->isCues());
        if (onScreen(canvas, hooks)) {
            options.m_show_handles = showHandles(layout, canvas, hooks);
            const std::uint32_t objnum = static_cast<std::uint32_t>(connector->m_score_objnum);
            if (hooks->selected_subobjects) {
                // The context is new for each connector, so unlike in drawBoxObjects the ids need
                // no clearing.
                hooks->selected_subobjects(objnum, ctx.m_selected_ids);
                options.selected = !ctx.m_selected_ids.empty();
            }
            // A connector may be selected as a whole without any of its parts; either kind of
            // selection is enough.
            if (hooks->object_selected && hooks->object_selected(objnum))
                options.selected = true;
        }
        // A selected connector or one showing handles may draw beyond its plain ink, so it is not
        // left out. Neither is one without a staff, as the margin depends on the staff's spacing;
        // testing staff_idx first also keeps a negative index away from m_staves.
        if (staff_idx >= 0 && !options.selected && !options.m_show_handles &&
            !connectorMeetsArea(*connector, ctx, system.m_staves[static_cast<std::size_t>(staff_idx)], area))
            continue;
        canvas.drawInit(options);
        canvas.markSection(connector->typeName());
        connector->draw(ctx, options);
    }
}

// The square left of each shown staff that a drag moves: the first one the
// system's distance from the one above, the others their staff's padding.
void drawStaffHandles(Score_layout& layout, Canvas_output& canvas, const Score_system& system)
{
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_SLHN);
    for (const Score_sys_staff& staff : system.m_staves) {
        if (staff.m_is_hidden)
            continue;
        const TRect r = system.staffHandleRect(layout, staff);
        canvas.beginPath();
        canvas.rectangle(r.x, r.y, r.width, r.height);
        canvas.fill();
    }
}

// Draws the system; with an area, only the boxes whose ink may meet it.
void drawSystem(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                const Area_draw_hooks* hooks, const TRect* area)
{
    // The table stays empty without an area. That is sound because boxMeetsArea returns before
    // reading it when the area is null; a change to that order would index an empty vector.
    const std::vector<bool> shares_part = area != nullptr ? staffSharesPart(system) : std::vector<bool>();
    Staff_parts parts(document, system);
    // The order sets what lies on top: frames with their staff lines and boxes first, then
    // connectors, then the handles, and the system's own records last.
    for (Score_frame& frame : system.m_frames)
        drawFrameStaves(parts, layout, canvas, system, frame, hooks, area, shares_part);
    drawSystemConnectors(parts, layout, canvas, system, hooks, area);
    if (showHandles(layout, canvas, hooks))
        drawStaffHandles(layout, canvas, system);
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    drawSystemRecords(ctx, View_flags());
}

}  // namespace

// Takes the system itself instead of an index, so it need not be one in the layout's list. The
// null area means that no box or connector is left out for its position.
void drawSystemRecord(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                      const Area_draw_hooks* hooks)
{
    drawSystem(document, layout, canvas, system, hooks, nullptr);
}

void drawOneSystem(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                   std::size_t index, const Area_draw_hooks* hooks)
{
    if (index >= layout.m_systems.size())
        return;
    canvas.markSectionNumber("system", static_cast<std::uint32_t>(index));
    Score_system& system = layout.m_systems[index];
    // A coarse test on the system's full bounds, widened by the margin. A system that passes is
    // tested again box by box in drawSystem, so one long system costs only what lies near the
    // area.
    if (systemRect(system).overlaps(area, kAreaMargin))
        drawSystem(document, layout, canvas, system, hooks, &area);
}

// Unlike drawOneSystem it draws regardless of any area; an index past the end draws nothing in
// both.
void drawSystemWhole(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t index,
                     const Area_draw_hooks* hooks)
{
    if (index >= layout.m_systems.size())
        return;
    canvas.markSectionNumber("system", static_cast<std::uint32_t>(index));
    drawSystem(document, layout, canvas, layout.m_systems[index], hooks, nullptr);
}

void drawSystems(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                 const Area_draw_hooks* hooks)
{
    for (std::size_t i = 0; i < layout.m_systems.size(); ++i)
        drawOneSystem(document, layout, canvas, area, i, hooks);
}

void drawPages(Score_layout& layout, Canvas_output& canvas, const TRect& area, const Area_draw_hooks* hooks)
{
    for (const Score_page& page : layout.m_pages)
        if (page.intersectsRect(area, kAreaMargin))
            drawPage(layout, canvas, page, hooks);
}

void drawAreaPrint(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                   const Area_draw_hooks* hooks)
{
    // Pages go first, since their backgrounds would otherwise paint over the systems.
    drawPages(layout, canvas, area, hooks);
    drawSystems(document, layout, canvas, area, hooks);
}

std::vector<Canvas_page_bounds> pdfPageBounds(const Score_layout& layout)
{
    std::vector<Canvas_page_bounds> bounds;
    bounds.reserve(layout.m_pages.size());
    // One entry per page in layout order, so entry i belongs to page i; the values go in as top,
    // bottom, left, right.
    for (const Score_page& page : layout.m_pages)
        bounds.push_back(Canvas_page_bounds{page.m_top, page.m_bottom, page.m_left, page.m_right});
    return bounds;
}

void drawPageArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t page,
                  const TRect& area, const Area_draw_hooks* hooks)
{
    // An index past the last page draws no page content but still draws the systems that meet the
    // area, which also serves a layout without pages.
    if (page >= layout.m_pages.size()) {
        drawSystems(document, layout, canvas, area, hooks);
        return;
    }
    // The chosen page is drawn without testing it against the area, unlike in drawPages.
    drawPage(layout, canvas, layout.m_pages[page], hooks);
    // Only the page's own systems: a system taller than its page runs past
    // the page's foot into the next page's area, where it would be drawn
    // over that page's first system.
    for (const Score_page_system_info& entry : layout.m_pages[page].m_systems) {
        if (entry.m_system_idx < 0 || static_cast<std::size_t>(entry.m_system_idx) >= layout.m_systems.size())
            continue;
        // The area still applies, so one of the page's own systems that lies outside it is
        // skipped.
        drawOneSystem(document, layout, canvas, area, static_cast<std::size_t>(entry.m_system_idx), hooks);
    }
}
