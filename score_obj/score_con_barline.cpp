/*
 * Draws, measures and drags the barlines of a system. barlineRuns joins the shown staves into
 * vertical runs, and draw paints each run, either through drawStyle or from the barline's flags.
 * The same geometry serves three modes: normal drawing, pick mode with widened lines, and outline
 * mode, which adds shapes to the options and needs no canvas. Coordinates grow upward, so a run's
 * top is normally the larger value. The measure handle and the drag both find their frame with
 * measureFrameIndex, so the handle belongs to the measure that the drag rescales.
 */
#include "score_obj/score_con_barline.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kBarlineElementBarline = ENUM_OUTPUT_ELEMENT_BARLINE;
constexpr std::uint32_t kBarlineStyleEndingNumbers = ENUM_STYLE_ID_ENDING_NUMBERS;
// Key of every one-staff part on a "Single" barline.
constexpr std::int32_t kSingleRunKey = 9999;
// Keys of Mensurstrich groups, clear of part ids and barline groups.
constexpr std::int32_t kMensurstrichRunKey = 1 << 20;
// Device pixels: the least width of a line in pick mode (single and dashed
// lines, the other kinds) and of a selected single or dashed line.
constexpr float kPickSingleLine = 8.0f;
constexpr float kPickOtherLine = 5.0f;
constexpr float kSelectedLine = 1.5f;
// A drag counts from this many units on.
constexpr float kBarlineDragThreshold = 3.0f;
// Staff spaces: the dashed line's period is counted in steps of this.
constexpr float kDashStep = 2.0f;
// The share and the trim must add up to 1, otherwise the last dash would not end at the top of the
// run.
constexpr float kDashShare = 0.625f;
constexpr float kDashPeriodTrim = 0.375f;
constexpr float kRepeatTextInset = 0.5f;
// Staff spaces: a tick barline's reach either side of the top line; a short
// barline leaves this much of the staff free at each end.
constexpr float kTickReach = 0.5f;
constexpr float kShortInset = 1.0f;
// The pick id that selects the barline from above it.
constexpr std::uint32_t kBarlineBodyId = 1;

// Lengths from the glyph set: d is the thin line, e the thick line, f the gap beside the thick
// line and g the gap at the repeat dots. dot is scaled per staff where staff dots are drawn, and
// notch is multiplied by the staff's space.
struct Metrics {
    float d = 0.0f;
    float e = 0.0f;
    float f = 0.0f;
    float g = 0.0f;
    float dot = 0.0f;
    float notch = 0.0f;
};

Metrics metricsOf(const Score_layout& layout)
{
    const Canvas_glyphset& set = layout.glyphSet(false);
    // The values are assigned by position, so their order must match the fields of Metrics.
    return Metrics{set.m_barline_thickness, set.m_thickline_thickness,  set.m_thickline_gap,
                   set.m_repeat_dot_gap,    set.m_repeat_dot_thickness, set.m_ending_notch};
}

// Neighbouring shown staves with equal keys share one barline. The Mensurstrich test comes first,
// so it overrides barline groups and also applies to parts with several staves. Barline group 2
// gives 10001, Mensurstrich group 1 gives 1048577; a part with several staves otherwise keeps its
// part id as key.
std::int32_t runKey(const Score_sys_staff& staff, std::uint32_t show)
{
    const bool one_staff = staff.m_staff_count < 2;
    if (show == ENUM_SHOW_BARLINES_GROUPS && staff.m_mensurstrich_group != 0)
        return staff.m_mensurstrich_group + kMensurstrichRunKey;
    if (show == ENUM_SHOW_BARLINES_SINGLE && one_staff)
        return kSingleRunKey;
    if (show == ENUM_SHOW_BARLINES_GROUPS && one_staff && staff.m_barline_group != 0)
        return staff.m_barline_group + kSingleRunKey;
    return staff.m_part_id;
}

// Without a canvas there is no pixel grid: x comes back unchanged with a delta of 0, so outlines
// can be computed with the same code.
float barlineSnapCenter(const Canvas_output* canvas, float x, float* delta = nullptr)
{
    if (canvas != nullptr)
        return canvas->snapToPixelCenter(x, delta);
    if (delta != nullptr)
        *delta = 0.0f;
    return x;
}

