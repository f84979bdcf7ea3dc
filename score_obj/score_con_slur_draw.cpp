// The slur's curve, drawing, outline and handles.
#include "score_obj/score_con_slur.h"

#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_line_patterns.h"

#include <agg_curves.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns a slur piece into a curve and then into an outline, a painted band or a set of handles.
// Everything starts from curve(), which places the ends, limits the slope, derives the control
// points and signs the thickness; draw() then picks one form from the options and the canvas.
// Outline mode only appends points and needs no canvas, while painting does. For a selected piece
// the handles come last, painted on top and registered in the layout so that a later drag can name
// the one it holds.
constexpr double kSlurDrawApproximationScale = 0.25;
// Page units: a shorter chord is widened to this, a longer one not drawn.
constexpr float kShortestChord = 1.0f;
// Checked against the horizontal and the vertical distance separately, not the diagonal.
constexpr float kLongestChord = 100000.0f;
// Staff spaces.
constexpr float kDefaultClearance = 1.25f;
constexpr float kLineWidth = 0.1f;
constexpr float kPatternedLineWidth = 0.12f;
// Device pixels.
constexpr float kSlurDrawPickLineWidth = 3.0f;
constexpr float kSlurDrawHandleHalfSize = 2.5f;
// Pick mode paints the handle squares over this id.
constexpr std::uint32_t kHandleBackgroundId = 8;
constexpr std::int32_t kHandleSelectionType = 1;
// The handles' control polygon.
constexpr Canvas_color kHandlePolygonColor{0.0f, 0.0f, 0.0f, 0.3f};

// Half the side of a handle square, in page units and never below 1. At 0.5 units per device pixel
// it is 1.25, and pick mode doubles that to 2.5 for an easier hit. Without a canvas the pixel
// counts as 0, which gives 1.
float handleHalfSize(const Canvas_output* canvas)
{
    const float pixel = canvas != nullptr ? canvas->devicePixel() : 0.0f;
    const float e = std::max(1.0f, kSlurDrawHandleHalfSize * pixel);
    return canvas != nullptr && canvas->pickMode() ? 2.0f * e : e;
}

