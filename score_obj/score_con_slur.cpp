/*
 * Anchors a slur to one system, chooses its side and works out its end and control points.
 * attachToFrame does the lasting part: it takes over the region, cuts the slur at the system's
 * edges, picks above or below and reads the stored point adjustments. The geometry is computed
 * later from a paste-up context: startPoint comes first, because endPoint needs its result for the
 * slope, and limitSlope and controlPoints work on the two points. The vertical adjustments and
 * m_slur_points are shared state that these steps both read and change.
 */
#include "score_obj/score_con_slur.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <cmath>

namespace {

// The slurs' level kind.
constexpr std::int32_t kSlurLevelKind = 36;
// Staff spaces: an end without a note stands left of its position and at
// least this far outside the barlines.
constexpr float kFreeStartInset = 1.5f;
constexpr float kFreeEndInset = 0.5f;
constexpr float kFreeEndClearance = 1.25f;
// Slopes are rise over run in page units; a piece cut at a system break gets the lower limit
// below.
constexpr float kSlopeLimit = 0.625f;
constexpr float kSplitSlopeLimit = 0.25f;
// The chord's slope from which the control points lean fully to the far end.
constexpr float kFullLean = 0.5f;

std::uint16_t slurAnchorFrame(std::int32_t index)
{
    // The range is tested before narrowing, since an index of 65536 would otherwise turn into
    // frame 0.
    return index < 0 || index >= Score_connector::Pos::kNoFrame ? Score_connector::Pos::kNoFrame
                                                                : static_cast<std::uint16_t>(index);
}

// The lowest voice of the region's set, 1-based; 0 for none.
std::uint8_t lowestVoice(const TRegion_pair& region)
{
    // Index 0 of the set is voice 1, which leaves 0 free to mean that the region names no voice.
    for (std::size_t v = 0; v < region.m_voices.size(); ++v)
        if (region.m_voices[v])
            return static_cast<std::uint8_t>(v + 1);
    return 0;
}

Score_attach_request slurRequest(Score_attach_kind kind, bool above, bool at_start)
{
    Score_attach_request request;
    request.m_kind = kind;
    request.m_side = above ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    return request;
}

}  // namespace

Score_con_slur::~Score_con_slur() = default;

Score_connector* Score_con_slur::clone() const
{
    return new Score_con_slur(*this);
}

std::int32_t Score_con_slur::voice() const
{
    return m_apply_to_voice;
}

void Score_con_slur::adjustStartY(float dy)
{
    // A single end of a split slur is not moved, nor is one whose points carry stored adjustments;
    // the call is then silently ignored.
    if (!isSplit() && !m_slur_points.m_has_adjustments)
        m_adjust_y0 += dy;
}

void Score_con_slur::adjustEndY(float dy)
{
    if (!isSplit() && !m_slur_points.m_has_adjustments)
        m_adjust_y1 += dy;
}

void Score_con_slur::adjustY(float dy)
{
    // Unlike the calls for one end, this also moves a split slur: both ends shift by the same
    // amount, so the slope stays as it was.
    if (m_slur_points.m_has_adjustments)
        return;
    m_adjust_y0 += dy;
    m_adjust_y1 += dy;
}

void Score_con_slur::resetAdjustY()
{
    m_adjust_y0 = 0.0f;
    m_adjust_y1 = 0.0f;
}

bool Score_con_slur::isSlur() const
{
    return true;
}

const char* Score_con_slur::typeName() const
{
    return "slur";
}

void Score_con_slur::process(Score_pasteup_ctx&, Score_document&) {}

bool Score_con_slur::isStartSplit() const
{
    // m_pair_start keeps the region's own start, while attachToFrame may move m_start to the
    // system's first measure; the two are set against each other here.
    return anchorDetachedFromPair(m_pair_start, m_start.cp_pos);
}

bool Score_con_slur::isEndSplit() const
{
    return anchorDetachedFromPair(m_pair_end, m_end.cp_pos);
}

