/*
 * Answers the signature objects' questions about their surroundings: a glyph of the normal set,
 * the x of the object's column, and whether the frame is a system's header or trailer. The drag of
 * the left space turns a screen movement into staff spaces and stores the same extent twice, in
 * spaces in the edited packet and in page units in the frame.
 */
#include "score_obj/score_obj_signs_shared.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <cmath>

namespace signs_detail {

const Canvas_glyph_define& normalGlyph(const Score_pasteup_ctx& ctx, std::int32_t glyph_id)
{
    return ctx.m_layout->glyph(glyph_id, false);
}

float columnX(Score_pasteup_ctx& ctx, const Score_object& object, std::int16_t suborder, bool at_zero)
{
    if (at_zero || ctx.m_frame == nullptr)
        return 0.0f;
    return ctx.m_frame->xForPosition(static_cast<std::uint32_t>(object.m_rh_count), suborder, ctx.m_staff_idx);
}

bool inHeader(const Score_pasteup_ctx& ctx)
{
    return ctx.m_frame != nullptr && ctx.m_frame->m_is_system_header;
}

bool inTrailer(const Score_pasteup_ctx& ctx)
{
    return ctx.m_frame != nullptr && ctx.m_frame->m_is_system_trailer;
}

void dragLeftExtent(Score_pasteup_ctx& ctx, Score_drag_info& drag, float left_extent_spaces, std::int16_t suborder)
{
    // Once m_started is set the threshold no longer applies, so a drag can be moved back close to
    // its start.
    if (!drag.m_started && std::fabs(drag.m_screen_dx) < kDragThreshold)
        return;
    if (inHeader(ctx) || inTrailer(ctx))
        return;
    const float space = contextStaff(ctx).m_spc;
    // A staff without a space cannot turn the movement into spaces.
    if (!(space > 0.0f))
        return;
    // With a space of 5, an m_dx of -20 and an extent of 3 give max(0, -4 + 3) = 0.
    const float extent = std::max(0.0f, drag.m_dx / space + left_extent_spaces);
    drag.m_edited_packet.setFloat(PROP_LEFT_EXTENT_SPACES, extent);
    if (ctx.m_frame != nullptr)
        ctx.m_frame->setSuborderLeftSpace(extent * space, suborder);
    drag.m_layout_changed = true;
    drag.m_started = true;
    drag.m_changed = true;
}

}  // namespace signs_detail
