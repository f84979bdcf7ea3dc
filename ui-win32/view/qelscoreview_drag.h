#pragma once
// The score view's record of one object drag: what the drag started on,
// the packets it found and the state of the dragged element's operations.
// Window thread only.
#include "core/core_packet.h"
#include "score/layout/score_drag_info.h"

#include <cstddef>
#include <cstdint>

struct QelViewDrag {
    // The selection record's m_sel_type: 1 a part object, 2 a document
    // packet, 4 a measure marker.
    std::int32_t kind = 0;
    std::int32_t part_id = 0;
    // The packet stands in the part's timeline list.
    bool in_tm = false;
    std::size_t index = 0;
    // The end packet of a region, with its own copies.
    bool has_partner = false;
    std::size_t partner_index = 0;
    Core_packet partner;
    Core_packet partner_initial;
    // Score units: where the press was, where the pointer is, the grab
    // offset from the object's anchor.
    float start_x = 0.0f;
    float start_y = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    // The operations' record; m_initial_packet and m_edited_packet hold the
    // dragged packet.
    Score_drag_info info;
    bool cursor_updated = false;
};
