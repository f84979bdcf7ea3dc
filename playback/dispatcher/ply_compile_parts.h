#pragma once
// The compiler's drivers: every part measure by measure into note events and
// the position list (the sorted set of every position at which something
// starts), seeded with the beats of every measure. Window thread of the
// compile request, inside the dispatcher's play lock.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

#include <vector>

class Score_document;
class Score_part;

// The beats of one measure under the tempo's beat unit in force at its start
// (a quarter where none is), a shorter remainder last, each with its span.
void measureBeats(Score_document& document, std::uint32_t marker, std::vector<Score_pos>& positions,
                  std::vector<Score_dur>& spans);
// The main pass: events sorted by time, positions sorted and without
// duplicates, the beat list. A position list that fails the check is
// emptied (logged); the events stay.
void compileParts(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events,
                  std::vector<Score_pos>& positions, std::vector<Score_pos>& beats);
// What compileParts does after the first sort of the events: lead-in and
// grace timing, the second sort, the positions sorted and made unique, tie
// joining, slides, let ring and the pedal.
void runPostPasses(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events,
                   std::vector<Score_pos>& positions);
// One measure of one part into its own event and position vectors.
void compileMeasure(Ply_compiler& compiler, Score_document& document, Score_part& part, std::uint32_t marker,
                    Ply_part_state& state, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
// The compiler's share of a compile request: the instruments the parts use,
// the sampler's section codes, the marker table, the hairpin ramps, then
// compileParts.
void compileDocument(Ply_compiler& compiler, Score_document& document, const std::vector<std::uint32_t>& section_codes,
                     std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions,
                     std::vector<Score_pos>& beats);
