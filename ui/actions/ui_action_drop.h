#pragma once
// A dropped score object written into the score: its properties changed in
// place, or the object moved to another measure or part. The score view
// fills the drop record from what the dragged object left. Window thread
// only.

#include "core/core_packet.h"
#include "score/values/score_pos.h"

#include <cstdint>

class Score_model;
struct Score_selection;

// Drag modes of a two-packet object.
inline constexpr std::int32_t kDropDragStart = 3;
inline constexpr std::int32_t kDropDragEnd = 4;

struct UI_object_drop {
    // Where the object was dropped, and the part under the drop point.
    Score_pos m_new_pos;
    std::int32_t m_new_part_id = 0;
    // Half staff spaces from the staff centre; above 2 is above the staff.
    std::int8_t m_drop_staff_deg = 0;
    std::int32_t m_drag_mode = 0;
    bool m_moved = false;
    bool m_part_changed = false;
    Core_packet m_old_packet;
    Core_packet m_new_packet;
    // The end packet of a begin and end pair, after the drag.
    Core_packet m_second_packet;
    std::uint32_t m_index = 0;
    std::uint32_t m_second_index = 0;
    bool m_two_packets = false;
    bool m_end_dragged = false;
};

// One undo step: the new packets over the old ones where the object stayed
// (the note's ties and slides following a changed chord), else the packet
// removed and inserted, with a new "Score objnum", at the start of the drop
// measure's packets in the destination (a missing "Marker point" first).
void commitObjectDrop(Score_model& document, const Score_selection& target, const UI_object_drop& drop);