// Draws the barline's lines of one run, or adds the rectangles they cover
// to the outline.
class Run_painter {
public:
    // y0 is the top and y1 the bottom of the run. The canvas may be null only when the options ask
    // for an outline; the options are held by reference and must outlive the painter.
    Run_painter(Canvas_output* canvas, Score_draw_opts& options, float y0, float y1)
        : m_canvas(canvas), m_options(options), m_y0(y0), m_y1(y1)
    {}

    void line(float x, float width) { segment(x, width, m_y0, m_y1); }

    void segment(float x, float width, float top, float bottom)
    {
        // An outline ignores the segment's own top and bottom and covers the whole run, so broken
        // lines still give one rectangle per segment call at full height.
        if (m_options.m_outline_only) {
            cover(x - width / 2.0f, x + width / 2.0f);
            return;
        }
        m_canvas->setLineWidth(width);
        m_canvas->beginPath();
        m_canvas->moveTo(x, top);
        m_canvas->lineTo(x, bottom);
        m_canvas->closePath();
        m_canvas->stroke();
    }

    // The rectangle from left to right over the run's height.
    void cover(float left, float right)
    {
        // Five points, the first repeated at the end, close the rectangle. Successive calls
        // append, so one outline can hold several rectangles.
        m_options.m_outline.insert(m_options.m_outline.end(),
                                   {{left, m_y1}, {left, m_y0}, {right, m_y0}, {right, m_y1}, {left, m_y1}});
    }

    bool outline() const { return m_options.m_outline_only; }

private:
    Canvas_output* m_canvas;
    Score_draw_opts& m_options;
    float m_y0;
    float m_y1;
};

}  // namespace

// An unknown show value gives no runs, and draw then paints no lines. Hidden staves neither start
// nor break a run, so a run's index range may contain them and users of the range must skip them
// again.
std::vector<Barline_run> barlineRuns(const Score_system& system, std::uint32_t show)
{
    std::vector<Barline_run> runs;
    if (show != ENUM_SHOW_BARLINES_PARTS && show != ENUM_SHOW_BARLINES_SINGLE && show != ENUM_SHOW_BARLINES_GROUPS)
        return runs;
    std::int32_t key = 0;
    for (std::size_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        const std::int32_t staff_key = runKey(staff, show);
        const auto index = static_cast<std::int32_t>(i);
        // The empty test guards the first shown staff, for which key holds no real value yet.
        // between_staves is set only when a second staff joins, so a Mensurstrich group with a
        // single shown staff keeps an ordinary line.
        if (runs.empty() || staff_key != key)
            runs.push_back(Barline_run{index, index, 0.0f, 0.0f, false});
        else if (staff_key >= kMensurstrichRunKey)
            runs.back().between_staves = true;
        runs.back().last_staff = index;
        key = staff_key;
    }
    // The heights are taken after grouping, because last_staff keeps moving while staves join.
    for (Barline_run& run : runs) {
        run.top = system.barlineTopY(run.first_staff);
        run.bottom = system.barlineBottomY(run.last_staff);
    }
    return runs;
}

Score_con_barline::~Score_con_barline() = default;

// The copy is allocated with new, and releasing it is up to the caller.
Score_connector* Score_con_barline::clone() const
{
    return new Score_con_barline(*this);
}

bool Score_con_barline::marksPlaybackFlow() const
{
    return m_repeat_end;
}

bool Score_con_barline::isSingleBar() const
{
    return m_single_bar;
}

const char* Score_con_barline::typeName() const
{
    return "barline";
}

std::int32_t Score_con_barline::connectorKind() const
{
    return 7;
}

void Score_con_barline::process(Score_pasteup_ctx&, Score_document&) {}

