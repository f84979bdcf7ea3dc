/*
 * Orders the regions of a score, finds the one that covers a position, and picks ids for new ones.
 * The comparison gives sorted lists a fixed order. Both position searches are linear and return
 * the first match in list order. For an id, the list gathers those in use, and a drawn number sets
 * where the search for a free one begins. The chosen id is not recorded here, so two calls without
 * an update between them can return the same one.
 */
#include "score/document/score_region_list.h"

#include <cstdlib>

namespace {

// -1, 0 or 1; positions neither less nor greater (marker 0 among them) tie.
int comparePositions(const Score_pos& a, const Score_pos& b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

// Needs only operator<, which lets the packets be compared by the same helper as the numbers.
template <typename T>
int compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// The first field that differs decides, beginning with the start and end positions. Two pairs tie
// only when all the fields compared here tie, so regions that share both positions still have a
// definite order.
bool operator<(const TRegion_pair& a, const TRegion_pair& b)
{
    int c = comparePositions(a.m_start_pos, b.m_start_pos);
    if (c == 0)
        c = comparePositions(a.m_end_pos, b.m_end_pos);
    if (c == 0)
        c = compareValues(a.m_region_id, b.m_region_id);
    if (c == 0)
        c = compareValues(a.m_objnum, b.m_objnum);
    if (c == 0)
        c = compareValues(a.m_staff, b.m_staff);
    if (c == 0)
        c = compareValues(a.m_staff_side, b.m_staff_side);
    if (c == 0)
        c = compareValues(a.m_rendered_staff_side, b.m_rendered_staff_side);
    if (c == 0)
        c = compareValues(a.m_start_pkt, b.m_start_pkt);
    if (c == 0)
        c = compareValues(a.m_end_pkt, b.m_end_pkt);
    return c < 0;
}

bool findEntryFromPos(const Score_region_list& list, const Score_pos& position, TRegion_pair& out)
{
    for (const TRegion_pair& pair : list.m_pairs) {
        // Both ends are inclusive: a position exactly on the end still belongs to the region.
        // Where regions overlap or touch, the earlier one in the list wins.
        if (positionAtOrBefore(pair.m_start_pos, position) && positionAtOrBefore(position, pair.m_end_pos)) {
            out = pair;
            return true;
        }
    }
    return false;
}

bool Score_region_list::regionAt(const Score_pos& position, std::uint8_t staff, TRegion_pair& out) const
{
    for (const TRegion_pair& pair : m_pairs) {
        if (pair.m_staff == staff && positionAtOrBefore(pair.m_start_pos, position) &&
            positionAtOrBefore(position, pair.m_end_pos)) {
            out = pair;
            return true;
        }
    }
    return false;
}

std::uint32_t drawRegionIdRandomly()
{
    // Uses the process-wide generator, so the sequence depends on its seed and on other callers.
    return static_cast<std::uint32_t>(std::rand());
}

std::uint16_t nextFreeRegionId(const std::set<std::uint16_t>& taken, std::uint32_t draw)
{
    // Ids outside the range stand at the ends of the ordered set: counting
    // them costs no walk over the whole set, which a long part asks often.
    std::size_t out_of_range = taken.count(0);
    for (auto it = taken.upper_bound(kMaxRegionId); it != taken.end(); ++it)
        ++out_of_range;
    // With every id from 1 to kMaxRegionId taken the result is 0. This also guarantees that the
    // loop below meets a gap and ends.
    if (taken.size() - out_of_range >= kMaxRegionId)
        return 0;
    // Maps any draw into 1 to kMaxRegionId; a draw of 0 gives 1.
    std::uint16_t id = static_cast<std::uint16_t>(draw % kMaxRegionId + 1);
    auto it = taken.lower_bound(id);
    // Id and iterator advance together, so the first mismatch is a gap: with 5, 6 and 9 taken, a
    // start at 5 gives 7. Past the highest id the search goes on from 1.
    while (it != taken.end() && *it == id) {
        if (id == kMaxRegionId) {
            id = 1;
            it = taken.lower_bound(id);
            continue;
        }
        ++id;
        ++it;
    }
    return id;
}

std::uint16_t Score_region_list::freeRegionId(Region_id_draw draw) const
{
    // Starts from a copy of the ids held apart from the pairs, so those are avoided too.
    std::set<std::uint16_t> taken = m_region_ids;
    for (const TRegion_pair& pair : m_pairs)
        taken.insert(pair.m_region_id);
    return nextFreeRegionId(taken, draw());
}

std::uint16_t Score_region_list::freeRegionIdFrom(std::uint32_t marker, Region_id_draw draw) const
{
    std::set<std::uint16_t> taken = m_region_ids;
    // Lets the id of a finished region be used again: for marker 10, a region ending in measure 9
    // gives up its id, while one ending in 10 keeps it. A region without an end marker may still
    // be open and keeps its id as well. Ids in m_region_ids stay taken regardless.
    for (const TRegion_pair& pair : m_pairs)
        if (pair.m_end_pos.m_marker == kNoMarker || pair.m_end_pos.m_marker >= marker)
            taken.insert(pair.m_region_id);
    return nextFreeRegionId(taken, draw());
}
