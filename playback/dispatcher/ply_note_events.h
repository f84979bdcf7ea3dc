#pragma once
// A "Notes" packet as chord-level events: one for a plain note or chord,
// several for a tremolo, none while a two-chord tremolo waits for its second
// chord. The chord emitter later turns each into one event per pitch.
// Window thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

#include <vector>

class Score_part;

// Limit on the repetitions of a one-chord tremolo; past it the note plays plainly.
inline constexpr std::uint32_t kMaxTremoloRepetitions = 512;

// Fills events and says whether the note sounds (neither a cue nor tacet).
// lcm is the measure's grid, the divisor of a packet without "Rhythmic
// divis". A packet with a divisor of 0 is skipped (logged) and gives nothing.
bool buildNoteEvents(Ply_compiler& compiler, Score_part& part, std::uint32_t marker, std::uint32_t lcm,
                     const Core_packet& notes, Ply_part_state& state, std::vector<Ply_play_event>& events);
