#pragma once
// The region lists that cover stretches of measures (score_part_maps.h):
// the metapart's tempo changes, repeat endings and cuts, and per part the
// runs of measures in which it rests and the runs it shows as multi-measure
// rests. Each builder clears the list it fills and always completes; only
// the cut builder logs (category 1). They read the metapart's marker cache.
// Document thread.

#include "score/document/score_document.h"
#include "score/document/score_part.h"

class Score_metapart_measures;
#include <list>

// One zero-length record (side above) per "Tempo change", in score order.
void buildTempochgMap(Score_document& document, Score_part& metapart);
// Each "Repeat ending" runs to the end of the measure before the next
// repeat start or end (followed by a zero-length record at that repeat), or
// to the end of the score. Returns false.
bool buildRepeatEndingMap(Score_document& document, Score_part& metapart);
// Cuts from "Cut start" to "Cut end" flow marks, and from a cut rehearsal
// mark to the next plain one (or the end of the score when it is the last
// rehearsal mark); sorted. A cut left open at the end is dropped.
void buildCutsMap(Score_document& document, Score_part& metapart);
// "Non resting item count" or "Non resting hidden item count" of a "Marker
// point" is not 0: the measure does not rest.
bool countsItems(const Core_packet& marker_point);
// Runs of measures whose "Marker point" in part counts no items; sorted.
void buildRestingMap(Score_document& document, Score_part& part);
// The same from a shared reading of the metapart's measures.
void buildRestingMap(Score_part& part, const Score_metapart_measures& metapart);
// The resting runs split before every measure whose metapart "Marker point"
// counts items, with pickup measures (and the measure after a partial one)
// left out. Nothing for the metapart.
void buildMbarRestMap(Score_document& document, Score_part& part);
void buildMbarRestMap(Score_part& part, const Score_metapart_measures& metapart);
// The multi-measure rests of one resting run, appended to out.
void appendMbarRestsOfRun(Score_part& metapart, const TRegion_pair& run, std::list<TRegion_pair>& out);
