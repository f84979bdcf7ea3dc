/*
 * Turns one region of a staff's guitar technique list into text, a line and strokes at its ends.
 * attachToFrame comes first: it copies the style, text, line type and hooks from the region's two
 * packets and settles both anchors within one system. No geometry is kept from then on except the
 * text's box; draw asks shape for fresh coordinates, and shape gets both x values from anchorX.
 * The resulting record is handed to drawStroke and drawHook, so line and hooks share the same
 * ends. An end that is detached gets no hook, and a detached start gets no text either.
 */
#include "score_obj/score_con_guitartech.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The guitar techniques' level kind.
constexpr std::int32_t kGuitarTechniqueLevelKind = 30;
// Staff spaces.
constexpr float kGuitartechDefaultStaffGap = 1.625f;
// Taken off the line's end when that end rests on a bare position instead of on an object.
constexpr float kGuitartechEndInset = 0.5f;
// Multiples of the staff's scaling.
constexpr float kGuitartechTextGap = 1.7f;
// A span up to this length gets neither line nor hooks; the text is still drawn.
constexpr float kGuitartechShortestLine = 2.0f;
// Multiples of the scaling times the line spacing.
constexpr float kNominalDashPeriod = 1.25f;
// Counts dash-and-gap periods, not strokes: the closing dash comes on top, so even the shortest
// line shows three dashes.
constexpr std::int32_t kLeastDashes = 2;
// Page units around the text in pick mode.
constexpr float kGuitartechPickTextMargin = 3.0f;
// Device pixels: the least line width in pick mode.
constexpr float kGuitartechPickLinePixels = 5.0f;
// Multiples of the line spacing: the dots' period, the waves' length and
// height, an arrowhead's length and half width.
constexpr float kDotPeriod = 0.5f;
constexpr float kWaveLength = 1.0f;
// The swing to either side of the line, so a wave is twice this from trough to crest.
constexpr float kWaveHeight = 0.25f;
// Eight steps sample the sine every 45 degrees, which puts points exactly on the crest and the
// trough.
constexpr std::int32_t kWaveSteps = 8;
constexpr float kArrowLength = 0.8f;
constexpr float kArrowHalfWidth = 0.35f;
// Multiples of the line width: a dot's diameter.
constexpr float kDotWidth = 2.0f;

// Staff spaces; 0 when the packet has none or a length out of range.
float hookLength(const Core_packet& packet)
{
    // A missing property, a negative length, an infinity and a NaN all end up as 0, which drawHook
    // reads as a request for its default length.
    const float length = readPacketFloat(packet, PROP_HOOK_LENGTH).value_or(0.0f);
    return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

}  // namespace

Score_con_guitartech::~Score_con_guitartech() = default;

// The copy constructor is private, so outside code copies through here; the caller owns the new
// object.
Score_connector* Score_con_guitartech::clone() const
{
    return new Score_con_guitartech(*this);
}

// Shifts add up over repeated calls until resetAdjustY or attachToFrame sets them back to 0. A
// positive dy moves the line up.
void Score_con_guitartech::adjustY(float dy)
{
    m_adjust_y += dy;
}

void Score_con_guitartech::resetAdjustY()
{
    m_adjust_y = 0.0f;
}

const char* Score_con_guitartech::typeName() const
{
    return "guitartechnique";
}

void Score_con_guitartech::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_guitartech::dragpointDrag(Score_pasteup_ctx&, Score_drag_info&) {}

void Score_con_guitartech::dragpointDrop(Score_pasteup_ctx&, Score_drag_info&, std::uint32_t) {}

bool Score_con_guitartech::startDetached() const
{
    return anchorDetachedFromPair(m_pair_start, m_start.cp_pos);
}

bool Score_con_guitartech::endDetached() const
{
    return anchorDetachedFromPair(m_pair_end, m_end.cp_pos);
}

