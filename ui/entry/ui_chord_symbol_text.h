#pragma once
// A "Chord symbol" packet as the in-place box shows it (root, the label or
// the built suffix, slash bass) and a typed chord name read back. Where the
// view shows chords of a transposing instrument transposed, root and bass
// are shown transposed and read back to the stored pitches. Window thread.

#include "text/ustring.h"

class Core_packet;
class Score_document;
class Score_layout;
struct Score_selection;

bool applyChordSymbolText(const Score_document& document, const Score_layout& layout, const Score_selection& selection,
                          Core_packet& packet, const ustring& text);
void chordSymbolText(const Score_document& document, const Score_layout& layout, const Score_selection& selection,
                     const Core_packet& packet, ustring& out);
