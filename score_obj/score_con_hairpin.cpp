/*
 * Places, draws and edits a hairpin whose two ends are anchored to score positions. attachToFrame
 * must run first: it takes the direction, anchors, links and offsets from a region's packets. From
 * these, shape computes the page geometry, which draw and the handles share and which dragging
 * uses to find the centre height. Dragging an end writes a new region and passes it through
 * attachToFrame again, then stores the remaining distance to the pointer as a horizontal offset in
 * both the object and the edited packet. Vertices and mouths swap sides with the direction: a
 * crescendo has its vertex at the start, other hairpins have it at the end.
 */
#include "score_obj/score_con_hairpin.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The hairpins' level kind.
constexpr std::int32_t kHairpinLevelKind = 26;
// Page units.
constexpr float kMinimumLength = 10.0f;
// A first move of a gesture shorter than this in x and y is ignored.
constexpr float kHairpinDragThreshold = 3.0f;
// Staff spaces.
constexpr float kHairpinDefaultStaffGap = 1.625f;
// Distance in staff spaces from the vertex height to each arm at a detached vertex, so the arms
// end 0.375 spaces apart.
constexpr float kDetachedGap = 0.1875f;
// Staff spaces by which the right end stops short of its position when it is not attached to an
// object.
constexpr float kHairpinEndInset = 0.5f;
// Lengths in staff spaces between which the opening grows from the glyph set's minimum to its
// maximum height.
constexpr float kShortestScaled = 3.0f;
constexpr float kLongestScaled = 12.0f;
// Staff spaces from the staff centre, upward or downward, that a drag of the whole hairpin can
// reach.
constexpr float kHairpinStaffDistanceLimit = 40.0f;
// Factor on the opening when either end is detached.
constexpr float kDetachedOpening = 0.8f;
// Smallest grid a dragged end snaps to, used when the measure's own rhythm is coarser.
constexpr std::uint32_t kLeastDragDivisor = 4;

bool hairpinPositionSet(const Score_pos& pos)
{
    return pos.m_marker != kNoMarker;
}

// The first candidate with a measure; the last one is taken at count 0.
Score_pos pointerPosition(const Score_drag_info& drag)
{
    if (hairpinPositionSet(drag.m_note_pos))
        return drag.m_note_pos;
    if (hairpinPositionSet(drag.m_grid_pos))
        return drag.m_grid_pos;
    return Score_pos(drag.m_pointer_pos.m_marker, 0, 1, 0);
}

// Rounds an offset to the nearest step of the divisor and reduces the fraction: 0.5 with divisor 8
// gives 4/8 and then 1/2. An offset of 0 becomes 0/1, because gcd(0, n) is n.
Score_pos reducedPosition(std::uint32_t marker, double offset, std::uint32_t divisor)
{
    // Offsets lie inside one measure; the bound only keeps the cast defined.
    const double scaled = std::clamp(std::round(offset * divisor), 0.0, 1.0e9);
    auto count = static_cast<std::uint32_t>(scaled);
    std::uint32_t divis = divisor;
    const std::uint32_t common = std::gcd(count, divis);
    if (common > 1) {
        count /= common;
        divis /= common;
    }
    return Score_pos(marker, count, divis, 0);
}

}  // namespace

Score_con_hairpin::~Score_con_hairpin() = default;

// Copies all members, then clears the drag origin, which belongs to a gesture on the source
// object.
Score_connector* Score_con_hairpin::clone() const
{
    auto* copy = new Score_con_hairpin(*this);
    copy->m_drag_origin = Score_pos(0, 0, 1, 0);
    return copy;
}

// The ends cannot be shifted separately in height; only adjustY moves the hairpin, and it moves as
// a whole.
void Score_con_hairpin::adjustStartY(float) {}

void Score_con_hairpin::adjustEndY(float) {}

// Adds up shifts in page units. shape ignores the sum while a fixed staff distance is set, and
// attachToFrame returns it to 0.
void Score_con_hairpin::adjustY(float dy)
{
    m_adjust_y += dy;
}

