#pragma once
// The shipped standard drum set ("Drumsets/Standard.drumset", id 99): one
// sound per component of the converted kit, playing that component at the
// kit key. The kit's pieces are notated on the percussion staff where
// drum_notation.h says, the other sounds at their key's own pitch; each sound
// has a notated pitch and notehead of its own. Generated, never edited by
// hand.

#include "text/ustring.h"

#include <string>

inline constexpr char kStandardDrumSetFile[] = "Standard.drumset";

// The file's text (UTF-8).
std::string standardDrumSetText();
// Writes folder/Drumsets/Standard.drumset through a temporary file; false
// with error set when it cannot.
bool writeStandardDrumSet(const ustring& folder, ustring& error);
