#pragma once
// The chord-symbol functions that need the tablature tuning of the instrument
// that shows the symbol. They sit above the score model (which owns
// Score_tab_tuning) and the chord-diagram libraries, in a target of their own
// (score_chord_tab); the record itself is in score_tools/score_chord_diagram.h.
//
// Threads: any thread; chordFromActions reads the chord libraries, which
// are loaded once at start-up.

#include "score_tools/score_chord_diagram.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Score_tab_tuning;

// A record from a "Chord symbol" packet. The fretboard diagram is built when
// "Show diagram" is set and "Pitches", "Tab strings" and "Chord fingerings"
// are non-empty and equally long: strings the lists do not name are added as
// muted, a string sounding its open pitch is open, frets come from the
// tuning (0 where the pitch lies below the string), and the strings are
// ordered by fret. Unexpected packet statuses throw Core_packet_error.
void readChordSymbol(TChord_diagram& chord, const Core_packet& packet, Score_tab_tuning tuning);

// The record that chord entry actions describe; when they ask for a diagram,
// the first matching diagram of the ukulele library (for the standard
// ukulele tuning) or the guitar library (any other tuning).
void chordFromActions(TChord_diagram& chord, const std::vector<std::int32_t>& actions, const Score_tab_tuning& tuning);
