/*
 * Finds a tie's notes in the system by object number, works out the two ends and paints a crescent
 * between them. process picks the side and has to run before arc, which reads it. arc turns
 * whichever notes are present into two ends and hands them to tieArc for the curve; draw then
 * flattens its outer edge or paints the whole shape. The lookups move the context's frame, box and
 * staff index as they go, so the order of lookups and attachPoint calls matters throughout.
 */
#include "score_obj/score_con_tie.h"

#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <agg_curves.h>

#include <algorithm>
#include <cmath>

namespace {

// The ties' level kind.
constexpr std::int32_t kTieLevelKind = 46;
// AGG's flattening tolerance for ties, finer than the slurs'.
constexpr double kTieApproximationScale = 0.125;
// Staff spaces.
constexpr float kHalfTieLength = 1.5f;
// The gap between the measure's end and a tie that runs up to it.
constexpr float kHalfTieEndInset = 0.75f;
// The most an incoming half tie reaches to the left of its note.
constexpr float kIncomingHalfTieLength = 2.5f;
// Room an incoming half tie keeps from its measure's left edge, staff spaces.
constexpr float kIncomingHalfTieGap = 0.3f;
// The length range over which height and thickness grow, staff spaces.
constexpr float kShortest = 2.0f;
constexpr float kLongest = 25.0f;
constexpr float kThinnest = 3.0f;
constexpr float kLeastHeight = 0.5f;
constexpr float kHeightGrowth = 1.5f;
constexpr float kLeastThickness = 0.18f;
constexpr float kThicknessGrowth = 0.07f;
// The shortest tie, staff spaces: a shorter one moves its ends onto the
// heads, then widens about its middle.
constexpr float kShortestTie = 1.0f;
// The two fractions mirror each other, which keeps the crescent symmetric about its middle.
constexpr float kFirstControl = 0.2f;
constexpr float kSecondControl = 0.8f;
// Page units, whatever the staff space.
constexpr float kTieLineWidth = 0.25f;
constexpr float kTiePickLineWidth = 3.0f;
// "Output element" codes.
constexpr std::int32_t kTieElementTrigger = 6;
constexpr std::uint32_t kTiePickBodyColour = 1;

}  // namespace

// The length is counted in the layout's staff spaces, while height and thickness are scaled by the
// staff's own. Ties of equal length on staves of different size thus get the same height in staff
// spaces but not in page units.
Score_tie_arc tieArc(float x0, float x1, float y0, bool above, float spc, float space_size)
{
    Score_tie_arc arc;
    arc.x0 = x0;
    arc.x1 = x1;
    arc.y0 = y0;
    // A layout without a staff space measures the tie as the shortest.
    const float length = space_size > 0.0f ? (x1 - x0) / space_size : 0.0f;
    // The clamp keeps the logarithm's argument at 1 or more. The ratio is 0 for lengths up to 2
    // and 1 from 25 on; a length of 5.9 gives about 0.5 and so a height of 0.25 * 1.5 + 0.5 =
    // 0.875.
    const float ratio = std::log(std::clamp(length, kShortest, kLongest) - 1.0f) / std::log(kLongest - 1.0f);
    arc.height = ratio * ratio * kHeightGrowth + kLeastHeight;
    // Thickness grows in a straight line: 0.18 up to a length of 3, 0.215 at 14 and 0.25 from 25
    // on.
    arc.thickness = (std::clamp(length, kThinnest, kLongest) - kThinnest) / (kLongest - kThinnest) * kThicknessGrowth +
                    kLeastThickness;
    arc.cx1 = x0 + (x1 - x0) * kFirstControl;
    arc.cx2 = x0 + (x1 - x0) * kSecondControl;
    const float side = above ? 1.0f : -1.0f;
    // These are control heights, which the curve itself does not reach: it peaks at three quarters
    // of them. The least height exceeds the greatest thickness, so the inner edge always bends to
    // the same side as the outer.
    arc.outer_y = y0 + side * arc.height * spc;
    arc.inner_y = y0 + side * (arc.height - arc.thickness) * spc;
    return arc;
}

// Points are appended, so anything already in the vector stays.
void appendTieArcOutline(const Score_tie_arc& arc, std::vector<TPoint>& points)
{
    agg::curve4 curve;
    // The scale has to be set before init, since init uses it to subdivide the curve.
    curve.approximation_scale(kTieApproximationScale);
    curve.init(arc.x0, arc.y0, arc.cx1, arc.outer_y, arc.cx2, arc.outer_y, arc.x1, arc.y0);
    double x = 0.0;
    double y = 0.0;
    while (!agg::is_stop(curve.vertex(&x, &y)))
        points.push_back(TPoint{static_cast<float>(x), static_cast<float>(y)});
}

