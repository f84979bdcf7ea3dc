#pragma once
// Shared between the source files of Util_markup; not for other callers.

#include "util/util_markup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace markup_detail {

// White space of the markup reader: tab, LF, CR and space only.
inline bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Characters after which a name argument (or an open element's name) may
// continue and still match: space "/" "=" "[" "]".
inline bool isNameContinuation(char16_t c)
{
    return c == u' ' || c == u'/' || c == u'=' || c == u'[' || c == u']';
}

// pattern matches name when it equals it or continues after it with one of
// isNameContinuation's characters.
inline bool nameMatches(const char16_t* name, std::int32_t nameLength, const char16_t* pattern,
                        std::int32_t patternLength)
{
    if (patternLength < nameLength)
        return false;
    if (patternLength != nameLength && !isNameContinuation(pattern[nameLength]))
        return false;
    return std::char_traits<char16_t>::compare(pattern, name, static_cast<std::size_t>(nameLength)) == 0;
}

// Strict UTF-8 (no overlong form, surrogate or value above U+10FFFF) without
// a zero byte: the texts the lean form of Util_markup may hold.
bool isStrictUtf8(const char* bytes, std::size_t count);

// The code point of a character entity name (ASCII, as written in the
// reference), or 0 when it names none. Letter case is folded; of two names
// that differ only in case an exact spelling wins, else the capitalised one.
std::uint32_t lookupMarkupEntity(const char* name, std::size_t length);

// The table as typed in, for tests.
std::size_t markupEntityCount();
const char* markupEntityName(std::size_t i);
std::uint16_t markupEntityValue(std::size_t i);

}  // namespace markup_detail

// Where scanAttrib found an attribute, or where a new one would go.
struct Util_markup::AttribPlace {
    bool hasValue = false;  // found with "=" and a value
    std::int32_t nameStart = 0;  // found: the attribute's name
    std::int32_t nameEnd = 0;
    std::int32_t valueStart = 0;  // hasValue: the value itself, without quotes
    std::int32_t valueEnd = 0;
    std::int32_t placeStart = 0;  // hasValue: the value with its quotes
    std::int32_t placeEnd = 0;
    std::int32_t insertAt = 0;  // not found: right after the last token before the tag's end
};
