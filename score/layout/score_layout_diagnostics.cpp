// The records' own drawing: left barlines, tab gridlines, and the
// diagnostics of box extents, frame outlines, marker numbers, spacing
// entries, system bounds and staff profiles.
#include "score/layout/score_layout_diagnostics.h"

#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Element colours of the surface.
constexpr std::int32_t kElementBarline = 2;
constexpr std::int32_t kElementUnionExtents = 7;
constexpr std::int32_t kElementTabGridline = 17;
constexpr std::int32_t kElementDebugInner = 127;
constexpr std::int32_t kElementDebugEven = 128;
constexpr std::int32_t kElementDebugOdd = 129;
constexpr std::int32_t kElementPositionEntry = 130;
constexpr std::int32_t kElementPositionReach = 131;

// Both text diagnostics, the marker numbers and the staff centres, take their font from this style
// through showText.
constexpr std::uint32_t kTabNumbersStyle = 26;
// Profiles of everything below the text levels.
constexpr std::int32_t kProfileLevel = 150;
// The position list: rows per staff below the system, and its line widths.
constexpr float kPositionRowGap = 6.0f;
constexpr float kPositionListTop = 2.0f;
constexpr float kMeasureEndEntryWidth = 0.25f;
constexpr float kEntryWidth = 0.5f;
constexpr float kProfileLabelInset = 24.0f;
// An m_count of this value marks an entry that gets the thinner of the two line widths in the
// position list.
constexpr std::int32_t kMeasureEndEntry = -2;

// Strokes one segment as a path of its own, so the colour, width and caps must be set on the
// canvas before the call.
void line(Canvas_output& canvas, float x0, float y0, float x1, float y1)
{
    canvas.beginPath();
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    canvas.stroke();
}

// The point x, y is the corner with the smallest coordinates. Page y grows upwards here, so
// callers pass a bottom or below value and a height of top minus bottom.
void box(Canvas_output& canvas, float x, float y, float width, float height)
{
    canvas.beginPath();
    canvas.rectangle(x, y, width, height);
    canvas.stroke();
}

// The rectangle 0.5 beyond each edge.
void outsetBounds(Canvas_output& canvas, const Score_rect_bounds& bounds)
{
    // Half a unit on both sides adds 1 to the size: bounds from 10 to 110 give a start of 9.5 and
    // a width of 101, so the far edge lands at 110.5.
    box(canvas, bounds.left - 0.5f, bounds.bottom - 0.5f, bounds.right - bounds.left + 1.0f,
        bounds.top - bounds.bottom + 1.0f);
}

void showText(Canvas_output& canvas, const Score_layout& layout, float x, float y, const std::string& text)
{
    // The font has to be selected first, because the reference it returns is what showTextString
    // draws with.
    Canvas_style_ref* ref = layout.selectStyleFont(canvas, kTabNumbersStyle);
    canvas.textPos(x, y, 1.0f);
    canvas.showTextString(ref, utf8StringToWide(text));
}

}  // namespace

// ---- frames

void Score_frame::drawLeftBarline(Score_pasteup_ctx& ctx) const
{
    // The system is needed as well as the canvas and layout, since the line takes its height from
    // the system and not from one staff.
    if (!m_draw_left_edge || ctx.m_canvas == nullptr || ctx.m_layout == nullptr || ctx.m_system == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const float width = ctx.m_layout->glyphSet(false).m_barline_thickness;
    canvas.markSection("barlines");
    canvas.setElementColor(kElementBarline);
    canvas.setLineWidth(width);
    // Butt caps end the ink exactly at the two y values; round or projecting caps would run past
    // them by half the line width.
    canvas.setOption(kOptionButtCaps);
    // A stroke spreads evenly about its path, so half the width is added to put its left edge on
    // m_x. With m_x 100 and a width of 0.8 the centre is 100.4 before it is snapped to the pixel
    // grid.
    const float x = canvas.snapToPixelCenter(m_x + width * 0.5f);
    line(canvas, x, ctx.m_system->firstBarlineTopY(), x, ctx.m_system->lastBarlineBottomY());
}

void Score_frame::drawOutline(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_canvas == nullptr || ctx.m_system == nullptr)
        return;
    const Score_rect_bounds& bounds = ctx.m_system->m_bounds;
    ctx.m_canvas->setElementColor(kElementDebugEven);
    ctx.m_canvas->setLineWidth(2.0f);
    // The path lies 1 inside the edges and the pen is 2 wide, so the ink stays within the frame
    // and does not run into its neighbour's. A frame from 50 to 150 has its path from 51 to 149
    // and its ink from 50 to 150.
    box(*ctx.m_canvas, m_x + 1.0f, bounds.bottom + 1.0f, actualWidth() - 2.0f, bounds.top - bounds.bottom - 2.0f);
}

