// Timeline events: building one from a MIDI item, the stroke and its label,
// the time drag.
#include "score_obj/score_con_event.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score_obj/score_con_tmnote.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>

namespace {

// Pitch bend is a 14-bit value in MIDI, so its full scale is 16383; the other messages drawn here
// carry 7-bit values.
constexpr float kPitchBendRange = 16383.0f;
constexpr float kMidiValueRange = 127.0f;
// Page units: the stroke of a full value, the outline's height and
// half-width, the label's drop below the stroke's foot.
constexpr float kStrokeLength = 20.0f;
constexpr float kOutlineHeight = 13.0f;
constexpr float kOutlineHalfWidth = 1.0f;
constexpr float kLabelDrop = 4.0f;
constexpr float kLabelScale = 0.5f;
constexpr std::uint32_t kPickIdStroke = 1;

struct Controller_colour {
    std::uint8_t controller;
    TColor colour;
};

// Modulation, breath, foot, volume, pan and expression.
constexpr Controller_colour kControllerColours[] = {
    {1, {0.0f, 0.0f, 1.0f, 0.6f}}, {2, {1.0f, 1.0f, 0.0f, 0.6f}},   {4, {0.0f, 0.5f, 1.0f, 0.6f}},
    {7, {1.0f, 0.0f, 0.0f, 0.6f}}, {10, {0.25f, 0.5f, 0.5f, 0.6f}}, {11, {1.0f, 0.5f, 0.0f, 0.6f}},
};

// Makes the short label draw shows for a selected event: controller 7 at 100 gives "CC07 100". An
// opcode without a case gets an empty label, while one that is set to none shows "?".
ustring eventLabel(const Score_seq_item& item)
{
    const std::int32_t value = item.m_midi_value;
    switch (item.m_midi_opcode) {
    case ENUM_MIDI_OPCODE_NONE:
        return u"?";
    case ENUM_MIDI_OPCODE_CONTROLLER_CHANGE:
        return formatWideString(u"CC%02d %d", static_cast<std::int32_t>(item.m_midi_cc), value);
    case ENUM_MIDI_OPCODE_PROGRAM_CHANGE:
        return formatWideString(u"PRG %d", value);
    case ENUM_MIDI_OPCODE_PITCH_BEND:
        return formatWideString(u"PB %d", value);
    case ENUM_MIDI_OPCODE_CHANNEL_PRESSURE:
        return formatWideString(u"CP %d", value);
    case ENUM_MIDI_OPCODE_KEY_PRESSURE:
        return formatWideString(u"KP %d", value);
    default:
        return ustring();
    }
}

}  // namespace

Score_con_event::~Score_con_event() = default;

std::unique_ptr<Score_con_event> Score_con_event::create(Score_document& document, const Score_part& part,
                                                         const Score_layout&, const Score_system& system,
                                                         const Score_sys_staff&, const Score_seq_item& item)
{
    // The range test comes first, so the position lookup is not made for items that belong to
    // other systems. Either failure means this system gets no stroke for the item.
    TPosition_tween tween;
    if (!system.containsRtime(item.m_start_rtime) || !posAtScoreTime(document, item.m_start_rtime, tween, true))
        return nullptr;
    auto event = std::make_unique<Score_con_event>();
    event->m_part_id = static_cast<std::int32_t>(part.partId());
    // The staff number is set to 1 and not taken from the staff argument; draw finds its staff
    // again through the part and this number.
    event->m_staff_num = 1;
    event->m_pos_tween = tween;
    event->m_score_objnum = static_cast<std::int32_t>(item.m_score_objnum);
    // Scales the value to the stroke's height: controller value 64 gives 64 / 127, about 0.5, and
    // so a stroke about 10 units tall. Pitch bend 8192 comes out at about the same height.
    const float range = item.m_midi_opcode == ENUM_MIDI_OPCODE_PITCH_BEND ? kPitchBendRange : kMidiValueRange;
    // A value from a file may lie beyond its opcode's range.
    event->m_amount = std::min(static_cast<float>(item.m_midi_value) / range, 1.0f);
    event->m_text = eventLabel(item);
    if (item.m_midi_opcode == ENUM_MIDI_OPCODE_CONTROLLER_CHANGE) {
        // A controller that is not in the table keeps the default opaque black, which draw reads
        // as "no colour of its own".
        for (const Controller_colour& entry : kControllerColours) {
            if (entry.controller == item.m_midi_cc)
                event->m_screen_color = entry.colour;
        }
    }
    return event;
}

