/*
 * Gives markings built from position regions their common behaviour: attaching to a system,
 * vertical adjustment, copying and telling whether a segment is cut off from its pair. Attaching
 * sets the anchors first, then reads the optional offsets from the region's start packet.
 * Processing and dragging do nothing at this level.
 */
#include "score/layout/score_con_stretchmarks.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_system.h"

Score_con_stretchmarks::~Score_con_stretchmarks() = default;

void Score_con_stretchmarks::adjustY(float dy)
{
    m_adjust_y += dy;
}

void Score_con_stretchmarks::resetAdjustY()
{
    m_adjust_y = 0.0f;
}

bool Score_con_stretchmarks::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    // Refused before any member is touched, so a failed attach leaves the marking as it was.
    if (system.m_frames.empty() || !regionDivisorsValid(region))
        return false;
    attachRegionAnchors(system, staff_idx, region);
    m_staff_side = region.m_staff_side;
    // Clamping comes before the objects are looked up, so the look-up works from anchors already
    // fitted to this system.
    clampToSystem(system);
    resolveAnchorObjects(system, false);
    m_adjust_y = 0.0f;

    const Core_packet& packet = region.m_start_pkt;
    float value = 0.0f;
    // A property counts as read only when getFloat returns 0; otherwise the member and its flag
    // keep their earlier values.
    if (packet.canHaveProperty(PROP_STAFF_DISTANCE) && packet.getFloat(PROP_STAFF_DISTANCE, value) == 0) {
        m_staff_distance = value;
        m_has_staff_distance = true;
    }
    if (packet.canHaveProperty(PROP_HORIZONTAL_OFFSET) && packet.getFloat(PROP_HORIZONTAL_OFFSET, value) == 0)
        m_horizontal_offset = value;
    return true;
}

void Score_con_stretchmarks::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_stretchmarks::dragpointDrag(Score_pasteup_ctx&, Score_drag_info&) {}

void Score_con_stretchmarks::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    // The call is virtual, so a derived class that overrides only dragpointDrag gets the same
    // handling on drop.
    dragpointDrag(ctx, drag);
}

void Score_con_stretchmarks::copyFrom(const Score_con_stretchmarks& other)
{
    Score_connector::copyFrom(other);
    m_staff_side = other.m_staff_side;
    m_adjust_y = other.m_adjust_y;
    m_has_staff_distance = other.m_has_staff_distance;
    m_staff_distance = other.m_staff_distance;
    m_horizontal_offset = other.m_horizontal_offset;
}

bool Score_con_stretchmarks::startDetachedFromPair() const
{
    return anchorDetachedFromPair(m_pair_start, m_start.cp_pos);
}

bool Score_con_stretchmarks::endDetachedFromPair() const
{
    return anchorDetachedFromPair(m_pair_end, m_end.cp_pos);
}
