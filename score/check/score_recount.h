#pragma once
// Measure recount and numbering of a document: the printed numbers of the
// measures, the grid ("Rhythmic LCM") and length ("Rhythmic bound",
// "Rhythmic total") of each measure, item numbers of header packets, and the
// full recount that runs them with the per-part bookkeeping in a fixed
// order. A marker of 0 means every measure. The writes go into "Marker
// point" packets, header packets and the parts' packets only; run the
// document check afterwards so that caches and maps follow. Used on the
// thread that owns the document.

#include "score/document/score_document.h"
#include "score/queries/score_measure_queries.h"  // the "Marker type" codes
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// Writes "Measure number", "Numbering section", "Measnum text" and
// "Continuation measure" of every metapart "Marker point"; appends the
// marker of each measure whose number, section or continuation changed.
void renumberMeasures(Score_document& document, std::vector<std::uint32_t>& changed);
// The next objnum for every header packet that can carry one and lacks it.
void numberHeaderPackets(Score_document& document);
// "Rhythmic LCM" of the measure in the metapart and every part: the first
// measure's meter, the meters in force and every divisor of the measure's
// items. A divisor of 0, and one whose fold would not fit in 32 bits, is
// passed over with a warning; meters that do not fit together give the grid
// of those that did (logged), so the grid never depends on the previous one.
void recomputeMeasureLcm(Score_document& document, std::uint32_t marker);
// "Rhythmic bound" and "Rhythmic total" from the parts' totals and the meter.
void recomputeMeasureBounds(Score_document& document, std::uint32_t marker);
// recountMeasure on the metapart and every part, then the bounds.
void recountMeasureInParts(Score_document& document, std::uint32_t marker);
void fullRecount(Score_document& document);

// The per-part bookkeeping over every part (never the metapart).
void renumberGraceNotesInParts(Score_document& document, std::uint32_t marker);
void assignObjnumsInParts(Score_document& document, std::uint32_t marker);
void relinkTiesInParts(Score_document& document);
void relinkBeamSidesInParts(Score_document& document);

// Marker and "Measnum text" (empty when absent) of every metapart measure.
void measureNumberTexts(Score_document& document, std::vector<std::uint32_t>& markers, std::vector<ustring>& texts);
// False when the measure or its "Measnum text" is missing.
bool measureNumberText(Score_document& document, std::uint32_t marker, ustring& text);
// The "Score text" of the last metapart "Rehearsal" at or before the
// position; false, with text untouched, when there is none.
bool rehearsalTextAt(Score_document& document, const Score_pos& position, ustring& text);
