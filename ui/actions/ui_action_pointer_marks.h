#pragma once
// Changes of notes that already stand in the score, at the note under the
// pointer: its accidental, the chord's articulation, ties to the following
// chord, and the beam override. Each hit-tests the pointer afresh where it
// needs to, and each change is one undo step. Window thread only.

class Score_layout;
class Score_model;
struct Score_selection;
class UI_state;

// Mode 'accd': the entry accidental on the note under the pointer and the
// later notes of its voice and pitch in the measure (and the notes tied
// from them); a cautionary accidental when the note already shows it.
bool setAccidentalAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// The same on a selected note (a notes object naming one note), wherever
// the pointer is.
bool setAccidentalAtNote(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& note);
// Mode 'arti': the entry articulation on the chord under the pointer.
bool setArticulationAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Mode 'ties' (and action 964): ties the chord left of the pointer to the
// following chord where both hold a pitch, or removes its ties; with Shift
// only the note nearest the pointer.
bool toggleTiesAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Mode 'beam' (and action 1057): the beam override of the note under the
// pointer from the rhythm of its voice.
bool setBeamAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Registers the four for 'accd', 'arti', 'ties' and 'beam'.
void registerPointerMarkPlacements();