std::int32_t Score_con_barline::measureFrameIndex(const Score_system& system) const
{
    // Single and dashed lines stand at the right edge of the measure's own frame; the other kinds
    // have a frame after it. A repeat in frame 5 therefore starts from 4, and if 4 is a system
    // trailer the result is 3.
    const bool own = m_single_bar || m_dashedbar;
    std::int32_t index = static_cast<std::int32_t>(m_frame_idx) - (own ? 0 : 1);
    while (index > 0) {
        const Score_frame* frame = system.getFrame(index);
        if (frame == nullptr || !frame->m_is_system_trailer)
            break;
        --index;
    }
    return index;
}

// The first matching kind decides: repeats, then double, final and single. Without ctx nothing is
// widened for picking. Pick mode widens the lines but not the gaps.
float Score_con_barline::barlineWidth(const Score_layout& layout, bool repeat_end, bool repeat_start, bool doublebar,
                                      bool finalbar, bool after_header, const Score_pasteup_ctx* ctx,
                                      const Score_draw_opts* options)
{
    const Metrics m = metricsOf(layout);
    const Canvas_output* canvas = ctx != nullptr ? ctx->m_canvas : nullptr;
    const bool pick = canvas != nullptr && canvas->pickMode();
    const float s = canvas != nullptr ? canvas->devicePixel() : 0.0f;
    const float d = pick ? std::max(m.d, kPickOtherLine * s) : m.d;
    const float e = pick ? std::max(m.e, kPickOtherLine * s) : m.e;
    float w = 0.0f;
    // Both halves share one thick line, hence e / 2 in each. With d 1, e 4, f 2 and g 2 this gives
    // 2 * (4 + 1 + 2 + 2) = 18, while one repeat alone gives 11.
    if (repeat_end && repeat_start)
        w = 2.0f * (2.0f * m.g + d + m.f + e / 2.0f);
    else if (repeat_end || repeat_start)
        w = 2.0f * m.g + d + m.f + e;
    else if (doublebar)
        w = m.f + 2.0f * d;
    else if (finalbar)
        w = d + m.f + e;
    else if (pick)
        w = std::max(m.d, kPickSingleLine * s);
    else if (options != nullptr && options->selected)
        w = std::max(m.d, kSelectedLine * s);
    else
        w = m.d;
    // draw moves a start repeat right by the same staff space, so the two must change together.
    if (repeat_start && after_header)
        w += layout.spacesToUnits(1.0f);
    return w;
}

// Gives the nominal width, without pick or selection widening. Tick, short and any other style
// fall to the default, one thin line.
float Score_con_barline::styleWidth(const Score_layout& layout, std::uint8_t style)
{
    const Metrics m = metricsOf(layout);
    switch (style) {
    case kBarStyleHeavy:
        return m.e;
    case kBarStyleHeavyLight:
        return m.e + m.f + m.d;
    case kBarStyleHeavyHeavy:
        return 2.0f * m.e + m.f;
    case kBarStyleDotted:
        return m.dot;
    case kBarStyleNone:
        return 0.0f;
    default:
        return m.d;
    }
}

