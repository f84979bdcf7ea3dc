#pragma once
// Re-barring after a new time signature: the music from the signature's
// measure up to the next time signature (or the score's end) is laid out
// again into measures of the new length. Window thread only.

#include "score/values/score_dur.h"

#include <cstdint>
#include <vector>

class Score_model;

// The measures a signature at the start of marker governs, with their
// lengths, taken before the signature changes them.
struct Rebar_region {
    std::vector<std::uint32_t> m_markers;
    std::vector<Score_dur> m_lengths;
};

Rebar_region rebarRegion(Score_model& document, std::uint32_t marker);

// Lays every part's notes and rests of the region out again into measures of
// the length now in force at its first measure: every note kept in its order,
// a note that crosses a new barline split there and tied, the last measure
// filled with rests, measures added or removed at the region's end. Merges
// into the last undo step. Tuplet members are never split. False, nothing
// changed, when the measures already have the new length.
bool rebarMeasures(Score_model& document, const Rebar_region& region);
