#include "score/document/score_selection.h"

namespace {

// A position pair as the look-up compares it: a marker 0 on either side
// matches anything.
bool selectionPositionsMatch(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker == kNoMarker || b.m_marker == kNoMarker || positionsEqual(a, b);
}

}  // namespace

bool operator==(const Score_selection& a, const Score_selection& b)
{
    return a.m_sel_type == b.m_sel_type && a.m_part_id == b.m_part_id && a.m_data_staff_num == b.m_data_staff_num &&
           a.m_part_tm == b.m_part_tm && a.m_packet_objnum == b.m_packet_objnum && a.m_extra_idx == b.m_extra_idx &&
           a.m_packet_objsub == b.m_packet_objsub && a.m_score_obj_type == b.m_score_obj_type &&
           a.m_page_idx == b.m_page_idx && selectionPositionsMatch(a.m_from_pos, b.m_from_pos) &&
           selectionPositionsMatch(a.m_to_pos, b.m_to_pos) && a.m_from_rtime == b.m_from_rtime &&
           a.m_to_rtime == b.m_to_rtime;
}

bool operator<(const Score_selection& a, const Score_selection& b)
{
    if (a.m_part_id != b.m_part_id)
        return a.m_part_id < b.m_part_id;
    if (a.m_staff_num != b.m_staff_num)
        return a.m_staff_num < b.m_staff_num;
    const bool a_range = a.m_sel_type == 0;
    const bool b_range = b.m_sel_type == 0;
    if (a_range != b_range)
        return a_range;
    // Skipping the comparison whenever either marker is 0 would make a record
    // at marker 0 equivalent to records that are ordered among themselves;
    // marker 0 sorts first instead.
    const bool a_unset = a.m_from_pos.m_marker == kNoMarker;
    const bool b_unset = b.m_from_pos.m_marker == kNoMarker;
    if (a_unset != b_unset)
        return a_unset;
    if (!a_unset && !positionsEqual(a.m_from_pos, b.m_from_pos))
        return a.m_from_pos < b.m_from_pos;
    if (a.m_packet_objnum != b.m_packet_objnum)
        return a.m_packet_objnum < b.m_packet_objnum;
    if (a.m_packet_objsub != b.m_packet_objsub)
        return a.m_packet_objsub < b.m_packet_objsub;
    return static_cast<std::uint32_t>(a.m_extra_idx) < static_cast<std::uint32_t>(b.m_extra_idx);
}

namespace {

// First codes of the four ranges of chord-note codes, 250 codes each.
constexpr std::uint16_t kNoteCodeStarts[] = {1000, 1500, 1750, 2000};
constexpr std::uint16_t kNoteCodesPerRange = 250;

}  // namespace

bool Score_selection::addressesNote(std::int32_t note_index) const
{
    if (note_index < 0 || note_index >= kNoteCodesPerRange)
        return false;
    for (const std::uint16_t start : kNoteCodeStarts)
        if (m_packet_objsub == start + note_index)
            return true;
    return false;
}

bool Score_selection::addressesSingleNote() const
{
    for (const std::uint16_t start : kNoteCodeStarts)
        if (m_packet_objsub >= start && m_packet_objsub < start + kNoteCodesPerRange)
            return true;
    return false;
}