// Expects ctx to hold a system and a layout, which draw has checked. x0 is the left edge, while
// the painter takes line centres: heavy-light with d 1, e 4 and f 2 puts them at 2 and 6.5,
// filling the 7 that styleWidth reports.
void Score_con_barline::drawStyle(Score_pasteup_ctx& ctx, Score_draw_opts& options, float x0, float top, float bottom,
                                  std::int32_t first_staff, std::int32_t last_staff) const
{
    const Score_system& system = *ctx.m_system;
    const Metrics m = metricsOf(*ctx.m_layout);
    Canvas_output* canvas = ctx.m_canvas;
    const bool pick = canvas != nullptr && canvas->pickMode();
    const float px = canvas != nullptr ? canvas->devicePixel() : 0.0f;
    const auto atLeast = [&](float width) { return pick ? std::max(width, kPickOtherLine * px) : width; };
    Run_painter painter(canvas, options, top, bottom);
    const auto snap = [&](float x) { return barlineSnapCenter(canvas, x); };
    // Lines that stand on each staff of the run, from y0 to y1 of its own.
    const auto perStaff = [&](float x, float width, auto span) {
        for (std::int32_t i = first_staff; i <= last_staff; ++i) {
            const Score_sys_staff& staff = system.m_staves[static_cast<std::size_t>(i)];
            if (staff.m_is_hidden)
                continue;
            const auto [y0, y1] = span(staff);
            painter.segment(x, width, y0, y1);
        }
    };
    switch (m_style) {
    case kBarStyleHeavy:
        painter.line(snap(x0 + m.e / 2.0f), atLeast(m.e));
        break;
    case kBarStyleHeavyLight:
        painter.line(snap(x0 + m.e / 2.0f), atLeast(m.e));
        painter.line(snap(x0 + m.e + m.f + m.d / 2.0f), atLeast(m.d));
        break;
    case kBarStyleHeavyHeavy:
        painter.line(snap(x0 + m.e / 2.0f), atLeast(m.e));
        painter.line(snap(x0 + 1.5f * m.e + m.f), atLeast(m.e));
        break;
    case kBarStyleTick:
        perStaff(snap(x0 + m.d / 2.0f), atLeast(m.d), [&](const Score_sys_staff& staff) {
            const float line = staff.m_center + staff.m_top_staffline * staff.m_line_spc;
            return std::pair{line + kTickReach * staff.m_spc, line - kTickReach * staff.m_spc};
        });
        break;
    case kBarStyleShort:
        // With lines from 2 to -2 and a spacing of 10, the stroke runs from 10 above the centre to
        // 10 below it.
        perStaff(snap(x0 + m.d / 2.0f), atLeast(m.d), [&](const Score_sys_staff& staff) {
            const float inset = kShortInset * staff.m_line_spc;
            return std::pair{staff.m_center + staff.m_top_staffline * staff.m_line_spc - inset,
                             staff.m_center + staff.m_bottom_staffline * staff.m_line_spc + inset};
        });
        break;
    case kBarStyleDotted: {
        // A dot in the middle of each space of each staff.
        const float x = x0 + m.dot / 2.0f;
        if (painter.outline()) {
            painter.cover(x0, x0 + m.dot);
            break;
        }
        // A stroke of length 0.01 with round caps appears as a dot as wide as the line. Butt caps
        // are set again afterwards, since later lines would otherwise reach past their ends.
        canvas->setOption(kOptionRoundCaps);
        for (std::int32_t i = first_staff; i <= last_staff; ++i) {
            const Score_sys_staff& staff = system.m_staves[static_cast<std::size_t>(i)];
            if (staff.m_is_hidden)
                continue;
            canvas->setLineWidth(atLeast(staff.m_scaling * m.dot));
            for (float k = staff.m_bottom_staffline + 0.5f; k < staff.m_top_staffline; k += 1.0f) {
                canvas->beginPath();
                canvas->moveTo(x, staff.m_center + k * staff.m_line_spc);
                canvas->lineRel(0.01f, 0.0f);
                canvas->stroke();
            }
        }
        canvas->setOption(kOptionButtCaps);
        break;
    }
    default:
        break;
    }
}

