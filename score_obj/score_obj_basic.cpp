// Score_obj_basic: reading text and glyph settings, measuring, bounds,
// drawing and the drag that moves a text-like object.
#include "score_obj/score_obj_basic.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_obj_services.h"
#include "score_obj/score_text_lines.h"
#include "score_tools/score_text_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::int16_t kBasicGraceSuborderBase = 800;
// A drag counts once the pointer has moved this far on screen.
constexpr float kBasicDragThreshold = 3.0f;
// In staff spaces, to either side of the staff's centre.
constexpr float kMaxDragStaffDistance = 40.0f;
// Below the barline top or above its bottom, in staff spaces.
constexpr float kStackStartSpaces = 0.25f;
// The derived italic font: sizes 6..50 map onto 8..35.
constexpr float kFmtpushMinSize = 6.0f;
constexpr float kFmtpushMaxSize = 50.0f;
constexpr float kFmtpushBase = 8.0f;
constexpr float kFmtpushRange = 27.0f;
constexpr char16_t kFmtpushFamily[] = u"Times New Roman";
constexpr char16_t kFmtpushVariant[] = u"Italic";
// An empty text is measured as this, so that it still has a height.
constexpr char16_t kEmptyTextStandIn[] = u"x";

// A font counts only with both a family and a size above zero; otherwise textStyleRef falls back
// to the style's font.
bool isSet(const Canvas_fontspec& font)
{
    return !font.m_font_family.empty() && font.m_font_size > 0.0f;
}

// A newline starts a line below the one before, as in a title.
TBounds measureText(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text)
{
    return measureTitleLines(canvas, ref, text);
}

// A circle border: the ellipse through the corners of the text's box, grown
// by the padding; a circle when the box is nearly square. Centre and half axes.
struct Circle_border {
    float x, y, a, b;
};
constexpr float kCircleAspect = 1.5f;  // half axes nearer than this make a circle

// An ellipse with half axes of width / 2 and height / 2, each times the root of two, passes
// through the box's corners. A box 40 wide and 12 high with padding 2 gives about 30.3 by 10.5 and
// stays an ellipse. At 14 wide the half axes are about 11.9 and 10.5, so both become 11.9.
Circle_border circleBorder(float x, float y, float width, const TBounds& text, float padding)
{
    // Heights grow upwards and text.below is negative for ink under the baseline, so the
    // difference is the full height.
    const float height = text.above - text.below;
    Circle_border circle{x + width / 2.0f, y + (text.above + text.below) / 2.0f,
                         width / 2.0f * std::numbers::sqrt2_v<float> + padding,
                         height / 2.0f * std::numbers::sqrt2_v<float> + padding};
    if (std::max(circle.a, circle.b) < kCircleAspect * std::min(circle.a, circle.b))
        circle.a = circle.b = std::max(circle.a, circle.b);
    return circle;
}

}  // namespace

Score_obj_basic::~Score_obj_basic() = default;

// The copy is a plain Score_obj_basic with what copyTo carries over, and the caller owns it.
Score_object* Score_obj_basic::clone() const
{
    auto* copy = new Score_obj_basic();
    copyTo(*copy);
    return copy;
}

const char* Score_obj_basic::typeName() const
{
    return "basic";
}

bool Score_obj_basic::isRevealed() const
{
    return m_object_revealed;
}

bool Score_obj_basic::isFromMeta() const
{
    return m_from_meta;
}

std::int32_t Score_obj_basic::staffSide() const
{
    return m_staff_side;
}

// Does nothing at this level; processText and processGlyph hold the reading steps for the two
// kinds of object.
void Score_obj_basic::process(Score_pasteup_ctx&, const Core_packet&, TPosition_info&) {}

void Score_obj_basic::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    // dragpointDrag clears m_object_visible, so an object being dragged is not drawn here.
    if (!m_object_visible || ctx.m_canvas == nullptr)
        return;
    if (hasGlyph())
        drawGlyph(ctx, options);
    else
        drawText(ctx, options, false);
}