void Score_con_hairpin::resetAdjustY()
{
    m_adjust_y = 0.0f;
}

// Only a crescendo reports its forward link; other directions give 0 even if m_link_forw is set.
std::int32_t Score_con_hairpin::linkedValue() const
{
    return m_hairpin_dir == kHairpinCresc ? m_link_forw : 0;
}

float Score_con_hairpin::verticalAdjust() const
{
    return m_adjust_y;
}

std::int32_t Score_con_hairpin::dynamicsLine() const
{
    return m_dynamics_line;
}

void Score_con_hairpin::setDynamicsLine(std::int32_t line)
{
    m_dynamics_line = line;
}

// Room in page units that startX adds, moving the left end to the right. A value other than 0 also
// makes anchorX drop the back link from a squeezed request.
void Score_con_hairpin::setSqueezeStart(float room)
{
    m_squeeze_start = room;
}

// The counterpart for the right end: endX subtracts this room, moving that end to the left.
void Score_con_hairpin::setSqueezeEnd(float room)
{
    m_squeeze_end = room;
}

float Score_con_hairpin::squeezeStart() const
{
    return m_squeeze_start;
}

float Score_con_hairpin::squeezeEnd() const
{
    return m_squeeze_end;
}

// Gives the same ends that shape starts from, but before its widening to the minimum length. left
// and right are untouched when false is returned.
bool Score_con_hairpin::inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right)
{
    if (ctx.m_system == nullptr)
        return false;
    const Score_sys_staff* staff = ctx.m_system->getStaff(m_staff_idx);
    if (staff == nullptr)
        return false;
    const float space = staff->m_spc;
    left = startX(ctx, space);
    right = endX(ctx, space);
    return true;
}

const char* Score_con_hairpin::typeName() const
{
    return "hairpin";
}

std::int32_t Score_con_hairpin::connectorKind() const
{
    return 8;
}

void Score_con_hairpin::process(Score_pasteup_ctx&, Score_document&) {}

bool Score_con_hairpin::startDetached() const
{
    return anchorDetachedFromPair(m_pair_start, m_start.cp_pos);
}

bool Score_con_hairpin::endDetached() const
{
    return anchorDetachedFromPair(m_pair_end, m_end.cp_pos);
}

// Sets the hairpin up from a region, both at first and again during a drag. It returns false when
// the direction is missing, the system has no frames or a divisor is invalid. By the last two the
// new direction is already stored, but the anchors are not yet touched.
bool Score_con_hairpin::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    const Core_packet& packet = region.m_start_pkt;
    std::uint16_t direction = 0;
    if (packet.getEnumCode(PROP_HAIRPIN_DIRECTION, direction) != 0) {
        logMessage(1, u"Hairpin does not have PROP_HAIRPIN_DIRECTION set");
        return false;
    }
    m_hairpin_dir = direction;
    if (system.m_frames.empty() || !regionDivisorsValid(region))
        return false;
    // The detached tests below compare the anchors with the region's pair, so the anchors have to
    // be attached first. An end that is detached drops its link.
    attachRegionAnchors(system, staff_idx, region);
    m_staff_side = region.m_staff_side;
    m_link_back = startDetached() ? 0 : static_cast<std::int32_t>(region.m_link_back);
    m_link_forw = endDetached() ? 0 : static_cast<std::int32_t>(region.m_link_forw);
    clampToSystem(system);
    resolveAnchorObjects(system, false);
    m_conn_above = m_staff_side == kStaffSideAbove;
    setObjectLevel(kHairpinLevelKind, 0);

    // The flag is a float used as yes or no: it becomes 1 only if the packet holds a staff
    // distance, and shape then takes that distance over the default height.
    m_fixed_staff_dis = 0.0f;
    m_adjust_y = 0.0f;
    if (packet.getFloat(PROP_STAFF_DISTANCE, m_staff_dis) == 0)
        m_fixed_staff_dis = 1.0f;
    if (packet.canHaveProperty(PROP_HORIZONTAL_OFFSET))
        packet.getFloat(PROP_HORIZONTAL_OFFSET, m_horizontal_offset_start);
    if (region.m_end_pkt.canHaveProperty(PROP_HORIZONTAL_OFFSET))
        region.m_end_pkt.getFloat(PROP_HORIZONTAL_OFFSET, m_horizontal_offset_end);
    packet.getFloat(PROP_HAIRPIN_VERTEX_VERTICAL_OFFSET, m_vertex_vertical_offset);
    if (packet.getFloat(PROP_HAIRPIN_OPENING_WIDTH, m_opening_width) == 0)
        m_fixed_opening_width = 1.0f;
    return true;
}

