#pragma once
// Begin-end regions of a part (slurs, hairpins, lines, bends, tempo changes,
// endings, cuts, resting runs, multi-measure rests) and the list that holds
// them. Plain values; used on the thread that owns the document.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/values/score_pos.h"

#include <array>
#include <cstdint>
#include <list>
#include <set>

// "Staff side" codes.
inline constexpr std::int32_t kStaffSideNone = ENUM_MEASNUM_STAFF_SIDE_NONE;
inline constexpr std::int32_t kStaffSideAbove = ENUM_MEASNUM_STAFF_SIDE_ABOVE;
inline constexpr std::int32_t kStaffSideBelow = ENUM_MEASNUM_STAFF_SIDE_BELOW;

inline constexpr std::size_t kRegionVoiceCount = 8;

// The m_region_id of a repeat-ending map entry for a last ending of several
// measures (one of one measure is an entry of no length).
inline constexpr std::uint16_t kLastEndingRegion = 1;

struct TRegion_pair {
    Score_pos m_start_pos{0, 0, 1, 0};
    Score_pos m_end_pos{0, 0, 1, 0};
    // The end, or the next measure's start when the end lies on its bound.
    Score_pos m_next_pos{0, 0, 1, 0};
    std::uint16_t m_region_id = 0;
    std::uint32_t m_objnum = 0;
    std::uint8_t m_staff = 0;
    std::int32_t m_staff_side = kStaffSideNone;
    std::int32_t m_rendered_staff_side = kStaffSideNone;
    // Element v - 1: the region applies to voice v (slurs only).
    std::array<bool, kRegionVoiceCount> m_voices{};
    bool m_ends_on_note = false;
    std::uint32_t m_link_back = 0;
    std::uint32_t m_link_forw = 0;
    std::uint32_t m_dyn_back = 0;
    std::uint32_t m_dyn_forw = 0;
    Core_packet m_start_pkt;
    Core_packet m_end_pkt;
};

// Field by field: start, end (a position decides only when strictly less or
// greater), region id, objnum, staff, staff side, rendered side, then the
// two packets. The next position, voices, note flag and links take no part.
bool operator<(const TRegion_pair& a, const TRegion_pair& b);

using TRegion_set = std::set<TRegion_pair>;

// Region ids run from 1 to kMaxRegionId; 0 names no region.
inline constexpr std::uint16_t kMaxRegionId = 32767;

// The source of region-id draws; any value, reduced into the id range.
using Region_id_draw = std::uint32_t (*)();
// std::rand().
std::uint32_t drawRegionIdRandomly();

// The id that draw names when it is not taken, else the next id after it that
// is not (wrapping from kMaxRegionId to 1); 0 when every id is taken. One
// draw, so the search ends however full taken is.
std::uint16_t nextFreeRegionId(const std::set<std::uint16_t>& taken, std::uint32_t draw);

struct Score_region_list {
    std::list<TRegion_pair> m_pairs;
    // Ids taken beside those of the pairs (reserved by an edit in progress).
    std::set<std::uint16_t> m_region_ids;

    // An id that no pair holds and that is not reserved, from one draw (see
    // nextFreeRegionId); 0 when none is left.
    std::uint16_t freeRegionId(Region_id_draw draw = drawRegionIdRandomly) const;
    // An id for a region that starts in measure marker: one no pair ending
    // in that measure or later holds (nor one without an end measure) and
    // that is not reserved. The packets of a region that ended in an earlier
    // measure all stand before that measure's, so pairing oldest first by id
    // keeps the two apart, and a staff never runs out of ids however many
    // regions it holds one after another. From one draw; 0 when none is left.
    std::uint16_t freeRegionIdFrom(std::uint32_t marker, Region_id_draw draw = drawRegionIdRandomly) const;
    void reserveRegionId(std::uint16_t id) { m_region_ids.insert(id); }

    void clear()
    {
        m_pairs.clear();
        m_region_ids.clear();
    }
    bool empty() const { return m_pairs.empty(); }
    // Stable, by the TRegion_pair order.
    void sort() { m_pairs.sort(); }
    // Copies out the first region on the staff with start <= position <= end;
    // false when none. No marker on either side never matches.
    bool regionAt(const Score_pos& position, std::uint8_t staff, TRegion_pair& out) const;
};

// Copies out the first region with start <= position <= end (both ends
// included); false when none. A position or region end with marker 0 never
// matches.
bool findEntryFromPos(const Score_region_list& list, const Score_pos& position, TRegion_pair& out);
