#pragma once
// Start-up of the program and of its command-line tools: the data folder,
// the instrument lists' key ranges for the notes, the legacy sound library's
// instrument look-up, and the classes of the layout archives. The private
// fonts (the music font among them), glyph sets, instrument lists, the
// expression list and the chord libraries are read from the data folder when
// first asked for. Main thread, before any other thread runs; a later call
// changes nothing.

#include "text/ustring.h"

void startApplication(const ustring& data_folder);
