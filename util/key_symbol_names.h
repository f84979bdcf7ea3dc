#pragma once
// The names of the special keys of the schema's "Keyboard symbol"
// enumeration, as key maps and tooltips show them. Any thread.

#include "text/ustring.h"

#include <cstdint>

// "Keyboard symbol": the translated name of a special key; empty for codes
// outside 1..42.
ustring keySymbolName(std::int32_t symbol);