// A glyph takes precedence over text, as in draw. With a glyph but no layout, the bounds stay as
// the caller set them.
void Score_obj_basic::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (hasGlyph())
        glyphBounds(ctx, bounds, relative_to_column);
    else
        textBounds(ctx, bounds, relative_to_column);
}

// The offset is in staff spaces but m_x_shift is already in layout units. Column 100, offset 0.5,
// space 10 and shift 2 give 107.
float Score_obj_basic::anchorX(Score_pasteup_ctx& ctx)
{
    const float column = ctx.m_frame != nullptr ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count),
                                                                            m_suborder, ctx.m_staff_idx)
                                                : 0.0f;
    return column + m_horizontal_offset * staffSpace(ctx) + m_x_shift;
}

float Score_obj_basic::anchorY(Score_pasteup_ctx& ctx)
{
    return baselineY(ctx);
}

// The distance handed back is in layout units, not in staff spaces as m_staff_dis is.
bool Score_obj_basic::placedStaffDistance(Score_pasteup_ctx& ctx, float& distance)
{
    distance = anchorY(ctx);
    return true;
}

bool Score_obj_basic::placedHorizontalOffset(Score_pasteup_ctx& ctx, float& offset)
{
    // The same sum as in anchorX without the column, so it needs no frame.
    offset = m_horizontal_offset * staffSpace(ctx) + m_x_shift;
    return true;
}

void Score_obj_basic::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // A drop is one last drag step: the edited packet then holds the place where the pointer was
    // let go.
    dragpointDrag(ctx, drag);
}

void Score_obj_basic::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    if (hasGlyph()) {
        getBounds(ctx, bounds, false);
        return;
    }
    // For text, the part's box runs from the aligned origin and stands on the baseline. Ink under
    // the baseline, ink left of the origin and the border are not counted, unlike in textBounds.
    // The part index is ignored.
    const float x = alignedX(anchorXFor(ctx, false, false));
    const float y = baselineY(ctx);
    bounds.left = x;
    bounds.right = x + m_render_bounds.right;
    bounds.above = y + m_render_bounds.above;
    bounds.below = y;
}

Score_stacked_text* Score_obj_basic::stackedText()
{
    return this;
}

// This class takes no part in dynamics lines: the line reads as 0, and setDynamicsLine drops what
// it is given.
std::int32_t Score_obj_basic::dynamicsLine() const
{
    return 0;
}

void Score_obj_basic::setDynamicsLine(std::int32_t) {}

Score_pos Score_obj_basic::scorePos() const
{
    return Score_pos(0, 0, 1, 0);
}

float Score_obj_basic::defaultStaffDistance(const Score_sys_staff& staff)
{
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + kStackStartSpaces * staff.m_spc;
    return staff.m_barline_below * staff.m_line_spc - kStackStartSpaces * staff.m_spc;
}

// The text used when the packet brings none; processText starts from it.
ustring Score_obj_basic::displayText()
{
    return ustring();
}

std::int32_t Score_obj_basic::defaultAlignment()
{
    return kAlignLeft;
}

// ---- steps

void Score_obj_basic::readPlacement(const Core_packet& packet, float& staff_dis, float& horizontal_offset,
                                    std::int32_t& alignment)
{
    // Each output gets its default first, because the read helpers leave a value alone when the
    // packet can't hold the property. A distance found in the packet also marks the object as
    // fixed; nothing here clears that mark again.
    staff_dis = 0.0f;
    if (readFloat(packet, PROP_STAFF_DISTANCE, staff_dis))
        m_fixed_staff_dis = true;
    horizontal_offset = 0.0f;
    readFloat(packet, PROP_HORIZONTAL_OFFSET, horizontal_offset);
    alignment = defaultAlignment();
    readCode(packet, PROP_ALIGNMENT, alignment);
}