// Fills the object from the region's packets. The fields are set as the checks go along, so after
// a false return some may already hold new values and the object should not be drawn.
bool Score_con_guitartech::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    const Core_packet& packet = region.m_start_pkt;
    std::uint16_t technique = 0;
    // A return of 0 from the packet getters means the value was found.
    if (packet.getEnumCode(PROP_GUITAR_TECHNIQUE, technique) != 0) {
        logMessage(kLogErrors, u"Guitar technique does not the PROP_GUITAR_TECHNIQUE set.");
        return false;
    }
    m_technique = technique;
    if (system.m_frames.empty() || !regionDivisorsValid(region))
        return false;
    setObjectLevel(kGuitarTechniqueLevelKind, techniqueLevelOffset(m_technique));
    // Text and style are replaced only when the packet has them; otherwise the members keep what
    // they held.
    ustring text;
    if (packet.getString(PROP_SCORE_TEXT, text) == 0)
        m_text = text;
    std::uint16_t style = 0;
    if (packet.getEnumCode(PROP_STYLE_ID, style) == 0)
        m_style_id = style;

    m_line_type = readPacketEnumCode(packet, PROP_LINE_TYPE).value_or(ENUM_LINE_TYPE_DASHED);
    m_start_hook = readPacketEnumCode(packet, PROP_LINE_HOOK).value_or(ENUM_LINE_HOOK_NONE);
    // The end hook comes from the end packet, with a different default from the start hook: a
    // plain region is open at its start and closed by a stroke across its end.
    m_end_hook = readPacketEnumCode(region.m_end_pkt, PROP_LINE_HOOK).value_or(ENUM_LINE_HOOK_BOTH);
    m_start_hook_length = hookLength(packet);
    m_end_hook_length = hookLength(region.m_end_pkt);

    attachRegionAnchors(system, staff_idx, region);
    m_staff_side = region.m_staff_side;
    // The order matters: the anchors must be set before they can be clamped, and the objects are
    // resolved from the anchors as the clamp leaves them.
    clampToSystem(system);
    resolveAnchorObjects(system, false);
    // A region that names no side counts as above; only an explicit below puts the line under the
    // staff.
    m_conn_above = m_staff_side != kStaffSideBelow;
    m_adjust_y = 0.0f;
    return true;
}

float Score_con_guitartech::anchorX(Score_pasteup_ctx& ctx, bool at_start) const
{
    Score_system& system = *ctx.m_system;
    const Pos& anchor = at_start ? m_start : m_end;
    Score_object* object = at_start ? startObject(system) : endObject(system);
    Score_frame* frame = system.getFrame(anchor.cp_nframe);
    const bool detached = at_start ? startDetached() : endDetached();
    if (object == nullptr || frame == nullptr || detached)
        return system.xAtPosition(anchor.cp_pos);
    // The object is asked relative to this frame, hence the frame's x added to the result. The
    // context is left on this frame when the function returns.
    ctx.m_frame = frame;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::OuterItem;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    float x = 0.0f;
    float y = 0.0f;
    object->attachPoint(ctx, request, x, y);
    return frame->m_x + x;
}

Score_guitartech_shape Score_con_guitartech::shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff,
                                                   bool cursor_preview)
{
    // Computes the whole line from the anchors as they stand now. Apart from the cached text box
    // nothing is stored, but ctx.m_frame may have moved to an anchor's frame afterwards.
    Score_guitartech_shape s;
    const float space = staff.m_spc;
    s.start_detached = startDetached();
    s.end_detached = endDetached();
    // With a staff space of 5 the line stands 8.125 units clear of the outer barline end, above or
    // below.
    s.y = m_conn_above ? staff.barlineTopY() + kGuitartechDefaultStaffGap * space
                       : staff.barlineBottomY() - kGuitartechDefaultStaffGap * space;
    if (!cursor_preview)
        s.y += m_adjust_y;
    s.start_x = anchorX(ctx, true);
    s.end_x = anchorX(ctx, false);
    // The same conditions under which anchorX falls back to a position, so the inset is never
    // applied to an end that an object has placed.
    const bool end_object = endObject(*ctx.m_system) != nullptr && ctx.m_system->getFrame(m_end.cp_nframe) != nullptr;
    if (!end_object || s.end_detached)
        s.end_x -= kGuitartechEndInset * space;
    if (ctx.m_layout != nullptr)
        s.line_width = ctx.m_layout->glyphSet(false).m_slide_thickness;
    // Equal left and right mean not yet measured. Without a canvas or layout the box stays as it
    // is, and an unmeasured text counts as having no width.
    if (ctx.m_canvas != nullptr && ctx.m_layout != nullptr && m_text_bounds.left == m_text_bounds.right) {
        const Canvas_text_bounds b = ctx.m_canvas->measureTextImage(
            ctx.m_layout->selectStyleFont(*ctx.m_canvas, static_cast<std::uint32_t>(m_style_id)), m_text);
        m_text_bounds = TBounds{b.left, b.right, b.top, b.bottom};
    }
    s.text_width = m_text_bounds.right - m_text_bounds.left;
    // With the start at 100, a text 30 wide and a scaling of 1, the line begins at 131.7. A
    // detached start has no text to clear, so its line begins at the start itself.
    s.dash_x = s.start_detached ? s.start_x : s.start_x + s.text_width + kGuitartechTextGap * staff.m_scaling;
    return s;
}

