/*
 * Shows one score object by giving it a small setting of its own: a system with one staff, a frame
 * and a part, joined in a drawing context. The object and its layout are set first, then measuring
 * stores the object's box, and drawing uses the corner of that box to place it.
 */
#include "ui/score_items/ui_item_score_obj.h"

#include "core/core_packet.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout_types.h"

namespace {

// The object kind of an item placed in a frame.
constexpr std::int32_t kFrameObjectKind = 47;

// A staff record made as its own kind and kept as a plain staff.
struct Score_sys_staff_placeholder : Score_sys_staff {
    virtual ~Score_sys_staff_placeholder() = default;
};

}  // namespace

UI_item_score_obj::UI_item_score_obj(Canvas_output* canvas, float staffSpace) : UI_item_text(canvas)
{
    Score_sys_staff_placeholder staff;
    staff.m_spc = staffSpace;
    staff.m_tab_spc = staffSpace;
    staff.m_line_spc = staffSpace;
    m_system.m_staves.push_back(static_cast<const Score_sys_staff&>(staff));
    // The context points at this item's own members, which is why the item cannot be copied and
    // why setPart assigns into m_part instead of replacing it.
    m_draw_context.m_system = &m_system;
    m_draw_context.m_frame = &m_frame;
    m_draw_context.m_part = &m_part;
}

UI_item_score_obj::~UI_item_score_obj() = default;

void UI_item_score_obj::setScoreObject(Score_layout* anchor, std::unique_ptr<Score_object> object)
{
    // With either one missing the earlier pair stays, and the object passed in is destroyed on
    // return.
    if (!anchor || !object)
        return;
    m_draw_context.m_layout = anchor;
    m_object = std::move(object);
}

Score_part& UI_item_score_obj::setPart(const Score_part& part)
{
    m_part = part;
    return m_part;
}

void UI_item_score_obj::measureObject(Canvas_output* canvas, const Core_packet& packet)
{
    if (!canvas || !m_object)
        return;
    // A copy, so the caller's canvas is not kept after the call.
    Score_pasteup_ctx ctx = m_draw_context;
    ctx.m_canvas = canvas;
    TPosition_info position;
    position.m_divis = 1;
    position.m_len_divis = 1;
    position.m_kind = kFrameObjectKind;
    m_object->process(ctx, packet, position);
    TBounds bounds;
    m_object->getBounds(ctx, bounds, true);
    m_object_left = bounds.left;
    m_object_below = bounds.below;
    m_width = bounds.right - bounds.left;
    m_height = bounds.above - bounds.below;
}

void UI_item_score_obj::draw(Canvas_output* canvas)
{
    UI_item::draw(canvas);
    if (!canvas || !m_object)
        return;
    Canvas_color color = drawnColor();
    canvas->setStrokeColorRGBA(color);
    canvas->setFillColorRGBA(color);
    Score_pasteup_ctx ctx = m_draw_context;
    ctx.m_canvas = canvas;
    canvas->saveState();
    // A box starting at -2 moves the origin 2 to the right, so its left edge lands on the padding.
    canvas->translateOrigin(m_pos_x + m_padding_left - m_object_left, m_pos_y + m_padding_bottom - m_object_below);
    m_object->draw(ctx, m_draw_options);
    canvas->restoreState();
}
