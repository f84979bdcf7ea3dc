#pragma once
// Steps of the refresh after a delta that stand in their own files
// (score_delta_refresh.cpp runs them in order). Interface thread only.

#include "score/model/score_change_set.h"

#include <cstdint>
#include <map>
#include <optional>

class Score_model;

// A measure's grid as its metapart "Marker point" holds it.
struct Score_measure_grid {
    std::optional<std::uint32_t> m_lcm;
    std::optional<std::uint32_t> m_bound;
    bool operator==(const Score_measure_grid&) const = default;
};
using Score_measure_grids = std::map<std::uint32_t, Score_measure_grid>;

// The per-measure values written back into packets, for the measures the
// change set names: rhythmic LCM and bounds, grace numbers, objnums, tie
// links, beam sides and item counts, as the full recount after opening
// writes them. The metapart is left to the map builders, as in that recount,
// but for its offsets. Where the recount moved a mark, changes then asks
// for the maps that key it.
// True when a metapart "Marker point"'s "Rhythmic LCM" or "Rhythmic bound"
// changed, or grace numbers of the first measure may have: the time maps
// read those. regridded gets the measures whose LCM or bound changed, which
// the paste-up lays out on that grid; grids_before, when given, their grids
// before the change.
bool refreshMeasureValues(Score_model& model, Score_change_set& changes, Score_change_set::Marker_set& regridded,
                          Score_measure_grids* grids_before = nullptr);
