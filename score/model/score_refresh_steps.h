#pragma once
// Steps of the refresh after a delta that stand in their own files
// (score_delta_refresh.cpp runs them in order). Interface thread only.

#include "score/model/score_change_set.h"

class Score_model;

// The per-measure values written back into packets, for the measures the
// change set names: rhythmic LCM and bounds, grace numbers, objnums, tie
// links, beam sides and item counts, as the full recount after opening
// writes them. The metapart is left to the map builders, as in that recount.
// True when a metapart "Marker point"'s "Rhythmic LCM" or "Rhythmic bound"
// changed, or grace numbers of the first measure may have: the time maps
// read those. regridded gets the measures whose LCM or bound changed, which
// the paste-up lays out on that grid.
bool refreshMeasureValues(Score_model& model, const Score_change_set& changes,
                          Score_change_set::Marker_set& regridded);
