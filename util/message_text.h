#pragma once
// Text that came from a file, made fit to print on a terminal or show in a
// message: control characters become "\x1b"-style escapes, unpaired
// surrogates (what is left of bytes that were no UTF-8) become U+FFFD, and
// a quotation ('...', "..." or the typographic pairs) longer than
// kMessageQuoteMaxUnits is cut to that length, its last three units "...".
// Text that went through once comes out of a second pass unchanged. Any
// thread.

#include "text/ustring.h"

#include <cstddef>

// Long enough for a file path, short enough that a crafted tag cannot fill a line.
inline constexpr std::size_t kMessageQuoteMaxUnits = 160;

// Writes the safe form of text[0, length) into out, at most capacity - 1
// units and a terminating zero (nothing when capacity is 0); a cut never
// splits an escape or a surrogate pair. Returns the units written. Never
// allocates.
std::size_t messageTextInto(const char16_t* text, std::size_t length, char16_t* out, std::size_t capacity) noexcept;

ustring messageText(ustring_view text);
// Only the escapes and replacements, quotations kept whole: values a dump
// shows in full.
ustring escapedText(ustring_view text);
