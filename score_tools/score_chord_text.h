#pragma once
// Typed chord names ("Bbmaj7#11/D") read into a chord record: a root letter
// with an optional accidental, a suffix read token by token into a quality
// and extensions, and an optional slash bass. The suffix is kept as typed
// in the record's label. Pure; any thread.

#include "score_tools/score_chord_diagram.h"
#include "text/ustring.h"

// Fills root, flavor, display option, extensions, label and bass. A text
// without a root letter sets m_root_missing and gives false; any suffix is
// accepted, and what the token scan does not know stays only in the label.
bool parseChordSymbol(ustring_view text, TChord_diagram& chord);
