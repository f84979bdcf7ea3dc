// The bend's figure: curves with arrow heads, hold dashes, vibrato ribbons,
// whammy-bar lines, amount texts and handles; painted, painted as pick ids,
// or collected as an outline reduced to its hull.
#include "score_obj/score_con_bend.h"

#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <agg_curves.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A low scale makes AGG emit few points per curve, which is enough for an outline that is reduced
// to a hull of ten strips.
constexpr double kBendDrawApproximationScale = 0.25;
constexpr std::int32_t kNotationNoteKind = 2;
constexpr std::uint32_t kBendsStyle = 30;
constexpr std::int32_t kBendDrawElementSelectHandle = 29;
constexpr std::int32_t kHullStrips = 10;
constexpr std::int8_t kLowestNotationDegree = -4;
// Device pixels.
constexpr float kBendDrawHandleHalfSize = 3.0f;
constexpr float kBendDrawPickLineWidth = 5.0f;
// Staff spaces, unless said.
constexpr float kHeadLift = 0.35f;
constexpr float kNotationStartShift = 1.7f;
// Added to the first bend's starting height when draw moves the start back to the chord's own
// position.
constexpr float kMovedStartLift = 0.25f;
constexpr float kMovedStartWhammyShift = 0.7f;
constexpr float kNotationLift = 0.5f;
constexpr float kCurveTipGap = 0.4f;
constexpr float kArrowLength = 0.4f;
constexpr float kArrowHalfWidth = 0.2f;
constexpr float kBendDrawTextGap = 0.3f;
constexpr float kHoldTick = 0.5f;
constexpr float kContinuedStart = 2.0f;
constexpr float kFrameEndRoom = 3.0f;
constexpr float kFrameEndOverhang = 2.3f;
// Page units: a segment other than a bend is at least this long; a hold,
// vibrato or zig-zag this long or shorter paints nothing.
constexpr float kShortestSegment = 3.0f;
// Less than kShortestSegment, so a hold stretched to the minimum length of 3 still paints.
constexpr float kShortestFigure = 2.0f;
constexpr float kHoldBand = 2.0f;
// Dashes or waves of one segment; a longer figure (a damaged layout) stops
// there.
constexpr std::int32_t kMostSteps = 4096;

// The starts xc, xc + p, ... below x1; none for a step that is not positive.
std::vector<float> steps(float xc, float x1, float p)
{
    // Each start is computed from its index instead of by repeated adding, so rounding errors
    // don't build up along a long figure. The negated comparisons also end the work when a value
    // is not a number.
    std::vector<float> out;
    if (!(p > 0.0f))
        return out;
    for (std::int32_t j = 0; j < kMostSteps; ++j) {
        const float x = xc + static_cast<float>(j) * p;
        if (!(x < x1))
            break;
        out.push_back(x);
    }
    return out;
}

// Kinds above the known range count as curves too, so a segment of an unknown kind from a packet
// is still painted.
bool isCurveKind(std::int32_t kind)
{
    return kind == kBendSegmentBend || kind == kBendSegmentRelease || kind > kBendSegmentWhammyVibrato;
}

// What one draw call works with.
struct Bend_frame {
    // May be null only while an outline is collected; painting and picking need it.
    Canvas_output* canvas = nullptr;
    Score_draw_opts* options = nullptr;
    const Score_pasteup_ctx* ctx = nullptr;
    bool outline = false;
    bool pick = false;
    // Distance between two staff lines; the constants given in staff spaces are multiplied by it.
    float s = 0.0f;
    // The staff's scaling, used for wave lengths, dash lengths and the size of the text.
    float k = 1.0f;
    // Line thickness, taken from the glyph set's bend thickness.
    float t = 1.0f;
    Canvas_style_ref* style = nullptr;

    void add(float x, float y) const { options->m_outline.push_back(TPoint{x, y}); }