void Score_obj_basic::readGraceAndHidden(Score_pasteup_ctx& ctx, const Core_packet& packet)
{
    // Grace notes get negative suborders that rise with their number: 1 becomes -799 and 2 becomes
    // -798. They thus stay below the 0 that reserveDynamicsRoom takes for an object not at a grace
    // note.
    if (m_grace_num != 0)
        m_suborder = static_cast<std::int16_t>(m_grace_num - kBasicGraceSuborderBase);
    // The packet's hidden flag is looked at only while the layout reveals hidden objects; at other
    // times m_object_revealed keeps its value.
    if (packet.canHaveProperty(PROP_HIDDEN) && ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden)
        packet.getBool(PROP_HIDDEN, m_object_revealed);
}

void Score_obj_basic::processText(Score_pasteup_ctx& ctx, const Core_packet* packet, TPosition_info& position)
{
    // Cleared before the packet is tested, so that without a packet the object claims no room.
    position.m_left_space = 0.0f;
    position.m_right_space = 0.0f;
    if (packet == nullptr)
        return;
    readObjnum(*packet, m_score_objnum);
    m_from_meta = ctx.m_from_meta;

    // The default text stands unless the packet holds a text of its own.
    ustring text = displayText();
    readText(*packet, PROP_SCORE_TEXT, text);
    // Drops leading spaces: two spaces and an A leave the A. For a text of spaces alone the search
    // finds nothing and returns the largest value, which min cuts to the size, so the whole text
    // goes.
    if (packet->type() == PACKET_REHEARSAL)
        text.erase(0, std::min(text.find_first_not_of(u' '), text.size()));

    float staff_dis = 0.0f;
    float horizontal_offset = 0.0f;
    std::int32_t alignment = kAlignLeft;
    readPlacement(*packet, staff_dis, horizontal_offset, alignment);
    readFloat(*packet, PROP_PADDING_LEFT, m_padding_left);
    readFloat(*packet, PROP_PADDING_RIGHT, m_padding_right);
    readFloat(*packet, PROP_PADDING_TOP, m_padding_top);
    readFloat(*packet, PROP_PADDING_BOTTOM, m_padding_bottom);
    readCode(*packet, PROP_STAFF_SIDE, m_staff_side);
    const std::int32_t style = defaultStyleIdForPacket(*packet);

    readCode(*packet, PROP_TEXT_BORDER, m_text_border);
    // Zero for any other border, so that textBounds can add the padding without testing the
    // border.
    m_border_padding = 0.0f;
    if ((m_text_border == kTextBorderRectangle || m_text_border == kTextBorderCircle) && ctx.m_layout != nullptr)
        m_border_padding = ctx.m_layout->spaceSize() * ctx.m_layout->glyphSet(false).m_text_border_padding;

    readGraceAndHidden(ctx, *packet);
    if (packet->canHaveProperty(PROP_FONT_FAMILY))
        readFontFromPacket(m_fontspec, *packet);
    position.m_suborder = 0;
    m_has_font_choice = packetHasTextStyle(*packet);
    // Must come after the reads above: layoutText measures with the font, the paddings and the
    // suborder that they set.
    layoutText(ctx, text, style, staff_dis, horizontal_offset, alignment, position);
}

