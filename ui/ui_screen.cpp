// Print and PDF drawing of a laid-out score.
#include "ui/ui_screen.h"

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

namespace {

// How far beyond the area a page or system still counts as meeting it.
constexpr float kAreaMargin = 10.0f;

// Converts edges to origin plus size. With y growing upwards, the origin is the lower left corner:
// left 10, right 110, bottom 200, top 260 give {10, 200, 100, 60}.
TRect systemRect(const Score_system& system)
{
    const Score_rect_bounds& b = system.m_full_bounds;
    return TRect{b.left, b.bottom, b.right - b.left, b.top - b.bottom};
}

// Without a document the context gets a null part, so drawing code that asks for the part must
// cope with null.
void setPart(Score_document* document, const Score_sys_staff& staff, Score_pasteup_ctx& ctx)
{
    ctx.m_part = document == nullptr ? nullptr : document->findPart(staff.m_part_id);
}

void drawPageTexts(const Score_layout& layout, Canvas_output& canvas, const Score_page& page)
{
    for (const Score_page_text& text : page.m_texts) {
        // A hidden text is drawn only while the layout reveals hidden items, and then in the
        // element colour for revealed ones.
        if (text.m_hidden && !layout.m_reveal_hidden)
            continue;
        canvas.setElementColor(text.m_hidden ? ENUM_OUTPUT_ELEMENT_RVHD : ENUM_OUTPUT_ELEMENT_PAGE_TEXT);
        // Text positions are relative to the page's lower left corner, so the page origin is added
        // here.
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
        // m_points runs parallel to m_objects by index; an object without a point of its own is
        // drawn at the page origin.
        const TPoint offset = i < page.m_points.size() ? page.m_points[i] : TPoint{};
        // Saving and restoring around each object confines its translation; otherwise the offsets
        // of successive objects would add up.
        canvas.saveState();
        canvas.translateOrigin(offset.x + page.m_left, offset.y + page.m_bottom);
        Score_draw_opts options;
        canvas.drawInit(options);
        page.m_objects[i]->draw(ctx, options);
        canvas.restoreState();
    }
}

void drawPage(Score_layout& layout, Canvas_output& canvas, const Score_page& page)
{
    canvas.markSectionNumber("page", static_cast<std::uint32_t>(page.m_page_number));
    drawPageTexts(layout, canvas, page);
    drawPageObjects(layout, canvas, page);
}

// Takes x0, x1 and y0 in page coordinates, so it must run before the origin is moved to the staff.
void drawStaffLines(const Score_layout& layout, Canvas_output& canvas, const Score_sys_staff& staff, float x0,
                    float x1, float y0)
{
    canvas.markSection("staff lines");
    canvas.setLineWidth(staff.isTablature() ? layout.m_glyphset.m_tabline_thickness
                                            : layout.m_glyphset.m_staffline_thickness);
    canvas.setElementColor(staff.m_is_sequence ? ENUM_OUTPUT_ELEMENT_SQBG : ENUM_OUTPUT_ELEMENT_STAFFLINE);
    canvas.beginPath();
    // Staff line numbers are steps from the staff centre, scaled by the line spacing. With bottom
    // -2, top 2, spacing 6 and y0 100, the lines lie at 88, 94, 100, 106 and 112. The 0.001 keeps
    // the top line when rounding leaves the top value slightly below a whole step.
    for (float k = staff.m_bottom_staffline; k <= staff.m_top_staffline + 0.001f; k += 1.0f) {
        canvas.moveTo(x0, k * staff.m_line_spc + y0);
        canvas.lineTo(x1, k * staff.m_line_spc + y0);
    }
    canvas.stroke();
}

// A cue item while cue notes are not printed is left out.
bool skipCue(const Score_layout& layout, bool cue)
{
    return cue && !layout.m_print_cue_notes;
}

// Expects the origin to be at the staff's left end and centre already, as drawFrameStaves sets it.
void drawBoxObjects(Score_layout& layout, Canvas_output& canvas, Score_pasteup_ctx& ctx, Score_box& box)
{
    for (const auto& object : box.m_objects) {
        if (!object || skipCue(layout, object->isCue()))
            continue;
        canvas.markSectionNumber("object", static_cast<std::uint32_t>(object->m_score_objnum));
        // Fresh options for each object keep the silent and revealed flags of one from carrying
        // over to the next; drawInit applies them before the object draws.
        Score_draw_opts options;
        options.silent = object->isTacet();
        options.revealed_hidden = object->isRevealed();
        canvas.drawInit(options);
        canvas.markSection(object->typeName());
        object->draw(ctx, options);
    }
}

void drawFrameStaves(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                     Score_frame& frame)
{
    // Staves and boxes are paired by index, so box i of a frame belongs to staff i of the system.
    // The loop ends with the shorter list, which keeps both accesses in range.
    for (std::size_t i = 0; i < system.m_staves.size() && i < frame.m_boxes.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        Score_pasteup_ctx ctx = system.boxContext(&canvas, layout, frame, i);
        setPart(document, staff, ctx);
        // The snapped x serves both the staff lines and the origin of the objects, so the two stay
        // aligned at the left edge. The right edge is snapped separately from the unsnapped sum,
        // so rounding the left edge does not shift it.
        const float x0 = canvas.snapToPixel(frame.m_x);
        const float y0 = staff.m_center;
        // The lines come first so that the objects are painted over them, and before the
        // translation because they already include x0 and y0.
        if (frame.m_has_stafflines)
            drawStaffLines(layout, canvas, staff, x0, canvas.snapToPixel(frame.m_x + frame.m_width), y0);
        canvas.saveState();
        canvas.translateOrigin(x0, y0);
        drawBoxObjects(layout, canvas, ctx, frame.m_boxes[i]);
        canvas.restoreState();
    }
}

void drawSystemConnectors(Score_document* document, Score_layout& layout, Canvas_output& canvas,
                          Score_system& system)
{
    for (std::size_t i = 0; i < system.m_connectors.size(); ++i) {
        Score_connector* connector = system.m_connectors[i].get();
        if (connector == nullptr || skipCue(layout, connector->isCues()))
            continue;
        // The index is negative when the system has no staff for the connector's part and staff
        // number. The connector is still drawn, with a context that holds just the canvas, layout
        // and system.
        const std::int32_t staff_idx = system.findStaffIndex(connector->m_part_id, connector->m_staff_num);
        canvas.markSectionNumber("connector", static_cast<std::uint32_t>(i));
        Score_pasteup_ctx ctx;
        if (staff_idx >= 0) {
            ctx = system.staffContext(&canvas, layout, static_cast<std::size_t>(staff_idx));
            // The connector's own staff number is put into the context after staffContext has
            // filled it, so this value is the one that counts.
            ctx.m_staff_num = connector->m_staff_num;
            setPart(document, system.m_staves[static_cast<std::size_t>(staff_idx)], ctx);
        } else {
            ctx.m_canvas = &canvas;
            ctx.m_layout = &layout;
            ctx.m_system = &system;
        }
        Score_draw_opts options;
        options.silent = connector->isTacet();
        options.revealed_hidden = connector->m_object_revealed;
        canvas.drawInit(options);
        canvas.markSection(connector->typeName());
        connector->draw(ctx, options);
    }
}

// Later steps paint over earlier ones: the staves of every frame, then the connectors that may
// span frames, then the system's records with default view flags.
void drawSystem(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system)
{
    for (Score_frame& frame : system.m_frames)
        drawFrameStaves(document, layout, canvas, system, frame);
    drawSystemConnectors(document, layout, canvas, system);
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    drawSystemRecords(ctx, View_flags());
}

}  // namespace