    void colour(std::int32_t id) const
    {
        if (canvas == nullptr || outline)
            return;
        if (pick) {
            // In pick mode the id itself is the colour, so the colour of a painted pixel tells
            // which element lies there.
            canvas->setColorRGB24(static_cast<std::uint32_t>(id));
            return;
        }
        const auto& selected = ctx->m_selected_ids;
        // Id 1 in the selection marks every element of the bend as selected, alongside the
        // element's own id. Selection takes precedence over the colour for revealed hidden items.
        const bool on = std::find(selected.begin(), selected.end(), static_cast<std::uint16_t>(id)) != selected.end() ||
                        std::find(selected.begin(), selected.end(), std::uint16_t{1}) != selected.end();
        canvas->setElementColor(on                         ? kElementSelectItem
                                : options->revealed_hidden ? kElementRevealedHidden
                                                           : kElementDefault);
    }

    // The four corners of a band, as outline points or a filled shape.
    void band(float x0, float y0, float x1, float y1) const
    {
        // Outline mode returns before the canvas is touched, since it may be null there.
        if (outline) {
            add(x0, y0);
            add(x1, y0);
            add(x1, y1);
            add(x0, y1);
            return;
        }
        canvas->beginPath();
        canvas->moveTo(x0, y0);
        canvas->lineTo(x1, y0);
        canvas->lineTo(x1, y1);
        canvas->lineTo(x0, y1);
        canvas->closePath();
        canvas->fillstroke();
    }

    // Uses the canvas without a check, so it is not for outline mode; callers use band there
    // instead.
    void line(float x0, float y0, float x1, float y1) const
    {
        canvas->beginPath();
        canvas->moveTo(x0, y0);
        canvas->lineTo(x1, y1);
        canvas->stroke();
    }
};

void flattenQuadratic(float x0, float y0, float cx, float cy, float x1, float y1, std::vector<TPoint>& points)
{
    agg::curve3 flattener;
    // The scale has to be set before init, which already subdivides the curve with it.
    flattener.approximation_scale(kBendDrawApproximationScale);
    flattener.init(x0, y0, cx, cy, x1, y1);
    flattener.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned command = 0;
    while (!agg::is_stop(command = flattener.vertex(&x, &y)))
        points.push_back(TPoint{static_cast<float>(x), static_cast<float>(y)});
}

// A zig-zag of wave length L and amplitude g from xc to x1 at yc.
void zigzag(const Bend_frame& f, float xc, float x1, float yc, float L, float g)
{
    const float length = x1 - xc;
    // Fits a whole number of waves by stretching them: a length of 10 with L = 3 gives 3 waves of
    // 3.33. Anything below two waves becomes a single one, which also keeps the division below
    // from meeting zero.
    float n = std::trunc(length / L);
    if (n < 2.0f)
        n = 1.0f;
    const float p = length / n;
    for (const float x : steps(xc, x1, p)) {
        const float w = std::min(p, x1 - x);
        // Rounding can let one more step begin just before x1; such a sliver is skipped.
        if (w <= 0.1f * L)
            continue;
        f.canvas->beginPath();
        f.canvas->moveTo(x, yc);
        f.canvas->lineTo(x + w / 4.0f, yc + g);
        f.canvas->lineTo(x + 3.0f * w / 4.0f, yc - g);
        f.canvas->lineTo(x + w, yc);
        f.canvas->stroke();
    }
}

