#pragma once
// The rhythm tables of one measure for every staff of a system: the entry of
// the rhythm index that the connector paste-up of each staff reads. Document
// thread.

#include <cstdint>

class Score_document;
class Score_layout;
struct Score_rhythm_measure;
struct Score_system;

// One table per staff of the system, in staff order, each built, resolved
// and given its accidentals for the measure under the layout's "Score
// transposition"; the entry's values are the numerators of the measure's
// "Rhythmic total" and "Rhythmic bound". A staff whose part is missing keeps
// an empty table. A measure whose "Rhythmic LCM" is 0 is logged and keeps
// empty tables and values of 0.
void buildMeasureRhythmTables(Score_document& document, const Score_layout& layout, std::uint32_t marker,
                              const Score_system& system, Score_rhythm_measure& entry);
