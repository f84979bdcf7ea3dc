// Typed chord names read into chord records: root, flavor, display option,
// extensions, label and bass.
#include "score_tools/score_chord_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char16_t* text;
    bool ok;
    std::int32_t root;
    std::int32_t flavor;
    std::int32_t options;
    std::vector<std::int32_t> extensions;
    // The text after the root with outer blanks and the bass removed, kept as typed: "m7b5" gets
    // no blank, unlike a suffix made by buildChordSuffix.
    const char16_t* label;
    std::int32_t over;  // 0: no bass
};

TEST(ChordText, NamesGiveRootQualityExtensionsAndBass)
{
    // Case matters after the root: "m7" is flavor 3 with a 7, "M7" flavor 2 with a 71. A lower
    // case root is accepted, so "bb" is B flat. A name without quality or seventh, such as
    // "Cadd9", gets flavor 1, while "C7" gets 2. A bare 5 outranks the minor sign, so "Cm5" is
    // flavor 9. Only the last slash starts the bass: "C/G/E" has bass 8 and keeps "/G" as its
    // label.
    const Case cases[] = {
        {u"Cmaj7", true, 2, 2, 1, {71}, u"maj7", 0},
        {u"CM7", true, 2, 2, 4, {71}, u"M7", 0},
        {u"Cm7", true, 2, 3, 4, {7}, u"m7", 0},
        {u"Bb", true, 19, 1, 1, {}, u"", 0},
        {u"bb", true, 19, 1, 1, {}, u"", 0},
        {u"B flat7", true, 19, 2, 1, {7}, u"7", 0},
        {u"Cb", true, 1, 1, 1, {}, u"", 0},
        {u"C\u00F87", true, 2, 6, 2, {7}, u"\u00F87", 0},
        {u"Cm7b5", true, 2, 3, 4, {7, 50}, u"m7b5", 0},
        {u"Chdim7", true, 2, 6, 3, {7}, u"hdim7", 0},
        {u"C7sus4", true, 2, 7, 1, {7}, u"7sus4", 0},
        {u"C9sus2", true, 2, 8, 1, {9}, u"9sus2", 0},
        {u"C7sus", true, 2, 7, 4, {7}, u"7sus", 0},
        {u"C5", true, 2, 9, 1, {}, u"5", 0},
        {u"Cm5", true, 2, 9, 4, {}, u"m5", 0},
        {u"Cadd9", true, 2, 1, 1, {92}, u"add9", 0},
        {u"Cmadd9", true, 2, 3, 4, {92}, u"madd9", 0},
        {u"CMadd9", true, 2, 2, 4, {92}, u"Madd9", 0},
        {u"Em(add9)", true, 8, 3, 4, {92}, u"m(add9)", 0},
        {u"C7(b9)", true, 2, 2, 1, {7, 90}, u"7(b9)", 0},
        {u"C/E", true, 2, 1, 1, {}, u"", 8},
        {u"C/G/E", true, 2, 1, 1, {}, u"/G", 8},
        {u"  F#m  ", true, 12, 3, 4, {}, u"m", 0},
        {u"C\u03947", true, 2, 2, 2, {71}, u"\u03947", 0},
        {u"Bbmaj7#11/D", true, 19, 2, 1, {71, 111}, u"maj7#11", 5},
    };
    for (const Case& c : cases) {
        // Adds the chord name to each failure in this pass of the loop. Code units are cut to
        // char, so only ASCII names print faithfully.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
        TChord_diagram chord;
        EXPECT_EQ(parseChordSymbol(c.text, chord), c.ok);
        EXPECT_FALSE(chord.m_root_missing);
        EXPECT_EQ(chord.m_root, c.root);
        EXPECT_EQ(chord.m_flavor, c.flavor);
        EXPECT_EQ(chord.m_options, c.options);
        EXPECT_EQ(chord.m_extensions, c.extensions);
        EXPECT_EQ(chord.m_label, c.label);
        EXPECT_EQ(chord.m_has_over, c.over != 0);
        // Without a bass only the flag is checked; m_over is left open.
        if (c.over != 0) {
            EXPECT_EQ(chord.m_over, c.over);
        }
    }
}

TEST(ChordText, TextWithoutARootLetterIsRefused)
{
    // An accidental alone or a digit is not enough, and H does not count as a root letter. Refusal
    // must also leave the root marked as missing.
    for (const char16_t* text : {u"H7", u"", u"   ", u"7", u"\u266D"}) {
        TChord_diagram chord;
        EXPECT_FALSE(parseChordSymbol(text, chord));
        EXPECT_TRUE(chord.m_root_missing);
    }
}

}  // namespace
