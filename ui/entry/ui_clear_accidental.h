#pragma once
// The clearing engine's removal of a note's accidental (ui_clear_accidental.cpp).
// Window thread only.

#include <cstdint>

class Score_model;
class UI_clipboard_set;
struct Score_selection;

// Note `note` of the target's chord: a cautionary accidental loses its flag
// on that pitch and on the same pitch after it in the measure; a real one is
// re-spelled, with the same pitch after it, to the measure's last pitch on
// its step before it, else to the key. True when the score changed.
bool clearNoteAccidental(UI_clipboard_set& set, Score_model& document, std::int32_t transposition_mode,
                         const Score_selection& target, std::uint32_t note);
