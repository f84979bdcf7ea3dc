#pragma once
// The trigger list of the live-performance mode: rhythmic points (positions)
// each with its span to the next point, from the beats of every measure or
// from the rhythm of one part's voice. Both end with the metapart's end
// position and span 0/1. Window thread of the compile request.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

class Score_document;

// A measure whose followed voice leaves room gets quarter points; past this
// many the rest of the measure is one point.
inline constexpr std::uint32_t kMaxMeasureFills = 1024;

// The lead-in point (marker 99) when grace notes stand before the first
// beat, then measureBeats of every measure.
void buildMeasureBeatTriggers(Score_document& document, std::vector<Score_pos>& positions,
                              std::vector<Score_dur>& spans);
// A point per note of the part's voice (0: every voice); rests and tied
// continuations lengthen the point before them. Grace notes take no time.
void buildPartRhythmTriggers(Score_document& document, std::uint32_t part_id, std::uint8_t voice,
                             std::vector<Score_pos>& positions, std::vector<Score_dur>& spans);
