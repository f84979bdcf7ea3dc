#pragma once
// The targets of a range: one record per staff key, as edit commands and the
// copy and paste engine take them. Document thread.

#include "score/document/score_selection.h"
#include "score/values/score_pos.h"
#include "ui/state/ui_state_values.h"

#include <set>
#include <vector>

class Score_document;
class Score_layout;

// Appends, per key in key order, a kind-0 record of the range on that staff
// (score times in whole notes, 0 for the metapart key; the locator of the
// start's measure in the layout), then sorts the whole list. A key of a
// missing part, or past its part's staff count, adds nothing.
void buildRangeTargets(Score_document& document, const Score_layout& layout, const std::set<TStaff_ident>& keys,
                       const Score_pos& start, const Score_pos& end, std::vector<Score_selection>& out);
