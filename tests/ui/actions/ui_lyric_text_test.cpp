// Clipboard text for Paste Lyrics: decoding, bounds and syllables.
#include "ui/actions/ui_lyric_text.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "text" with "-" when the word continues and "_n" for a melisma.
std::vector<std::string> describe(const std::vector<UI_lyric_syllable>& syllables)
{
    std::vector<std::string> out;
    for (const UI_lyric_syllable& s : syllables)
        out.push_back(toUtf8(s.m_text) + (s.m_word_continues ? "-" : "") +
                      (s.m_melisma_count != 0 ? "_" + std::to_string(s.m_melisma_count) : ""));
    return out;
}

}  // namespace

// Each row pairs a pasted text with its syllables as describe() writes them. "Hap -\tpy" shows
// that blanks around a hyphen don't end the word, and "oh__yes" that an underscore ends a syllable
// without a blank. The "- _" row has no syllable for its marks to attach to, so they must vanish
// rather than yield an empty entry.
TEST(UILyricText, SplitsSyllablesHyphensAndMelismas)
{
    const struct {
        const char16_t* text;
        std::vector<std::string> syllables;
    } cases[] = {
        {u"Hap-py birth-day", {"Hap-", "py", "birth-", "day"}},
        {u"  Hap -\tpy\r\nbirth- day ", {"Hap-", "py", "birth-", "day"}},
        {u"oh _ _ yes _ no", {"oh_2", "yes_1", "no"}},
        {u"oh__yes", {"oh_2", "yes"}},
        {u"- _ \t\n", {}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(splitLyricText(c.text)), c.syllables) << toUtf8(c.text);
}

TEST(UILyricText, BadBytesAreReplacedAndTheTextIsBounded)
{
    // The explicit length of 10 keeps the zero byte inside the string; a plain literal would end
    // at "li". Each of the two bad bytes gives its own "?", and the zero byte is dropped.
    EXPECT_EQ(toUtf8(lyricTextFromUtf8(std::string("la\xff\xfe li\0lo", 10))), "la?? lilo");
    // A three-byte character cut after two bytes gives one "?", not two.
    EXPECT_EQ(toUtf8(lyricTextFromUtf8("\xe2\x82")), "?");

    const ustring huge = lyricTextFromUtf8(std::string(kMaxLyricTextUnits * 2, 'a'));
    EXPECT_EQ(huge.size(), kMaxLyricTextUnits);
    // Four-byte characters: the cut never leaves half a surrogate pair.
    std::string clefs;
    // Each character takes two UTF-16 units, so this text is twice the limit once decoded.
    for (std::size_t i = 0; i < kMaxLyricTextUnits; ++i)
        clefs += "\xf0\x9d\x84\x9e";
    const ustring pairs = lyricTextFromUtf8(clefs);
    // back() below needs a non-empty string, so an empty result must stop the test here.
    ASSERT_FALSE(pairs.empty());
    EXPECT_LE(pairs.size(), kMaxLyricTextUnits);
    EXPECT_FALSE(pairs.back() >= 0xD800 && pairs.back() <= 0xDBFF);

    ustring many;
    for (std::size_t i = 0; i < kMaxLyricSyllables + 10; ++i)
        many += u"a ";
    EXPECT_EQ(splitLyricText(many).size(), kMaxLyricSyllables);
}