void Score_obj_basic::layoutText(Score_pasteup_ctx& ctx, const ustring& text, std::int32_t style_id, float staff_dis,
                                 float horizontal_offset, std::int32_t alignment, TPosition_info& position)
{
    m_text = text;
    m_style_id = style_id;
    m_staff_dis = staff_dis;
    m_horizontal_offset = horizontal_offset;
    m_alignment = alignment;

    // Without a canvas nothing can be measured: the old bounds stay, and the room below is worked
    // out from them.
    if (ctx.m_canvas != nullptr) {
        Canvas_style_ref* ref = textStyleRef(ctx);
        m_render_bounds = measureText(*ctx.m_canvas, ref, m_text.empty() ? ustring(kEmptyTextStandIn) : m_text);
        // Scaled once here, so the bounds, border and alignment code can use these values as they
        // are.
        const float k = staffScaling(ctx);
        m_render_bounds.left *= k;
        m_render_bounds.right *= k;
        m_render_bounds.above *= k;
        m_render_bounds.below *= k;
    }

    position.m_suborder = m_suborder;
    position.m_left_space = 0.0f;
    position.m_right_space = 0.0f;
    const float padding = m_padding_left + m_padding_right;
    const float width = textWidth();
    // Claims room on each side of the column to match where alignedX puts the text, and only on
    // the sides whose push flag is set. Centred text of width 30 with paddings 2 and 4 asks for 18
    // on each side.
    switch (m_alignment) {
    case kAlignLeft:
        if (m_push_left)
            position.m_left_space = -m_render_bounds.left;
        if (m_push_right)
            position.m_right_space = padding + m_render_bounds.right;
        break;
    case kAlignCenter:
        if (m_push_left)
            position.m_left_space = (width + padding) * 0.5f;
        if (m_push_right)
            position.m_right_space = (width + padding) * 0.5f;
        break;
    case kAlignRight:
        // Right-aligned text ends on its column: it never claims room after it.
        if (m_push_left)
            position.m_left_space = width + padding;
        break;
    // The tuck moves the text left over its column, so room passes from the right side to the
    // left. With bounds from 0 to 30, no padding and a tuck of 5, that is 5 on the left and 25 on
    // the right.
    case kAlignTuck:
        if (m_push_left)
            position.m_left_space = m_text_tuck - m_render_bounds.left;
        if (m_push_right)
            position.m_right_space = padding + m_render_bounds.right - m_text_tuck;
        break;
    default:
        break;
    }

    // Clamped first, so the derived size stays within 8 to 35: size 28 gives 8 + 22 / 44 * 27 =
    // 21.5, and sizes under 6 give 8.
    const float size = std::clamp(m_fontspec.m_font_size, kFmtpushMinSize, kFmtpushMaxSize);
    m_fmtpush_fontspec = Canvas_fontspec{};
    m_fmtpush_fontspec.m_font_family = kFmtpushFamily;
    m_fmtpush_fontspec.m_font_variant = kFmtpushVariant;
    m_fmtpush_fontspec.m_font_italic = true;
    m_fmtpush_fontspec.m_font_size =
        kFmtpushBase + (size - kFmtpushMinSize) / (kFmtpushMaxSize - kFmtpushMinSize) * kFmtpushRange;
}

// Turns the anchor into the x where the text starts. At x = 100 with width 30 and paddings 2 and
// 4, left gives 102, centre 82 and right 66.
float Score_obj_basic::alignedX(float x) const
{
    switch (m_alignment) {
    case kAlignLeft:
        return x + m_padding_left;
    case kAlignCenter:
        return x - (textWidth() + m_padding_left + m_padding_right) * 0.5f;
    case kAlignRight:
        return x - textWidth() - m_padding_right;
    case kAlignTuck:
        return x + m_padding_left - m_text_tuck;
    default:
        return x;
    }
}

void Score_obj_basic::processGlyph(Score_pasteup_ctx& ctx, const Core_packet& packet, std::int32_t glyph_id,
                                   TPosition_info& position)
{
    m_from_meta = ctx.m_from_meta;
    readObjnum(packet, m_score_objnum);
    m_glyph_id = glyph_id;
    // The members are passed as the outputs, so values from an earlier run are reset to the
    // defaults before the packet is read.
    readPlacement(packet, m_staff_dis, m_horizontal_offset, m_alignment);
    readCode(packet, PROP_STAFF_SIDE, m_staff_side);

    // Left-aligned glyphs need no minimum, since their origin is on the column. Without a layout
    // no glyph is found and the minimum stays as it was.
    if (const Canvas_glyph_define* g = glyphDefine(ctx)) {
        if (m_alignment == kAlignCenter)
            position.left_frame_min = g->m_x_to_center;
        else if (m_alignment == kAlignRight)
            position.left_frame_min = g->m_x_to_right;
        else if (m_alignment == kAlignTuck)
            position.left_frame_min = g->m_x_to_tucked;
    }
    readFloat(packet, PROP_PADDING_TOP, m_padding_top);
    readFloat(packet, PROP_PADDING_BOTTOM, m_padding_bottom);
    readGraceAndHidden(ctx, packet);
    position.m_suborder = m_suborder;
}

