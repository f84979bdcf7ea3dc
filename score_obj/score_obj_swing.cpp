// Swing marks: the division's word and the percentage slider with its drag.
#include "score_obj/score_obj_swing.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/values/score_dur.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kKindSwing = 18;
constexpr float kSwingPaddingTopBottom = 0.5f;
constexpr std::uint32_t kStyleSliderLabel = 27;
constexpr std::int32_t kElementKnob = 29;
// Slider geometry in staff spaces: the track starts one space after the
// text, runs six, and lies half a space above the baseline.
constexpr float kTrackGapSpaces = 1.0f;
// The whole length stands for 0 to 100 percent, so one percent is 0.06 of a space.
constexpr float kTrackSpaces = 6.0f;
constexpr float kTrackRiseSpaces = 0.5f;
constexpr float kSwingMinLineSpaces = 0.1f;
constexpr float kKnobWidthFactor = 6.0f;
// A dot of a round-capped stroke.
constexpr float kKnobLength = 0.1f;
constexpr float kLabelDx = -3.0f;
constexpr float kLabelDy = 4.0f;
// The limits hold for dragging only: a packet may carry a value beyond them, and draw() limits
// that to 0 to 100.
constexpr float kMinDragPercent = 5.0f;
constexpr float kMaxDragPercent = 95.0f;
// Horizontal screen movement that starts a knob drag.
constexpr float kKnobDragThreshold = 2.0f;

struct Division_words {
    std::int32_t division;
    const char16_t* word;
    const char16_t* all_staves;
    const char16_t* one_staff;
};
constexpr Division_words kDivisionWords[] = {
    {ENUM_SWING_DIVISION_SWING_NONE, u"Straight", u"Straight (all)", u"Straight (staff)"},
    {ENUM_SWING_DIVISION_SWING_8THS, u"Swing", u"Swing (all)", u"Swing (staff)"},
    {ENUM_SWING_DIVISION_SWING_16THS, u"Swing 16ths", u"Swing 16ths (all)", u"Swing 16ths (staff)"},
};
constexpr char16_t kUnknownDivision[] = u"?";

// Returns a pointer into the constant table, or null for a code it does not list; both callers
// turn null into "?".
const Division_words* wordsOf(std::int32_t division)
{
    for (const Division_words& words : kDivisionWords) {
        if (words.division == division)
            return &words;
    }
    return nullptr;
}

}  // namespace

Score_obj_swing::~Score_obj_swing() = default;

// copyTo() covers the inherited state only. A field added to this class has to be copied here too,
// or a clone starts with its default.
Score_object* Score_obj_swing::clone() const
{
    auto* copy = new Score_obj_swing();
    copyTo(*copy);
    copy->m_swing_div = m_swing_div;
    copy->m_swing_percent = m_swing_percent;
    return copy;
}

const char* Score_obj_swing::typeName() const
{
    return "swing";
}

ustring Score_obj_swing::displayText()
{
    const Division_words* words = wordsOf(m_swing_div);
    return words != nullptr ? ustring(words->word) : ustring(kUnknownDivision);
}

// Needs no object: the eighths code gives "Swing (all)" or "Swing (staff)", where displayText()
// shows plain "Swing".
ustring Score_obj_swing::swingLabel(std::int32_t division, bool all_staves)
{
    const Division_words* words = wordsOf(division);
    if (words == nullptr)
        return kUnknownDivision;
    return all_staves ? words->all_staves : words->one_staff;
}

void Score_obj_swing::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    readCode(packet, PROP_SWING_DIVISION, m_swing_div);
    readFloat(packet, PROP_SWING_PERCENT, m_swing_percent);
    setObjectLevel(kKindSwing, 0);
    setVerticalPadding(kSwingPaddingTopBottom, kSwingPaddingTopBottom);
    processText(ctx, &packet, position);
}

float Score_obj_swing::columnX(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_frame == nullptr)
        return 0.0f;
    return ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), m_suborder, ctx.m_staff_idx);
}