// Paints the vibrato as one filled shape: a wavy lower edge from left to right, then the same edge
// shifted right and up on the way back. Outline and pick modes use a plain band around it.
void vibratoRibbon(const Bend_frame& f, float xc, float x1, float yc)
{
    const float d = 0.3f * f.k * f.s;
    // The returning edge is shifted right by 0.35 d, so the wave stops that much earlier and the
    // finished ribbon ends at x1.
    const float ribbon_end = x1 - 0.35f * d;
    const float length = ribbon_end - xc;
    if (length <= kShortestFigure)
        return;
    if (f.outline) {
        f.band(xc, yc - 0.2f * d - 0.5f * d, x1, yc + 0.5f * d + 1.5f * f.t);
        return;
    }
    if (f.pick) {
        // Taller than the outline's band by a few line thicknesses, which makes the thin ribbon
        // easier to hit.
        f.band(xc, yc - 0.7f * d - 3.5f * f.t, x1, yc + 0.5f * d + 3.5f * f.t);
        return;
    }
    const float L = 0.6f * f.k * f.s;
    float n = std::trunc(length / L);
    if (n < 2.0f)
        n = 1.0f;
    const float p = length / n;
    const float base = yc - 0.2f * d;
    std::vector<TPoint> points;
    for (const float x : steps(xc, ribbon_end, p)) {
        const float w = std::min(p, ribbon_end - x);
        if (w <= 0.1f * L)
            continue;
        points.push_back(TPoint{x, base});
        points.push_back(TPoint{x + w / 4.0f, base + 0.5f * d});
        points.push_back(TPoint{x + 3.0f * w / 4.0f, base - 0.5f * d});
        points.push_back(TPoint{x + w, base});
    }
    // front and back must not be called on an empty list.
    if (points.empty())
        return;
    Canvas_output& canvas = *f.canvas;
    canvas.beginPath();
    canvas.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        canvas.lineTo(points[i].x, points[i].y);
    canvas.lineTo(points.back().x + 0.35f * d, points.back().y + 0.45f * d - f.t);
    // Walking the points backwards closes the shape without the two edges crossing over.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        canvas.lineTo(it->x + 0.35f * d, it->y + 0.45f * d);
    canvas.lineTo(points.front().x, points.front().y + f.t);
    canvas.closePath();
    canvas.fillstroke();
}

void holdDashes(const Bend_frame& f, float xc, float x1, float yc, bool last)
{
    if (x1 - xc <= kShortestFigure)
        return;
    if (f.outline || f.pick) {
        // The band reaches 2 page units above and below the line, so the gaps between dashes can
        // be picked too.
        f.band(xc, yc - kHoldBand, x1, yc + kHoldBand);
        return;
    }
    const float n = std::trunc((x1 - xc) / (f.s * f.k));
    // The extra half period lets the last dash end at x1. A length of 50 with dashes about 5 apart
    // gives n = 10 and p = 50 / 10.5 = 4.76; the eleventh dash starts at 47.6 and, half a period
    // long, ends at 50.
    const float p = (x1 - xc) / (std::max(n, 2.0f) + 0.5f);
    for (const float x : steps(xc, x1, p))
        f.line(x, yc, x + p > x1 ? x1 : x + p / 2.0f, yc);
    // Only a hold that closes the whole bend gets the short downward tick.
    if (last)
        f.line(x1, yc, x1, yc - kHoldTick * f.s);
}

}  // namespace