void Score_obj_basic::textBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    // With relative_to_column the anchor is 0, so the bounds leave out the column, the horizontal
    // offset and m_x_shift.
    const float x = alignedX(anchorXFor(ctx, relative_to_column, false));
    const float y = baselineY(ctx);
    if (m_text_border == kTextBorderCircle) {
        const Circle_border circle = circleBorder(x, y, textWidth(), m_render_bounds, m_border_padding);
        bounds = TBounds{circle.x - circle.a, circle.x + circle.a, circle.y + circle.b, circle.y - circle.b};
        return;
    }
    bounds.left = x + m_render_bounds.left - m_border_padding;
    bounds.right = x + m_render_bounds.right + m_border_padding;
    bounds.above = y + m_render_bounds.above + m_border_padding;
    bounds.below = y + m_render_bounds.below - m_border_padding;
}

namespace {

// Staff spaces between the ink of two dynamics (pedal marks) side by side.
constexpr float kDynamicsRowGap = 0.75f;

// The distance from the glyph's origin to the point that goes on the anchor. It is unscaled:
// callers multiply it by the staff scaling and subtract it.
float basicGlyphAlignShift(const Canvas_glyph_define& g, std::int32_t alignment)
{
    switch (alignment) {
    case kAlignCenter:
        return g.m_x_to_center;
    case kAlignRight:
        return g.m_x_to_right;
    case kAlignTuck:
        return g.m_x_to_tucked;
    default:
        return 0.0f;
    }
}

}  // namespace

void Score_obj_basic::glyphBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const Canvas_glyph_define* g = glyphDefine(ctx);
    if (g == nullptr)
        return;
    const float k = staffScaling(ctx);
    const float x = anchorXFor(ctx, relative_to_column, false) - k * basicGlyphAlignShift(*g, m_alignment);
    const float y = baselineY(ctx);
    // The extents are distances outwards from the origin, so left and below are subtracted.
    bounds.left = x - k * g->m_left_extent;
    bounds.right = x + k * g->m_right_extent;
    bounds.above = y + k * g->m_above_extent;
    bounds.below = y - k * g->m_below_extent;
}

void Score_obj_basic::reserveDynamicsRoom(Score_pasteup_ctx& ctx, TPosition_info& position, std::uint8_t lane)
{
    // At a grace note the grace spacing places it.
    if (m_suborder != 0 || !hasGlyph() || ctx.m_layout == nullptr || glyphDefine(ctx) == nullptr)
        return;
    // The test above rules out a missing glyph, so glyphBounds is sure to fill this in.
    TBounds ink;
    glyphBounds(ctx, ink, true);
    // Each mark takes half the gap, so two neighbours together keep the full 0.75 spaces.
    const float gap = ctx.m_layout->spacesToUnits(kDynamicsRowGap) * 0.5f;
    position.m_mark_lane = lane;
    // Ink wholly on one side of the column claims just the gap on the other side, never a negative
    // room. Ink from -8 to 12 with a half gap of 3.75 asks for 11.75 and 15.75.
    position.m_left_space = std::max(0.0f, -ink.left) + gap;
    position.m_right_space = std::max(0.0f, ink.right) + gap;
}

