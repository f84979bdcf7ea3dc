// Clipboard text for Paste Lyrics, decoded, bounded and cut into syllables.
#include "ui/actions/ui_lyric_text.h"

#include "text/text_convert.h"

#include <algorithm>
#include <limits>

namespace {

// The characters skipped between lyric tokens. "-" and "_" are left out because splitLyricText
// gives them a meaning of their own.
bool isDropped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

// Zero bytes split the input into pieces that are decoded one by one and joined, so "a", zero, "b"
// gives "ab". A piece is decoded whole before the size is looked at again, so out can run past the
// limit until the cut below.
ustring lyricTextFromUtf8(std::string_view bytes)
{
    ustring out;
    while (!bytes.empty() && out.size() < kMaxLyricTextUnits) {
        const std::size_t zero = bytes.find('\0');
        const std::string_view piece = bytes.substr(0, zero);
        ustring decoded;
        utf8ToWideTolerant(piece, decoded);
        out += decoded;
        bytes = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);
    }
    if (out.size() > kMaxLyricTextUnits) {
        std::size_t cut = kMaxLyricTextUnits;
        // A high surrogate as the last kept unit has its partner beyond the limit. It is dropped
        // as well, leaving 65535 units instead of half a pair.
        if (isHighSurrogate(out[cut - 1]))
            --cut;
        out.resize(cut);
    }
    return out;
}

// "Hal-le lu__" gives "Hal" with m_word_continues set, "le", and "lu" with a melisma count of 2. A
// "-" or "_" before the first syllable has nothing to act on and is skipped.
std::vector<UI_lyric_syllable> splitLyricText(ustring_view text)
{
    std::vector<UI_lyric_syllable> syllables;
    std::size_t i = 0;
    const std::size_t end = std::min(text.size(), kMaxLyricTextUnits);
    while (i < end) {
        const char16_t c = text[i];
        if (isDropped(c)) {
            ++i;
            continue;
        }
        if (c == u'-' || c == u'_') {
            // A separator token: its syllable before it has used it.
            ++i;
            continue;
        }
        if (syllables.size() == kMaxLyricSyllables)
            break;
        UI_lyric_syllable syllable;
        const std::size_t start = i;
        while (i < end && !isDropped(text[i]) && text[i] != u'-' && text[i] != u'_')
            ++i;
        syllable.m_text.assign(text.substr(start, i - start));
        // The tokens right after it, separators skipped.
        std::size_t j = i;
        // j only looks ahead. i stays at the end of the syllable's text, and the outer loop then
        // walks over the same tokens and skips them.
        while (j < end && isDropped(text[j]))
            ++j;
        if (j < end && text[j] == u'-')
            syllable.m_word_continues = true;
        while (j < end && (text[j] == u'_' || isDropped(text[j]))) {
            if (text[j] == u'_' && syllable.m_melisma_count < std::numeric_limits<std::uint16_t>::max())
                ++syllable.m_melisma_count;
            ++j;
        }
        syllables.push_back(std::move(syllable));
    }
    return syllables;
}
