#pragma once
// Score_drag_info: one pointer drag of an object, a connector or a page
// text, handed to their dragpointDrag and dragpointDrop on every move and at
// the release. The dragged element writes the properties it changes into
// m_edited_packet (m_initial_packet stays as the drag found it) and sets the
// flags of what it did. Lengths in page units. Caller's thread.

#include "core/core_packet.h"
#include "score/values/score_pos.h"

#include <cstdint>

struct Score_drag_info {
    // The sub-part (objsub or connector element id) under the pointer.
    std::int32_t m_drag_point = 0;
    // Pointer points less the grab offset.
    float m_start_x = 0.0f;
    float m_start_y = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    // From the pointer to the object's origin when the drag started.
    float m_grab_x = 0.0f;
    float m_grab_y = 0.0f;
    // Movement since the drag started.
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    // Screen movement: a drag counts once it reaches 3 in x or y.
    float m_screen_dx = 0.0f;
    float m_screen_dy = 0.0f;
    float m_raw_dy = 0.0f;
    // Movement the dragged element has already used.
    float m_applied_dx = 0.0f;
    float m_applied_dy = 0.0f;
    std::int32_t m_staff_ref = 0;
    std::int32_t m_target_staff_num = 0;
    // Candidate positions under the pointer, tried in this order (the third
    // at count 0), and the drop position.
    Score_pos m_note_pos;
    Score_pos m_grid_pos;
    Score_pos m_pointer_pos;
    Score_pos m_drop_pos;
    std::int32_t m_part_id = 0;
    // Changes an alteration instead of a step (a chromatic drag).
    bool m_modifier = false;
    // Clear on the first call of a gesture; the dragged element sets it and
    // keeps what it needs across the calls in the two start values (a grab
    // and a starting offset, a page text's start padding and start y).
    bool m_started = false;
    float m_start_values[2] = {0.0f, 0.0f};
    // Set by the dragged element.
    bool m_handled = false;
    bool m_changed = false;
    bool m_layout_changed = false;
    // A drop moves the packet into another measure / another part.
    bool m_measure_changed = false;
    bool m_part_changed = false;
    bool m_region_end_moved = false;
    // A tablature drop would put two notes on one string.
    bool m_string_conflict = false;
    Core_packet m_initial_packet;
    Core_packet m_edited_packet;
    // The end packet of a dragged region.
    Core_packet m_region_end_packet;
};