void Score_obj_basic::drawText(Score_pasteup_ctx& ctx, const Score_draw_opts& options, bool unscaled)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr)
        return;
    canvas->colorInit(options);
    const float k = unscaled ? 1.0f : staffScaling(ctx);
    // A detached drawing starts from x = 0 in place of the column; the alignment still applies.
    const float x = alignedX(anchorXFor(ctx, false, options.m_detached));
    const float y = baselineY(ctx);
    if (m_text_border == kTextBorderRectangle && ctx.m_layout != nullptr) {
        const float t = ctx.m_layout->glyphSet(false).m_text_border_thickness;
        const float p = m_border_padding;
        float dx = 0.0f;
        float dy = 0.0f;
        // The line is centred half its thickness inside the box, so its outer edge is on the
        // bounds. Padding 2, thickness 1 and width 30 put the line at x - 1.5 with width 33, and
        // the outer edges at x - 2 and x + 32. The snapping shifts in dx and dy are taken off the
        // size, so that the far edges stay put.
        const float x0 = canvas->snapToPixelCenter(x - p + t / 2.0f, &dx);
        const float y0 = canvas->snapToPixel(y + m_render_bounds.below - p + t / 2.0f, &dy);
        const float width = canvas->snapToPixelEnd(textWidth() + 2.0f * p - t - dx);
        const float height =
            canvas->snapToPixelEnd((m_render_bounds.above - m_render_bounds.below) + 2.0f * p - t - dy);
        canvas->setLineWidth(t);
        canvas->beginPath();
        canvas->rectangle(x0, y0, width, height);
        canvas->closePath();
        canvas->stroke();
    } else if (m_text_border == kTextBorderCircle && ctx.m_layout != nullptr) {
        const float t = ctx.m_layout->glyphSet(false).m_text_border_thickness;
        const Circle_border circle = circleBorder(x, y, textWidth(), m_render_bounds, m_border_padding);
        canvas->setLineWidth(t);
        canvas->beginPath();
        // Given as a corner and a size, again drawn in by half the thickness, so that the stroke
        // stays within the circle that textBounds reports.
        canvas->ellipse(circle.x - circle.a + t / 2.0f, circle.y - circle.b + t / 2.0f, 2.0f * circle.a - t,
                        2.0f * circle.b - t);
        canvas->stroke();
    }
    Canvas_style_ref* ref = textStyleRef(ctx);
    const std::vector<ustring> lines = titleLines(m_text);
    if (lines.size() == 1) {
        canvas->textPos(x, y, k);
        canvas->showTextString(ref, m_text);
        return;
    }
    // Heights grow upwards, so each further line is one step lower: the third is at y - 2 * step.
    // The step is scaled like the text, or the lines would drift apart on a small staff.
    const float step = k * titleLineStep(ref != nullptr ? ref->m_font_size : 0.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas->textPos(x, y - static_cast<float>(i) * step, k);
        canvas->showTextString(ref, lines[i]);
    }
}

void Score_obj_basic::drawGlyph(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    const Canvas_glyph_define* g = glyphDefine(ctx);
    if (canvas == nullptr || g == nullptr)
        return;
    canvas->colorInit(options);
    const float k = staffScaling(ctx);
    // The same shift as in glyphBounds, so the drawn glyph and its bounds agree. The glyph's own
    // offsets are added only for the drawing.
    const float x = anchorXFor(ctx, false, options.m_detached) - k * basicGlyphAlignShift(*g, m_alignment);
    canvas->textPos(x + k * g->m_x_offset, baselineY(ctx) + k * g->m_y_offset, k);
    canvas->showTextWithFont(g->m_font, g->m_glyph_text);
}

