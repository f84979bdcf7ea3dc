#pragma once
// Display transposition and octave-line shifts of a chord's note items, item
// by item, with the one-pitch rules of score_tools/score_transposition.h.
// Pure over their arguments; used on the thread that owns the items.

#include <cstdint>

class Score_instrument;
class Score_note_items;

// Moves every item from the stored (concert) pitch to the pitch shown under
// the layout's "Score transposition" mode, in the key (tonic, "Tonic mode")
// in force. capo, in frets, transposes like an explicit key; 0 for none.
// Mode 3 without a capo and mode 1 without one change nothing.
void displayTransposeNoteItems(std::int32_t mode, const Score_instrument& instrument, Score_note_items& items,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo);

// "Octave type" 2 8va up one octave, 3 8vb down one, 4 15ma up two, 5 15mb
// down two; any other value changes nothing.
void octaveShiftNoteItems(std::int32_t octaveType, Score_note_items& items);
