/*
 * Converts text through unit vectors, cutting at the first zero unit only where a C string is
 * wanted.
 */
#include "util/cstring_text.h"

#include "text/text_convert.h"

#include <algorithm>

ustring unitsToCString(const unit_vector& units)
{
    const auto zero = std::find(units.begin(), units.end(), std::uint16_t(0));
    // Without a zero unit, find returns the end and everything is kept.
    return ustring(units.begin(), zero);
}

unit_vector cstringToUnits(ustring_view text)
{
    return wideToUnits(text);
}

ustring wideToCString(ustring_view text)
{
    return unitsToCString(wideToUnits(text));
}

ustring cstringToWide(ustring_view text)
{
    ustring wide;
    utf16UnitsToWide(wideToUnits(text), wide);
    return wide;
}
