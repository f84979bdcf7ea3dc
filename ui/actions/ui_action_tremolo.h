#pragma once
// Arpeggio signs and tremolo strokes on the chord at the pointer: slashes
// through its stem, or beams to the next chord of its voice. Window thread
// only.

class Score_layout;
class Score_model;
class UI_state;

// Mode 'trem': writes the entry tremolo onto the chord under the pointer
// (beams: the chord before the pointer between columns, and its partner's
// tremolo removed). False, and no change, when the chord or, for beams, a
// free partner of equal duration in the measure is missing.
bool placeTremolo(Score_model& document, Score_layout& layout, UI_state& state);
// Mode 'arpg': sets the entry arpeggio on the chord under the pointer in
// the voice nearest it, or takes it off when the chord has that sign.
bool toggleArpeggio(Score_model& document, Score_layout& layout, UI_state& state);
// Registers toggleArpeggio for 'arpg' and placeTremolo for 'trem'.
void registerTremoloPlacement();
