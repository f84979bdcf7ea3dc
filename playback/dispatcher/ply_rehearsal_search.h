#pragma once
// Searches of a rehearsal-mark list (sorted by the entry order) for the mark
// nearest before or after a position, among the marks of a level up to
// max_level (1: piece marks only, 2: both kinds). Each returns the mark's
// position, or the null position when none qualifies; a target with marker
// 0 finds nothing, and an entry with marker 0 is never returned. They only
// read the list. Any thread that owns the list.

#include "score/queries/score_measure_queries.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

Score_pos latestEntryBefore(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                            std::uint8_t max_level);
Score_pos latestEntryAtOrBefore(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                                std::uint8_t max_level);
Score_pos firstEntryAfter(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                          std::uint8_t max_level);
Score_pos firstEntryAtOrAfter(const std::vector<Score_rehearsal_entry>& list, const Score_pos& target,
                              std::uint8_t max_level);
