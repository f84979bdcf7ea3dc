#pragma once
// Score items: every packet besides notes and rests that changes how a
// voice plays (instrument, rules, dynamics, expressions, slurs, octave lines,
// swing, capo, harp tuning, chord symbols, slides, bends, trills, pauses,
// jazz bends, guitar techniques). Before a part compiles, its items (and the
// metapart's chord symbols, pitch adjustments and swing marks) are queued per
// voice in score order; each note then consumes the items up to its place.
// Window thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

#include <cstdint>
#include <deque>

class Score_document;
class Score_part;

// Sizes the state to the part's highest voice, numbers the voices and fills
// and sorts their queues.
void initPartState(Ply_compiler& compiler, Score_document& document, Score_part& part, Ply_part_state& state);
// Applies the event's voice's queued items up to the event: every item before
// it, and those at it of a phase up to the given one; items exactly at the
// event in this phase also change the event itself. notes is the event's
// "Notes" packet.
void applyScoreItems(Ply_compiler& compiler, Score_part& part, Ply_part_state& state, std::uint32_t phase,
                     const Core_packet& notes, Ply_play_event& event);
// Instrument, levels, techniques, rules, slur bits, channel and swing of the
// voice into the event.
void copyVoiceStateToEvent(Ply_part_state& state, Ply_play_event& event);
// A "Notes" packet adds its notes to the voice's previous notes, a "Rest"
// empties them.
void restOrNotesItem(Ply_part_state& state, const Core_packet& packet);
// The interval of each pair a[k], b[k] as a tremolo technique ('trhf',
// 'trwh', 'min3', 'maj3', 'per4'; 0 for any other), into queue; a pair whose
// a pitch lies above its b pitch has the two swapped.
void intervalTechniques(Score_note_items& a, Score_note_items& b, std::deque<std::uint32_t>& queue);
