// Reshaping a slur piece by its handles, and re-anchoring an end by a drop.
#include "score_obj/score_con_slur.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"

#include <cmath>

namespace {

// Screen units a first move must reach in x or y.
constexpr float kSlurDragThreshold = 3.0f;

}  // namespace

// Adds only the movement made since the last call, so it can run many times in one drag and once
// more from dragpointDrop. The points are stored in staff spaces, hence the divisions by the space
// size.
void Score_con_slur::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // Tested only until the first accepted move sets m_handled. A first move of 2 by 2 is ignored
    // and 3 by 0 is taken; after that the smallest change counts, including a move back.
    if (!drag.m_handled && std::fabs(drag.m_screen_dx) < kSlurDragThreshold &&
        std::fabs(drag.m_screen_dy) < kSlurDragThreshold)
        return;
    const float space = ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() : 0.0f;
    // Written as a negation so that NaN is refused together with zero and negative sizes.
    if (!(space > 0.0f))
        return;
    const std::int32_t k = drag.m_drag_point;
    // With a space of 10, m_dx at 25 and 15 already applied, du is 1.
    const float du = (drag.m_dx - drag.m_applied_dx) / space;
    const float dv = (drag.m_dy - drag.m_applied_dy) / space;
    if (k == kSlurEndHandleId)
        drag.m_region_end_moved = true;

    Slur_points& points = m_slur_points;
    // The chord handle passes both this test and the one for the end, so both ends shift equally.
    if (k == kSlurStartHandleId || k == kSlurChordHandleId) {
        points.m_start_point_offset.x += du;
        points.m_start_point_offset.y += dv;
    }
    // The stacking's adjustments move into the stored offsets.
    points.m_start_point_offset.y += m_adjust_y0 / space;
    if (k == kSlurEndHandleId || k == kSlurChordHandleId) {
        points.m_end_point_offset.x += du;
        points.m_end_point_offset.y += dv;
    }
    points.m_end_point_offset.y += m_adjust_y1 / space;
    // The adjustments are now part of the offsets; left in place, they would be added again on the
    // next call.
    resetAdjustY();
    drag.m_applied_dx = drag.m_dx;
    drag.m_applied_dy = drag.m_dy;

    if (k == kSlurControl1HandleId || k == kSlurControlsHandleId) {
        points.m_control_point1.x += du;
        points.m_control_point1.y += dv;
    }
    if (k == kSlurControl2HandleId || k == kSlurControlsHandleId) {
        points.m_control_point2.x += du;
        points.m_control_point2.y += dv;
    }
    points.m_has_adjustments = true;
    points.writeAll(drag.m_edited_packet);
    drag.m_handled = true;
}

// Finishes the reshaping first, then re-anchors the end if a start or end handle was dropped on a
// usable position.
void Score_con_slur::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    dragpointDrag(ctx, drag);
    const Score_pos target = drag.m_drop_pos;
    const std::int32_t k = drag.m_drag_point;
    if (target.m_marker == kNoMarker || (k != kSlurStartHandleId && k != kSlurEndHandleId))
        return;
    if (ctx.m_layout == nullptr)
        return;
    const bool at_start = k == kSlurStartHandleId;
    const Score_pos& pair = at_start ? m_pair_start : m_pair_end;
    const Score_pos& anchor = at_start ? m_start.cp_pos : m_end.cp_pos;
    // An end moves by a drop only inside its own system, and not where the
    // piece is split.
    const Score_system* target_system = ctx.m_layout->findSystemWithMeasure(static_cast<std::int32_t>(target.m_marker));
    if (target_system == nullptr ||
        target_system != ctx.m_layout->findSystemWithMeasure(static_cast<std::int32_t>(pair.m_marker)))
        return;
    // The end belongs to this piece only where its region position equals the slur's own anchor.
    if (pair.m_marker == kNoMarker || positionsEqual(target, pair) || !positionsEqual(pair, anchor))
        return;
    // Both ends use the same two property ids, so the end's position goes to a packet of its own.
    Core_packet& packet = at_start ? drag.m_edited_packet : drag.m_region_end_packet;
    packet.checkStatus(packet.setUInt32(PROP_SPECIFIC_COUNT, target.m_count), PROP_SPECIFIC_COUNT);
    packet.checkStatus(packet.setUInt32(PROP_SPECIFIC_DIVIS, target.m_divis), PROP_SPECIFIC_DIVIS);
    drag.m_measure_changed = target.m_marker != pair.m_marker;

    // A re-anchored end forgets the piece's reshaping.
    m_slur_points.clearToNaN();
    m_slur_points.m_has_adjustments = false;
    // Written again because the dragpointDrag call above may have put the reshaped points in this
    // packet.
    m_slur_points.writeAll(drag.m_edited_packet);
}
