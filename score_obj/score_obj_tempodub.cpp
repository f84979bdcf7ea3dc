// Score_obj_tempodub: reading the replayed tempo, the gauge's scale, its
// drawing and the needle drag.
#include "score_obj/score_obj_tempodub.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_notes_shared.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kKindTempodub = 7;
constexpr std::int32_t kStyleBends = ENUM_STYLE_ID_BENDS;
constexpr float kTempodubStaffDistance = 3.0f;
// Gauge geometry in staff spaces.
constexpr float kGaugeWidth = 1.5f;
constexpr float kGaugeHeight = 3.0f;
constexpr float kNeedleReach = 3.0f;
constexpr float kTempodubMinLineSpaces = 0.1f;
constexpr float kDotWidthLines = 4.0f;
constexpr float kTempodubDotLength = 0.1f;
constexpr float kLabelGap = 2.0f;
// The scale: factors 1/10..10, the shown ones held to 0.5..2.
constexpr double kMaxFactor = 10.0;
constexpr double kShownMin = 0.5;
constexpr double kShownMax = 2.0;
// The reciprocal of kDragExponent (0.4 x 2.5 = 1), which makes dragFactor the inverse of
// gaugeValue. Change one without the other and the factor jumps as soon as a drag starts.
constexpr float kGaugeExponent = 0.4f;
// The drag: 200 units from factor 1 reach 10 or 1/10 along a power curve.
constexpr float kDragRange = 200.0f;
constexpr float kDragExponent = 2.5f;
constexpr float kTempodubDragThreshold = 2.0f;
// Factors from here to kSnapHigh become exactly 1. The drag curve is flat around its middle, so
// this covers about 7 units to either side.
constexpr double kSnapLow = 0.998;
constexpr double kSnapHigh = 1.002;
// Between these percentages the label shows a decimal.
constexpr double kDecimalLow = 96.0;
constexpr double kDecimalHigh = 104.0;

float tempodubColumnX(Score_pasteup_ctx& ctx, std::int32_t count)
{
    return ctx.m_frame != nullptr ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(count), 0, ctx.m_staff_idx)
                                  : 0.0f;
}

// Turns a drag position into a factor, with slowing down as the reciprocal of speeding up. 100
// gives 1 + 9 x 0.5^2.5, about 2.59, and -100 gives about 0.39. Positions beyond 200 either way
// stay at 10 or 1/10.
double dragFactor(double a)
{
    const auto curve = [](double x) {
        const double t = std::clamp(x, 0.0, static_cast<double>(kDragRange)) / kDragRange;
        return 1.0 + (kMaxFactor - 1.0) * std::pow(t, static_cast<double>(kDragExponent));
    };
    return a >= 0.0 ? curve(a) : 1.0 / curve(-a);
}

}  // namespace

Score_object* Score_obj_tempodub::clone() const
{
    // The copy constructor carries over each member, so a new field needs no change here. The
    // caller owns the result.
    return new Score_obj_tempodub(*this);
}

const char* Score_obj_tempodub::typeName() const
{
    return "tempodub";
}

bool Score_obj_tempodub::isRevealed() const
{
    return m_object_revealed;
}

double Score_obj_tempodub::gaugeValue(bool clamp) const
{
    // An unprocessed dub has no factor and shows none.
    double f = m_tempo_changes.empty() ? 1.0 : m_tempo_changes.front();
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(f > 0.0))
        f = 0.0;
    // Holds the result to about -0.415..0.415: a factor of 4 is taken as 2, and (1/9)^0.4 is about
    // 0.415.
    if (clamp)
        f = std::clamp(f, kShownMin, kShownMax);
    const double exponent = static_cast<double>(kGaugeExponent);
    if (f >= 1.0)
        return std::pow((std::min(f, kMaxFactor) - 1.0) / (kMaxFactor - 1.0), exponent);
    // A factor of 0 (the absent value) is the slowest: no division by it.
    const double inverse = f > 1.0 / kMaxFactor ? 1.0 / f : kMaxFactor;
    // The inverse lies in 1..10, so the base of the power lies in 0..1 and pow never gets a
    // negative base. A factor of 0.5 gives about -0.415, the mirror image of 2.
    return -std::pow((inverse - 1.0) / (kMaxFactor - 1.0), exponent);
}

void Score_obj_tempodub::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info&)
{
    m_staff_dis = kTempodubStaffDistance;
    m_object_revealed = false;
    Score_obj_basic::readObjnum(packet, m_score_objnum);
    Score_obj_basic::readCode(packet, PROP_REPLAY_COMMAND, m_replay_command);
    m_tempo_changes.clear();
    if (packet.canHaveProperty(PROP_TEMPO_CHANGES))
        packet.getDoubleVector(PROP_TEMPO_CHANGES, m_tempo_changes);
    // The list wins over the single value, which is read only when the list is missing or empty.
    // If neither is there a 0 is stored, so the list has at least one entry from here on and
    // front() is valid.
    if (m_tempo_changes.empty()) {
        double change = 0.0;
        if (packet.canHaveProperty(PROP_TEMPO_CHANGE))
            packet.getDouble(PROP_TEMPO_CHANGE, change);
        m_tempo_changes.push_back(change);
    }
    // Only the first factor is checked, as the one shown and edited. A bad one hides the object
    // without leaving, so the level and the reveal flag are still set.
    if (!std::isfinite(m_tempo_changes.front()) || m_tempo_changes.front() < 0.0) {
        logMessage(kLogErrors, u"Replay packet %d skipped: tempo factor %g", m_score_objnum, m_tempo_changes.front());
        m_object_visible = false;
    }
    setObjectLevel(kKindTempodub, 0);
    // The object counts as revealed only if the packet is hidden and the layout shows hidden
    // objects.
    if (packet.canHaveProperty(PROP_HIDDEN) && ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden)
        packet.getBool(PROP_HIDDEN, m_object_revealed);
}