void Score_obj_basic::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // What may change is decided by the packet as it was when the drag began; the results go into
    // the edited packet.
    const Core_packet& packet = drag.m_initial_packet;
    const bool has_distance = packet.canHaveProperty(PROP_STAFF_DISTANCE);
    const bool has_offset = packet.canHaveProperty(PROP_HORIZONTAL_OFFSET);
    if (!has_distance && !has_offset)
        return;
    // Both directions must be under 3 for the move to be ignored: (2, 2) does nothing and (3, 0)
    // starts the drag. Once started, small distances count too, so the object can be brought back
    // to where it began.
    if (!drag.m_started && std::fabs(drag.m_screen_dx) < kBasicDragThreshold &&
        std::fabs(drag.m_screen_dy) < kBasicDragThreshold)
        return;
    m_object_visible = false;

    Score_system* system = ctx.m_system;
    const Score_sys_staff* target = system != nullptr ? system->getStaff(drag.m_staff_ref) : nullptr;
    if (target != nullptr && target->m_spc > 0.0f) {
        // The grab offset is taken off so that the object doesn't jump to the pointer. Pointer
        // 150, grab 5, centre 100 and space 10 give a distance of 4.5.
        const float distance = (drag.m_y - drag.m_grab_y - target->m_center) / target->m_spc;
        m_staff_dis = std::clamp(distance, -kMaxDragStaffDistance, kMaxDragStaffDistance);
        // Marks the distance as chosen. The y offset has to go as well, since baselineY adds it
        // and the object would miss the pointer by that much.
        m_fixed_staff_dis = true;
        m_y_offset = 0.0f;
        if (has_distance)
            drag.m_edited_packet.setFloat(PROP_STAFF_DISTANCE, m_staff_dis);
        if (drag.m_target_staff_num != 0 && packet.canHaveProperty(PROP_STAFF))
            drag.m_edited_packet.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(drag.m_target_staff_num));
    }
    drag.m_started = true;
    drag.m_changed = true;

    const bool specific = packet.canHaveProperty(PROP_SPECIFIC_COUNT);
    // Starts from count 0 at the pointer's marker. Only a packet with a specific count can hold a
    // finer position: a note's first, or else one on the grid.
    Score_pos target_pos = drag.m_pointer_pos;
    target_pos.m_count = 0;
    if (specific) {
        if (drag.m_note_pos.m_marker != kNoMarker)
            target_pos = drag.m_note_pos;
        else if (drag.m_grid_pos.m_marker != kNoMarker)
            target_pos = drag.m_grid_pos;
    }
    // Without a usable position or staff, the vertical move made above still stands. Past this
    // point the system is not null, because the target staff came from it.
    if (!has_offset || target_pos.m_marker == kNoMarker || target == nullptr || target->m_spc <= 0.0f)
        return;
    // Without a frame there is no measure to compare with, so the measure counts as changed.
    drag.m_measure_changed =
        ctx.m_frame == nullptr || static_cast<std::int32_t>(target_pos.m_marker) != ctx.m_frame->m_marker;
    const Score_sys_staff* own = contextStaff(ctx);
    drag.m_part_changed = !ctx.m_from_meta && own != nullptr && drag.m_part_id != own->m_part_id;
    // Measured from the new position in staff spaces: x 230, grab 10, position at 200 and space 10
    // give 2.
    m_horizontal_offset = (drag.m_x - drag.m_grab_x - system->xAtPosition(target_pos)) / target->m_spc;
    // Moves together with the offset: anchorX adds the offset to the column of this count, and an
    // old count would put the object elsewhere.
    m_rh_count = static_cast<std::int32_t>(target_pos.m_count);
    drag.m_edited_packet.setFloat(PROP_HORIZONTAL_OFFSET, m_horizontal_offset);
    if (specific && packet.canHaveProperty(PROP_SPECIFIC_DIVIS)) {
        // The count means little without its division, so the two are written together or not at
        // all.
        drag.m_edited_packet.setUInt32(PROP_SPECIFIC_COUNT, target_pos.m_count);
        drag.m_edited_packet.setUInt32(PROP_SPECIFIC_DIVIS, target_pos.m_divis);
    }
}

// The one list of what a clone carries over. A member added to the class must be added here too,
// or clones keep its default.
void Score_obj_basic::copyTo(Score_obj_basic& other) const
{
    copyMembers(other);
    other.m_text = m_text;
    other.m_style_id = m_style_id;
    other.m_glyph_id = m_glyph_id;
    other.m_fontspec = m_fontspec;
    other.m_fmtpush_fontspec = m_fmtpush_fontspec;
    other.m_has_font_choice = m_has_font_choice;
    other.m_from_meta = m_from_meta;
    other.m_staff_dis = m_staff_dis;
    other.m_horizontal_offset = m_horizontal_offset;
    other.m_suborder = m_suborder;
    other.m_alignment = m_alignment;
    other.m_staff_side = m_staff_side;
    other.m_render_bounds = m_render_bounds;
    other.m_push_left = m_push_left;
    other.m_push_right = m_push_right;
    other.m_padding_left = m_padding_left;
    other.m_padding_right = m_padding_right;
    other.m_padding_top = m_padding_top;
    other.m_padding_bottom = m_padding_bottom;
    other.m_text_tuck = m_text_tuck;
    other.m_text_border = m_text_border;
    other.m_border_padding = m_border_padding;
    other.m_object_revealed = m_object_revealed;
    other.m_y_offset = m_y_offset;
    other.m_min_y_offset = m_min_y_offset;
    other.m_x_shift = m_x_shift;
    other.m_fixed_staff_dis = m_fixed_staff_dis;
}