void paintTieArc(Canvas_output& canvas, const Score_tie_arc& arc)
{
    canvas.setLineWidth(kTieLineWidth);
    canvas.setOption(kOptionRoundJoins);
    canvas.setOption(kOptionRoundCaps);
    // Pick mode overrides the width set above; the wider stroke makes a thin tie easier to hit.
    if (canvas.pickMode()) {
        canvas.setColorRGB24(kTiePickBodyColour);
        canvas.setLineWidth(kTiePickLineWidth);
    }
    canvas.beginPath();
    canvas.moveTo(arc.x0, arc.y0);
    // The outer edge runs from start to end and the inner edge back again, so its control points
    // come in reverse order. Both edges share their end points, which makes the crescent taper to
    // tips.
    canvas.bezier(arc.cx1, arc.outer_y, arc.cx2, arc.outer_y, arc.x1, arc.y0);
    canvas.bezier(arc.cx2, arc.inner_y, arc.cx1, arc.inner_y, arc.x0, arc.y0);
    canvas.closePath();
    canvas.fillstroke();
}

// The context changes only once every check has passed; a failed lookup leaves it at the note
// found before. The pointers set here refer into the system's vectors and hold only until those
// are resized.
Score_object* findPlacedNote(Score_pasteup_ctx& ctx, const Score_connector& connector, std::int32_t objnum)
{
    if (objnum == 0 || ctx.m_system == nullptr)
        return nullptr;
    std::int32_t frame_idx = -1;
    std::int32_t staff_idx = -1;
    Score_object* object =
        ctx.m_system->findObjectEntry(connector.m_part_id, connector.m_staff_num, objnum, frame_idx, staff_idx);
    // The indexes start at -1, so the checks also catch a lookup that left them unset.
    if (object == nullptr || frame_idx < 0 || static_cast<std::size_t>(frame_idx) >= ctx.m_system->m_frames.size())
        return nullptr;
    Score_frame& frame = ctx.m_system->m_frames[static_cast<std::size_t>(frame_idx)];
    if (staff_idx < 0 || static_cast<std::size_t>(staff_idx) >= frame.m_boxes.size())
        return nullptr;
    ctx.m_frame = &frame;
    ctx.m_box = &frame.m_boxes[static_cast<std::size_t>(staff_idx)];
    ctx.m_staff_idx = static_cast<std::uint32_t>(staff_idx);
    return object;
}

Score_con_tie::~Score_con_tie() = default;

// Each field is copied by hand after the base's copyFrom; one added to the class must be added
// here too.
Score_connector* Score_con_tie::clone() const
{
    auto* copy = new Score_con_tie();
    copy->copyFrom(*this);
    copy->m_attached_pitch = m_attached_pitch;
    copy->m_attached_voice = m_attached_voice;
    copy->m_objnum_start = m_objnum_start;
    copy->m_objnum_end = m_objnum_end;
    copy->m_objsub_start = m_objsub_start;
    copy->m_objsub_end = m_objsub_end;
    copy->m_start_part_of_cluster = m_start_part_of_cluster;
    copy->m_end_part_of_cluster = m_end_part_of_cluster;
    copy->m_top_pitch = m_top_pitch;
    copy->m_bottom_pitch = m_bottom_pitch;
    copy->m_tie_to_end = m_tie_to_end;
    copy->m_is_cues = m_is_cues;
    copy->m_is_tacet = m_is_tacet;
    return copy;
}

bool Score_con_tie::isCues() const
{
    return m_is_cues;
}

bool Score_con_tie::isTacet() const
{
    return m_is_tacet;
}

std::int32_t Score_con_tie::voice() const
{
    return m_attached_voice;
}

bool Score_con_tie::isTie() const
{
    return true;
}

const char* Score_con_tie::typeName() const
{
    return "tie";
}

void Score_con_tie::process(Score_pasteup_ctx& ctx, Score_document&)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_object* start = startObject(*ctx.m_system);
    // An incoming half tie has no start note in this system, so its end note decides the side.
    // With neither note, level and side stay as they were.
    const Score_object* note = start != nullptr ? start : endObject(*ctx.m_system);
    if (note == nullptr)
        return;
    setObjectLevel(kTieLevelKind, 0);
    // A layer's rank forces the stem (4 and up: up); a tie goes opposite a
    // computed stem.
    const std::int32_t rank = note->noteRank();
    // Rank 0 means no forced stem: an upward stem puts the tie below. Ranks 1 to 3 also put it
    // below, 4 and up above.
    m_conn_above = rank != 0 ? rank >= 4 : !note->isStemUp();
}