// Does nothing without a system, layout, staves or frame; a missing canvas is accepted only for an
// outline. The kind flags are tested separately, so one barline can paint several kinds in the
// same run.
void Score_con_barline::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr || ctx.m_system->m_staves.empty())
        return;
    Score_system& system = *ctx.m_system;
    const Score_layout& layout = *ctx.m_layout;
    const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_frame_idx));
    Canvas_output* canvas = ctx.m_canvas;
    const bool outline = options.m_outline_only;
    if (frame == nullptr || (canvas == nullptr && !outline))
        return;
    const Metrics m = metricsOf(layout);
    const bool pick = canvas != nullptr && canvas->pickMode();
    const float s = canvas != nullptr ? canvas->devicePixel() : 0.0f;
    const auto atLeast = [&](float width, float pixels) { return pick ? std::max(width, pixels * s) : width; };

    const std::vector<Barline_run> runs = barlineRuns(system, layout.m_show_barlines);
    // Collects the highest point of the runs, the first one raised by the text's rise for an end
    // repeat. Only the pick strip at the end uses it.
    float y_top = 0.0f;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const float top = runs[i].top + (i == 0 && m_repeat_end ? kRepeatTextRise : 0.0f);
        y_top = i == 0 ? std::max(top, runs[i].bottom) : std::max({y_top, top, runs[i].bottom});
    }
    if (canvas != nullptr && !outline && canvas->isPlainDraw(options))
        canvas->setElementColor(kBarlineElementBarline);
    if (canvas != nullptr && !outline)
        canvas->setOption(kOptionButtCaps);

    const float x0 = frame->m_x;
    // Single and dashed lines are placed from this scaled right edge, the other kinds from the
    // left edge x0.
    const float xr = frame->m_x + frame->m_scale * frame->m_width;
    for (const Barline_run& run : runs) {
        // A non-zero style replaces the lines of all the flags below.
        if (m_style != 0) {
            drawStyle(ctx, options, x0, run.top, run.bottom, run.first_staff, run.last_staff);
            continue;
        }
        Run_painter painter(canvas, options, run.top, run.bottom);
        const auto snap = [&](float x) { return barlineSnapCenter(canvas, x); };
        const auto thinWidth = [&](float pixels) {
            float width = atLeast(m.d, pixels);
            if (!pick && options.selected)
                width = std::max(width, kSelectedLine * s);
            return width;
        };
        // A Mensurstrich line is drawn only between staves, from the bottom of one shown staff to
        // the top of the next. above stays put over a hidden staff, so the line bridges it. An
        // outline takes the other branch and covers the full height.
        if (m_single_bar && run.between_staves && !painter.outline()) {
            const float x = snap(xr - m.d / 2.0f);
            const float w = thinWidth(kPickSingleLine);
            std::int32_t above = -1;
            for (std::int32_t i = run.first_staff; i <= run.last_staff; ++i) {
                if (system.m_staves[static_cast<std::size_t>(i)].m_is_hidden)
                    continue;
                if (above >= 0)
                    painter.segment(x, w, system.barlineBottomY(above), system.barlineTopY(i));
                above = i;
            }
        } else if (m_single_bar) {
            painter.line(snap(xr - m.d / 2.0f), thinWidth(kPickSingleLine));
        }
        if (m_repeat_start || m_repeat_end) {
            // When shared, each half draws a thinner thick line: e 4 becomes 2.5. With d 1, f 2
            // and g 2 the end half covers 7 to 9.5 and the start half 9 to 11.5, so they overlap
            // by 0.5 and leave no slit.
            const float e = m_repeat_shared ? (m.e + 1.0f) / 2.0f : m.e;
            float thick = 0.0f;
            float thin = 0.0f;
            float dots = 0.0f;
            if (m_repeat_start) {
                // a is the right edge of the start repeat's thick line; the thin line and the dots
                // follow to its right. If both repeat flags are set, this branch alone draws.
                float a = m_repeat_shared ? 2.0f * m.g + m.d + m.f + 2.0f * e - 0.5f : e;
                if (m_after_header)
                    a += layout.spacesToUnits(1.0f);
                thick = a - e / 2.0f;
                thin = a + m.f + m.d / 2.0f;
                dots = a + m.f + m.d + m.g;
            } else {
                // b is the left edge of the end repeat's thick line. With d 1, e 4, f 2 and g 2,
                // unshared, b is 7 and the centres are dots 2, thin 4.5 and thick 9.
                const float b = 2.0f * m.g + m.d + m.f;
                thick = b + e / 2.0f;
                thin = b - m.f - m.d / 2.0f;
                dots = b - m.f - m.d - m.g;
            }
            // Only the thin line is snapped, and its shift moves all three parts, so the distances
            // between them stay exact.
            float shift = 0.0f;
            barlineSnapCenter(canvas, thin + x0, &shift);
            thick += x0 + shift;
            thin += x0 + shift;
            dots += x0 + shift;
            if (painter.outline()) {
                if (m_repeat_start)
                    painter.cover(thick - e / 2.0f, dots + m.g);
                else
                    painter.cover(dots, thick + e / 2.0f);
            } else {
                painter.line(thick, atLeast(e, kPickOtherLine));
                painter.line(thin, atLeast(m.d, kPickOtherLine));
                for (std::int32_t i = run.first_staff; i <= run.last_staff; ++i) {
                    const Score_sys_staff& staff = system.m_staves[static_cast<std::size_t>(i)];
                    if (staff.m_is_hidden)
                        continue;
                    canvas->setOption(kOptionRoundCaps);
                    canvas->setLineWidth(staff.m_scaling * m.dot);
                    // With a line spacing of 10, an odd count or no lines puts the dots at 5 above
                    // and 5 below the centre; an even count puts them at 10 above and on the
                    // centre itself.
                    const bool odd = staff.m_staffline_count % 2 == 1 || staff.m_staffline_count == 0;
                    const float ya = odd ? staff.m_center + staff.m_line_spc / 2.0f : staff.m_center + staff.m_line_spc;
                    const float yb = odd ? staff.m_center - staff.m_line_spc / 2.0f : staff.m_center;
                    for (const float y : {ya, yb}) {
                        canvas->beginPath();
                        canvas->moveTo(dots, y);
                        canvas->lineRel(0.01f, 0.0f);
                        canvas->stroke();
                    }
                    canvas->setOption(kOptionButtCaps);
                }
            }
        }
        if (m_doublebar) {
            const float w = atLeast(m.d, kPickOtherLine);
            if (painter.outline()) {
                // The lines are centred on x0 and x0 + d + f, so the outline reaches half a line
                // width past each centre: with d 1 and f 2, from -0.5 to 3.5 around x0.
                painter.cover(x0 - w / 2.0f, x0 + m.d + m.f + w / 2.0f);
            } else {
                painter.line(snap(x0), w);
                painter.line(snap(x0 + m.d + m.f), w);
            }
        }
        if (m_finalbar) {
            const float thin = atLeast(m.d, kPickOtherLine);
            const float thick = atLeast(m.e, kPickOtherLine);
            const float thick_x = x0 + m.d + m.f + m.e / 2.0f;
            if (painter.outline()) {
                painter.cover(x0 - thin / 2.0f, thick_x + thick / 2.0f);
            } else {
                painter.line(snap(x0), thin);
                painter.line(snap(thick_x), thick);
            }
        }
        if (m_dashedbar) {
            const float x = snap(xr - m.d / 2.0f);
            const float w = thinWidth(kPickSingleLine);
            const float h = run.top - run.bottom;
            if (painter.outline()) {
                painter.line(x, w);
            } else if (h > 0.0f) {
                const float step = layout.spacesToUnits(kDashStep);
                // At least two dashes are drawn, even when the step is 0 and no division is
                // possible. For a height of 40 and a step of 20, n is 2 and the period about 24.6;
                // the dashes span 0 to 15.4 and 24.6 to 40, ending exactly at the top.
                const float n = step > 0.0f ? std::floor(h / step) : 0.0f;
                const float period = h / (std::max(2.0f, n) - kDashPeriodTrim);
                for (float y = run.bottom; y < run.top; y += period)
                    painter.segment(x, w, y + kDashShare * period, y);
            }
        }
    }

    // This comes before the outline return, so an outline includes the handle too.
    if (options.m_show_handles)
        drawMeasureHandle(ctx, options);

    if (outline || !m_repeat_end || m_repeat_text.empty())
        return;
    const Score_sys_staff* first = system.firstShownStaff();
    if (first == nullptr)
        return;
    // A strip as wide as the barline makes the area above it selectable. The colour must be set
    // here because the measure handle may have left its own pick id active; the text below is
    // drawn after this colour is set.
    if (pick) {
        const float w =
            barlineWidth(layout, m_repeat_end, m_repeat_start, m_doublebar, m_finalbar, m_after_header, &ctx, &options);
        canvas->setColorRGB24(kBarlineBodyId);
        canvas->setLineWidth(w);
        canvas->setOption(kOptionSquareCaps);
        canvas->beginPath();
        canvas->moveTo(frame->m_x + w / 2.0f, y_top);
        canvas->lineTo(frame->m_x + w / 2.0f, y_top - kRepeatTextRise);
        canvas->stroke();
    }
    // The suffix goes on a copy, so the stored text stays as it is: "3" is shown as "3x".
    ustring text = m_repeat_text;
    text.append(u"x");
    const float x = barlineSnapCenter(canvas, frame->m_x) - kRepeatTextInset + m.g;
    const float y = first->m_top_staffline * first->m_line_spc + first->m_center + m.notch * first->m_spc;
    canvas->textPos(x, y, 1.0f);
    canvas->showTextString(layout.selectStyleFont(*canvas, kBarlineStyleEndingNumbers), text);
}