// ---- packet reads

bool Score_obj_basic::readFloat(const Core_packet& packet, std::int32_t property, float& value)
{
    // True only when the packet's type can hold the property and the read succeeds. When the type
    // can't hold it, the value is untouched, and callers rely on this by setting defaults first.
    return packet.canHaveProperty(property) && packet.getFloat(property, value) == kPacketOk;
}

bool Score_obj_basic::readCode(const Core_packet& packet, std::int32_t property, std::int32_t& value)
{
    return packet.canHaveProperty(property) && readIntegerProperty(packet, property, value) == kPacketOk;
}

bool Score_obj_basic::readText(const Core_packet& packet, std::int32_t property, ustring& value)
{
    return packet.canHaveProperty(property) && packet.getString(property, value) == kPacketOk;
}

bool Score_obj_basic::readObjnum(const Core_packet& packet, std::int32_t& objnum)
{
    // Read into a local first, so that a failed read leaves the caller's number as it was.
    std::uint32_t value = 0;
    if (!packet.canHaveProperty(PROP_SCORE_OBJNUM) || packet.getUInt32(PROP_SCORE_OBJNUM, value) != kPacketOk)
        return false;
    objnum = static_cast<std::int32_t>(value);
    return true;
}

// ---- shared look-ups

const Score_sys_staff* Score_obj_basic::contextStaff(const Score_pasteup_ctx& ctx)
{
    // May be null, as with no system; the helpers below each have a fallback for that.
    return ctx.m_system != nullptr ? ctx.m_system->getStaff(static_cast<std::int32_t>(ctx.m_staff_idx)) : nullptr;
}

float Score_obj_basic::staffScaling(const Score_pasteup_ctx& ctx)
{
    const Score_sys_staff* staff = contextStaff(ctx);
    return staff != nullptr ? staff->m_scaling : 1.0f;
}

float Score_obj_basic::staffSpace(const Score_pasteup_ctx& ctx)
{
    // The staff's own space comes first, then the layout's general one. With neither, distances in
    // staff spaces collapse to 0.
    if (const Score_sys_staff* staff = contextStaff(ctx))
        return staff->m_spc;
    return ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() : 0.0f;
}

float Score_obj_basic::anchorXFor(Score_pasteup_ctx& ctx, bool relative_to_column, bool detached)
{
    // Without a frame there is no column to stand on, so this case also measures from 0.
    if (ctx.m_frame == nullptr || relative_to_column || detached)
        return 0.0f;
    return anchorX(ctx);
}

float Score_obj_basic::baselineY(const Score_pasteup_ctx& ctx) const
{
    // m_staff_dis is in staff spaces and m_y_offset in layout units: -3 with space 10 and an
    // offset of -4 give -34.
    return m_staff_dis * staffSpace(ctx) + m_y_offset;
}

// The object's own font wins over the style's. The result is null without a canvas, or when there
// is neither an own font nor a layout to look up the style.
Canvas_style_ref* Score_obj_basic::textStyleRef(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_canvas == nullptr)
        return nullptr;
    if (isSet(m_fontspec))
        return ctx.m_canvas->getStyleRef(m_fontspec);
    if (ctx.m_layout == nullptr)
        return nullptr;
    return ctx.m_layout->selectStyleFont(*ctx.m_canvas, static_cast<std::uint32_t>(m_style_id));
}

const Canvas_glyph_define* Score_obj_basic::glyphDefine(const Score_pasteup_ctx& ctx) const
{
    // Points at the layout's own entry, so it must not be deleted. Null means that there is no
    // layout.
    return ctx.m_layout != nullptr ? &ctx.m_layout->glyph(m_glyph_id, false) : nullptr;
}
