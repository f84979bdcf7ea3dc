/*
 * Checks lists of pitches as they are parsed from text, packed into 16-bit codes, printed, sorted,
 * respelled and transposed. A pitch is written as diatonic step, alteration and quarter tone, with
 * step 0 for C4 and seven steps to an octave. The parsers and the decoder fill a list passed in by
 * the caller, so the tests hand them lists with old contents that must disappear.
 */
#include "score/values/pitch_list.h"

#include "pitch_printing.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using Pitches = std::vector<Score_pitch>;

TEST(PitchListParse, ParsePitchLetterList)
{
    const struct {
        const char16_t* text;
        bool ok;
        Pitches expected;
    } cases[] = {
        {u"C#, Eb;g", true, {{0, 1}, {2, -1}, {4, 0}}},  // comma and blank, then a semicolon
        {u"C# H Eb", false, {{0, 1}, {2, -1}}},  // a bad token is skipped, the rest kept
        {u"", true, {}},
        {u" \t\r\n ", true, {}},
        {u",,;c", true, {{0, 0}}},  // runs of separators count as one
        {u"\vbb\f", true, {{6, -1}}},  // trimmed of all white space first
        {u"Fx\r\nAbb", true, {{3, 2}, {5, -2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        Pitches pitches{{9, 9, 9}};  // cleared first
        EXPECT_EQ(parsePitchLetterList(pitches, c.text), c.ok);
        EXPECT_EQ(pitches, c.expected);
    }
}

// The octave moves the step by seven: E flat 3 is 2 - 7 = -5 and G5 is 4 + 7 = 11. B-1 reads as B
// flat in octave 1, 6 - 21 = -15.
TEST(PitchListParse, ParsePitchList)
{
    const struct {
        const char16_t* text;
        bool ok;
        Pitches expected;
    } cases[] = {
        {u"C4 Eb3", true, {{0, 0}, {-5, -1}}},
        {u"  c#4;;B-1,\tG5  ", true, {{0, 1}, {-15, -1}, {11, 0}}},
        {u"Eb2 E-2 e+2", true, {{-12, -1}, {-12, -1}, {-12, 1}}},  // "-" before one digit: a flat
        {u"C4 C E4", false, {{0, 0}, {2, 0}}},  // a name needs its octave
        {u"C", false, {}},
        {u"", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        Pitches pitches{{9, 9, 9}};
        EXPECT_EQ(parsePitchList(pitches, c.text), c.ok);
        EXPECT_EQ(pitches, c.expected);
    }
}

TEST(PitchListCodes, EncodeDecodeAndContains)
{
    const Pitches pitches{{0, 0, 0}, {3, 0, 1}, {-1, -1, 0}, {60, 0, 0}};
    const std::vector<std::uint16_t> codes = encodePitchList(pitches);
    // The step plus 50 fills the hundreds, the alteration the tens and the quarter tone the units.
    // A flat has the tens digit 3, so {-1, -1, 0} becomes 4930, and step 60 is held at 49, giving
    // 9900.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{5000, 5301, 4930, 9900}));

    // Longer than the codes, so the fifth element has to go.
    Pitches decoded{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}};
    decodePitchList(decoded, codes);
    EXPECT_EQ(decoded, (Pitches{{0, 0, 0}, {3, 0, 1}, {-1, -1, 0}, {49, 0, 0}}));

    // Every element starts from the default pitch, so unknown digits read as 0.
    const std::vector<std::uint16_t> odd{65535, 0, 5099};
    decodePitchList(decoded, odd);
    EXPECT_EQ(decoded, (Pitches{{49, -1, 0}, {-49, 0, 0}, {0, 0, 0}}));

    decodePitchList(decoded, {});
    EXPECT_TRUE(decoded.empty());

    EXPECT_TRUE(containsPitch(pitches, {3, 0, 1}));
    EXPECT_FALSE(containsPitch(pitches, {3, 0, 0}));  // all three fields count
    EXPECT_FALSE(containsPitch({}, {0, 0, 0}));
}

TEST(PitchListText, ToStringAndNamesString)
{
    Score_pitch_list list;
    EXPECT_EQ(list.toString(), u"");
    EXPECT_EQ(list.namesString(), u"");
    // The quarter tone of -1 prints as a minus sign before the octave, and namesString leaves it
    // out.
    list.pitches = {{0, 0, 0}, {-4, 1, 0}, {-1, -1, -1}};
    EXPECT_EQ(list.toString(), u"C4 F#3 Bb-3");
    EXPECT_EQ(list.namesString(), u"C F# Bb");
}

// The order is by step, then alteration, then quarter tone, not by sound: B sharp 3 comes before C
// flat 4 although it sounds higher.
TEST(PitchListOps, SortsBySpelling)
{
    Pitches pitches{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}, {-2, 2, -1}};
    sortPitchList(pitches);
    EXPECT_EQ(pitches, (Pitches{{-2, 2, -1}, {-1, 1, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
}

TEST(PitchListOps, RespellsEveryPitch)
{
    Pitches pitches{{0, 2, 0}, {2, 1, 0}, {1, -2, 0}};
    respellPitchList(pitches, 1, 0);
    EXPECT_EQ(pitches, (Pitches{{1, 0, 0}, {3, 0, 0}, {0, 0, 0}}));
}

TEST(PitchListOps, TransposeThenUntransposeRestores)
{
    constexpr std::int32_t kC = 2, kEFlat = 7;
    const Pitches original{{0, 0, 0}, {3, 1, 0}, {-1, -1, 1}};
    Pitches pitches = original;
    transposePitchList(pitches, kTransposeUp, kC, 1, kEFlat, 1, 1);
    // C4 goes up to E flat 4 and then one octave further: step 2 + 7 = 9. Undoing the move takes
    // the same arguments.
    EXPECT_EQ(pitches, (Pitches{{9, -1, 0}, {12, 0, 0}, {8, -1, 1}}));
    untransposePitchList(pitches, kTransposeUp, kC, 1, kEFlat, 1, 1);
    EXPECT_EQ(pitches, original);

    // The inverse of a downward move (or of any other direction) goes up.
    transposePitchList(pitches, kTransposeDown, kC, 1, kEFlat, 1, 0);
    EXPECT_EQ(pitches, (Pitches{{-5, -1, 0}, {-2, 0, 0}, {-6, -1, 1}}));
    untransposePitchList(pitches, kTransposeDown, kC, 1, kEFlat, 1, 0);
    EXPECT_EQ(pitches, original);
}

}  // namespace