void Score_con_guitartech::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Score_guitartech_shape s = shape(ctx, *staff, options.m_cursor_preview);
    float w = s.line_width;

    // Outline mode comes before the canvas check because it needs no surface. It appends the four
    // corners of the text box, unless the start is detached, then four corners of a band reaching
    // one line width to either side of the line.
    if (options.m_outline_only) {
        if (!s.start_detached) {
            options.m_outline.push_back(TPoint{s.start_x, s.y + m_text_bounds.above});
            options.m_outline.push_back(TPoint{s.start_x + s.text_width, s.y + m_text_bounds.above});
            options.m_outline.push_back(TPoint{s.start_x + s.text_width, s.y - m_text_bounds.below});
            options.m_outline.push_back(TPoint{s.start_x, s.y - m_text_bounds.below});
        }
        options.m_outline.push_back(TPoint{s.end_x, s.y + w});
        options.m_outline.push_back(TPoint{s.start_x, s.y + w});
        options.m_outline.push_back(TPoint{s.start_x, s.y - w});
        options.m_outline.push_back(TPoint{s.end_x, s.y - w});
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas.colorInit(flags);
    const bool pick = canvas.pickMode();
    // Widens thin lines to at least five device pixels so that they can be hit at any zoom.
    if (pick)
        w = std::max(w, kGuitartechPickLinePixels * canvas.devicePixel());
    canvas.setLineWidth(w);
    canvas.setOption(kOptionButtCaps);

    const float scaling = staff->m_scaling;
    if (s.end_x - s.dash_x > kGuitartechShortestLine * scaling) {
        // In pick mode one unbroken stroke replaces the pattern, so the gaps between dashes or
        // dots can be hit too; it starts at the text, not behind it.
        if (pick) {
            canvas.beginPath();
            canvas.moveTo(s.start_x, s.y);
            canvas.lineTo(s.end_x, s.y);
            canvas.stroke();
        } else {
            drawStroke(canvas, s, *staff);
        }
        if (!s.start_detached)
            drawHook(canvas, s, *staff, true);
        if (!s.end_detached)
            drawHook(canvas, s, *staff, false);
    }
    // Outside the length test, so a technique over a very short span still shows its text.
    if (!s.start_detached) {
        if (pick) {
            // The hit area reaches to the line's end or the text's end, whichever lies further
            // right.
            const float right = std::max(s.end_x, s.start_x + s.text_width);
            const float bottom = s.y - kGuitartechPickTextMargin - m_text_bounds.below;
            const float top = s.y + kGuitartechPickTextMargin + m_text_bounds.above;
            canvas.fillRect(s.start_x, bottom, right - s.start_x, top - bottom);
        } else if (ctx.m_layout != nullptr && !m_text.empty()) {
            canvas.textPos(s.start_x, s.y, scaling);
            canvas.showTextString(ctx.m_layout->selectStyleFont(canvas, static_cast<std::uint32_t>(m_style_id)),
                                  m_text);
        }
    }
}