TPoint middle(const TPoint& a, const TPoint& b)
{
    return TPoint{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

}  // namespace

// Appends to the points without clearing them, so an outline can gather several shapes. The
// thickness is not read.
void flattenSlurCurve(const Score_slur_curve& curve, std::vector<TPoint>& points)
{
    agg::curve4 flattener;
    flattener.approximation_scale(kSlurDrawApproximationScale);
    flattener.init(curve.p0.x, curve.p0.y, curve.c1.x, curve.c1.y, curve.c2.x, curve.c2.y, curve.p1.x, curve.p1.y);
    flattener.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned command = 0;
    while (!agg::is_stop(command = flattener.vertex(&x, &y)))
        points.push_back(TPoint{static_cast<float>(x), static_cast<float>(y)});
}

// The order matters: the slope limit may move the ends, so the control points are computed after
// it. Since controlPoints() stores its result in an unfrozen piece, even an outline pass can
// change m_slur_points.
bool Score_con_slur::curve(Score_pasteup_ctx& ctx, bool default_placement, Score_slur_curve& out)
{
    const Score_sys_staff* s = staff(ctx);
    if (s == nullptr)
        return false;
    ctx.m_staff_idx = m_staff_idx;
    TPoint p0 = startPoint(ctx);
    TPoint p1 = endPoint(ctx, p0);
    // A default placement ignores the ends' heights and lays the chord level, 1.25 spaces outside
    // the staff on the chosen side.
    if (default_placement) {
        const float y = m_conn_above ? s->barlineTopY() + kDefaultClearance * s->m_spc
                                     : s->barlineBottomY() - kDefaultClearance * s->m_spc;
        p0.y = y;
        p1.y = y;
    }
    // Also catches an end left of the start: with p0.x at 200, a p1.x of 200.4 or 190 becomes 201.
    if (p1.x - p0.x < kShortestChord)
        p1.x = p0.x + kShortestChord;
    const float run = p1.x - p0.x;
    const float rise = p1.y - p0.y;
    // The negated comparisons also reject NaN, which a plain "greater than" would let through.
    if (!(std::fabs(run) <= kLongestChord) || !(std::fabs(rise) <= kLongestChord))
        return false;
    limitSlope(p0, p1);
    TPoint c1;
    TPoint c2;
    controlPoints(ctx, p0, p1, c1, c2);
    const float space = ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() : s->m_spc;
    // Horizontal length only, in the layout's spaces, whereas the thickness below is scaled by
    // this staff's own space. A length of 14 is halfway up the ramp: 0.171875 spaces, or 1.71875
    // units on a staff with a space of 10.
    const float length = space > 0.0f ? (p1.x - p0.x) / space : 0.0f;
    float t = kSlurThickness.at(length) * s->m_spc;
    if (!m_conn_above)
        t = -t;
    out = Score_slur_curve{p0, c1, c2, p1, t};
    return true;
}

void Score_con_slur::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    Score_slur_curve c;
    if (!curve(ctx, options.m_cursor_preview, c))
        return;
    // Only the control points are shifted, so both edges meet at the ends and the band tapers
    // there. A negative thickness moves the inner edge up, towards the staff above a slur that
    // lies below it.
    const TPoint inner2{c.c2.x, c.c2.y - c.thickness};
    const TPoint inner1{c.c1.x, c.c1.y - c.thickness};

    if (options.m_outline_only) {
        flattenSlurCurve(c, options.m_outline);
        if (options.selected) {
            for (const TPoint& point : {c.p0, c.p1, c.c1, c.c2, middle(c.p0, c.p1), middle(c.c1, c.c2)})
                addHandleOutline(ctx.m_canvas, options, point);
        }
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_sys_staff* s = staff(ctx);
    float width = kLineWidth * s->m_spc;
    // Widens the stroke to at least 3 device pixels so that a thin slur can still be hit.
    if (canvas.pickMode())
        width = std::max(width, kSlurDrawPickLineWidth * canvas.devicePixel());
    canvas.setLineWidth(width);
    canvas.setOption(kOptionRoundJoins);
    canvas.setOption(kOptionRoundCaps);
    // Pick mode skips the pattern and paints the full band, so the gaps between dashes can be hit
    // too.
    if ((m_line_type == ENUM_LINE_TYPE_DASHED || m_line_type == ENUM_LINE_TYPE_DOTTED) && !canvas.pickMode()) {
        // An even line along the middle of the band, in dashes or dots.
        const float half = c.thickness / 2.0f;
        std::vector<TPoint> points;
        flattenSlurCurve(Score_slur_curve{c.p0, {c.c1.x, c.c1.y - half}, {c.c2.x, c.c2.y - half}, c.p1, 0.0f}, points);
        strokeLinePattern(canvas, points, m_line_type, s->m_spc, kPatternedLineWidth * s->m_spc);
        canvas.setOption(kOptionButtCaps);
        if (options.selected)
            drawHandles(ctx, c);
        return;
    }
    // Runs along the outer edge from p0 to p1 and back along the inner one, which is why inner2
    // comes before inner1.
    canvas.beginPath();
    canvas.moveTo(c.p0.x, c.p0.y);
    canvas.bezier(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p1.x, c.p1.y);
    canvas.bezier(inner2.x, inner2.y, inner1.x, inner1.y, c.p0.x, c.p0.y);
    canvas.closePath();
    canvas.fillstroke();

    if (options.m_construction_hulls) {
        canvas.applyLineWidth();
        canvas.beginPath();
        canvas.moveTo(c.p0.x, c.p0.y);
        canvas.lineTo3(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p1.x, c.p1.y);
        canvas.lineTo3(inner2.x, inner2.y, inner1.x, inner1.y, c.p0.x, c.p0.y);
        canvas.closePath();
        canvas.stroke();
    }
    if (options.selected)
        drawHandles(ctx, c);
}

// Needs a canvas, which draw() has already checked.
void Score_con_slur::drawHandles(Score_pasteup_ctx& ctx, const Score_slur_curve& c)
{
    Canvas_output& canvas = *ctx.m_canvas;
    canvas.setStrokeColorRGBA(kHandlePolygonColor);
    if (ctx.m_layout == nullptr)
        return;
    // The list is emptied first, so it holds the handles of the selected slur drawn last and none
    // from an earlier drawing.
    ctx.m_layout->m_drag_handles.clear();
    canvas.applyLineWidth();
    canvas.beginPath();
    canvas.moveTo(c.p0.x, c.p0.y);
    canvas.lineTo(c.c1.x, c.c1.y);
    canvas.lineTo(c.c2.x, c.c2.y);
    canvas.lineTo(c.p1.x, c.p1.y);
    canvas.closePath();
    canvas.stroke();
    drawHandle(ctx, c.p0, kSlurStartHandleId);
    drawHandle(ctx, c.p1, kSlurEndHandleId);
    drawHandle(ctx, c.c1, kSlurControl1HandleId);
    drawHandle(ctx, c.c2, kSlurControl2HandleId);
    // These two sit at midpoints, and being painted after the others they cover them where the
    // squares overlap.
    drawHandle(ctx, middle(c.p0, c.p1), kSlurChordHandleId);
    drawHandle(ctx, middle(c.c1, c.c2), kSlurControlsHandleId);
}

void Score_con_slur::drawHandle(Score_pasteup_ctx& ctx, const TPoint& point, std::int32_t drag_point)
{
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const float e = handleHalfSize(&canvas);
    const TRect square{canvas.snapToPixelCenter(point.x - e), canvas.snapToPixelCenter(point.y - e),
                       canvas.snapToPixel(2.0f * e), canvas.snapToPixel(2.0f * e)};
    const bool pick = canvas.pickMode();
    if (pick)
        canvas.setColorRGB24(kHandleBackgroundId);
    canvas.applyLineWidth();
    canvas.beginPath();
    canvas.rectangle(square.x, square.y, square.width, square.height);
    // In pick mode the colour is the handle's own number, so handle 12 is painted as 12.
    if (pick)
        canvas.setColorRGB24(static_cast<std::uint32_t>(drag_point));
    canvas.fill();

    if (ctx.m_layout == nullptr)
        return;
    Score_drag_handle handle;
    Score_selection& selection = handle.m_selection;
    selection.m_sel_type = kHandleSelectionType;
    selection.m_from_pos = m_start.cp_pos;
    // The system is looked up from the measure of the slur's start anchor, also for a piece that
    // continues in a later system.
    selection.m_lox.m_system_idx =
        ctx.m_layout->systemIndexOfMeasure(static_cast<std::int32_t>(m_start.cp_pos.m_marker));
    selection.m_part_id = m_part_id;
    selection.m_staff_num = m_staff_num;
    selection.m_data_staff_num = m_staff_num;
    selection.m_part_tm = isTimelineItem();
    selection.m_packet_objnum = static_cast<std::uint32_t>(m_score_objnum);
    selection.m_screen_objnum = static_cast<std::uint32_t>(m_score_objnum);
    // Tells the six handles apart; the other selection fields are the same for each.
    selection.m_screen_objsub = static_cast<std::uint16_t>(drag_point);
    selection.m_score_obj_type = connectorKind();
    // The same snapped square that was painted, so the hit area matches what is seen.
    handle.m_rect = square;
    ctx.m_layout->m_drag_handles.push_back(handle);
}

// The corners are not snapped to pixels here, unlike the painted square, and a null canvas is
// accepted.
void Score_con_slur::addHandleOutline(const Canvas_output* canvas, Score_draw_opts& options, const TPoint& point) const
{
    const float e = handleHalfSize(canvas);
    options.m_outline.push_back(TPoint{point.x - e, point.y - e});
    options.m_outline.push_back(TPoint{point.x - e, point.y + e});
    options.m_outline.push_back(TPoint{point.x + e, point.y - e});
    options.m_outline.push_back(TPoint{point.x + e, point.y + e});
}
