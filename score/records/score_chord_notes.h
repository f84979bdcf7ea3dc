#pragma once
// The notes a chord symbol plays back: its explicit "Pitches", or a voicing
// built on C around middle C from the flavor and the extensions, moved to
// the root, with the bass below, then into the playing octave.
// Used on the thread that owns the packet.

#include "core/core_packet.h"

class Score_note_items;

// Appends one default note item per pitch of the "Chord symbol" packet, in
// playing order. False, with nothing appended, when the packet has no
// readable "Chord root".
bool fillFromChordSymbol(Score_note_items& items, const Core_packet& packet);