// ---- geometry

float Score_con_hairpin::anchorX(Score_pasteup_ctx& ctx, bool at_start, bool squeezed) const
{
    const Score_system& system = *ctx.m_system;
    const Pos& anchor = at_start ? m_start : m_end;
    Score_object* object = at_start ? startObject(system) : endObject(system);
    Score_frame* frame = ctx.m_system->getFrame(anchor.cp_nframe);
    if (object == nullptr || frame == nullptr)
        return system.xAtPosition(anchor.cp_pos);
    // attachPoint works with the context's frame, so the end's own frame is set here. It is not
    // put back, so callers find ctx.m_frame changed afterwards.
    ctx.m_frame = frame;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Hairpin;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    // With squeezed set, a link counts only while no squeeze room was given at that end. dragEnd
    // passes false and gets the links regardless of squeeze.
    request.m_far = m_link_back != 0 && (!squeezed || m_squeeze_start == 0.0f);
    request.m_back = m_link_forw != 0 && (!squeezed || m_squeeze_end == 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    object->attachPoint(ctx, request, x, y);
    return frame->m_x + x;
}

// Uses the attached object if there is one and the end is not detached, otherwise the time
// position. The user's offset is in staff spaces, so 1.5 with a space of 6 moves the start 9 units
// right.
float Score_con_hairpin::startX(Score_pasteup_ctx& ctx, float space) const
{
    float x = 0.0f;
    if (startObject(*ctx.m_system) != nullptr && !startDetached())
        x = anchorX(ctx, true, true) + m_squeeze_start;
    else
        x = ctx.m_system->xAtPosition(m_start.cp_pos) + m_squeeze_start;
    return x + m_horizontal_offset_start * space;
}

float Score_con_hairpin::endX(Score_pasteup_ctx& ctx, float space) const
{
    // When both ends share one position, or one of them is unset, the end is placed by position
    // and not by its object.
    const bool distinct = hairpinPositionSet(m_start.cp_pos) && hairpinPositionSet(m_end.cp_pos) &&
                          !positionsEqual(m_start.cp_pos, m_end.cp_pos);
    float x = 0.0f;
    if (endObject(*ctx.m_system) != nullptr && !endDetached() && distinct)
        x = anchorX(ctx, false, true) - m_squeeze_end;
    else
        x = ctx.m_system->xAtPosition(m_end.cp_pos) - kHairpinEndInset * space - m_squeeze_end;
    return x + m_horizontal_offset_end * space;
}

// Computes the geometry in page units with y growing upward. opening is half the distance between
// the arms at the mouth, and gap is half the break at a detached vertex.
Score_hairpin_shape Score_con_hairpin::shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff,
                                             bool cursor_preview) const
{
    Score_hairpin_shape s;
    s.space = staff.m_spc;
    s.start_detached = startDetached();
    s.end_detached = endDetached();
    const float space = s.space;

    const float default_y = m_conn_above ? staff.barlineTopY() + kHairpinDefaultStaffGap * space
                                         : staff.barlineBottomY() - kHairpinDefaultStaffGap * space;
    // Height is chosen in this order: the default for a cursor preview, then a fixed distance from
    // the staff centre, then the default plus the collected shift.
    if (cursor_preview)
        s.y = default_y;
    else if (m_fixed_staff_dis != 0.0f)
        s.y = m_staff_dis * space + staff.m_center;
    else
        s.y = default_y + m_adjust_y;

    s.start_x = startX(ctx, space);
    s.end_x = endX(ctx, space);
    // Widens a short hairpin evenly around its middle: 100 to 104 lacks 6 units and becomes 97 to
    // 107. Ends in the wrong order first collapse to their midpoint, so 104 to 100 gives 97 to 107
    // as well. During an end drag this is skipped, otherwise the ends would move away from the
    // pointer.
    if (!m_start_dragged && !m_end_dragged && s.end_x - s.start_x < kMinimumLength) {
        if (s.end_x < s.start_x)
            s.start_x = s.end_x = (s.start_x + s.end_x) / 2.0f;
        const float missing = kMinimumLength - (s.end_x - s.start_x);
        s.start_x -= missing / 2.0f;
        s.end_x += missing / 2.0f;
    }

    if (m_fixed_opening_width != 0.0f) {
        s.opening = space * m_opening_width * 0.5f;
    } else {
        const Canvas_glyphset fallback;
        const Canvas_glyphset& set = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback;
        float min = set.m_hairpin_min_height;
        const float max = set.m_hairpin_max_height;
        // A link on the mouth side, forward for a crescendo and back for the rest, makes both
        // limits equal, so the mouth has the full height whatever the length.
        if ((m_hairpin_dir == kHairpinCresc && m_link_forw != 0) ||
            (m_hairpin_dir != kHairpinCresc && m_link_back != 0))
            min = max;
        const float length = space > 0.0f ? (s.end_x - s.start_x) / space : kShortestScaled;
        // Linear between the limits: 7.5 spaces lies halfway from 3 to 12 and gives the mean of
        // min and max. Lengths outside are clamped, so the height never leaves that range.
        const float scaled = std::clamp(length, kShortestScaled, kLongestScaled);
        s.opening =
            space * 0.5f * ((scaled - kShortestScaled) / (kLongestScaled - kShortestScaled) * (max - min) + min);
    }
    if (s.start_detached || s.end_detached) {
        s.opening *= kDetachedOpening;
        s.gap = kDetachedGap * space;
    }
    s.vertex_offset = m_vertex_vertical_offset * space;
    return s;
}

