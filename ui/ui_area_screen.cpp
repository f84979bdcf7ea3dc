// Score areas drawn on screen, and the text dump of every layout.
#include "ui/ui_area_screen.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_output.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "ui/ui_cursor_draw.h"
#include "ui/ui_screen.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <cstdio>

namespace {

// Paints a score area on screen or for print. drawArea picks the path from the canvas. On screen,
// drawAreaScreen holds the layout lock while it draws the continuous margin, the clipped score and
// the measure numbers, then gives the lock up and runs the caller's overlays and the cursor on
// top. The editing state reaches the page and system drawing through hooks that query it during
// the draw. Clips are set between saveState and restoreState, and the two must stay paired.
// dumpLayoutsToFile sends the print path to a canvas that writes to a file.
constexpr float kAreaMarginUnits = 10.0f;
// The measure-number strip along the top of the continuous view, in screen
// units (divided by the zoom).
constexpr float kStripHeight = 23.0f;
// Drop from the top of the area to the number's position, in screen units like the strip height:
// at zoom 2 it is 8 layout units.
constexpr float kMeasureNumberRise = 16.0f;
constexpr std::uint32_t kStyleContinuousMeasnum = 34;
constexpr float kTransparentOpacity = 0.375f;

// The common part of two rectangles whose y is the bottom edge. {0, 0, 10, 10} and {6, 4, 10, 10}
// give {6, 4, 4, 6}. Rectangles that merely touch give the empty one.
TRect clipOf(const TRect& a, const TRect& b)
{
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || top <= bottom)
        return TRect{};
    return TRect{left, bottom, right - left, top - bottom};
}

bool meets(const TRect& a, const TRect& b)
{
    // Testing the width is enough: clipOf returns a computed width only when the height is
    // positive too.
    return clipOf(a, b).width > 0.0f;
}

Canvas_rect canvasRect(const TRect& r)
{
    Canvas_rect out;
    out.x = r.x;
    out.y = r.y;
    out.width = r.width;
    out.height = r.height;
    return out;
}

// The hooks hold a reference to the state, not a copy: they see its selection at the time of the
// call and must not outlive it.
Area_draw_hooks screenHooks(const UI_state& state)
{
    Area_draw_hooks hooks;
    hooks.selected_subobjects = [&state](std::uint32_t objnum, std::vector<std::uint16_t>& codes) {
        state.selectedSubobjects(objnum, codes);
    };
    hooks.object_selected = [&state](std::uint32_t objnum) { return state.isObjectNumberSelected(objnum); };
    hooks.barline_selected = [&state](std::uint32_t marker) { return state.isBarlineSelected(marker); };
    hooks.page_background =
        state.m_uimode == uiModeCode("pctl") ? ENUM_OUTPUT_ELEMENT_SSPG : ENUM_OUTPUT_ELEMENT_PGBK;
    return hooks;
}

void drawInterfaceAreas(Canvas_output& canvas, const UI_state& state)
{
    const TRect& v = state.m_visible_rect;
    // A visible rectangle without size means that no view is known, so nothing is culled and all
    // areas are drawn.
    const bool everywhere = v.width <= 0.0f && v.height <= 0.0f;
    for (const auto* list : {&state.m_sel_areas, &state.m_input_areas}) {
        for (const auto& area : *list) {
            if (!area)
                continue;
            const TRect bounds{area->m_bounds.x, area->m_bounds.y, area->m_bounds.width, area->m_bounds.height};
            if (everywhere || bounds.overlaps(v, 0.0f))
                area->draw(&canvas);
        }
    }
}

void drawInplaceFrame(Canvas_output& canvas, const UI_state& state)
{
    const TRect& b = state.m_inplace_bounds;
    // Two frames around the bounds, one and two units out. Bounds {100, 50, 20, 10} give an inner
    // frame {99, 49, 22, 12} and an outer one {98, 48, 24, 14}. The outer is drawn first, so the
    // inner one lies over it.
    const TRect inner{b.x - 1, b.y - 1, b.width + 2, b.height + 2};
    const TRect outer{inner.x - 1, inner.y - 1, inner.width + 2, inner.height + 2};
    const auto snapped = [&](const TRect& r) {
        // Corners go to pixel centers and sizes to whole pixels, so opposite edges get the same
        // sharpness.
        return TRect{canvas.snapToPixelCenter(r.x), canvas.snapToPixelCenter(r.y), canvas.snapToPixel(r.width),
                     canvas.snapToPixel(r.height)};
    };
    const TRect o = snapped(outer);
    const TRect i = snapped(inner);
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INB1);
    canvas.setLineWidth(1.5f);
    canvas.beginPath();
    canvas.rectangle(o.x, o.y, o.width, o.height);
    canvas.stroke();
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INB2);
    canvas.setLineWidth(1.0f);
    canvas.beginPath();
    canvas.rectangle(i.x, i.y, i.width, i.height);
    canvas.fillstroke();
}