// Walks the segments from left to right with a pen at (xc, yc): each segment starts where the one
// before it ended. Paint, pick and outline modes share this walk so that their geometry agrees. It
// also changes state: measured text bounds, the minimum degree, and the frame, box and staff index
// in ctx.
void Score_con_bend::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = system.findStaff(staffKey());
    if (staff == nullptr)
        return;
    Bend_frame f;
    f.canvas = ctx.m_canvas;
    f.options = &options;
    f.ctx = &ctx;
    f.outline = options.m_outline_only;
    // An outline can be collected without a canvas, but painting can't.
    if (!f.outline && f.canvas == nullptr)
        return;
    f.pick = f.canvas != nullptr && f.canvas->pickMode();
    f.s = staff->m_line_spc;
    f.k = staff->m_scaling;
    // Supplies a default thickness when there is no layout; it has to outlive the expression that
    // may refer to it.
    const Canvas_glyphset fallback;
    f.t = (ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback).m_bend_thickness;
    const float s = f.s;
    const float center = staff->m_center;
    const auto lineY = [&](float n) { return center + s * staff->m_top_staffline - (n - 1.0f) * s; };

    // The placed start chord: a notation note counts degrees, else strings.
    std::int32_t frame_idx = -1;
    std::int32_t staff_idx = -1;
    Score_object* chord = nullptr;
    // Object number 0 means create found no start chord, so there is nothing to look up.
    if (m_starts_in_system && m_objnum_start != 0)
        chord = system.findObjectEntry(m_part_id, m_staff_num, static_cast<std::int32_t>(m_objnum_start), frame_idx,
                                       staff_idx);
    bool notation = false;
    float top_line = m_minimum_string_in_chord;
    float bottom_line = m_maximum_string_in_chord;
    if (chord != nullptr && chord->objectKind() == kNotationNoteKind) {
        m_min_staff_degree = std::max(m_min_staff_degree, kLowestNotationDegree);
        top_line = static_cast<float>(3 - m_max_staff_degree / 2);
        bottom_line = static_cast<float>(3 - m_min_staff_degree / 2);
        notation = true;
    }

    // Start x, base level and the heads' heights above the staff centre.
    float x0 = 0.0f;
    // Base level for a bend without a found chord: one space above the top line.
    float y0 = lineY(1.0f) + s;
    bool moved_start = false;
    std::vector<float> head_y;
    Score_frame* chord_frame = system.getFrame(frame_idx);
    if (chord != nullptr && chord_frame != nullptr && !m_objsub_starts.empty()) {
        // Set before the attach requests below, which are handed this ctx. The values stay in ctx
        // afterwards.
        ctx.m_frame = chord_frame;
        ctx.m_box = system.getBox(frame_idx, staff_idx);
        ctx.m_staff_idx = static_cast<std::uint32_t>(staff_idx);
        float first_x = 0.0f;
        for (std::int16_t objsub : m_objsub_starts) {
            Score_attach_request request;
            request.m_kind = Score_attach_kind::GuitarLineBefore;
            request.m_end = Score_attach_end::End;
            request.m_side = Score_attach_side::Above;
            request.m_objsub = objsub;
            float x = 0.0f;
            float y = 0.0f;
            chord->attachPoint(ctx, request, x, y);
            // The first head gives the common start x; each head keeps its own height in head_y.
            if (head_y.empty())
                first_x = x;
            head_y.push_back(y);
        }
        // The attach point's x is relative to the frame and its y to the staff centre, so each is
        // offset by its own origin.
        x0 = chord_frame->m_x + first_x;
        y0 = center + head_y.front() + kHeadLift * s;
        if (notation)
            x0 += kNotationStartShift * s;
        // If the start would lie less than half a space before the first segment's end, or beyond
        // it, it goes back to the chord's position. moved_start then makes the first bend or
        // whammy segment shift its height as well.
        if (!m_bend_segments.empty() && x0 > system.xAtTween(m_bend_segments.front().m_bend_pos_tween) - 0.5f * s) {
            x0 = system.xAtPosition(m_start_pos);
            moved_start = true;
        }
    } else if (m_starts_in_system) {
        x0 = system.xAtPosition(m_start_pos);
    } else {
        x0 = system.m_bounds.left + kContinuedStart * s;
    }
    const float y_top = std::max(lineY(top_line) + 3.0f * s, lineY(1.0f) + s);
    // Three device pixels in page units, but at least one page unit; without a canvas it is 1.
    const float h = std::max(1.0f, kBendDrawHandleHalfSize * (f.canvas != nullptr ? f.canvas->devicePixel() : 0.0f));

    if (f.canvas != nullptr && ctx.m_layout != nullptr) {
        f.style = ctx.m_layout->selectStyleFont(*f.canvas, kBendsStyle);
        for (Bend_segment& segment : m_bend_segments) {
            // Bounds are measured once and kept in the segment; dragAmount resets them when the
            // text changes.
            if (segment.m_bend_text_bounds.right - segment.m_bend_text_bounds.left != 0.0f ||
                segment.m_bend_text.empty())
                continue;
            const Canvas_text_bounds measured = f.canvas->measureTextImage(f.style, segment.m_bend_text);
            segment.m_bend_text_bounds = TBounds{measured.left, measured.right, measured.top, measured.bottom};
        }
    }

    float yc = y0;
    float yo = y_top;
    // A figure that doesn't open with a bend starts at the upper level, so that a release has room
    // to fall to y0.
    if (!m_bend_segments.empty() && m_bend_segments.front().m_bend_release_segment != kBendSegmentBend)
        std::swap(yc, yo);
    float xc = x0;
    // Marks where this bend's own points begin, so the hull at the end leaves earlier ones alone.
    const std::size_t outline_from = options.m_outline.size();
    std::vector<TPoint> handles;
    std::optional<std::size_t> first_drawn;

    for (std::size_t i = 0; i < m_bend_segments.size(); ++i) {
        Bend_segment& segment = m_bend_segments[i];
        const std::int32_t id = kBendSegmentIdBase + static_cast<std::int32_t>(i);
        const std::int32_t kind = segment.m_bend_release_segment;
        const TPosition_tween& tween = segment.m_bend_pos_tween;
        // The segment ended on an earlier system. The pen is not moved, so the first segment shown
        // here starts at x0.
        if (tween.m_pos2 < m_system_begin)
            continue;
        if (!first_drawn)
            first_drawn = i;

        // 2-3: the end x.
        bool continues = false;
        float x1 = 0.0f;
        // The end lies on a later system: the figure runs to the right edge without arrow head,
        // handle or text, and the loop stops after it.
        if (tween.m_pos2 > m_system_end) {
            x1 = system.m_bounds.right;
            continues = true;
        } else {
            x1 = system.xAtTween(tween);
            if (i + 1 == m_bend_segments.size()) {
                std::int32_t fi = system.frameIndexForMeasure(static_cast<std::int32_t>(tween.m_pos1.m_marker));
                bool previous = false;
                // When the end lies on the bend's own start at count 0 of a measure, the frame
                // before it sets the limit.
                if (tween.m_pos1.m_count == 0 && tween.m_pos2.m_count == 0 &&
                    positionsEqual(tween.m_pos1, m_start_pos) && fi > 0) {
                    --fi;
                    previous = true;
                }
                if (const Score_frame* frame = system.getFrame(fi)) {
                    const float lim = frame->m_x + frame->actualWidth() - kFrameEndRoom * s;
                    // Past this limit the end is spread over the frame's last spaces by its tween:
                    // 0 puts it 3 spaces before the frame's end, 1 puts it 0.7 before. For the
                    // previous frame the full overhang applies.
                    if (x1 > lim)
                        x1 = lim + kFrameEndOverhang * s * (previous ? 1.0f : tween.m_tween);
                }
            }
        }
        // Keeps the figure from running backwards when the layout puts an end before the pen.
        x1 = std::max(x1, xc);
        if (kind != kBendSegmentBend)
            x1 = std::max(x1, xc + kShortestSegment);

        // 4.
        f.colour(id);
        if (f.canvas != nullptr && !f.outline) {
            f.canvas->setLineWidth(f.t);
            f.canvas->setOption(kOptionButtCaps);
        }

        // 5-6: the figure.
        float tip = yc;
        float y_end = yc;
        float q = 0.0f;
        if (isCurveKind(kind)) {
            float target = yo;
            float ys = yc;
            if (kind == kBendSegmentBend) {
                // Each bend rises by the distance from y0 to the figure's top, whatever its
                // amount. With y0 = 102 and the top at 115, a first bend ends at 115 and a second
                // one starting there at 128. The result stays at least one space above the staff.
                target = std::max(yc + (lineY(top_line) + 3.0f * s - y0), lineY(1.0f) + s);
                if (i == 0 && moved_start)
                    ys += kMovedStartLift * s;
                // A bend that ends at time 0 becomes a straight vertical line.
                if (segment.m_wtime == 0.0)
                    x1 = xc;
            } else if (kind == kBendSegmentRelease) {
                // A release falls to the starting level whatever its amount; only the text shows
                // the difference.
                target = y0;
            }
            const float lift = notation ? kNotationLift * s : 0.0f;
            // The curve stops 0.4 spaces short of the tip, which equals the arrow's length, so the
            // line meets the arrow head at its base.
            const float end_level = target + (kind == kBendSegmentBend ? -kCurveTipGap : kCurveTipGap) * s + lift;
            tip = target + lift;
            // The first bend from a found chord: one curve per bent head.
            std::vector<std::pair<float, std::int32_t>> starts;
            if (i == 0 && kind == kBendSegmentBend && !head_y.empty()) {
                for (std::size_t n = 0; n < head_y.size(); ++n) {
                    const float y =
                        center + head_y[n] + kHeadLift * s + (moved_start ? kMovedStartLift * s : 0.0f) + lift;
                    // A single head uses the segment's id, so its curve can be dragged. Several
                    // heads get ids from 3500 on, which dragpointDrag ignores.
                    starts.emplace_back(y,
                                        head_y.size() == 1 ? id : kBendStartCurveIdBase + static_cast<std::int32_t>(n));
                }
            } else {
                starts.emplace_back(ys, id);
            }
            for (const auto& [y_start, start_id] : starts) {
                if (f.outline) {
                    // The control point lies level with the start and above or below the end, so
                    // the curve leaves horizontally and arrives vertically.
                    flattenQuadratic(xc, y_start, x1, y_start, x1, end_level, options.m_outline);
                    continue;
                }
                // When picking, the line is at least 5 device pixels wide, so a thin curve can
                // still be hit.
                f.canvas->setLineWidth(f.pick ? std::max(f.t, kBendDrawPickLineWidth * f.canvas->devicePixel()) : f.t);
                f.colour(start_id);
                f.canvas->beginPath();
                f.canvas->moveTo(xc, y_start);
                f.canvas->bezier(x1, y_start, x1, end_level, x1, end_level);
                f.canvas->stroke();
            }
            // The start curves may have set ids of their own; the arrow head and text need the
            // segment's id again.
            f.colour(id);
        } else if (kind == kBendSegmentHold) {
            holdDashes(f, xc, x1, yc, i + 1 == m_bend_segments.size());
        } else if (kind == kBendSegmentVibrato) {
            if (!f.outline) {
                f.canvas->setLineWidth(1.5f * f.t);
                f.canvas->setOption(kOptionRoundJoins);
            }
            vibratoRibbon(f, xc, x1, yc);
        } else if (kind == kBendSegmentWideVibrato || kind == kBendSegmentWhammyVibrato) {
            const bool wide = kind == kBendSegmentWideVibrato;
            const float L = (wide ? 0.6f : 2.5f) * f.k * s;
            const float g = (wide ? 0.35f : 0.4f) * f.k * s;
            if (x1 - xc > kShortestFigure) {
                if (f.outline || f.pick) {
                    f.band(xc, yc - g, x1, yc + g);
                } else {
                    f.canvas->setLineWidth((wide ? 2.0f : 2.5f) * f.t);
                    f.canvas->setOption(wide ? kOptionRoundJoins : kOptionMiterJoins);
                    zigzag(f, xc, x1, yc, L, g);
                }
            }
        } else {
            // The whammy bar: a straight line to the level the change sets.
            if (i == 0) {
                // A whammy figure starts at the lowest string of the chord, which overrides the
                // levels set before the loop.
                yc = lineY(bottom_line);
                yo = yc;
            }
            // The line shows the change against the previous segment's amount; the first one is
            // measured from 0.
            const std::int32_t before = i == 0 ? 0 : m_bend_segments[i - 1].m_quarter_tones;
            q = static_cast<float>(segment.m_quarter_tones - before);
            // The square root keeps large changes compact: 1 quarter tone moves the line by 1
            // space, 4 by 2 and 9 by 3.
            const float drop = s * std::sqrt(std::fabs(q));
            y_end = q > 0.0f ? yc + drop : yc - drop;
            if (i == 0 && moved_start) {
                const float shift = (q >= 0.0f ? 1.0f : -1.0f) * kMovedStartWhammyShift * s;
                yc += shift;
                y_end += shift;
            }
            if (f.outline || f.pick) {
                // A flat line would give a band without height, so it is widened by one space on
                // each side.
                if (q == 0.0f)
                    f.band(xc, yc - s, x1, y_end + s);
                else
                    f.band(xc, yc, x1, y_end);
            } else {
                f.canvas->setLineWidth(2.5f * f.t);
                f.canvas->setOption(kOptionSquareCaps);
                f.line(xc, yc, x1, y_end);
            }
        }

        // 7: arrow head, handle and text, unless the segment runs on.
        if (!continues) {
            // Curves of an unknown kind get no arrow head.
            if (kind == kBendSegmentBend || kind == kBendSegmentRelease) {
                const float base = tip + (kind == kBendSegmentBend ? -kArrowLength : kArrowLength) * s;
                const float half = kArrowHalfWidth * s;
                if (f.outline) {
                    f.add(x1, tip);
                    f.add(x1 - half, base);
                    f.add(x1 + half, base);
                } else {
                    f.canvas->beginPath();
                    f.canvas->moveTo(x1, tip);
                    f.canvas->lineTo(x1 - half, base);
                    f.canvas->lineTo(x1 + half, base);
                    f.canvas->closePath();
                    f.canvas->fillstroke();
                }
            }
            const bool whammy = kind == kBendSegmentWhammy;
            // One handle per finished segment, in drawing order; the pick ids below are derived
            // from this order.
            handles.push_back(TPoint{x1, isCurveKind(kind) ? tip : whammy ? y_end : yc});
            if (segment.m_draw_text && (isCurveKind(kind) || whammy)) {
                const TBounds& b = segment.m_bend_text_bounds;
                const float w = b.right - b.left;
                const float hgt = b.above - b.below;
                const float ox = x1 - w / 2.0f;
                // The text sits above the end, except for a whammy segment that lowers or keeps
                // the level, where it goes below.
                const float oy = !whammy    ? tip + kBendDrawTextGap * s + b.below
                                 : q > 0.0f ? y_end + kBendDrawTextGap * s + b.below
                                            : y_end - kBendDrawTextGap * s - b.above;
                if (f.outline) {
                    f.add(ox, oy);
                    f.add(ox + w * f.k, oy);
                    f.add(ox + w * f.k, oy + hgt * f.k);
                    f.add(ox, oy + hgt * f.k);
                } else if (f.pick) {
                    // The text is picked as a filled box, so the gaps between its characters count
                    // as well.
                    f.canvas->beginPath();
                    f.canvas->moveTo(ox, oy);
                    f.canvas->lineRel(w * f.k, 0.0f);
                    f.canvas->lineRel(0.0f, hgt * f.k);
                    f.canvas->lineRel(-w * f.k, 0.0f);
                    f.canvas->closePath();
                    f.canvas->fillstroke();
                } else {
                    f.canvas->textPos(ox, oy, f.k);
                    f.canvas->showTextString(f.style, segment.m_bend_text);
                }
            }
        }

        // 8.
        xc = x1;
        // Holds and vibratos leave the level as it is, so what follows continues at the same
        // height.
        if (isCurveKind(kind))
            yc = tip;
        else if (kind == kBendSegmentWhammy)
            yc = y_end;
        yo = yc;
        if (continues)
            break;
    }

    if (options.m_show_handles || f.pick) {
        // Handles are twice as large for picking and for the outline, which makes them easier to
        // grab.
        const float e = f.pick || f.outline ? 2.0f * h : h;
        if (f.canvas != nullptr && !f.outline && !f.pick)
            f.canvas->setElementColor(kBendDrawElementSelectHandle);
        for (std::size_t j = 0; j < handles.size(); ++j) {
            const TPoint& p = handles[j];
            if (f.outline) {
                f.add(p.x - e, p.y - e);
                f.add(p.x + e, p.y - e);
                f.add(p.x + e, p.y + e);
                f.add(p.x - e, p.y + e);
                continue;
            }
            // Handle j belongs to segment first_drawn + j, provided the segments' end times don't
            // decrease. A handle exists only after a segment was drawn, so first_drawn holds a
            // value here.
            if (f.pick)
                f.canvas->setColorRGB24(
                    static_cast<std::uint32_t>(kBendSegmentIdBase + static_cast<std::int32_t>(*first_drawn + j)));
            f.canvas->beginPath();
            f.canvas->rectangle(p.x - e, p.y - e, 2.0f * e, 2.0f * e);
            f.canvas->fillstroke();
        }
    }

    if (f.outline) {
        // Points the caller collected before stay as they were.
        std::vector<TPoint> own(options.m_outline.begin() + static_cast<std::ptrdiff_t>(outline_from),
                                options.m_outline.end());
        options.m_outline.resize(outline_from);
        const std::vector<TPoint> hull = approximateHull(own, kHullStrips);
        options.m_outline.insert(options.m_outline.end(), hull.begin(), hull.end());
    }
}