// ---- drawing

void Score_con_hairpin::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Score_hairpin_shape s = shape(ctx, *staff, options.m_cursor_preview);
    const bool cresc = m_hairpin_dir == kHairpinCresc;
    const float vertex_x = cresc ? s.start_x : s.end_x;
    const float mouth_x = cresc ? s.end_x : s.start_x;
    const float v = s.vertex_offset;
    const Canvas_glyphset fallback;
    const float thickness = (ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback).m_hairpin_thickness;

    // Corners in order around the shape, widened by the line thickness above and below; they need
    // no canvas. The vertical offset works in opposite directions at the two ends: with y 50,
    // offset 2 and opening 4 the vertex lies at 52 and the arms end at 52 and 44.
    if (options.m_outline_only) {
        options.m_outline.push_back(TPoint{mouth_x, s.y + s.opening + thickness - v});
        options.m_outline.push_back(TPoint{vertex_x, s.y + v + thickness});
        options.m_outline.push_back(TPoint{vertex_x, s.y + v - thickness});
        options.m_outline.push_back(TPoint{mouth_x, s.y - s.opening - thickness - v});
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas.colorInit(flags);
    const bool pick = canvas.pickMode();
    // Pick mode draws at least 3 device pixels wide, so a thin line can still be hit when zoomed
    // out.
    canvas.setLineWidth(pick ? std::max(2.0f * thickness, 3.0f * canvas.devicePixel()) : thickness);
    canvas.setOption(kOptionBevelJoins);
    canvas.setOption(kOptionButtCaps);

    const bool vertex_detached = cresc ? s.start_detached : s.end_detached;
    canvas.beginPath();
    canvas.moveTo(mouth_x, s.y + s.opening - v);
    // A detached vertex splits the drawing into two strokes with a break between them. Otherwise
    // both arms form one path, so the bevel join applies at the vertex.
    if (vertex_detached) {
        canvas.lineTo(vertex_x, s.y + v + s.gap);
        canvas.stroke();
        canvas.beginPath();
        canvas.moveTo(vertex_x, s.y + v - s.gap);
    } else {
        canvas.lineTo(vertex_x, s.y + v);
    }
    canvas.lineTo(mouth_x, s.y - s.opening - v);
    canvas.stroke();
    // Fills the area between the arms as well, so the hairpin can be picked without hitting a
    // line.
    if (pick) {
        canvas.beginPath();
        canvas.moveTo(mouth_x, s.y + s.opening - v);
        canvas.lineTo(vertex_x, s.y + v);
        canvas.lineTo(mouth_x, s.y - s.opening - v);
        canvas.closePath();
        canvas.fill();
    }
    // Drawn last, so the squares lie over the hairpin's own area, also in pick mode.
    if (options.m_show_handles)
        drawHandles(canvas, options, s);
}

