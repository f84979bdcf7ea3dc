#pragma once
// The shipped standard drum set ("Drumsets/Standard.drumset", id 99): one
// sound per component of the converted kit, notated at the kit key's own
// pitch with a plain notehead, playing that component at that key. Every
// notehead and technique on a kit key then reaches its component through the
// drum set's fallback keys. Generated, never edited by hand.

#include "text/ustring.h"

#include <string>

inline constexpr char kStandardDrumSetFile[] = "Standard.drumset";

// The file's text (UTF-8).
std::string standardDrumSetText();
// Writes folder/Drumsets/Standard.drumset through a temporary file; false
// with error set when it cannot.
bool writeStandardDrumSet(const ustring& folder, ustring& error);