// Keeps at most one lowest and one highest point per strip and builds the hull from those, so the
// cost is one sort-free pass plus a short chain. A corner that shares its strip with a more
// extreme point can be lost, hence approximate.
std::vector<TPoint> approximateHull(const std::vector<TPoint>& points, std::int32_t strips)
{
    if (points.size() < 4 || strips < 1)
        return points;
    // A point that is not a number has no place in a hull.
    std::vector<TPoint> finite;
    for (const TPoint& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y))
            finite.push_back(p);
    // Recurses once at most, since the second call gets finite points only. It also repeats the
    // size check on the reduced list.
    if (finite.size() != points.size())
        return approximateHull(finite, strips);
    // The extremes in x, each with its lowest and highest point.
    TPoint min_low = points.front();
    TPoint min_high = points.front();
    TPoint max_low = points.front();
    TPoint max_high = points.front();
    for (const TPoint& p : points) {
        if (p.x < min_low.x) {
            min_low = min_high = p;
        } else if (p.x == min_low.x) {
            if (p.y < min_low.y)
                min_low = p;
            if (p.y > min_high.y)
                min_high = p;
        }
        if (p.x > max_low.x) {
            max_low = max_high = p;
        } else if (p.x == max_low.x) {
            if (p.y < max_low.y)
                max_low = p;
            if (p.y > max_high.y)
                max_high = p;
        }
    }
    const auto same = [](const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; };
    // The points share one x, so the hull is a single point or a vertical line. Returning here
    // also keeps span above zero for the division below.
    if (min_low.x == max_low.x) {
        std::vector<TPoint> result{min_low};
        if (!same(min_low, min_high))
            result.push_back(min_high);
        return result;
    }
    // cross > 0: c lies left of the line from a to b.
    const auto cross = [](const TPoint& a, const TPoint& b, const TPoint& c) {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };

    // One bin per strip, plus one at each end reserved for the extremes.
    const auto bins = static_cast<std::size_t>(strips) + 2;
    std::vector<std::optional<TPoint>> lows(bins);
    std::vector<std::optional<TPoint>> highs(bins);
    lows.front() = min_low;
    highs.front() = min_high;
    lows.back() = max_low;
    highs.back() = max_high;
    const float span = max_low.x - min_low.x;
    for (const TPoint& p : points) {
        if (p.x == min_low.x || p.x == max_low.x)
            continue;
        auto b = static_cast<std::size_t>(1 + std::floor(static_cast<float>(strips) * (p.x - min_low.x) / span));
        // With 10 strips over a span of 100, a point 25 from the left falls into bin 3. Rounding
        // near the right end could give the reserved last bin, which the clamp prevents.
        b = std::clamp<std::size_t>(b, 1, bins - 2);
        // Only points below the lower chord or above the upper chord can be corners; those between
        // the chords are dropped.
        if (cross(min_low, max_low, p) < 0.0f) {
            if (!lows[b] || p.y < lows[b]->y)
                lows[b] = p;
        } else if (cross(min_high, max_high, p) > 0.0f) {
            if (!highs[b] || p.y > highs[b]->y)
                highs[b] = p;
        }
    }

    std::vector<TPoint> hull;
    const auto push = [&](const TPoint& p, std::size_t bottom) {
        // Removes earlier points until the new one makes a strict left turn, which also drops
        // points on a straight line. bottom protects the start of the current chain from being
        // removed.
        while (hull.size() >= bottom + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.0f)
            hull.pop_back();
        hull.push_back(p);
    };
    // The lower chain, from left to right: it starts with min_low and ends with max_low.
    for (std::size_t b = 0; b < bins; ++b)
        if (lows[b])
            push(*lows[b], 0);
    if (!same(max_high, max_low))
        hull.push_back(max_high);
    // The upper chain starts at the last point so far, so its removals can't reach back into the
    // lower chain.
    const std::size_t upper_start = hull.size() - 1;
    // The decrement in the condition makes the loop run from bins - 2 down to 0 without the
    // unsigned index wrapping inside the body.
    for (std::size_t b = bins - 1; b-- > 0;)
        if (highs[b])
            push(*highs[b], upper_start);
    // The chain ends on min_low either way, here or as min_high from bin 0, so the returned
    // outline is closed and repeats its first point.
    if (!same(min_low, min_high))
        hull.push_back(min_low);
    return hull;
}
