#pragma once
// Text moved between the program's wide strings and unit vectors where the
// window layer's string type was ustring itself. Pure; any thread.

#include "text/ustring.h"

// The units up to the first zero unit.
ustring unitsToCString(const unit_vector& units);
// Every unit of text, zeros included.
unit_vector cstringToUnits(ustring_view text);
// The text up to its first zero unit.
ustring wideToCString(ustring_view text);
ustring cstringToWide(ustring_view text);
