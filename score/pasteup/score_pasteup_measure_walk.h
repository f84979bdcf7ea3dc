#pragma once
// The packets of one measure of a part, walked as the paste-up walks them
// for every staff of every measure: from the measure's "Marker point" (which
// comes first) to the next measure's, in list order. A walk visits what a
// cursor from the measure's start visits while it stands in the measure,
// without the cursor's filter tests and "Rhythmic LCM" reads; a measure the
// part's marker cache does not hold is walked by the cursor itself.
// Document thread.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/values/score_pos.h"

#include <cstdint>

// Calls visit(packet) for each packet of the part's measure; a visit that
// returns false ends the walk.
template <typename Visit>
void walkMeasurePackets(Score_part& part, std::uint32_t marker, Visit&& visit)
{
    Core_packet_node* node = marker != 0 && marker != kEndMarker ? part.cachedMarkerNode(marker) : nullptr;
    if (node == nullptr) {
        Score_part_cursor cursor = part.cursorAtMarker(marker);
        while (cursor.stepForward() && cursor.currentMarker() == marker)
            if (!visit(*cursor.packet()))
                return;
        return;
    }
    // The cached node is the measure's "Marker point": the cursor starts
    // there, in no measure yet, and is in the measure once it has read it.
    Core_packet_node* const end = part.packetList().endNode();
    std::uint32_t current = 0;
    for (; node != end; node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            packet.getUInt32(PROP_MARKER, current);
        else if (packet.type() == PACKET_END_MARKER)
            current = kEndMarker;
        if (current != marker || !visit(packet))
            return;
    }
}
