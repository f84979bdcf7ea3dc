#pragma once
// Loudness in the compiler: levels on the "Dynamic" scale (2 PPPPP .. 13
// FFFFF, 8 MF) that dynamic marks set per voice, and the ramps that hairpins
// draw between two levels, linear in score time. The ramps are built for
// every part before the parts compile; a "Hairpin" item then selects the
// ramps active at a note, and applyHairpinRamps sets the note's level.
// Window thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

class Score_document;

inline constexpr float kLowestLevel = 2.0f;
inline constexpr float kHighestLevel = 13.0f;

// A "Dynamic" packet on a voice's state: whether it applies to the voice
// (placed for it, or a general mark on its staff while it is not locked),
// and the level it sets.
void dynamicItem(const Core_packet& packet, Ply_voice_state& voice);
// Every hairpin of every part as one ramp per voice, sorted by start.
void buildHairpinRamps(Ply_compiler& compiler, Score_document& document);
// The level of the last active ramp of the event's voice that covers the
// event's start: exact at the start, rounded from the louder end.
void applyHairpinRamps(const Ply_compiler& compiler, Ply_part_state& state, Ply_play_event& event);
