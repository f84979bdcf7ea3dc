#pragma once
// A cursor walk that also knows the list index of each packet it visits, for
// the delete and move steps of a delta. Window thread only.

#include "core/core_packet_list.h"
#include "score/document/score_part_cursor.h"

#include <cstdint>

class Indexed_walk {
public:
    Indexed_walk(const Core_packet_list& list, Score_part_cursor cursor)
        : m_list(list), m_cursor(cursor), m_node(list.firstNode())
    {
    }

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