// Draws the squares that dragpointDrag later receives as ids. In pick mode the fill colour is the
// id itself.
void Score_con_hairpin::drawHandles(Canvas_output& canvas, const Score_draw_opts& options,
                                    const Score_hairpin_shape& s) const
{
    // The "Select handle" output element.
    constexpr std::int32_t kElementSelectHandle = 29;
    const bool pick = canvas.pickMode();
    const bool cresc = m_hairpin_dir == kHairpinCresc;
    // Side length of a square: 3 device pixels doubled, but at least 2.4 units. A pixel of 0.25
    // gives 2.4 and a pixel of 0.75 gives 4.5.
    const float size = 2.0f * std::max(3.0f * canvas.devicePixel(), 1.2f);
    const float v = s.vertex_offset;
    if (!pick)
        canvas.setElementColor(kElementSelectHandle);
    // A square centred on y; the right end's squares stand left of x.
    const auto square = [&](float x, float y, bool right_end, std::int32_t id) {
        if (pick)
            canvas.setColorRGB24(static_cast<std::uint32_t>(id));
        canvas.fillRect(right_end ? x - size : x, y - size / 2.0f, size, size);
    };

    const float vertex_x = cresc ? s.start_x : s.end_x;
    const float mouth_x = cresc ? s.end_x : s.start_x;
    const bool vertex_right = !cresc;
    // The vertex and the two opening squares appear only at an end that is not detached.
    const bool vertex_here = cresc ? !s.start_detached : !s.end_detached;
    const bool mouth_here = cresc ? !s.end_detached : !s.start_detached;
    if (vertex_here) {
        // Without opening handles the vertex acts as a plain end handle, and which end it is
        // depends on the direction.
        const std::int32_t id = options.m_opening_handles ? kHairpinVertexHandleId
                                : vertex_right            ? kHairpinEndHandleId
                                                          : kHairpinStartHandleId;
        square(vertex_x, s.y + v, vertex_right, id);
    }
    if (options.m_opening_handles && mouth_here) {
        square(mouth_x, s.y + s.opening - v, cresc, kHairpinOpeningHandleId);
        square(mouth_x, s.y - s.opening - v, cresc, kHairpinOpeningHandleId);
    } else {
        // A single square in the middle of the mouth, whose id is that of the end on this side.
        square(mouth_x, s.y - v, cresc, cresc ? kHairpinEndHandleId : kHairpinStartHandleId);
    }
}

// ---- dragging

