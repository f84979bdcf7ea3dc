/*
 * Answers four nearest-mark queries with two linear scans, one from each end of the list. Each
 * public function supplies just a comparison, and the scan stops at the first entry that passes
 * it, which is the nearest because the list is sorted. An unsorted list would give a matching
 * mark, but not necessarily the nearest.
 */
#include "playback/dispatcher/ply_rehearsal_search.h"

namespace {

constexpr Score_pos kNullPosition(kNoMarker, 0, 1, 0);

bool qualifies(const Score_rehearsal_entry& entry, std::uint8_t max_level)
{
    return entry.m_level <= max_level && entry.m_position.m_marker != kNoMarker;
}

template <typename Accept>
Score_pos searchBack(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target, std::uint8_t max_level,
                     Accept accept)
{
    if (target.m_marker == kNoMarker)
        return kNullPosition;
    // With marks in measures 2, 5 and 9 and a target in measure 7, the scan refuses 9 and returns
    // 5.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (qualifies(*it, max_level) && accept(it->m_position))
            return it->m_position;
    }
    return kNullPosition;
}

template <typename Accept>
Score_pos searchForward(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target, std::uint8_t max_level,
                        Accept accept)
{
    if (target.m_marker == kNoMarker)
        return kNullPosition;
    for (const Score_rehearsal_entry& entry : list) {
        if (qualifies(entry, max_level) && accept(entry.m_position))
            return entry.m_position;
    }
    return kNullPosition;
}

}  // namespace

Score_pos latestEntryBefore(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                            std::uint8_t max_level)
{
    return searchBack(list, target, max_level, [&](const Score_pos& p) { return p < target; });
}

Score_pos latestEntryAtOrBefore(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                                std::uint8_t max_level)
{
    // Not "target before p" means p is at or before the target, so a mark exactly on the target is
    // returned; latestEntryBefore passes over it.
    return searchBack(list, target, max_level, [&](const Score_pos& p) { return !(target < p); });
}

Score_pos firstEntryAfter(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                          std::uint8_t max_level)
{
    return searchForward(list, target, max_level, [&](const Score_pos& p) { return target < p; });
}

Score_pos firstEntryAtOrAfter(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                              std::uint8_t max_level)
{
    // A mark on the target itself is accepted here, where firstEntryAfter goes on to the next one.
    return searchForward(list, target, max_level, [&](const Score_pos& p) { return !(p < target); });
}