bool Score_con_slur::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    // Tested before any member is touched, so a refused region leaves the connector as it was.
    if (!regionDivisorsValid(region))
        return false;
    setObjectLevel(kSlurLevelKind, 0);
    if (const Score_sys_staff* s = system.getStaff(staff_idx)) {
        m_part_id = static_cast<std::int32_t>(s->m_part_id);
        m_staff_num = s->m_staff_num;
    }
    m_score_objnum = static_cast<std::int32_t>(region.m_objnum);
    m_staff_idx = staffIndexOf(staff_idx);
    m_apply_to_voice = lowestVoice(region);
    m_pair_start = region.m_start_pos;
    m_pair_end = region.m_end_pos;
    m_staff_side = region.m_staff_side;
    m_line_type = readPacketEnumCode(region.m_start_pkt, PROP_LINE_TYPE).value_or(ENUM_LINE_TYPE_SOLID);

    const std::uint16_t anchor_staff = staffIndexOf(staff_idx);
    const std::uint32_t start_measure = region.m_start_pos.m_marker;
    const std::uint32_t end_measure = region.m_end_pos.m_marker;
    // Both anchors start out from the region's own positions; the two cases below replace the one
    // that lies outside the system.
    m_start = Pos{slurAnchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(start_measure))), anchor_staff,
                  Pos::kNoObject, region.m_start_pos};
    m_end = Pos{slurAnchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(end_measure))), anchor_staff,
                Pos::kNoObject, region.m_end_pos};

    // Only the measures are compared, the region's own positions both times.
    const auto first = static_cast<std::uint32_t>(system.m_first_marker);
    const auto last = static_cast<std::uint32_t>(system.m_last_marker);
    // An unset marker must not enter the comparisons below, where it would pass for a measure
    // number.
    const bool all_set =
        start_measure != kNoMarker && end_measure != kNoMarker && first != kNoMarker && last != kNoMarker;
    // The slur began in an earlier system and reaches this one. With a slur over measures 3 to 6
    // and a system of 5 to 8, the start moves to the first position of measure 5.
    if (all_set && start_measure < first && end_measure >= first) {
        const std::int32_t index = system.firstMarkedFrameIndex();
        const Score_frame* frame = system.getFrame(index);
        const std::uint32_t marker = frame != nullptr ? static_cast<std::uint32_t>(frame->m_marker) : first;
        m_start = Pos{slurAnchorFrame(index), anchor_staff, 0, Score_pos(marker, 0, 1, 0)};
    }
    // The slur goes on into a later system: one over measures 7 to 10 in a system of 5 to 8 ends
    // at the end of measure 8, with no frame attached. A slur that crosses the whole system takes
    // both branches.
    if (all_set && end_measure > last && start_measure <= last) {
        const Score_frame* frame = system.getFrame(system.lastMarkedFrameIndex());
        const std::uint32_t marker = frame != nullptr ? static_cast<std::uint32_t>(frame->m_marker) : last;
        m_end = Pos{Pos::kNoFrame, 0, 0, Score_pos(marker, kMeasureEndCount, 1, 0)};
    }
    // The order matters: choosePlacement reads the anchors' positions and the start object, so
    // clamping and the object search have to come first.
    clampToSystem(system);
    resolveAnchorObjects(system, true);
    choosePlacement(system);
    resetAdjustY();
    m_slur_points.readAll(region.m_start_pkt);
    return true;
}

void Score_con_slur::choosePlacement(const Score_system& system)
{
    // A side given by the region is final; neither the stems nor a shared staff can change it.
    if (m_staff_side == kStaffSideAbove) {
        m_conn_above = true;
        return;
    }
    if (m_staff_side == kStaffSideBelow) {
        m_conn_above = false;
        return;
    }
    // A slur from a grace note leaves its head, on the side away from its stem.
    if (m_start.cp_pos.m_grace_num != 0) {
        const Score_object* grace = startObject(system);
        if (grace != nullptr && grace->isNoteObject()) {
            m_staff_side = kStaffSideNone;
            m_conn_above = !grace->isStemUp();
            sharedStaffSide(system);
            return;
        }
    }
    const Score_pos& from = m_start.cp_pos;
    const Score_pos& to = m_end.cp_pos;
    std::int32_t up = 0;
    std::int32_t down = 0;
    for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
        const Score_frame& frame = system.m_frames[f];
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        // m_start and m_end already belong to this system's piece, so stems in other systems have
        // no vote.
        if (marker == kNoMarker || marker < from.m_marker || marker > to.m_marker)
            continue;
        const Score_box* box = system.getBox(static_cast<std::int32_t>(f), m_staff_idx);
        if (box == nullptr)
            continue;
        const auto lcm = static_cast<std::uint32_t>(frame.m_rhythmic_lcm);
        for (const auto& object : box->m_objects) {
            if (object == nullptr || !object->isNoteObject())
                continue;
            const auto count = static_cast<std::uint32_t>(object->m_rh_count);
            // Equal offsets are not before the start; products in 64 bits.
            if (marker == from.m_marker &&
                static_cast<std::uint64_t>(count) * from.m_divis < static_cast<std::uint64_t>(from.m_count) * lcm)
                continue;
            // The end position itself is in range, so the last note's stem counts too.
            if (Score_pos(marker, count, lcm, 0) > to)
                continue;
            (object->isStemUp() ? up : down) += 1;
        }
    }
    m_staff_side = kStaffSideNone;
    // Below only when every stem counted points up: 3 up and 0 down gives below, while 2 up and 1
    // down, or no notes, gives above.
    m_conn_above = !(down == 0 && up > 0);
    sharedStaffSide(system);
}

