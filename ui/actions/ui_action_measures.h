#pragma once
// Insert Measure and Add Measure: an empty measure before the selected one,
// made as the barline tool's split at the measure's start makes it, and an
// empty measure after the last, as Duplicate adds one past the score's end.
// Window thread only.

class Score_layout;
class Score_model;
class UI_state;

// An empty measure before the measure of the selection start (of the play
// position when nothing is selected); the selection becomes the new
// measure. False, nothing changed, without such a measure.
bool insertMeasureBefore(Score_model& document, Score_layout& layout, UI_state& state);

// An empty measure after the last one, one undo step; the selection becomes
// the new measure. False for a score without measures.
bool addMeasureAtEnd(Score_model& document, UI_state& state);