// Draws a square one staff space wide over the measure's right edge. draw has already checked the
// system and layout, and the canvas is needed unless an outline is wanted.
void Score_con_barline::drawMeasureHandle(Score_pasteup_ctx& ctx, Score_draw_opts& options) const
{
    Score_system& system = *ctx.m_system;
    const Score_frame* measure = system.getFrame(measureFrameIndex(system));
    if (measure == nullptr)
        return;
    Canvas_output* canvas = ctx.m_canvas;
    const float b = ctx.m_layout->spacesToUnits(0.5f);
    const float xr = measure->m_x + measure->m_scale * measure->m_width;
    const float y_top = system.barlineTopY(static_cast<std::int32_t>(system.firstShownStaffIndex()));
    if (options.m_outline_only) {
        // The outline adds a tip pointing at the barline: with b 5 the body lies 5 to 15 above the
        // top, and the tip touches the top itself.
        options.m_outline.insert(options.m_outline.end(), {{xr + b, y_top + b},
                                                           {xr + b, y_top + 3.0f * b},
                                                           {xr - b, y_top + 3.0f * b},
                                                           {xr - b, y_top + b},
                                                           {xr, y_top}});
        return;
    }
    const float side = canvas->snapToPixel(2.0f * b);
    const float left = barlineSnapCenter(canvas, xr - b);
    const float bottom = barlineSnapCenter(canvas, y_top + b);
    const bool pick = canvas->pickMode();
    // In pick mode the square is filled with the handle's id, so its inside can be hit as well as
    // its border.
    if (pick)
        canvas->setColorRGB24(static_cast<std::uint32_t>(kBarlineMeasureHandleId));
    else
        canvas->applyLineWidth();
    canvas->beginPath();
    canvas->rectangle(left, bottom, side, side);
    if (pick)
        canvas->fillstroke();
    else
        canvas->stroke();
    // A filled inner square marks a measure with a fixed width or a changed scale, as a drag
    // leaves it. With b 5 and a side of 10 it is 5 wide, inset by 2.5.
    if (measure->m_fixed_width > 0.0f || measure->m_scale != 1.0f) {
        canvas->beginPath();
        canvas->rectangle(left + b / 2.0f, bottom + b / 2.0f, side - b, side - b);
        canvas->fill();
    }
}

