/*
 * Draws a crescendo or diminuendo as a text, a dashed line and a short vertical closing stroke
 * along one staff. attachToFrame reads direction, text and style from the region's start packet
 * before the base class attaches the mark. draw takes both ends, the height and the line width
 * from shape, so outline, pick areas and painting share one geometry. The text's extent is kept in
 * m_text_bounds between draws. A detached start drops the text and a detached end drops the
 * closing stroke.
 */
#include "score_obj/score_con_cresdim.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_line_shared.h"
#include "util/log.h"

#include <algorithm>

namespace {

constexpr std::int32_t kCresdimLevelKind = 24;
constexpr std::int32_t kDirectionDim = 2;
// In multiples of the staff's scaling.
constexpr float kCresdimTextGap = 1.7f;
constexpr float kCresdimShortestLine = 2.0f;
// Staff spaces between the line's end and the text of a line that starts
// where it ends.
constexpr float kFollowingTextGap = 0.5f;
// In multiples of scaling x line spacing.
constexpr float kDashPeriod = 1.25f;
// Device pixels: the least line width in pick mode.
constexpr float kCresdimPickLineWidth = 5.0f;
// Page units around the text that pick mode fills.
constexpr float kCresdimPickTextMargin = 3.0f;

}  // namespace

Score_con_cresdim::~Score_con_cresdim() = default;

// The caller receives a new object. Members of this class are copied one by one after copyFrom, so
// a member added later needs its own line here or the copy keeps its default.
Score_connector* Score_con_cresdim::clone() const
{
    auto* copy = new Score_con_cresdim();
    copy->copyFrom(*this);
    copy->m_hairpin_dir = m_hairpin_dir;
    copy->m_text = m_text;
    copy->m_style_id = m_style_id;
    copy->m_dragoff_start = m_dragoff_start;
    copy->m_dragoff_end = m_dragoff_end;
    copy->m_drag_bling_start = m_drag_bling_start;
    copy->m_drag_bling_end = m_drag_bling_end;
    return copy;
}

const char* Score_con_cresdim::typeName() const
{
    return "cresc/dim";
}

// Without a direction the method returns false before it changes a member. After that the result
// is the base class's, and the members set here stay set even when that result is false.
bool Score_con_cresdim::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    const Core_packet& packet = region.m_start_pkt;
    std::uint16_t direction = 0;
    if (packet.getEnumCode(PROP_HAIRPIN_DIRECTION, direction) != 0) {
        logMessage(1, u"PROP_HAIRPIN_DIRECTION not set");
        return false;
    }
    m_hairpin_dir = direction;
    // Every code other than kDirectionDim gives "cresc.". This is the fallback, replaced below
    // when the packet carries its own text.
    m_text = m_hairpin_dir == kDirectionDim ? ustring(u"dim.") : ustring(u"cresc.");
    m_style_id = kCresdimStyleId;
    setObjectLevel(kCresdimLevelKind, 0);
    ustring text;
    if (packet.getString(PROP_SCORE_TEXT, text) == 0)
        m_text = text;
    std::uint16_t style = 0;
    if (packet.getEnumCode(PROP_STYLE_ID, style) == 0)
        m_style_id = style;

    // The side is read only after this call, so a change the base class makes to m_staff_side
    // reaches m_conn_above.
    const bool attached = Score_con_stretchmarks::attachToFrame(system, staff_idx, region);
    m_conn_above = m_staff_side == kStaffSideAbove;
    m_dragoff_start = 0.0f;
    m_dragoff_end = 0.0f;
    m_drag_bling_start = false;
    m_drag_bling_end = false;
    return attached;
}

// Drag offsets are added after the attachment positions are found, so they shift the ends without
// altering what the mark is attached to.
Score_cresdim_shape Score_con_cresdim::shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff,
                                             bool cursor_preview) const
{
    Score_cresdim_shape s;
    s.start_detached = startDetachedFromPair();
    s.end_detached = endDetachedFromPair();
    const float space = staff.m_spc;
    s.y = regionLineY(staff, m_conn_above, m_adjust_y, cursor_preview);
    s.start_x = regionLineEndX(ctx, *this, true, s.start_detached, Score_attach_kind::Hairpin, space) + m_dragoff_start;
    s.end_x = regionLineEndX(ctx, *this, false, s.end_detached, Score_attach_kind::Hairpin, space) + m_dragoff_end;
    if (!s.end_detached && ctx.m_system != nullptr) {
        // A line that starts where this one ends ("cresc. - - dim.") keeps
        // its text clear of this one's end and closing stroke.
        for (const auto& connector : ctx.m_system->m_connectors) {
            const auto* next = dynamic_cast<const Score_con_cresdim*>(connector.get());
            // A follower must share the staff and the side, have an attached start, and begin
            // exactly where this line ends. A zero m_divis in either position rules the match out.
            if (next == nullptr || next == this || next->m_staff_idx != m_staff_idx ||
                next->m_conn_above != m_conn_above || next->startDetachedFromPair() || m_pair_end.m_divis == 0 ||
                next->m_pair_start.m_divis == 0 || !positionsEqual(next->m_pair_start, m_pair_end))
                continue;
            const float next_start =
                regionLineEndX(ctx, *next, true, false, Score_attach_kind::Hairpin, space) + next->m_dragoff_start;
            // The follower's start includes its own drag offset. The minimum can only shorten this
            // line: with a space of 6 and a follower at 200, an end at 205 becomes 197, while one
            // at 190 stays. With several followers the leftmost counts.
            s.end_x = std::min(s.end_x, next_start - kFollowingTextGap * space);
        }
    }
    if (ctx.m_layout != nullptr)
        s.width = ctx.m_layout->glyphSet(false).m_slide_thickness;
    return s;
}

