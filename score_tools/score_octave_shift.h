#pragma once
// Pitches moved by an octave line: the fretted pitch under "8va" lies an
// octave above the written one ("8vb" below, "15ma" / "15mb" two octaves).
// Takes the line's "Octave type" code (1 none .. 5 15mb). Pure; any thread.

#include <cstdint>

class Score_note_items;
struct Score_pitch;

// Octaves a line of the type moves the played pitch: +1, -1, +2, -2 or 0.
std::int32_t octavesOfOctaveLine(std::int32_t octave_type);
// Every note's pitch moved to what it plays under the line.
void shiftNotesByOctaveLine(Score_note_items& notes, std::int32_t octave_type);
// A played pitch moved back to the written one.
void unshiftPitchByOctaveLine(Score_pitch& pitch, std::int32_t octave_type);