// A start note sets the height and the end is then the end note, the measure's end or a short
// stub. An end note alone gives an incoming half tie. No canvas is needed.
bool Score_con_tie::arc(Score_pasteup_ctx& ctx, Score_tie_arc& result) const
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return false;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr) {
        logMessage(1, u"Score_cont_tie::draw -- No end object");
        return false;
    }
    const float spc = staff->m_spc;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Tie;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    ctx.m_staff_idx = m_staff_idx;

    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    if (Score_object* start = findPlacedNote(ctx, *this, m_objnum_start); start != nullptr) {
        request.m_end = Score_attach_end::Start;
        request.m_objsub = m_objsub_start;
        start->attachPoint(ctx, request, x0, y0);
        // Taken before the end note is looked up, because that lookup moves ctx.m_frame to the
        // end's frame.
        Score_frame& start_frame = *ctx.m_frame;
        x0 += start_frame.m_x;
        y0 += staff->m_center;
        if (Score_object* end = findPlacedNote(ctx, *this, m_objnum_end); end != nullptr) {
            request.m_end = Score_attach_end::End;
            request.m_objsub = m_objsub_end;
            end->attachPoint(ctx, request, x1, y1);
            x1 += ctx.m_frame->m_x;
            // Two ends less than a staff space apart, or in reverse order, are placed again at the
            // heads themselves.
            if (x1 - x0 < kShortestTie * spc)
                fitBetweenCloseNotes(ctx, *start, *end, request, *staff, x0, y0, x1);
        } else if (m_tie_to_end) {
            // With a staff space of 5, a measure end at 300 gives 296.25. If x0 is 292, the
            // minimum length wins and the tie ends at 299.5, past the inset.
            x1 = start_frame.m_x + start_frame.xForPosition(kMeasureEndCount, 0, 0) - kHalfTieEndInset * spc;
            // A note close to the measure's end still gets a tie that shows.
            x1 = std::max(x1, x0 + kHalfTieLength * spc);
        } else {
            x1 = x0 + kHalfTieLength * spc;
        }
    } else if (Score_object* end = findPlacedNote(ctx, *this, m_objnum_end); end != nullptr) {
        // With a staff space of 5 and x1 at 100, the start lies between 87.5 and 95. A frame at 60
        // gives 87.5, the longest reach; one at 92 gives 93.5, just inside its edge; one at 96
        // gives 95, which keeps the tie one space long.
        request.m_end = Score_attach_end::End;
        request.m_objsub = m_objsub_end;
        end->attachPoint(ctx, request, x1, y1);
        x1 += ctx.m_frame->m_x;
        y1 += staff->m_center;
        // It comes in from its measure's left edge at most, clear of the
        // clef and signatures before it, and still shows.
        x0 = std::max(x1 - kIncomingHalfTieLength * spc,
                      std::min(ctx.m_frame->m_x + kIncomingHalfTieGap * spc, x1 - kShortestTie * spc));
        y0 = y1;
    } else {
        logMessage(1, u"Score_cont_tie::draw -- No end object");
        return false;
    }
    // Both ends stand at the start's height, even when the end note sits
    // elsewhere.
    result = tieArc(x0, x1, y0, m_conn_above, spc, ctx.m_layout->spaceSize());
    return true;
}

void Score_con_tie::fitBetweenCloseNotes(Score_pasteup_ctx& ctx, Score_object& start, Score_object& end,
                                         const Score_attach_request& beside, const Score_sys_staff& staff, float& x0,
                                         float& y0, float& x1) const
{
    // A copy, so the caller's request keeps its flags.
    Score_attach_request request = beside;
    // Over or under the heads the tie has the room of their width as well.
    if (request.m_side == Score_attach_side::Above)
        request.m_over_head = true;
    else
        request.m_under_head = true;
    float y = 0.0f;
    request.m_end = Score_attach_end::Start;
    request.m_objsub = m_objsub_start;
    // Called only to move the context back to the start's frame; arc left it at the end's. The
    // lookup before the second attachPoint returns it to the end in the same way. Without them the
    // x added would belong to the wrong frame.
    findPlacedNote(ctx, *this, m_objnum_start);
    start.attachPoint(ctx, request, x0, y0);
    x0 += ctx.m_frame->m_x;
    y0 += staff.m_center;
    request.m_end = Score_attach_end::End;
    request.m_objsub = m_objsub_end;
    findPlacedNote(ctx, *this, m_objnum_end);
    end.attachPoint(ctx, request, x1, y);
    x1 += ctx.m_frame->m_x;
    // With a staff space of 5 and ends at 100 and 102, 3 units are missing and the ends move to
    // 98.5 and 103.5. Ends already far enough apart stay put.
    const float missing = kShortestTie * staff.m_spc - (x1 - x0);
    if (missing > 0.0f) {
        x0 -= missing / 2.0f;
        x1 += missing / 2.0f;
    }
}

void Score_con_tie::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    Score_tie_arc shape;
    if (!arc(ctx, shape))
        return;
    // The outline comes before the canvas check, so it can be had without a canvas.
    if (options.m_outline_only) {
        appendTieArcOutline(shape, options.m_outline);
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    // The colour is set before painting, so in pick mode paintTieArc still replaces it with the
    // pick colour.
    if (staff != nullptr && staff->m_is_trigger_staff)
        canvas.setElementColor(kTieElementTrigger);
    paintTieArc(canvas, shape);
}
