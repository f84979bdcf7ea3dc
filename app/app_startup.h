#pragma once
// Start-up of the program and of its command-line tools: the data folder,
// the private fonts (the music font among them), the shipped expression list
// and chord libraries, the instrument lists' key ranges for the notes, the
// legacy sound library's instrument look-up, and the classes of the layout
// archives. Glyph sets are read from the data folder when a layout first asks
// for them. Main thread, before any other thread runs; a later call changes
// nothing.

#include "text/ustring.h"

void startApplication(const ustring& data_folder);