// Draws the visible line between dash_x and end_x. Dotted and wavy lines need a positive line
// spacing; without it they fall through to the dashes, as does any type not handled above them.
void Score_con_guitartech::drawStroke(Canvas_output& canvas, const Score_guitartech_shape& s,
                                      const Score_sys_staff& staff) const
{
    const float line_spacing = staff.m_line_spc;
    const float span = s.end_x - s.dash_x;
    if (m_line_type == ENUM_LINE_TYPE_SOLID) {
        canvas.beginPath();
        canvas.moveTo(s.dash_x, s.y);
        canvas.lineTo(s.end_x, s.y);
        canvas.stroke();
        return;
    }
    if (m_line_type == ENUM_LINE_TYPE_DOTTED && line_spacing > 0.0f) {
        // Dots from end to end, the period fitted to the span.
        const auto n =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(span / (kDotPeriod * line_spacing))));
        // With a line spacing of 5 and a span of 23, nine periods fit; they widen from 2.5 to
        // about 2.56, and ten dots put one exactly on each end.
        const float period = span / static_cast<float>(n);
        canvas.setLineWidth(kDotWidth * s.line_width);
        // The dots are strokes of no length, which show up only through their round caps.
        canvas.setOption(kOptionRoundCaps);
        for (std::int32_t i = 0; i <= n; ++i) {
            const float x = s.dash_x + static_cast<float>(i) * period;
            canvas.beginPath();
            canvas.moveTo(x, s.y);
            canvas.lineTo(x, s.y);
            canvas.stroke();
        }
        // The hooks are stroked after this with the canvas's current settings, so width and caps
        // must be put back. draw calls this function outside pick mode, where s.line_width is the
        // width it had set.
        canvas.setLineWidth(s.line_width);
        canvas.setOption(kOptionButtCaps);
        return;
    }
    if (m_line_type == ENUM_LINE_TYPE_WAVY && line_spacing > 0.0f) {
        // Whole waves fitted to the span, each drawn in short steps.
        const auto waves =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(span / (kWaveLength * line_spacing))));
        // A span of 23 at a line spacing of 5 gives 4.6, rounded to five waves in 40 steps. A
        // whole number of waves brings the curve back to s.y at the end, where the hook sits.
        const std::int32_t steps = waves * kWaveSteps;
        const float height = kWaveHeight * line_spacing;
        canvas.beginPath();
        canvas.moveTo(s.dash_x, s.y);
        for (std::int32_t i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(waves) * t;
            canvas.lineTo(s.dash_x + t * span, s.y + height * std::sin(phase));
        }
        canvas.stroke();
        return;
    }
    const float nominal = kNominalDashPeriod * staff.m_scaling * line_spacing;
    const std::int32_t whole = nominal > 0.0f ? static_cast<std::int32_t>(std::floor(span / nominal)) : 0;
    const std::int32_t n = std::max(whole, kLeastDashes);
    // The extra half makes the line close with a full dash. At scaling 1 and line spacing 5 the
    // nominal period is 6.25; a span of 40 holds six, so the period becomes 40 / 6.5, about 6.15,
    // and the seventh dash runs from about 36.9 to 40.
    const float period = span / (static_cast<float>(n) + 0.5f);
    // Counted rather than stepped by the period, so that rounding cannot add
    // or drop a dash.
    for (std::int32_t i = 0; i <= n; ++i) {
        const float x = s.dash_x + static_cast<float>(i) * period;
        if (x >= s.end_x)
            break;
        canvas.beginPath();
        canvas.moveTo(x, s.y);
        canvas.lineTo(std::min(x + period / 2.0f, s.end_x), s.y);
        canvas.stroke();
    }
}

void Score_con_guitartech::drawHook(Canvas_output& canvas, const Score_guitartech_shape& s,
                                    const Score_sys_staff& staff, bool at_start) const
{
    // Hooks use the line width and caps that are current on the canvas, so in pick mode they are
    // as wide as the line.
    const std::uint16_t hook = at_start ? m_start_hook : m_end_hook;
    const float given = at_start ? m_start_hook_length : m_end_hook_length;
    const float line_spacing = staff.m_line_spc;
    // The stroke across a line's end is one line spacing long, as a line
    // made in the program has it.
    const float length = given > 0.0f ? given * staff.m_spc : line_spacing;
    // The start hook stands where the line begins, behind the text, not at the text's left edge.
    const float x = at_start ? s.dash_x : s.end_x;
    // Codes outside the range from up to arrow draw nothing, and leave before a path is begun.
    if (hook < ENUM_LINE_HOOK_UP || hook > ENUM_LINE_HOOK_ARROW)
        return;
    canvas.beginPath();
    switch (hook) {
    case ENUM_LINE_HOOK_UP:
        canvas.moveTo(x, s.y);
        canvas.lineTo(x, s.y + length);
        break;
    case ENUM_LINE_HOOK_DOWN:
        canvas.moveTo(x, s.y);
        canvas.lineTo(x, s.y - length);
        break;
    // Centred on the line: half the length goes to either side, so the stroke is no longer than a
    // one-sided hook.
    case ENUM_LINE_HOOK_BOTH:
        canvas.moveTo(x, s.y + 0.5f * length);
        canvas.lineTo(x, s.y - 0.5f * length);
        break;
    case ENUM_LINE_HOOK_ARROW: {
        // Open, pointing away from the line.
        const float back = (at_start ? kArrowLength : -kArrowLength) * line_spacing;
        // An arrowhead takes its size from the line spacing and ignores the hook length. At a
        // spacing of 5, the end's barbs start 4 units left of the tip and 1.75 above and below it;
        // at the start they lie to the right.
        canvas.moveTo(x + back, s.y + kArrowHalfWidth * line_spacing);
        canvas.lineTo(x, s.y);
        canvas.lineTo(x + back, s.y - kArrowHalfWidth * line_spacing);
        break;
    }
    default:
        break;
    }
    canvas.stroke();
}
