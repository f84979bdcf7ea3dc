#pragma once
// The links between a part's timeline packets and the score objects drawn
// for them. The paste-up gives each object it makes for sequence items an id
// and records, per item, the measure and the "Score objnum" of its "Sequence
// note"; selections name an item either way and are moved from one naming
// to the other after a new paste-up. Not archived. Used on the thread that
// owns the document.

#include <cstdint>
#include <map>

struct Score_seq_link_key {
    std::uint32_t m_object_id = 0;
    // The item's index inside its object plus 1000.
    std::uint32_t m_item = 0;

    bool operator<(const Score_seq_link_key& other) const
    {
        return m_object_id != other.m_object_id ? m_object_id < other.m_object_id : m_item < other.m_item;
    }
};

struct Score_seq_link {
    std::uint32_t m_marker = 0;
    std::uint32_t m_seq_objnum = 0;
};

using Score_seq_link_map = std::map<Score_seq_link_key, Score_seq_link>;

// What a selected sequence item says about itself: the objnum of its
// "Sequence note", or the object showing it and the item's number there,
// and two flags that the editing state keeps with it.
struct Score_seq_selection_ref {
    std::uint32_t m_seq_objnum = 0;
    std::uint32_t m_object_id = 0;
    std::uint16_t m_item = 0;
    bool m_first_flag = false;
    bool m_second_flag = false;
};
