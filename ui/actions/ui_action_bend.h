#pragma once
// String bends, releases, vibratos and whammy-bar figures on the note at
// the pointer: the first click gives the note a "Bend" with the type's
// shape, later clicks extend that shape. Window thread only.

#include <cstdint>
#include <vector>

class Score_layout;
class Score_model;
class UI_state;

// The length of a new segment of the type on a note of m whole notes when
// the shape has no spacing of its own.
double bendSegmentTime(std::uint32_t type, double m);

// Appends the type's segments to a shape of a note of m whole notes; unless
// keep_times, a shape that outgrows the note is scaled back to the length
// it had.
void extendBendShape(std::uint32_t type, double m, bool keep_times, std::vector<std::uint8_t>& segments,
                     std::vector<std::int8_t>& heights, std::vector<double>& times);

// Mode 'bend'.
bool placeBend(Score_model& document, Score_layout& layout, UI_state& state);
// Registers placeBend for 'bend'.
void registerBendPlacement();