Score_connector* Score_con_event::clone() const
{
    return new Score_con_event(*this);
}

bool Score_con_event::isTimelineItem() const
{
    return true;
}

// The timeline note's word: both are timeline items to their callers.
const char* Score_con_event::typeName() const
{
    return "tmnote";
}

void Score_con_event::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_event::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    // Looked up at draw time from the stored position, so the stroke follows the system's current
    // spacing.
    const float x = ctx.m_system->xAtTween(m_pos_tween);
    const float y0 = staff->m_top_staffline * staff->m_line_spc + staff->m_center + staff->m_spc;
    // Handled before the canvas is tested, because an outline needs none. The box has a fixed
    // size, 2 wide and 13 high, so that even an event of value 0 has an area.
    if (options.m_outline_only) {
        options.m_outline.push_back(TPoint{x - kOutlineHalfWidth, y0});
        options.m_outline.push_back(TPoint{x + kOutlineHalfWidth, y0});
        options.m_outline.push_back(TPoint{x + kOutlineHalfWidth, y0 + kOutlineHeight});
        options.m_outline.push_back(TPoint{x - kOutlineHalfWidth, y0 + kOutlineHeight});
        return;
    }
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr)
        return;
    // The order of these cases matters: the pick id must win over all display colours, since in
    // pick mode the colour is what identifies the stroke. Selection comes next and hides the
    // controller colour.
    if (canvas->pickMode()) {
        canvas->setColorRGB24(kPickIdStroke);
    } else if (options.selected) {
        // Controller colours are for the screen; other output falls through to the element colour.
        canvas->setElementColor(kElementSelectItem);
    } else if (canvas->screenMode() && !(m_screen_color == TColor{})) {
        canvas->setStrokeColor(m_screen_color.m_val_r, m_screen_color.m_val_g, m_screen_color.m_val_b,
                               m_screen_color.m_alpha);
        canvas->setFillColor(m_screen_color.m_val_r, m_screen_color.m_val_g, m_screen_color.m_val_b,
                             m_screen_color.m_alpha);
    } else {
        canvas->setElementColor(kElementSequenceEvent);
    }
    canvas->setLineWidth(1.0f);
    canvas->beginPath();
    canvas->moveTo(x, y0);
    canvas->lineTo(x, y0 + m_amount * kStrokeLength);
    canvas->stroke();
    // The label needs the layout for its font, so without one a selected event is still drawn,
    // just unlabelled. It sits 4 units below the foot at half the staff's scaling.
    if (options.selected && ctx.m_layout != nullptr) {
        Canvas_style_ref* font = ctx.m_layout->selectStyleFont(*canvas, kStyleTabNumbers);
        canvas->textPos(x, y0 - kLabelDrop, kLabelScale * staff->m_scaling);
        canvas->showTextString(font, m_text);
    }
}

void Score_con_event::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // Tested on each call, not just the first: a move that is as much vertical as horizontal, or
    // more, leaves the packet as the last accepted call set it.
    if (!(std::fabs(drag.m_dx) > std::fabs(drag.m_dy)) || drag.m_drag_point < 1)
        return;
    if (!drag.m_started) {
        // Keeps the gap between the pointer and the stroke, so the stroke does not jump to the
        // pointer. With the pointer at 103 and the stroke at 100 the gap is 3, and a pointer at
        // 150 later asks for the time at 147.
        const float x = ctx.m_system != nullptr ? ctx.m_system->xAtTween(m_pos_tween) : 0.0f;
        drag.m_start_values[0] = drag.m_x - x;
        drag.m_started = true;
    }
    // The new time goes into the edited packet alone; m_pos_tween is not touched, so this object
    // goes on drawing at its old place. Where the point has no time, an earlier time in the packet
    // stays.
    double moved = 0.0;
    if (ctx.m_layout != nullptr && ctx.m_layout->rtimeAtPoint(drag.m_x - drag.m_start_values[0], drag.m_y, moved))
        drag.m_edited_packet.setDouble(PROP_START_RTIME, moved);
    drag.m_changed = true;
}

void Score_con_event::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    // Runs the last step once more at the drop point, with the gap taken when the drag started.
    dragpointDrag(ctx, drag);
}
