// Feeds arbitrary bytes to the Paste Lyrics text path: decoded as clipboard
// text, then as raw UTF-16 units, and split into syllables.
#include "ui/actions/ui_lyric_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const ustring& text)
{
    const std::vector<UI_lyric_syllable> syllables = splitLyricText(text);
    if (syllables.size() > kMaxLyricSyllables)
        std::abort();
    for (const UI_lyric_syllable& syllable : syllables)
        if (syllable.m_text.empty() || syllable.m_text.size() > kMaxLyricTextUnits)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ustring decoded = lyricTextFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (decoded.size() > kMaxLyricTextUnits)
        std::abort();
    check(decoded);
    ustring units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    check(units);
    return 0;
}
