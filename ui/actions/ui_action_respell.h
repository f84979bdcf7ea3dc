#pragma once
// The enharmonic tool's respelling of the note head under the pointer, and
// the step-entry letter and bump keys, which go through the editing state's
// MIDI controller. Window thread only.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;
struct UI_action_call;

// The note head at the pointer's staff degree respelled, its attachments
// following it in the same undo step; false when nothing changed.
bool respellNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Actions 238-244 ("Step entry pitch a" .. "g"); false without a controller.
bool stepEntryPitchLetter(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
// Actions 245 and 246: the chord step-entered last bumped up or down.
bool stepEntryBump(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);

// Registers respellNoteAtPointer as the placement of mode 'enhm'; start-up.
void registerEnharmonicPlacement();

bool actStepEntryLetter(UI_action_call& call);
// "Step rest entry", "Step tie entry" (any mode) and "Delete last step entry".
bool actStepEntry(UI_action_call& call);
bool actStepEntryBump(UI_action_call& call);
