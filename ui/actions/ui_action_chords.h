#pragma once
// The chord palette's and chord library's actions: the one selected chord
// symbol of the score, or else the editing state's entry chord, rebuilt
// with an action (773-834); and the entry chord applied (835, 836,
// 841-843). Both answer whether the chord changed. Window thread only.

#include <cstdint>

class Score_model;
class UI_state;

// In the score: one undo step and the chord kept as the last applied. For
// the entry chord: the chord mode ('cdia' with a diagram, else 'csym').
bool editChordSymbol(Score_model& document, UI_state& state, std::uint32_t action);
// The entry chord onto the selected chord symbol (one undo step), or, with
// no single object selected, the entry chord kept as the last applied and
// its chord mode entered. False without a document or a state, or for a
// selection that is not a chord symbol of the score.
bool applyEntryChord(Score_model* document, UI_state* state);