bool Score_con_hairpin::dragEnd(Score_pasteup_ctx& ctx, Score_drag_info& drag, bool moves_start, float space)
{
    Score_system& system = *ctx.m_system;
    const Score_pos pointer = pointerPosition(drag);
    const float start_x = startX(ctx, space);
    const float end_x = endX(ctx, space);
    std::uint32_t target = pointer.m_marker;
    float x = drag.m_x;
    // Keeps the end at least 10 units from the other one and looks in the other end's measure:
    // with the right end at 200 and the pointer at 196, the start is placed from x 190.
    if (moves_start && end_x - drag.m_x < kMinimumLength) {
        target = m_pair_end.m_marker;
        x = end_x - kMinimumLength;
    } else if (!moves_start && drag.m_x - start_x < kMinimumLength) {
        target = m_pair_start.m_marker;
        x = start_x + kMinimumLength;
    }
    const Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(target));
    if (target == kNoMarker || frame == nullptr)
        return false;
    // The grid follows the measure's rhythm. The inner max keeps a value below 1 from turning into
    // a huge unsigned number.
    const std::uint32_t divisor =
        std::max(static_cast<std::uint32_t>(std::max(frame->m_rhythmic_lcm, 1)), kLeastDragDivisor);
    const Score_pos moved = reducedPosition(target, frame->positionAtX(x), divisor);

    // The region combines the moved position with the untouched one and the packets being edited,
    // so attachToFrame reads back values that earlier drag steps wrote.
    TRegion_pair region;
    region.m_start_pos = moves_start ? moved : m_pair_start;
    region.m_end_pos = moves_start ? m_pair_end : moved;
    region.m_objnum = static_cast<std::uint32_t>(m_score_objnum);
    region.m_staff_side = m_staff_side;
    region.m_link_back = static_cast<std::uint32_t>(m_link_back);
    region.m_link_forw = static_cast<std::uint32_t>(m_link_forw);
    region.m_start_pkt = drag.m_edited_packet;
    region.m_end_pkt = drag.m_region_end_packet;
    // Saved because attachToFrame sets the shift to 0, which would make the hairpin jump in height
    // during a horizontal drag.
    const float adjust = m_adjust_y;
    if (!attachToFrame(system, m_staff_idx, region))
        return false;
    m_adjust_y = adjust;
    // Compared with the position at the start of the gesture, not with the previous step.
    drag.m_measure_changed = moved.m_marker != m_drag_origin.m_marker;

    const float anchor = hairpinPositionSet((moves_start ? m_start : m_end).cp_pos) &&
                                 (moves_start ? startObject(system) : endObject(system)) != nullptr
                             ? anchorX(ctx, moves_start, false)
                             : system.xAtPosition((moves_start ? m_start : m_end).cp_pos) +
                                   (moves_start ? m_squeeze_start : m_squeeze_end);
    // The position snaps to the grid and the offset covers the rest up to the pointer: with a
    // space of 6, an anchor at 190 and the pointer at 196 give 1. It is stored after attaching,
    // since attachToFrame loads the offsets from the packets.
    const float offset = space > 0.0f ? (drag.m_x - anchor) / space : 0.0f;
    Core_packet& packet = moves_start ? drag.m_edited_packet : drag.m_region_end_packet;
    if (moves_start) {
        m_horizontal_offset_start = offset;
        m_start_dragged = true;
    } else {
        m_horizontal_offset_end = offset;
        m_end_dragged = true;
    }
    packet.setUInt32(PROP_SPECIFIC_COUNT, moved.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, moved.m_divis);
    packet.setFloat(PROP_HORIZONTAL_OFFSET, offset);
    return true;
}

