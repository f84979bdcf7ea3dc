#pragma once
// Character tests shared by the pitch parsers. Pitch names are ASCII, so
// lower-casing and white space need no locale tables.

#include "text/ustring.h"

namespace score_values_text {

// The characters the C runtime's isspace accepts in the "C" locale.
inline bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

inline char16_t toLowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

inline ustring_view trimSpace(ustring_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace score_values_text