void Score_con_cresdim::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Score_cresdim_shape s = shape(ctx, *staff, options.m_cursor_preview);
    Canvas_output* canvas = ctx.m_canvas;
    Canvas_style_ref* style = canvas != nullptr ? ctx.m_layout->selectStyleFont(*canvas, m_style_id) : nullptr;
    // Equal left and right edges mean not measured yet, so the text is measured on the first draw
    // that has a canvas and reused later. A text of zero width is measured again each time.
    if (canvas != nullptr && m_text_bounds.left == m_text_bounds.right) {
        const Canvas_text_bounds measured = canvas->measureTextImage(style, m_text);
        m_text_bounds = TBounds{measured.left, measured.right, measured.top, measured.bottom};
    }
    const float text_width = m_text_bounds.right - m_text_bounds.left;
    const float y = s.y;

    // Outlines need no canvas, so this branch comes before the null check. It appends four points
    // for the text box, unless the start is detached, then four for a strip reaching one line
    // width above and below y.
    if (options.m_outline_only) {
        if (!s.start_detached) {
            options.m_outline.push_back(TPoint{s.start_x, y + m_text_bounds.above});
            options.m_outline.push_back(TPoint{s.start_x + text_width, y + m_text_bounds.above});
            options.m_outline.push_back(TPoint{s.start_x + text_width, y - m_text_bounds.below});
            options.m_outline.push_back(TPoint{s.start_x, y - m_text_bounds.below});
        }
        const float w = s.width;
        options.m_outline.push_back(TPoint{s.end_x, y + w});
        options.m_outline.push_back(TPoint{s.start_x, y + w});
        options.m_outline.push_back(TPoint{s.start_x, y - w});
        options.m_outline.push_back(TPoint{s.end_x, y - w});
        return;
    }
    if (canvas == nullptr)
        return;

    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas->colorInit(flags);
    const bool pick = canvas->pickMode();
    const float scaling = staff->m_scaling;
    const float line_spacing = staff->m_line_spc;
    // A thin line would be hard to hit, so pick mode widens it to at least five device pixels: at
    // 0.5 units per pixel, 2.5 units.
    canvas->setLineWidth(pick ? std::max(s.width, kCresdimPickLineWidth * canvas->devicePixel()) : s.width);
    canvas->setOption(kOptionButtCaps);

    // The dashes begin after the text and a gap. With a start of 100, a text width of 30 and a
    // scaling of 5, d0 is 138.5, and the line is drawn only if it ends beyond 148.5. Otherwise the
    // closing stroke is left out too.
    const float d0 = s.start_detached ? s.start_x : s.start_x + text_width + kCresdimTextGap * scaling;
    if (s.end_x - d0 > kCresdimShortestLine * scaling) {
        if (pick) {
            canvas->beginPath();
            // One solid stroke from the very start lets the gaps between dashes be picked as well.
            canvas->moveTo(s.start_x, y);
            canvas->lineTo(s.end_x, y);
            canvas->stroke();
        } else {
            const std::vector<Line_dash> dashes = lineDashes(d0, s.end_x, kDashPeriod * scaling * line_spacing);
            if (!dashes.empty()) {
                canvas->beginPath();
                for (const Line_dash& dash : dashes) {
                    canvas->moveTo(dash.x0, y);
                    canvas->lineTo(dash.x1, y);
                }
                canvas->stroke();
            }
        }
        if (!s.end_detached) {
            canvas->beginPath();
            canvas->moveTo(s.end_x, y + 0.5f * line_spacing);
            canvas->lineTo(s.end_x, y - 0.5f * line_spacing);
            canvas->stroke();
        }
    }
    if (!s.start_detached) {
        if (pick) {
            // The filled box reaches the farther of the text's and the line's right edge, so the
            // mark can be picked even when its line is too short to draw.
            const float right = std::max(s.end_x, s.start_x + text_width);
            const float bottom = y - kCresdimPickTextMargin - m_text_bounds.below;
            const float top = y + kCresdimPickTextMargin + m_text_bounds.above;
            canvas->fillRect(s.start_x, bottom, right - s.start_x, top - bottom);
        } else {
            canvas->textPos(s.start_x, y, scaling);
            canvas->showTextString(style, m_text);
        }
    }
}