// A voice that shares its staff over the slur's range keeps its slur on its
// stems' side, away from the other voice: above unless its own stems all
// point down.
void Score_con_slur::sharedStaffSide(const Score_system& system)
{
    // Without a voice there is no telling own notes from others, so the side chosen before stands.
    if (m_apply_to_voice == 0)
        return;
    const Score_pos& from = m_start.cp_pos;
    const Score_pos& to = m_end.cp_pos;
    bool shared = false;
    std::int32_t up = 0;
    std::int32_t down = 0;
    for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
        const Score_frame& frame = system.m_frames[f];
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        if (marker == kNoMarker || marker < from.m_marker || marker > to.m_marker)
            continue;
        const Score_box* box = system.getBox(static_cast<std::int32_t>(f), m_staff_idx);
        if (box == nullptr)
            continue;
        const auto lcm = static_cast<std::uint32_t>(frame.m_rhythmic_lcm);
        for (const auto& object : box->m_objects) {
            // Rests are let through because a resting second voice also shares the staff; only
            // notes of the slur's own voice vote on the side.
            if (object == nullptr || !(object->isNoteObject() || object->isRest()))
                continue;
            const Score_pos at(marker, static_cast<std::uint32_t>(object->m_rh_count), lcm, 0);
            // The start is rebuilt without its grace number, so objects at the same count stay in
            // range for a slur that starts on a grace note.
            if (at < Score_pos(from.m_marker, from.m_count, from.m_divis, 0) || at > to)
                continue;
            if (object->voice() != m_apply_to_voice)
                shared = true;
            else if (object->isNoteObject())
                (object->isStemUp() ? up : down) += 1;
        }
    }
    // Reverses the usual choice for a voice whose stems all point one way: 4 up and 0 down gave
    // below, but beside another voice gives above. With no notes of its own in range the slur goes
    // above.
    if (shared)
        m_conn_above = !(up == 0 && down > 0);
}

// ---- end points

const Score_sys_staff* Score_con_slur::staff(const Score_pasteup_ctx& ctx) const
{
    return ctx.m_system != nullptr ? ctx.m_system->getStaff(m_staff_idx) : nullptr;
}

namespace {

float layoutUnits(const Score_pasteup_ctx& ctx, const Score_sys_staff& staff, float spaces)
{
    // Without a layout the staff's own space size stands in for the layout's conversion.
    return ctx.m_layout != nullptr ? ctx.m_layout->spacesToUnits(spaces) : spaces * staff.m_spc;
}

float spaceSizeOf(const Score_pasteup_ctx& ctx, const Score_sys_staff& staff)
{
    return ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() : staff.m_spc;
}

}  // namespace

TPoint Score_con_slur::startPoint(Score_pasteup_ctx& ctx)
{
    const Score_sys_staff* s = staff(ctx);
    if (s == nullptr)
        return TPoint{};
    // staff returns null without a system, so the pointer is known to be set here.
    Score_system& system = *ctx.m_system;
    TPoint p;
    // A start cut off by a system break has no note in this piece and takes the free position
    // below.
    Score_object* object = isStartSplit() ? nullptr : startObject(system);
    Score_frame* frame = object != nullptr ? system.getFrame(m_start.cp_nframe) : nullptr;
    if (frame != nullptr) {
        // The context must point at the note's frame before attachPoint receives it, and it still
        // does after the return. The x that comes back is relative to the frame, hence the frame's
        // own x added below.
        ctx.m_frame = frame;
        float x = 0.0f;
        float y = 0.0f;
        object->attachPoint(ctx, slurRequest(Score_attach_kind::Curve, m_conn_above, true), x, y);
        p.x = x + frame->m_x;
    } else {
        p.x = system.xAtPosition(m_start.cp_pos) - kFreeStartInset * s->m_spc;
        const float top = s->barlineTopY() + kFreeEndClearance * s->m_spc;
        const float bottom = s->barlineBottomY() - kFreeEndClearance * s->m_spc;
        // Pushes a free end out past the barline. With a space of 4, a barline top at 16 and the
        // staff centre at 8, the limit is 16 + 1.25 * 4 = 21; an adjustment of 0 becomes 13 and
        // the end lands on 21. adjustStartY applies its own conditions to the change.
        if (m_conn_above && s->m_center + m_adjust_y0 < top)
            adjustStartY(top - s->m_center);
        else if (!m_conn_above && s->m_center + m_adjust_y0 > bottom)
            adjustStartY(bottom - s->m_center);
    }
    // The y from attachPoint is not used: the height is the staff centre plus the adjustment, so
    // only the adjust calls and stored offsets move the end vertically.
    p.y = s->m_center + m_adjust_y0;
    if (m_slur_points.m_has_adjustments) {
        p.x += layoutUnits(ctx, *s, m_slur_points.m_start_point_offset.x);
        p.y += layoutUnits(ctx, *s, m_slur_points.m_start_point_offset.y);
    }
    return p;
}

