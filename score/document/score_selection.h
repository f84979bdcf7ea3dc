#pragma once
// Score_selection: what the editing state records for each selected or
// targeted object; the document resolves kinds 1 (a packet of a part), 2 (a
// header packet) and 5 (a measure of the metapart) to a packet or a cursor
// (score_header.h). TBox_locator places an object on the page. Plain values;
// any thread.

#include "score/values/score_pos.h"

#include <cstdint>

// Selection kinds the document understands.
inline constexpr std::int32_t kSelectionPartPacket = 1;
inline constexpr std::int32_t kSelectionHeaderPacket = 2;
inline constexpr std::int32_t kSelectionMeasure = 5;

// One box of a layout: a system of the layout, a frame and a staff of that
// system.
struct TBox_locator {
    std::int32_t m_system_idx = 0;
    std::int32_t m_frame_idx = 0;
    std::int32_t m_staff_idx = 0;
    bool m_is_valid = false;
};

struct Score_selection {
    std::int32_t m_sel_type = 0;
    // For kind 5 the measure is m_from_pos's marker.
    Score_pos m_from_pos;
    Score_pos m_to_pos;
    // Seconds.
    double m_from_rtime = 0.0;
    double m_to_rtime = 0.0;
    TBox_locator m_lox;
    // 0 the metapart, -3 the scratch part.
    std::int32_t m_part_id = 0;
    std::uint8_t m_staff_num = 0;
    std::uint8_t m_data_staff_num = 0;
    // The packet lives in the part's timeline list.
    bool m_part_tm = false;
    // "Score objnum" of the selected packet; 0 for none.
    std::uint32_t m_packet_objnum = 0;
    // Not archived; compared and ordered with the object numbers. Records
    // the editing state builds leave it 0.
    std::int32_t m_extra_idx = 0;
    std::uint16_t m_packet_objsub = 0;
    std::uint32_t m_screen_objnum = 0;
    std::uint16_t m_screen_objsub = 0;
    std::int32_t m_score_obj_type = 0;
    bool m_mapped_object = false;
    std::int32_t m_page_idx = 0;

    // m_packet_objsub names note n of a chord: 1000 + n, 1500 + n, 1750 + n
    // or 2000 + n with n below 250. Code 1 (the whole object) is no note.
    bool addressesNote(std::int32_t note_index) const;
    bool addressesSingleNote() const;
};

// Finds an item in a list: the kind, part, data staff, timeline flag, object
// numbers and codes, object kind and page agree, the times are exactly equal
// (NaN never is), and each position pair is equal or has a marker 0 on
// either side. The shown staff, the locator, the screen numbers and the
// mapped flag do not count. Not transitive (marker 0 matches any position):
// it only finds items.
bool operator==(const Score_selection& a, const Score_selection& b);

// Sorts targets: by part, shown staff, ranges (kind 0) first, then m_from_pos
// with marker 0 before every set position, then packet number, sub-code and
// the extra index, all unsigned. A strict weak ordering, as std::sort needs.
bool operator<(const Score_selection& a, const Score_selection& b);
