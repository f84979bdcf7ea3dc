#pragma once
// Look-ups of a part's position-keyed maps at a position: the value of the
// last key at or before it. Used on the thread that owns the document.

#include "score/document/score_part_maps.h"

// False for a position without a marker, an empty map, or a position
// before the first key (a grace position before it included).
bool techniquesAt(const Score_segment_map<Score_flagset>& map, const Score_pos& position, Score_flagset& out);
bool rulesInfoAt(const Score_segment_map<TRules_info>& map, const Score_pos& position, TRules_info& out);
