#pragma once
// Rebuilds of the rest and hairpin maps limited to the measures an edit
// touched. Each brings its maps to what the full builder would give, reading
// only those measures and the regions that reach them, or answers false and
// leaves the maps untouched for the full builder. All assume the maps were
// current before the edit and that no "Marker point" and no "Hairpin" of the
// part changed since (the refresh rebuilds fully then). Document thread.

#include "score/document/score_document.h"
#include "score/document/score_part.h"

#include <cstdint>
#include <set>

using Score_marker_set = std::set<std::uint32_t>;

// True when resting_map already is what buildRestingMap would give, where
// only the "Marker point" item counts of the part's measures may have
// changed. False when one of them moved a measure into or out of a run, or
// the metapart's measures are out of order.
bool restingRunsHold(Score_document& document, Score_part& part, const Score_marker_set& measures);

// Builds the multi-measure rests again for the resting runs that hold one of
// metapart_measures, whose item counts or marker type may have changed; the
// runs must be current. False when the metapart's measures are out of order.
bool rebuildMbarRestsAround(Score_document& document, Score_part& part, const Score_marker_set& metapart_measures);

// Marks again which hairpins end on a note, for those whose m_next_pos lies
// in one of measures (where "Notes" changed). False when the lists are not
// settled, or a region or note position is one the full marking orders in a
// way this one cannot follow (no measure, a zero divisor, a measure without
// a "Rhythmic LCM", the part's measures out of order).
bool remarkHairpinsAround(Score_part& part, const Score_marker_set& measures);

// After a full build of the hairpin lists: settled when a second build from
// the same packets gives the same lists, that is when every end packet copy
// already carries its region's objnum.
void settleHairpins(Score_part& part);