void Score_obj_tempodub::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const float space = Score_obj_basic::staffSpace(ctx);
    bounds.left = relative_to_column ? 0.0f : tempodubColumnX(ctx, m_rh_count);
    bounds.right = bounds.left + kGaugeWidth * space;
    // The box stands on the staff distance, with the base line at its middle: with a space of 8 it
    // runs from 24 to 48 around 36. The clamped needle moves at most about 1.25 spaces, less than
    // the 1.5 to either edge.
    bounds.below = m_staff_dis * space;
    bounds.above = bounds.below + kGaugeHeight * space;
}

void Score_obj_tempodub::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr)
        return;
    const float space = Score_obj_basic::staffSpace(ctx);
    const float x0 = options.m_detached ? 0.0f : tempodubColumnX(ctx, m_rh_count);
    const float y0 = canvas->snapToPixelCenter((m_staff_dis + kGaugeHeight * 0.5f) * space);
    // Uses the clamped gauge value, so the needle stops at factors 0.5 and 2 even when the label
    // tells more.
    const float v = static_cast<float>(std::clamp(gaugeValue(true), -1.0, 1.0));
    const float y1 = y0 + v * kNeedleReach * space;
    const float xn = x0 + kGaugeWidth * 0.5f * space;

    canvas->colorInit(options);
    if (canvas->isPlainDraw(options))
        canvas->setElementColor(notes_detail::kElementTrigger);
    const float line = std::max(canvas->defaultLineWidth(), kTempodubMinLineSpaces * space);
    canvas->setLineWidth(line);
    canvas->beginPath();
    canvas->moveTo(x0, y0);
    canvas->lineTo(x0 + kGaugeWidth * space, y0);
    canvas->stroke();
    canvas->beginPath();
    canvas->moveTo(xn, y0);
    canvas->lineTo(xn, y1);
    canvas->stroke();
    // The tip is a very short stroke, four lines wide, which round caps turn into a dot. Butt caps
    // are set again afterwards so that later strokes do not inherit the round ones.
    canvas->setOption(kOptionRoundCaps);
    canvas->setLineWidth(kDotWidthLines * line);
    canvas->beginPath();
    canvas->moveTo(xn, y1);
    canvas->lineTo(xn, y1 + kTempodubDotLength);
    canvas->stroke();
    canvas->setOption(kOptionButtCaps);

    if (!options.selected || ctx.m_layout == nullptr)
        return;
    const double percent = (m_tempo_changes.empty() ? 1.0 : m_tempo_changes.front()) * 100.0;
    // Small changes near 100 need the decimal to be seen: 1.015 is labelled "101.5%", 1.5 just
    // "150%". The factor is the unclamped one.
    const bool decimal = percent > kDecimalLow && percent < kDecimalHigh;
    const ustring label = formatWideString(decimal ? u"%.1f%%" : u"%.0f%%", percent);
    // The label follows the tip of a rising needle, but a falling one does not pull it down: it
    // stays at least kLabelGap above the base line.
    canvas->textPos(x0, std::max(y1 + kLabelGap, y0 + kLabelGap), 1.0f);
    canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleBends), label);
}

void Score_obj_tempodub::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (drag.m_drag_point == 0 || ctx.m_frame == nullptr || ctx.m_box == nullptr)
        return;
    // The threshold applies only until the drag has started; after that, moving back to less than
    // 2 units still updates the factor.
    if (!drag.m_started && std::fabs(drag.m_dy) < kTempodubDragThreshold)
        return;
    // Stored once, so later calls add their distance to the same start and do not accumulate. The
    // unclamped value is needed here: a factor of 4 starts at about 129 and maps back to 4, where
    // the clamped one would jump to 2.
    if (!drag.m_started)
        drag.m_start_values[0] = kDragRange * static_cast<float>(gaugeValue(false));
    double f = dragFactor(static_cast<double>(drag.m_start_values[0]) + drag.m_dy);
    if (f >= kSnapLow && f <= kSnapHigh)
        f = 1.0;
    if (m_tempo_changes.empty())
        m_tempo_changes.push_back(f);
    else
        m_tempo_changes.front() = f;
    // Both properties are written because process prefers the list: with the single value alone,
    // an old list would win. Only the first entry differs; the others go back unchanged.
    drag.m_edited_packet.setDouble(PROP_TEMPO_CHANGE, f);
    drag.m_edited_packet.setDoubleVector(PROP_TEMPO_CHANGES, m_tempo_changes);
    drag.m_started = true;
    drag.m_changed = true;
}

void Score_obj_tempodub::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // The drop is one last drag step, so a movement that never passed the threshold changes
    // nothing.
    dragpointDrag(ctx, drag);
}
