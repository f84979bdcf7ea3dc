#pragma once
// Cursor walks that also know the list index of each packet they visit, for
// the delete and move steps of a delta, and the packets at one position.
// Window thread only.

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/values/score_pos.h"

#include <cstddef>

#include <cstdint>

class Indexed_walk {
public:
    Indexed_walk(const Core_packet_list& list, Score_part_cursor cursor)
        : m_list(list), m_cursor(cursor), m_node(list.firstNode())
    {}

    bool step()
    {
        if (!m_cursor.stepForward())
            return false;
        while (m_node != m_list.endNode() && &m_node->m_packet != m_cursor.packet()) {
            m_node = m_node->m_next;
            ++m_index;
        }
        return true;
    }
    Score_part_cursor& cursor() { return m_cursor; }
    Core_packet& packet() { return *m_cursor.packet(); }
    std::uint32_t index() const { return m_index; }

private:
    const Core_packet_list& m_list;
    Score_part_cursor m_cursor;
    const Core_packet_node* m_node;
    std::uint32_t m_index = 0;
};

// Calls visit(packet, list index) for every packet standing exactly at
// position (marker 0: the header packets before the first measure).
template <typename Visit>
void forEachPacketAt(Score_part& part, const Score_pos& position, Visit visit)
{
    Score_part_cursor cursor = part.cursor();
    std::size_t index = 0;
    bool started = false;
    while (cursor.stepForward()) {
        index = cursor.steps();
        const Core_packet& packet = *cursor.packet();
        if (position.m_marker == 0) {
            if (packet.type() == PACKET_MARKER_POINT)
                return;
            visit(packet, index);
            continue;
        }
        if (!cursor.isInMarker(position.m_marker)) {
            if (started)
                return;
            continue;
        }
        started = true;
        if (packet.type() != PACKET_MARKER_POINT && positionsEqual(cursor.position(), position))
            visit(packet, index);
    }
}
