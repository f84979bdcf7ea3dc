#pragma once
// The chord emitter: one chord-level event of a "Notes" packet, after the
// voice state, items and hairpins have been applied, becomes the chord's
// final events, one per sounding pitch (or per stroke of a two-chord tremolo,
// per step of a glide). It orders the notes, spreads rolled and strummed
// chords, expands tremolos and glides, and applies harmonics, hammer-ons,
// strokes, octave lines, capo and pitch adjustment. Window thread of the
// compile request; swingOffset and glideNotes are pure.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_voice_state.h"

#include <vector>

// "Swing percent" of straight time.
inline constexpr float kStraightSwingPercent = 50.0f;
// Limits on what file values multiply: past them the chord plays plainly.
inline constexpr std::uint32_t kMaxTremoloStrokes = 512;
inline constexpr std::size_t kMaxGlideNotes = 128;

void emitChordEvents(Ply_compiler& compiler, Ply_part_state& state, const Core_packet& notes,
                     const Ply_play_event& chord, std::vector<Ply_play_event>& out);
// The chord by itself: no pending tremolo or glide of the voice takes part
// in it, and it starts none; their state is kept for the chords after it.
void emitChordPlainly(Ply_compiler& compiler, Ply_part_state& state, const Core_packet& notes,
                      const Ply_play_event& chord, std::vector<Ply_play_event>& out);
// The notes of a glide from the first note of start to the first of end (both
// lists ascending), by "Gliss style" code: 3 every semitone, 4 the white or
// the black keys, 5 the harp's strings as tuned. False, with out empty, when
// the glide would need more than kMaxGlideNotes notes.
bool glideNotes(std::int32_t style, const std::array<std::int8_t, 7>& harp_tuning, const Score_note_items& start,
                const Score_note_items& end, Score_note_items& out);
// Whole notes to add to a note's time at a position (count/divisor in its
// measure) under the voice's swing.
double swingOffset(const Ply_voice_state& voice, std::uint32_t count, std::uint32_t divisor);