void drawSystems(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area)
{
    for (std::size_t i = 0; i < layout.m_systems.size(); ++i) {
        // The section is marked before the overlap test, so a skipped system still leaves its
        // number in the output.
        canvas.markSectionNumber("system", static_cast<std::uint32_t>(i));
        Score_system& system = layout.m_systems[i];
        if (systemRect(system).overlaps(area, kAreaMargin))
            drawSystem(document, layout, canvas, system);
    }
}

void drawAreaPrint(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area)
{
    // All pages are drawn before any system, so a page's texts and objects lie beneath the music.
    for (const Score_page& page : layout.m_pages)
        if (page.intersectsRect(area, kAreaMargin))
            drawPage(layout, canvas, page);
    drawSystems(document, layout, canvas, area);
}

void drawPageArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t page,
                  const TRect& area)
{
    // A page number past the end, which includes any number in a layout without pages, falls back
    // to drawing the systems that meet the area, with no page texts or objects.
    if (page >= layout.m_pages.size()) {
        drawSystems(document, layout, canvas, area);
        return;
    }
    // The page itself is drawn without an overlap test; the area limits only its systems below.
    drawPage(layout, canvas, layout.m_pages[page]);
    // Only the page's own systems: a system taller than its page runs past
    // the page's foot into the next page's area, where it would be drawn
    // over that page's first system.
    for (const Score_page_system_info& entry : layout.m_pages[page].m_systems) {
        // An entry whose index names no system of the layout is skipped; the negative test comes
        // first because the cast would hide the sign.
        if (entry.m_system_idx < 0 || static_cast<std::size_t>(entry.m_system_idx) >= layout.m_systems.size())
            continue;
        // The number marked is the index within the layout, not within the page, matching the
        // numbering in drawSystems.
        canvas.markSectionNumber("system", static_cast<std::uint32_t>(entry.m_system_idx));
        Score_system& system = layout.m_systems[static_cast<std::size_t>(entry.m_system_idx)];
        if (systemRect(system).overlaps(area, kAreaMargin))
            drawSystem(document, layout, canvas, system);
    }
}