void Score_frame::drawMarkerNumber(Score_pasteup_ctx& ctx) const
{
    // A marker of 0 means the frame stands for no measure, so there is no number to show.
    if (m_boxes.empty() || m_marker == 0 || ctx.m_canvas == nullptr || ctx.m_layout == nullptr ||
        ctx.m_system == nullptr)
        return;
    showText(*ctx.m_canvas, *ctx.m_layout, m_x + 1.0f,
             ctx.m_system->firstBarlineTopY() + ctx.m_layout->m_measnum_offset, std::to_string(m_marker));
}

// Draws each spacing entry as a small figure under the system, one row per staff: an upright tick
// at the entry's x, and level lines for its duration, its left and right space and its left reach.
void Score_frame::drawPositionList(Score_pasteup_ctx& ctx)
{
    if (m_boxes.empty() || ctx.m_canvas == nullptr || ctx.m_layout == nullptr || ctx.m_system == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_layout& layout = *ctx.m_layout;
    const std::vector<float>& table = layout.glyphSet(false).m_spacing_table;
    canvas.markSection("debug pos list");
    canvas.setOption(kOptionRoundCaps);
    canvas.setOption(kOptionMiterJoins);
    for (const TPosition_info& entry : m_positions) {
        // The clamp keeps a negative staff index from turning into a huge unsigned one in the
        // look-up.
        const float c = m_x + xForPosition(static_cast<std::uint32_t>(entry.m_count), entry.m_suborder,
                                           static_cast<std::uint32_t>(std::max(entry.m_staff_idx, 0)));
        // Rows run downwards from the system's lower edge: staff 0 lies 2 below it, staff 1 lies 8
        // below and staff 2 lies 14 below.
        const float l =
            ctx.m_system->m_bounds.bottom - kPositionListTop - static_cast<float>(entry.m_staff_idx) * kPositionRowGap;
        canvas.setLineWidth(entry.m_count == kMeasureEndEntry ? kMeasureEndEntryWidth : kEntryWidth);
        canvas.setElementColor(kElementPositionEntry);
        line(canvas, c, l + 1.0f, c, l - 3.0f);
        // An entry without a length (or with a divisor of 0) has no duration
        // line to draw.
        if (entry.m_len_divis != 0 && entry.m_len_count != 0) {
            // Both counts are cast before the division, as an integer quotient would drop the
            // fraction: a length of 1 over 4 has to give 0.25. The spacing table turns that into
            // staff spaces, and spacesToUnits into page units.
            const float fraction = static_cast<float>(entry.m_len_count) / static_cast<float>(entry.m_len_divis);
            line(canvas, c, l - 2.0f, c + layout.spacesToUnits(durationSpacing(fraction, table)), l - 2.0f);
        }
        line(canvas, c - entry.m_left_space, l, c + entry.m_right_space, l);
        canvas.setElementColor(kElementPositionReach);
        line(canvas, c, l - 1.0f, c - entry.left_reaching, l - 1.0f);
    }
}

// ---- boxes

void Score_box::drawRhythmicLines(Score_pasteup_ctx& ctx, float staff_center_y) const
{
    // Needs the frame in the context, besides canvas and layout, because the grid positions are
    // the frame's and not the box's.
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr || ctx.m_frame == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_frame& frame = *ctx.m_frame;
    // A grid for the screen only: paper shows the music, not the counts.
    if (frame.m_marker == 0 || frame.m_rhythmic_lcm <= 0 || frame.m_rhythmic_bound <= 0 || !canvas.screenMode())
        return;
    // The staff comes from the context, so the caller has to point it at this box's staff
    // beforehand, as drawSystemRecords does.
    const Score_sys_staff& staff = contextStaff(ctx);
    canvas.markSection("rhythmic lines");
    canvas.setElementColor(kElementTabGridline);
    canvas.setOption(kOptionButtCaps);
    canvas.setLineWidth(ctx.m_layout->glyphSet(false).m_tabline_thickness);
    // Both distances are added to the centre, so the one below counts as a signed offset and not
    // as a length.
    const float top = staff_center_y + staff.barlineAboveDistance();
    const float bottom = staff_center_y + staff.barlineBelowDistance();
    const auto marker = static_cast<std::uint32_t>(frame.m_marker);
    const auto lcm = static_cast<std::uint32_t>(frame.m_rhythmic_lcm);
    // One line stands at every step of 1/lcm before the bound. With an lcm of 16 and a bound of 12
    // the lines stand at 0/16 to 11/16, and none at 12/16, where the measure ends.
    for (std::int32_t i = 0; i < frame.m_rhythmic_bound; ++i) {
        const float x = frame.m_x + frame.xForScorePos(Score_pos(marker, static_cast<std::uint32_t>(i), lcm, 0));
        line(canvas, x, top, x, bottom);
    }
}

// Draws in coordinates relative to the frame's x and the staff's centre, so the caller must have
// moved the canvas origin there.
void Score_box::drawExtents(Score_pasteup_ctx& ctx, std::int32_t row, std::int32_t staff_idx) const
{
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    // The odd colour is used when either index is odd. With a row of 0, as drawSystemRecords
    // passes, neighbouring staves alternate.
    canvas.setElementColor(((staff_idx | row) & 1) != 0 ? kElementDebugOdd : kElementDebugEven);
    canvas.setLineWidth(1.0f);
    box(canvas, 0.0f, m_below, m_width, m_above - m_below);
    canvas.setElementColor(kElementDebugInner);
    canvas.setLineWidth(0.5f);
    box(canvas, m_left_hittest, m_below_hittest, m_right_hittest - m_left_hittest, m_above_hittest - m_below_hittest);
    // The joint rectangle comes last and with the widest pen, so it lies over the two outlines
    // above where their edges coincide.
    const Score_rect_bounds joint = extentRect(true);
    canvas.setElementColor(kElementUnionExtents);
    canvas.setLineWidth(2.0f);
    box(canvas, joint.left, joint.bottom, joint.right - joint.left, joint.top - joint.bottom);
}

// ---- systems

void Score_system::drawBounds(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_canvas == nullptr)
        return;
    ctx.m_canvas->setElementColor(kElementDebugEven);
    ctx.m_canvas->setLineWidth(1.0f);
    outsetBounds(*ctx.m_canvas, m_full_bounds);
    // The line width of 1 set for the full bounds still holds here; only the colour tells the two
    // rectangles apart.
    ctx.m_canvas->setElementColor(kElementDebugInner);
    outsetBounds(*ctx.m_canvas, m_bounds);
}

