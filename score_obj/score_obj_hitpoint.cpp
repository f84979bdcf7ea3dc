// Score_obj_hitpoint: measuring the time text and the label, and placing
// both at the hit point's time.
#include "score_obj/score_obj_hitpoint.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

// Stacks a label over a time text and places both at a moment in time instead of at a note column.
// The owner supplies the strings through setTexts() and the moment through setTween(); process()
// then measures the strings, and getBounds() and draw() find the x through tweenX(). The texts
// have to be set before process(), since the stored height of the time text decides where the
// label is drawn.
constexpr std::int32_t kKindHitpoint = 19;
constexpr std::int32_t kHitpointStyleTimecode = ENUM_STYLE_ID_STAFF_TIMECODE;
constexpr float kPaddingTop = 0.75f;
constexpr float kPaddingBottom = 0.5f;
// Between the time text and the label, in staff spaces.
constexpr float kLabelGapSpaces = 0.5f;

// All four sides are scaled, so the results can be added directly to staff-space lengths and drawn
// positions.
TBounds hitpointMeasured(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text, float scaling)
{
    const Canvas_text_bounds b = canvas.measureTextImage(ref, text);
    return TBounds{b.left * scaling, b.right * scaling, b.top * scaling, b.bottom * scaling};
}

}  // namespace

// The height of the time text is copied too, because draw() needs it to place the label and does
// not measure again.
Score_object* Score_obj_hitpoint::clone() const
{
    auto* copy = new Score_obj_hitpoint();
    copyTo(*copy);
    copy->m_hitpoint_timestr = m_hitpoint_timestr;
    copy->m_hitpoint_label = m_hitpoint_label;
    copy->m_hitpoint_tween = m_hitpoint_tween;
    copy->m_timestr_height = m_timestr_height;
    return copy;
}

const char* Score_obj_hitpoint::typeName() const
{
    return "hitpoint";
}

bool Score_obj_hitpoint::isHitpoint() const
{
    return true;
}

void Score_obj_hitpoint::setTexts(const ustring& label, const ustring& time_text)
{
    m_hitpoint_label = label;
    m_hitpoint_timestr = time_text;
}

void Score_obj_hitpoint::setTween(const TPosition_tween& tween)
{
    m_hitpoint_tween = tween;
}

void Score_obj_hitpoint::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setObjectLevel(kKindHitpoint, 0);
    setHorizontalPadding(0.0f, 0.0f);
    setVerticalPadding(kPaddingTop, kPaddingBottom);
    setPushSides(true, false);
    m_staff_side = kStaffSideAbove;
    // Only the fact is taken: the collision pass leaves the hit point alone.
    float distance = 0.0f;
    // The distance that was read is dropped; a successful read only marks the staff distance as
    // fixed.
    if (readFloat(packet, PROP_STAFF_DISTANCE, distance))
        m_fixed_staff_dis = true;
    m_style_id = kHitpointStyleTimecode;

    if (ctx.m_canvas != nullptr && ctx.m_layout != nullptr) {
        Canvas_style_ref* ref = ctx.m_layout->selectStyleFont(*ctx.m_canvas, kHitpointStyleTimecode);
        const float k = staffScaling(ctx);
        const TBounds time = hitpointMeasured(*ctx.m_canvas, ref, m_hitpoint_timestr, k);
        const TBounds label = hitpointMeasured(*ctx.m_canvas, ref, m_hitpoint_label, k);
        m_render_bounds = time;
        // Height from the time text's baseline to the top of the label. With a staff space of 10,
        // a time text from -2 to 8 and a label from -3 to 9, this is 8 + 5 + 12 = 25, and
        // m_timestr_height becomes 10.
        m_render_bounds.above = time.above + kLabelGapSpaces * staffSpace(ctx) + (label.above - label.below);
        m_render_bounds.right = std::max(time.right, label.right);
        m_timestr_height = time.above - time.below;
    }
    position.m_left_space = 0.0f;
    // Reserves room for the wider of the two texts, to the right only, since both start at the
    // same x.
    position.m_right_space = m_render_bounds.right;
    position.m_suborder = m_suborder;
}

float Score_obj_hitpoint::tweenX(const Score_pasteup_ctx& ctx) const
{
    if (ctx.m_system == nullptr || ctx.m_frame == nullptr)
        return 0.0f;
    // Subtracting the frame's x turns the system position into one relative to the frame: 250 in
    // the system with the frame at 180 gives 70.
    return ctx.m_system->xAtTween(m_hitpoint_tween) - ctx.m_frame->m_x;
}

// The column flag is ignored because the x comes from the time, not from a column. The lower bound
// is the baseline itself, so descenders of the time text are not counted.
void Score_obj_hitpoint::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool)
{
    const float x = tweenX(ctx);
    bounds.left = x;
    bounds.right = x + m_render_bounds.right;
    bounds.below = baselineY(ctx);
    bounds.above = bounds.below + m_render_bounds.above;
}

void Score_obj_hitpoint::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr || ctx.m_layout == nullptr)
        return;
    canvas->colorInit(options);
    // Must be the same style that process() measured with, or the stored height and width would
    // not fit the drawn text.
    Canvas_style_ref* ref = ctx.m_layout->selectStyleFont(*canvas, kHitpointStyleTimecode);
    const float k = staffScaling(ctx);
    const float x = tweenX(ctx);
    const float bottom = baselineY(ctx);
    canvas->textPos(x, bottom, k);
    canvas->showTextString(ref, m_hitpoint_timestr);
    if (m_hitpoint_label.empty())
        return;
    // The label's baseline lies one gap plus the time text's full height above the lower baseline:
    // 5 + 10 = 15 in units where the staff space is 10.
    canvas->textPos(x, bottom + kLabelGapSpaces * staffSpace(ctx) + m_timestr_height, k);
    canvas->showTextString(ref, m_hitpoint_label);
}