void Score_con_barline::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    // The threshold holds only until the drag has started; after that small distances count too,
    // so the measure can be brought back to its initial width.
    if (!drag.m_started && std::fabs(drag.m_dx) < kBarlineDragThreshold)
        return;
    Score_frame* measure = ctx.m_system->getFrame(measureFrameIndex(*ctx.m_system));
    if (measure == nullptr)
        return;
    const float space = ctx.m_layout->spaceSize();
    // The negated comparisons also refuse NaN, and they protect both divisions below.
    if (!(measure->m_width > 0.0f) || !(space > 0.0f)) {
        logMessage(kLogErrors, u"Measure %d: a width or staff space of 0 cannot be dragged", m_marker);
        return;
    }
    // m_width stays unchanged and only the scale is replaced, so repeated calls do not add up. A
    // width of 200 dragged by 50 gives scale 1.25, and with a staff space of 10 the packet
    // receives 25.
    const float width = measure->m_width + drag.m_dx;
    measure->m_scale = width / measure->m_width;
    drag.m_edited_packet.setFloat(PROP_MARKER_WIDTH, width / space);
    drag.m_started = true;
    drag.m_changed = true;
    drag.m_layout_changed = true;
}

void Score_con_barline::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    // The drop applies the last distance by the same path; a drag that never passed the threshold
    // changes nothing.
    dragpointDrag(ctx, drag);
}