void Score_system::drawProfiles(Score_pasteup_ctx& ctx)
{
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    for (std::size_t k = 0; k < m_staves.size(); ++k) {
        // Hidden staves are skipped but still counted, so k stays the staff's index in m_staves,
        // which collectLevelProfiles is given.
        const Score_sys_staff& staff = m_staves[k];
        if (staff.m_is_hidden)
            continue;
        // Fresh lists for each staff keep one staff's segments from being drawn again with the
        // next.
        std::vector<TSegment> upper;
        std::vector<TSegment> lower;
        collectLevelProfiles(&canvas, *ctx.m_layout, static_cast<std::int32_t>(k), kProfileLevel, upper, lower);
        drawSegments(canvas, upper);
        drawSegments(canvas, lower);
        char text[32];
        // The size bound keeps the text within the buffer. A centre of 412.37 is shown as 412.4.
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(staff.m_center));
        showText(canvas, *ctx.m_layout, m_bounds.left - kProfileLabelInset, staff.m_center, text);
    }
}

void Score_system::drawSegments(Canvas_output& canvas, const std::vector<TSegment>& segments)
{
    canvas.setElementColor(kElementDebugInner);
    for (const TSegment& segment : segments)
        line(canvas, segment.x0, segment.y0, segment.x1, segment.y1);
}

// ---- the view's pass over one system

void drawSystemRecords(Score_pasteup_ctx& ctx, const View_flags& flags)
{
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr || ctx.m_system == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    Score_system& system = *ctx.m_system;
    for (Score_frame& frame : system.m_frames) {
        ctx.m_frame = &frame;
        // Clears the box left from the previous frame, so that the barline is not drawn with a
        // context that pairs this frame with another frame's box.
        ctx.m_box = nullptr;
        frame.drawLeftBarline(ctx);
        // Boxes and staves are matched by index, so the shorter list sets the limit and neither is
        // read past its end.
        const std::size_t count = std::min(system.m_staves.size(), frame.m_boxes.size());
        for (std::size_t k = 0; k < count; ++k) {
            const Score_sys_staff& staff = system.m_staves[k];
            if (staff.m_is_hidden)
                continue;
            const Score_box& box = frame.m_boxes[k];
            // Box and staff index must be set before the drawing calls below, which read the staff
            // through the context.
            ctx.m_box = &frame.m_boxes[k];
            ctx.m_staff_idx = static_cast<std::uint32_t>(k);
            const float center = system.snappedCenterY(canvas, staff);
            // The gridlines follow a setting of the layout, while the other optional drawings
            // follow the view's flags.
            if (ctx.m_layout->m_show_tab_gridlines)
                box.drawRhythmicLines(ctx, center);
            if (flags.test(kViewFlagBoxExtents)) {
                // The saved state undoes the shift of origin; without it the shifts would add up
                // from box to box and move everything drawn later.
                canvas.saveState();
                canvas.translateOrigin(frame.m_x, center);
                box.drawExtents(ctx, 0, static_cast<std::int32_t>(k));
                canvas.restoreState();
            }
        }
        // The frame's own diagnostics come after its staves, and those of the system after all
        // frames, so they lie on top.
        if (flags.test(kViewFlagFrameOutlines))
            frame.drawOutline(ctx);
        if (flags.test(kViewFlagMarkerNumbers))
            frame.drawMarkerNumber(ctx);
        if (flags.test(kViewFlagPositionList))
            frame.drawPositionList(ctx);
    }
    if (flags.test(kViewFlagSystemBounds))
        system.drawBounds(ctx);
    if (flags.test(kViewFlagStaffProfiles))
        system.drawProfiles(ctx);
}