TPoint Score_con_slur::endPoint(Score_pasteup_ctx& ctx, const TPoint& start)
{
    const Score_sys_staff* s = staff(ctx);
    if (s == nullptr)
        return TPoint{};
    Score_system& system = *ctx.m_system;
    TPoint p;
    Score_object* object = endObject(system);
    Score_frame* frame = object != nullptr ? system.getFrame(m_end.cp_nframe) : nullptr;
    if (frame != nullptr) {
        ctx.m_frame = frame;
        float x = 0.0f;
        float y = 0.0f;
        Score_attach_request request = slurRequest(Score_attach_kind::OuterItem, m_conn_above, false);
        // Set only when the slur leads from a grace note to a main note, not between two grace
        // notes.
        request.m_from_grace = m_start.cp_pos.m_grace_num != 0 && m_end.cp_pos.m_grace_num == 0;
        object->attachPoint(ctx, request, x, y);
        x += frame->m_x;
        // A note straight above or below the start gives a level chord, not
        // an infinite slope.
        const float run = x - start.x;
        // The first attachPoint call supplies a provisional x, needed only for this slope; the
        // second call gets the slope as its bias and gives the final x. From a start at (100, 40)
        // to x 160 with the staff centre at 20, the slope is -20 / 60, about -0.33.
        const float slope = run != 0.0f ? (s->m_center - start.y) / run : 0.0f;
        request.m_kind = Score_attach_kind::Curve;
        request.m_curve_bias = std::isfinite(slope) ? slope : 0.0f;
        object->attachPoint(ctx, request, x, y);
        p.x = x + frame->m_x;
    } else {
        p.x = system.xAtPosition(m_end.cp_pos) - kFreeEndInset * s->m_spc;
        const float top = s->barlineTopY() + kFreeEndClearance * s->m_spc;
        const float bottom = s->barlineBottomY() - kFreeEndClearance * s->m_spc;
        // The same limit as at the start, applied to the end's own adjustment.
        if (m_conn_above && s->m_center + m_adjust_y1 < top)
            adjustEndY(top - s->m_center);
        else if (!m_conn_above && s->m_center + m_adjust_y1 > bottom)
            adjustEndY(bottom - s->m_center);
    }
    p.y = s->m_center + m_adjust_y1;
    if (m_slur_points.m_has_adjustments) {
        p.x += layoutUnits(ctx, *s, m_slur_points.m_end_point_offset.x);
        p.y += layoutUnits(ctx, *s, m_slur_points.m_end_point_offset.y);
    }
    return p;
}

// ---- shape

void Score_con_slur::limitSlope(TPoint& p0, TPoint& p1) const
{
    // Ends with stored adjustments keep their slope, however steep.
    if (m_slur_points.m_has_adjustments)
        return;
    const float run = p1.x - p0.x;
    // Written as a negation so that a NaN run is turned away along with 0 and negative ones,
    // before the division.
    if (!(run > 0.0f))
        return;
    const bool start_split = isStartSplit();
    const bool end_split = isEndSplit();
    const float g = start_split || end_split ? kSplitSlopeLimit : kSlopeLimit;
    const float s = (p1.y - p0.y) / run;
    const float v = run * g;
    const float m = (p0.y + p1.y) / 2.0f;
    // With both ends on notes the middle height is kept: a run of 80 and a rise of 60 give a slope
    // of 0.75, the limit allows 80 * 0.625 = 50, and the ends go to 25 below and above the middle.
    if (s > g) {
        // Only the cut end moves, so the end at a note stays in place. When both ends are cut, the
        // start is the one that moves.
        if (start_split) {
            p0.y = p1.y - v;
        } else if (end_split) {
            p1.y = p0.y + v;
        } else {
            p0.y = m - v / 2.0f;
            p1.y = m + v / 2.0f;
        }
    } else if (s < -g) {
        if (start_split) {
            p0.y = p1.y + v;
        } else if (end_split) {
            p1.y = p0.y - v;
        } else {
            p0.y = m + v / 2.0f;
            p1.y = m - v / 2.0f;
        }
    }
}