// Handles one step of a gesture. Start and end handles only move an end, vertex and opening
// handles move their end and also change the form, and any other id moves the whole hairpin up or
// down.
void Score_con_hairpin::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->getStaff(static_cast<std::int32_t>(ctx.m_staff_idx));
    if (staff == nullptr)
        return;
    const float space = staff->m_spc;
    const std::int32_t id = drag.m_drag_point;
    const bool cresc = m_hairpin_dir == kHairpinCresc;
    const bool opening = id == kHairpinOpeningHandleId || id == kHairpinOpeningHandleAltId;
    // The vertex sits at the start of a crescendo and the mouth at its end; for other directions
    // it is the reverse. So each handle moves just one end.
    const bool moves_start =
        id == kHairpinStartHandleId || (id == kHairpinVertexHandleId && cresc) || (opening && !cresc);
    const bool moves_end = id == kHairpinEndHandleId || (opening && cresc) || (id == kHairpinVertexHandleId && !cresc);

    if (moves_start || moves_end) {
        // Leaving here keeps m_started false, so small moves are tested again until one reaches
        // the threshold. The origin is stored before dragEnd changes the anchors.
        if (!drag.m_started) {
            if (std::fabs(drag.m_dx) < kHairpinDragThreshold && std::fabs(drag.m_dy) < kHairpinDragThreshold)
                return;
            m_drag_origin = moves_start ? m_start.cp_pos : m_end.cp_pos;
            if (moves_end)
                drag.m_region_end_moved = true;
        }
        if (dragEnd(ctx, drag, moves_start, space)) {
            drag.m_handled = true;
            drag.m_changed = true;
        }
    }
    // Recorded in the first accepted step only. The shift counts just while no distance is fixed,
    // as it does in shape.
    if (!drag.m_started)
        drag.m_start_values[0] = m_staff_dis * space + (m_fixed_staff_dis == 0.0f ? m_adjust_y : 0.0f);

    const float pointer_y = drag.m_y;
    // The fixed distance replaces the default height and the shift, so the hairpin lands on the
    // pointer: with space 6, centre 300 and pointer 270 the distance is -5, which shape turns back
    // into 270.
    if (id < kHairpinStartHandleId || id > kHairpinOpeningHandleAltId) {
        m_staff_dis = space > 0.0f ? std::clamp((pointer_y - staff->m_center) / space, -kHairpinStaffDistanceLimit,
                                                kHairpinStaffDistanceLimit)
                                   : 0.0f;
        m_fixed_staff_dis = 1.0f;
        m_adjust_y = 0.0f;
        drag.m_edited_packet.setFloat(PROP_STAFF_DISTANCE, m_staff_dis);
        drag.m_handled = true;
        drag.m_changed = true;
    } else if (id == kHairpinVertexHandleId || opening) {
        // Taken after the end has moved, with the preview off, so it is the height at which draw
        // will centre the hairpin.
        const float centre_y = shape(ctx, *staff, false).y;
        if (id == kHairpinVertexHandleId) {
            m_vertex_vertical_offset = space > 0.0f ? (pointer_y - centre_y) / space : 0.0f;
            drag.m_edited_packet.setFloat(PROP_HAIRPIN_VERTEX_VERTICAL_OFFSET, m_vertex_vertical_offset);
        } else {
            // This is the middle of the mouth, which draw places below the centre by the same
            // offset that raises the vertex. The distance is doubled since shape halves the width:
            // with space 6, a pointer 9 units away gives a width of 3 and an opening of 9.
            const float vertex_y = centre_y - m_vertex_vertical_offset * space;
            m_opening_width = space > 0.0f ? std::fabs((pointer_y - vertex_y) * 2.0f / space) : 0.0f;
            m_fixed_opening_width = 1.0f;
            drag.m_edited_packet.setFloat(PROP_HAIRPIN_OPENING_WIDTH, m_opening_width);
        }
        drag.m_handled = true;
        drag.m_changed = true;
    }
    drag.m_started = true;
}

void Score_con_hairpin::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    // Applies the final pointer position while the drag flags and origin are still valid. Clearing
    // the flags afterwards lets shape enforce the minimum length again.
    dragpointDrag(ctx, drag);
    m_start_dragged = false;
    m_end_dragged = false;
    m_drag_origin = Score_pos(0, 0, 1, 0);
}
