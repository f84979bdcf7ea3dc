#pragma once
// Measure-repeat signs: a one- or two-measure repeat stands in a measure
// instead of notes, and playback repeats the notes of the measure or
// measures before it. Per part and staff the compiler remembers the events of
// the last two plain measures and appends moved copies where a sign stands.
// Window thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

#include <vector>

// At the end of every measure m, with the "Measure repeat" codes found for
// staff 1 and staff 2 (1 none, 2 one measure, 3 two measures). Nothing when
// the part has no repeat sign.
void flushMeasureRepeats(const Ply_compiler& compiler, std::uint32_t kind1, std::uint32_t kind2, std::uint32_t marker,
                         Ply_part_state& state, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
void rememberMeasure(const Ply_compiler& compiler, Ply_measure_memory& memory, std::uint32_t marker,
                     const std::vector<Ply_play_event>& events, std::uint8_t staff);
// Copies of the memory's events moved to the target measure.
void replayMeasure(const Ply_compiler& compiler, Ply_measure_memory& memory, std::uint32_t target,
                   std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