void Score_con_slur::controlPoints(Score_pasteup_ctx& ctx, const TPoint& p0, const TPoint& p1, TPoint& c1, TPoint& c2)
{
    const Score_sys_staff* s = staff(ctx);
    const float spc = s != nullptr ? s->m_spc : 0.0f;
    Slur_points& points = m_slur_points;
    // A NaN coordinate marks a control point that was not given; all four are needed to use the
    // stored shape.
    const bool stored = !std::isnan(points.m_control_point1.x) && !std::isnan(points.m_control_point1.y) &&
                        !std::isnan(points.m_control_point2.x) && !std::isnan(points.m_control_point2.y);
    if (points.m_has_adjustments && stored) {
        // Each control point is stored in staff spaces from its own end, so the shape follows when
        // the ends move.
        c1 = TPoint{p0.x + points.m_control_point1.x * spc, p0.y + points.m_control_point1.y * spc};
        c2 = TPoint{p1.x + points.m_control_point2.x * spc, p1.y + points.m_control_point2.y * spc};
        return;
    }
    const float run = p1.x - p0.x;
    const float space = s != nullptr ? spaceSizeOf(ctx, *s) : 0.0f;
    // A layout without a space size counts every slur as short.
    const float length = space > 0.0f ? run / space : 0.0f;
    const float f = kSlurControlFraction.at(length);
    // The two x positions mirror each other: a fraction of 0.25 puts them at a quarter and three
    // quarters of the run.
    c1.x = p0.x + run * f;
    c2.x = p0.x + run * (1.0f - f);
    const float r = kSlurNearRise.at(length);
    float h = kSlurHeight.at(length) * spc;
    if (!m_conn_above)
        h = -h;
    // The far end is the one further out on the slur's side: the higher for a slur above, the
    // lower for one below. On equal heights it is the start.
    const bool start_far = m_conn_above ? p0.y >= p1.y : p0.y <= p1.y;
    const float far = start_far ? p0.y : p1.y;
    const float near = start_far ? p1.y : p0.y;
    // Heights are measured from the far end, so the bow clears both ends. Slur above, far end 50,
    // near end 40, h 8, r 0.5: b is 58, a is 40 + 18 * 0.5 = 49 and f_y is 54.
    const float b = far + h;
    const float a = near + (b - near) * r;
    const float f_y = far + h / 2.0f;
    const float slope = run != 0.0f ? (p1.y - p0.y) / run : 0.0f;
    // 0 for a level chord, 1 from kFullLean on.
    const float w = std::clamp(std::fabs(slope), 0.0f, kFullLean) / kFullLean;
    // w moves both heights from b towards their leaning values. In the same example a slope of
    // 0.25 gives w 0.5, so far_y is 56 and near_y is 53.5; a level chord keeps both at b.
    const float far_y = b + w * (f_y - b);
    const float near_y = b + w * (a - b);
    c1.y = start_far ? far_y : near_y;
    c2.y = start_far ? near_y : far_y;
    // The computed shape is written back as offsets in staff spaces. A slur without adjustments is
    // computed afresh on the next call, but one with adjustments and no stored control points
    // finds these and keeps them. A space size of 0 is left out because it divides.
    if (spc > 0.0f) {
        points.m_control_point1 = TPoint{(c1.x - p0.x) / spc, (c1.y - p0.y) / spc};
        points.m_control_point2 = TPoint{(c2.x - p1.x) / spc, (c2.y - p1.y) / spc};
    }
}

bool Score_con_slur::inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right)
{
    Score_slur_curve c;
    if (!curve(ctx, false, c))
        return false;
    // Both edges are curves with these ends and control points' x: within
    // their hull.
    left = std::min({c.p0.x, c.c1.x, c.c2.x, c.p1.x});
    // Stored control points may lie beyond the ends, so all four x values count. When curve gives
    // no shape, left and right are not written.
    right = std::max({c.p0.x, c.c1.x, c.c2.x, c.p1.x});
    return true;
}