void drawGestureOverlay(Canvas_output& canvas, const UI_state& state)
{
    if (state.m_gesture.isEmpty())
        return;
    state.m_gesture.drawStroke(&canvas);
    state.m_gesture.drawGrid(&canvas);
}

}  // namespace

// Labels keep their size on screen because the text is scaled by 1/zoom. A zoom of 0 or less
// returns early, as the zoom is a divisor throughout.
void drawContinuousMeasureNumbers(Score_layout& layout, Canvas_output& canvas, const TRect& area, float zoom)
{
    if (!layout.isContinuous() || zoom <= 0.0f)
        return;
    Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleContinuousMeasnum);
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CMMS);
    std::uint32_t count = 0;
    const float area_top = area.y + area.height;
    for (const Score_system& system : layout.m_systems) {
        const TRect bounds{system.m_bounds.left, system.m_bounds.bottom, system.m_bounds.right - system.m_bounds.left,
                           system.m_bounds.top - system.m_bounds.bottom};
        if (!bounds.overlaps(area, 0.0f)) {
            // Frames of a system outside the area still advance the count that picks the labels
            // below half zoom.
            count += static_cast<std::uint32_t>(system.m_frames.size());
            continue;
        }
        for (const Score_frame& frame : system.m_frames) {
            if (frame.m_measnum_text.empty())
                continue;
            if (zoom < 0.5f) {
                // Below half zoom the labels are thinned out. Starting from 0, the first counted
                // frame is labelled, then those that bring the count to 5, 10 and so on.
                const bool first = count == 0;
                ++count;
                if (!first && count % 5 != 0)
                    continue;
            }
            // This test comes after the counting, so a frame beyond the left or right edge keeps
            // its place in the pattern of five.
            const float right = frame.m_x + frame.actualWidth();
            if (right < area.x || frame.m_x > area.x + area.width)
                continue;
            const Canvas_text_bounds extent = canvas.measureTextImage(font, frame.m_measnum_text);
            const float width = (extent.right - extent.left) / zoom;
            // Centers the text over the frame. At zoom 2 a measured width of 60 is 30 units, so in
            // a frame 100 wide at x 200 the text starts at 235.
            float x = frame.m_x + (frame.actualWidth() - width) * 0.5f;
            if (zoom < 0.5f)
                x -= width * 0.5f;
            const float y = area_top - kMeasureNumberRise / zoom + (extent.top - extent.bottom);
            canvas.textPos(x, y, 1.0f / zoom);
            canvas.showTextString(font, frame.m_measnum_text);
        }
    }
}

// Draws the header system at the left edge of the area and returns the x where the margin ends,
// from which drawAreaScreen places the score. That caller already holds a lock on the same layout,
// so the lock must allow nesting.
float drawContinuousMargin(Score_document* document, Score_layout& layout, Canvas_output& canvas,
                           const UI_state& state, const TRect& area, float strip_height, bool fill_background)
{
    const Score_layout_lock lock = layout.lock(kLockDrawContinuousMargin);
    const float width = layout.continuousHeaderWidth() + layout.spaceSize();
    // The edge is rounded to a pixel end and widened by a line, so the background fill and the
    // score that starts beside it meet on a pixel boundary.
    const float x1 = canvas.snapToPixelEnd(area.x + width) + canvas.defaultLineWidth();
    if (fill_background) {
        canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CTBK);
        canvas.fillRect(area.x, area.y, x1 - area.x, area.height);
    }
    canvas.saveState();
    // The clip leaves out the top strip, which is kept for the measure numbers; the background
    // above was filled over the full height.
    canvas.setClippingRect(canvasRect(TRect{area.x, area.y, area.width, area.height - strip_height}));
    const Area_draw_hooks hooks = screenHooks(state);
    drawSystemRecord(document, layout, canvas, layout.continuousHeaderSystem(), &hooks);
    canvas.restoreState();
    return x1;
}

void drawAreaScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                    const TRect& area, const Area_view& view, bool overlays_only)
{
    canvas.markSection("drawAreaScreen");
    const TRect& v = view.visible;
    // A zoom that is not positive counts as 1, which keeps the divisions below valid.
    const float zoom = view.zoom > 0.0f ? view.zoom : 1.0f;
    canvas.setImageAlpha(state.m_debug.m_show_with_transparency ? kTransparentOpacity : 1.0f);
    Area_painter painter{&canvas, &layout};
    // Stays 0 unless the continuous margin is drawn, and is reported to the view in that form.
    float margin = 0.0f;
    if (!overlays_only) {
        Score_layout_lock lock = layout.lock(kLockDrawAreaScreen);
        TRect drawing = v;
        bool draw_score = true;
        if (layout.isContinuous()) {
            // In the continuous view, an area that misses the visible rectangle draws neither
            // margin nor score.
            const TRect shown = clipOf(area, v);
            draw_score = shown.width > 0.0f;
            if (draw_score) {
                const float strip = kStripHeight / zoom;
                canvas.saveState();
                canvas.setClippingRect(canvasRect(shown));
                const float right = drawContinuousMargin(document, layout, canvas, state, v, strip, true);
                canvas.restoreState();
                margin = right - v.x;
                // The score gets what lies to the right of the margin and below the strip. At zoom
                // 2 the strip takes 11.5 units off the top.
                drawing = TRect{right + canvas.defaultLineWidth(), v.y, v.x + v.width - right, v.height - strip};
            }
        }
        if (draw_score && meets(drawing, area)) {
            const TRect clip = clipOf(drawing, area);
            canvas.saveState();
            canvas.setClippingRect(canvasRect(clip));
            const Area_draw_hooks hooks = screenHooks(state);
            // The order is the stacking: pages at the bottom, then interface areas, insertion
            // cursor and drag area, with the notation over them and the gesture on top.
            drawPages(layout, canvas, area, &hooks);
            drawInterfaceAreas(canvas, state);
            drawInsertionCursor(painter, state);
            if (state.m_in_drag && state.m_drag_packet == nullptr)
                state.m_drag_area.draw(&canvas);
            drawSystems(document, layout, canvas, area, &hooks);
            drawGestureOverlay(canvas, state);
            if (state.m_uimode == uiModeCode("lnch")) {
                // Painted over the finished score, two units past the clip on each side so that no
                // edge is left uncovered. The in-place frame comes later and stays visible.
                canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INWS);
                canvas.fillRect(clip.x - 2, clip.y - 2, clip.width + 4, clip.height + 4);
            }
            if (state.m_inplace_active)
                drawInplaceFrame(canvas, state);
            canvas.restoreState();
        }
        // Drawn after the score's clip is undone, because in the continuous view that clip ends
        // below the strip. Other layouts return at once.
        drawContinuousMeasureNumbers(layout, canvas, v, zoom);
        // The lock is given up before the view's callbacks run, so they are not covered by this
        // function's hold on the layout.
        lock.release();
        // Paired with the restoreState after the overlays, under the same condition, so canvas
        // changes made by the overlays don't reach the cursor.
        canvas.saveState();
        if (view.margin_width)
            view.margin_width(margin);
    }
    canvas.setAntialias(true);
    if (view.draw_overlays)
        view.draw_overlays(canvas, area);
    if (!overlays_only) {
        canvas.restoreState();
        drawCursor(painter, state);
    }
}

void drawArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
              const TRect& area, const Area_view& view, bool overlays_only)
{
    // The print path takes neither the editing state nor the view, so selection, cursor and
    // overlays_only have no effect there.
    if (canvas.screenMode())
        drawAreaScreen(document, layout, canvas, state, area, view, overlays_only);
    else
        drawAreaPrint(document, layout, canvas, area);
}

void drawAreaScreeniOS(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                       const TRect& area)
{
    const Score_layout_lock lock = layout.lock(kLockDrawAreaScreeniOS);
    Area_draw_hooks hooks = screenHooks(state);
    if (!layout.isPagesAcross() && !layout.isPagesDown())
        hooks.page_background = 0;
    drawPages(layout, canvas, area, &hooks);
    drawSystems(document, layout, canvas, area, &hooks);
    // Here the cursor is drawn only during a drag, and still under the lock.
    if (state.m_in_drag) {
        Area_painter painter{&canvas, &layout};
        drawCursor(painter, state);
    }
}

// Appends to the list without emptying it, and reads the selection areas, not the input areas.
// Empty slots are skipped.
void collectAreaBounds(const UI_state& state, std::vector<TRect>& bounds)
{
    for (const auto& area : state.m_sel_areas)
        if (area)
            bounds.push_back(TRect{area->m_bounds.x, area->m_bounds.y, area->m_bounds.width, area->m_bounds.height});
}

// False means that the file could not be opened; an index without a layout is passed over and does
// not count as a failure.
bool dumpLayoutsToFile(Score_model& document, const UI_state& state, const ustring& path)
{
    (void)state;
    std::FILE* file = std::fopen(toUtf8(path).c_str(), "wb");
    if (file == nullptr)
        return false;
    {
        // The inner scope ends the canvas and its resources before the file they write to is
        // closed. The resources are declared first, so they outlive the canvas.
        Canvas_resources resources;
        Canvas_output_tsk canvas(&resources, file);
        canvas.setScreenMode(false);
        for (std::uint32_t i = 0; i < document.viewCount(); ++i) {
            Score_layout* layout = document.layoutAt(i);
            if (layout == nullptr)
                continue;
            canvas.markSectionNumber("layout", i);
            canvas.markSection(toUtf8(layout->m_layout_name).c_str());
            // Text is measured on this canvas before the view is pasted up, and drawing comes
            // last, so the dump shows a layout made with this canvas's metrics.
            layout->cacheTextMetrics(canvas);
            pasteupModelView(document, i, canvas);
            // The layout hangs down from y 0: a total height of 800 is the area from -800 to 0.
            drawAreaPrint(&document, *layout, canvas,
                          TRect{0.0f, -layout->m_total_height, layout->m_total_width, layout->m_total_height});
        }
        canvas.releaseStyleRefs();
    }
    std::fclose(file);
    return true;
}
