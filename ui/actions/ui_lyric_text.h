#pragma once
// The text of Paste Lyrics: clipboard bytes decoded and bounded, then cut
// into syllables. Separators " \t\r\n" are dropped; "-" ends a syllable
// that continues its word, each "_" after a syllable extends it over one
// more note. Any thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// UTF-16 units of clipboard text kept, and syllables taken from it.
inline constexpr std::size_t kMaxLyricTextUnits = 64 * 1024;
inline constexpr std::size_t kMaxLyricSyllables = 4096;

struct UI_lyric_syllable {
    ustring m_text;
    bool m_word_continues = false;
    std::uint16_t m_melisma_count = 0;
};

// Bad UTF-8 becomes "?", zero bytes are dropped; cut at kMaxLyricTextUnits,
// never inside a surrogate pair.
ustring lyricTextFromUtf8(std::string_view bytes);
// At most kMaxLyricSyllables syllables, each of at most kMaxLyricTextUnits
// units.
std::vector<UI_lyric_syllable> splitLyricText(ustring_view text);
