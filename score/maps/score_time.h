#pragma once
// Score time (whole notes from the start of the first measure) and real time
// (seconds from the start of playback) of a document: the exact duration
// between two positions, the marker time maps, the tempo map, the two
// real-time maps and the conversions between positions, score time and
// seconds. The maps are caches (score_time_maps.h), rebuilt in this order:
// buildMarkerTimeMaps, buildRealTimeMaps, buildTempoMap. Conversions read
// them as they are. Document thread.

#include "score/document/score_document.h"
#include "score/document/score_time_maps.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <map>

// Two grid positions and how far a time lies between them (0..1).
// The exact duration from `from` to `to` (which callers pass at or after
// from), in lowest terms; marker 0 as from starts at the first measure, as
// to runs to the end. False, with out unchanged, when a position or a
// measure passed has a divisor of 0.
bool durationBetween(Score_document& document, const Score_pos& from, const Score_pos& to, Score_dur& out);

// A measure whose "Rhythmic LCM" is 0 is logged and left out of both maps.
void buildMarkerTimeMaps(Score_document& document);
// 0.0 for marker 0 and markers missing from the maps; count -2 is the
// measure's end.
double scoreTimeAtPos(Score_document& document, const Score_pos& pos);
// A time on a barline belongs to the following measure. False at or beyond
// the end of the last measure.
bool posAtScoreTime(Score_document& document, double time, TPosition_tween& out, bool to_measure_end);

// Gives "Tempo" packets without a "Score objnum" one; skips incomplete ones.
void buildTempoMap(Score_document& document);
const std::map<Score_pos, TTempo_info>& tempoMap(const Score_document& document);
// The entry at the greatest key at or before pos; false when none.
bool tempoInForce(const Score_document& document, const Score_pos& pos, TTempo_info& out);

// The first part of the parts vector that is the tempo part, or null: the
// part whose replay and tempo marks the real-time maps read.
Score_part* firstTempoPart(Score_document& document);

// Segments at every tempo point and every replay event of the tempo part,
// integrated into seconds; apply_adjust divides the paces by the "Adjust
// tempo" factor in force.
void buildRealTimeMap(Score_document& document, Ply_tempo_map& map, bool apply_adjust);
void buildRealTimeMaps(Score_document& document);
// Seconds at a position through the adjusted / nominal map, pass 0; 0.0
// before the first segment.
double realTimeAtPos(Score_document& document, const Score_pos& pos);
double nominalRealTimeAtPos(Score_document& document, const Score_pos& pos);
// Score time at seconds through the adjusted map; -1.0 for an empty map.
double scoreTimeAtRealTime(const Score_document& document, double seconds);

// The longest run of grace-note durations in the first measure of any part.
Score_dur firstMeasureGraceLength(Score_document& document);