void Score_obj_swing::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr)
        return;
    drawText(ctx, options, true);
    if (!options.m_has_selected_parts)
        return;

    const float s = staffSpace(ctx);
    const float a = anchorXFor(ctx, false, options.m_detached);
    // With the text anchored at 100, 40 wide, and a space of 5, the track runs from 145 to 175 and
    // lies 2.5 above the baseline.
    const float x0 = a + m_render_bounds.right + kTrackGapSpaces * s;
    const float x1 = x0 + kTrackSpaces * s;
    const float y = baselineY(ctx) + kTrackRiseSpaces * s;
    // On a hit-map surface the whole slider reads as the knob.
    const bool hit_map = canvas->pickMode();
    if (hit_map)
        canvas->setColorRGB24(static_cast<std::uint32_t>(kObjsubSwingKnob));
    // At least a tenth of a staff space, so the track stays visible where the canvas's own line is
    // thinner. The knob's thickness follows from this value.
    const float w = std::max(canvas->defaultLineWidth(), kSwingMinLineSpaces * s);
    canvas->setLineWidth(w);
    canvas->beginPath();
    canvas->moveTo(x0, y);
    canvas->lineTo(x1, y);
    canvas->stroke();

    // On the track from 145 to 175 a swing of 50 percent puts the knob at 160. The limit keeps it
    // on the track for other packet values.
    const float p = std::clamp(m_swing_percent, 0.0f, 100.0f);
    const float xk = x0 + (x1 - x0) * p / 100.0f;
    // In pick mode the colour set before the track has to stay, or the knob would no longer read
    // as kObjsubSwingKnob.
    if (!hit_map)
        canvas->setElementColor(kElementKnob);
    canvas->setLineWidth(kKnobWidthFactor * w);
    canvas->setOption(kOptionRoundCaps);
    canvas->beginPath();
    canvas->moveTo(xk, y);
    canvas->lineTo(xk + kKnobLength, y);
    canvas->stroke();

    // The number needs a style font from the layout; without a layout the slider is drawn
    // unlabelled.
    if (ctx.m_layout == nullptr)
        return;
    // The label uses a scale from -100 to 100 with straight time in the middle: 50 percent shows
    // 0.00, 75 shows 50.00 and 5 shows -90.00.
    const double swing = roundToDecimals(static_cast<double>(p) / 100.0 * 200.0 - 100.0, 2);
    canvas->textPos(xk + kLabelDx, y + kLabelDy, 1.0f);
    canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleSliderLabel),
                           formatWideString(u"%2.2f", swing));
}

// Only the right edge differs from getBounds(). With a space of 5 it lies 7 * 5 = 35 units past
// the text, whether or not the slider is being shown.
void Score_obj_swing::getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds)
{
    getBounds(ctx, bounds, false);
    bounds.right = columnX(ctx) + m_render_bounds.right + (kTrackGapSpaces + kTrackSpaces) * staffSpace(ctx);
}

void Score_obj_swing::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (drag.m_drag_point != kObjsubSwingKnob) {
        Score_obj_basic::dragpointDrag(ctx, drag);
        return;
    }
    if (ctx.m_frame == nullptr || ctx.m_box == nullptr)
        return;
    // The track's gap and length are worked out here, in draw() and in getFullBounds(); a change
    // to one has to be made in all three.
    const float s = staffSpace(ctx);
    const float x0 = columnX(ctx) + m_render_bounds.right + kTrackGapSpaces * s;
    const float x1 = x0 + kTrackSpaces * s;
    if (!drag.m_started && std::fabs(drag.m_screen_dx) < kKnobDragThreshold)
        return;
    // A staff space of 0 gives a track without length, and the percentage below would divide by
    // zero.
    if (x1 <= x0)
        return;
    // The frame's x is taken off because the track's ends are relative to the frame. On a track
    // from 145 to 175 a pointer at 166 gives 70 percent; one beyond the end gives 100, which is
    // then cut to 95.
    const float x = std::clamp(drag.m_x - ctx.m_frame->m_x, x0, x1);
    m_swing_percent = std::clamp((x - x0) / (x1 - x0) * 100.0f, kMinDragPercent, kMaxDragPercent);
    // The value goes into the object for the next draw() and into the packet as the edit itself.
    drag.m_edited_packet.setFloat(PROP_SWING_PERCENT, m_swing_percent);
    drag.m_started = true;
}

void Score_obj_swing::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // The drop runs the move once more at the final position. A press that never passed the
    // threshold therefore writes nothing.
    if (drag.m_drag_point == kObjsubSwingKnob)
        dragpointDrag(ctx, drag);
    else
        Score_obj_basic::dragpointDrop(ctx, drag);
}
