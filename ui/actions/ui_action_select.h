#pragma once
// Selection commands that change what is selected, never the score: the
// selection stepped from note to note and from pitch to pitch of a chord, a
// range turned into its notes and rests and back, and measures, parts or
// the whole score selected around the last context click. Window thread
// only.

#include "score/values/score_pos.h"

#include <cstdint>

class Score_layout;
class Score_model;
class Score_part;
class UI_state;
struct UI_action_call;

// Actions 7 (left) and 8 (right).
void selectNeighbourNote(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
// Actions 13 (up) and 14 (down).
void selectChordPitch(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
// False when there was nothing to convert.
bool toggleRangeAndObjects(Score_model& document, Score_layout& layout, UI_state& state);
// The notes and rests of one staff from `from` (taken) to `to` (not taken)
// join the object selection; with `to` unset only the item at `from`.
// Voice 0 takes every voice.
void selectItemsInRange(Score_model& document, Score_layout& layout, Score_part& part, std::uint8_t staff_num,
                        UI_state& state, const Score_pos& from, const Score_pos& to, std::uint8_t voice);
// Actions 36-41.
void selectByContext(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);

bool actSelectNeighbourNote(UI_action_call& call);
bool actSelectChordPitch(UI_action_call& call);
bool actToggleRangeAndObjects(UI_action_call& call);
bool actSelectByContext(UI_action_call& call);
