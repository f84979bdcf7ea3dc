/*
 * Table-driven checks of Score_pitch, a value of three small fields: diatone (steps from C4),
 * chromat (alteration) and quarter. The first tests pin the packed number code in both directions,
 * including how out-of-range fields and unknown digits are treated. The next ones cover the values
 * derived from the fields, the spelled index and the ordering. The last ones cover text, both
 * printed and parsed. Parsers write into an existing pitch, so those tests start from a known
 * value and check that a refusal leaves it alone.
 */
#include "score/values/score_pitch.h"

#include "pitch_printing.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

// The code is (diatone + 50) * 100 plus a tens digit for the alteration and a units digit for the
// quarter. Tens 0, 1, 2 stand for natural, sharp, double sharp, and 3, 4 for flat, double flat;
// units 1 is +1 and 2 is -1. So {0, -2, -1} gives 5000 + 40 + 2 = 5042, and B flat 3 gives 49 *
// 100 + 30 = 4930.
TEST(ScorePitchCode, EncodesAndDecodesTable)
{
    const struct {
        Score_pitch pitch;
        std::uint16_t code;
    } cases[] = {
        {{0, 0, 0}, 5000},  // C4
        {{0, 1, 0}, 5010},  // C sharp 4
        {{-1, -1, 0}, 4930},  // B flat 3
        {{2, 0, 0}, 5200},  // E4
        {{-12, 0, 0}, 3800},  // E2
        {{3, 0, 1}, 5301},  // F quarter-sharp 4
        {{0, 2, 0}, 5020},   {{0, -2, -1}, 5042}, {{49, 0, 0}, 9900}, {{-49, 0, 0}, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pitch.toCode(), c.code);
        Score_pitch decoded;
        decoded.fromCode(c.code);
        EXPECT_EQ(decoded, c.pitch) << c.code;
    }
}

// The fields are limited in different ways: a diatone beyond 49 steps is clamped to the nearest
// end, while a bad alteration or quarter falls back to digit 0. An alteration of 3 therefore
// encodes as natural, not as a double sharp.
TEST(ScorePitchCode, EncodingLimitsOutOfRangeFields)
{
    EXPECT_EQ(Score_pitch(60, 0, 0).toCode(), 9900);
    EXPECT_EQ(Score_pitch(-60, 0, 0).toCode(), 100);
    EXPECT_EQ(Score_pitch(-128, 0, 0).toCode(), 100);
    EXPECT_EQ(Score_pitch(0, 3, 0).toCode(), 5000);  // alteration outside -2..+2
    EXPECT_EQ(Score_pitch(0, -3, 0).toCode(), 5000);
    EXPECT_EQ(Score_pitch(0, 0, 2).toCode(), 5000);  // quarter other than +1, -1
}

TEST(ScorePitchCode, DecodingLimitsAndKeepsUnknownDigits)
{
    // Code 0 means diatone -50, which is clamped to -49; both digits are valid zeros.
    Score_pitch zero;
    zero.fromCode(0);
    EXPECT_EQ(zero, Score_pitch(-49, 0, 0));

    Score_pitch low;
    low.fromCode(99);  // diatone -50, limited; digits 9 and 9 keep the fields
    EXPECT_EQ(low, Score_pitch(-49, 0, 0));

    // 65535: 655 - 50 limited to 49, tens digit 3 (flat), units digit 5 (kept).
    Score_pitch top;
    top.fromCode(65535);
    EXPECT_EQ(top, Score_pitch(49, -1, 0));
    // Same code, other starting fields: the known tens digit 3 replaces the double sharp, but the
    // unknown units digit 5 lets the quarter of 1 survive. The result of decoding thus depends on
    // what the pitch held before.
    Score_pitch topFromQuarter(0, 2, 1);
    topFromQuarter.fromCode(65535);
    EXPECT_EQ(topFromQuarter, Score_pitch(49, -1, 1));

    Score_pitch kept(3, 2, -1);
    kept.fromCode(5099);  // tens 9 and units 9 leave both as they were
    EXPECT_EQ(kept, Score_pitch(0, 2, -1));
}

// Covers all 99 * 5 * 3 = 1485 valid pitches.
TEST(ScorePitchCode, EveryValidPitchRoundTrips)
{
    for (int diatone = -49; diatone <= 49; ++diatone) {
        for (int chromat = -2; chromat <= 2; ++chromat) {
            for (int quarter = -1; quarter <= 1; ++quarter) {
                const Score_pitch pitch(static_cast<std::int8_t>(diatone), static_cast<std::int8_t>(chromat),
                                        static_cast<std::int8_t>(quarter));
                // Starting from 7s, which no valid pitch here holds, exposes a digit that decoding
                // failed to recognise, since such a field would keep its 7.
                Score_pitch decoded(7, 7, 7);
                decoded.fromCode(pitch.toCode());
                ASSERT_EQ(decoded, pitch);
            }
        }
    }
}

// Letter and octave use floored division by 7, so diatone -1 is letter 6 of octave 3, where
// truncation would give octave 4. Quarter tones are twice the semitones plus the quarter: B flat 3
// lowered by a quarter gives 2 * -2 - 1 = -5. The MIDI key is 60 plus the semitones, limited to
// 0..127, and ignores the quarter. The spelled index is letter * 3 + 2, plus the alteration when
// that is single.
TEST(ScorePitch, DerivedValuesFloorTowardsMinusInfinity)
{
    const struct {
        Score_pitch pitch;
        std::int32_t letter, octave, semitones, quarterTones;
        int midiKey;
        std::int32_t spelledIndex;
    } cases[] = {
        {{0, 0, 0}, 0, 4, 0, 0, 60, 2},          {{-1, 0, 0}, 6, 3, -1, -2, 59, 20},  // B3
        {{-1, -1, -1}, 6, 3, -2, -5, 58, 19},    {{-35, 0, 0}, 0, -1, -60, -120, 0, 2},  // C-1
        {{-36, -1, 0}, 6, -2, -62, -124, 0, 19},  // below MIDI key 0: limited
        {{49, 0, 0}, 0, 11, 84, 168, 127, 2},  // C11: limited to 127
        {{7, 1, 1}, 0, 5, 13, 27, 73, 3},        {{6, 1, 0}, 6, 4, 12, 24, 72, 21},  // B sharp 4
        {{2, 2, 0}, 2, 4, 6, 12, 66, 8},  // a double sharp gives its natural's index
        {{1, -2, 0}, 1, 4, 0, 0, 60, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pitch));
        EXPECT_EQ(c.pitch.letterIndex(), c.letter);
        EXPECT_EQ(c.pitch.octave(), c.octave);
        EXPECT_EQ(c.pitch.semitones(), c.semitones);
        EXPECT_EQ(c.pitch.quarterTones(), c.quarterTones);
        EXPECT_EQ(c.pitch.midiKey(), c.midiKey);
        EXPECT_EQ(c.pitch.spelledIndex(), c.spelledIndex);
    }
}

// Indexes 1 to 21 are seven letters with flat, natural and sharp each. The starting pitch lies in
// octave 8 with a quarter set, so a field left unwritten would show.
TEST(ScorePitch, FromSpelledIndexRoundTripsAndDefaultsToC4)
{
    for (std::int32_t index = 1; index <= 21; ++index) {
        Score_pitch pitch(30, 2, 1);
        pitch.fromSpelledIndex(index);
        EXPECT_EQ(pitch.spelledIndex(), index);
        EXPECT_EQ(pitch.octave(), 4);
        EXPECT_EQ(pitch.m_quarter, 0);
    }
    for (std::int32_t index : {0, 22, -1}) {
        Score_pitch pitch(30, 2, 1);
        pitch.fromSpelledIndex(index);
        EXPECT_EQ(pitch, Score_pitch()) << index;
    }
}

// Diatone is compared first, then alteration, then quarter. B sharp 3 and C4 sound alike, yet they
// are ordered and unequal, so a sorted container keeps both.
TEST(ScorePitch, OrderIsBySpellingNotBySound)
{
    EXPECT_TRUE(Score_pitch(-1, 1, 0) < Score_pitch(0, 0, 0));  // B sharp 3 before C4
    EXPECT_TRUE(Score_pitch(0, -1, 0) < Score_pitch(0, 0, 0));  // C flat 4 before C4
    EXPECT_TRUE(Score_pitch(0, 0, -1) < Score_pitch(0, 0, 0));
    EXPECT_FALSE(Score_pitch(0, 0, 0) < Score_pitch(0, 0, 0));
    EXPECT_NE(Score_pitch(0, 0, 1), Score_pitch(0, 0, 0));
    EXPECT_EQ(Score_pitch(3, -1), Score_pitch(3, -1, 0));
}

// The full text is letter, accidental, quarter sign, octave. It can't always be read back: a "-"
// may be a lowered quarter, as in "C-4" here, or the sign of the octave, as in "C-3" for diatone
// -49. The pitch class name drops both quarter and octave.
TEST(ScorePitchText, ToStringAndPitchClassName)
{
    const struct {
        Score_pitch pitch;
        const char16_t* full;
        const char16_t* name;
    } cases[] = {
        {{0, 0, 0}, u"C4", u"C"},       {{-4, 1, 0}, u"F#3", u"F#"},
        {{-1, -1, -1}, u"Bb-3", u"Bb"}, {{0, 2, 1}, u"Cx4", u"Cx"},  // no quarter column for double accidentals
        {{6, -2, -1}, u"Bbb4", u"Bbb"}, {{0, 0, 1}, u"C+4", u"C"},
        {{0, 0, -1}, u"C-4", u"C"},     {{0, 1, -1}, u"C#-4", u"C#"},
        {{0, -1, 1}, u"Cb+4", u"Cb"},   {{0, 0, 5}, u"C4", u"C"},  // other quarter values show nothing
        {{0, 3, 0}, u"C?4", u"C?"},     {{-36, 0, 0}, u"B-2", u"B"},
        {{49, 0, 0}, u"C11", u"C"},     {{-49, 0, 0}, u"C-3", u"C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pitch));
        EXPECT_EQ(c.pitch.toString(), c.full);
        EXPECT_EQ(c.pitch.pitchClassName(), c.name);
    }
}

// Has every field non-zero, and a quarter no successful parse below yields, so neither a partial
// write nor a missing one can pass unnoticed.
const Score_pitch kUntouched(3, 1, 1);

// A successful parse also clears the quarter. In "e+5" the plus is a sharp, giving 7 + 2 = 9
// steps, whereas in "b-1" the minus belongs to the octave: (-1 - 4) * 7 + 6 = -29.
TEST(ScorePitchParse, ParseNameAcceptsFullNames)
{
    const struct {
        const char16_t* text;
        Score_pitch expected;
    } cases[] = {
        {u"C4", {0, 0, 0}},    {u"c#4", {0, 1, 0}},   {u"Bb3", {-1, -1, 0}},
        {u"e+5", {9, 1, 0}},   {u"b-1", {-29, 0, 0}},  // "-" after the letter is the octave's sign
        {u"G-2", {-38, 0, 0}}, {u"BB3", {-1, -1, 0}},  // lower-cased first
        {u"C11", {49, 0, 0}},  {u"C-3", {-49, 0, 0}}, {u"C#+4", {0, 1, 0}},  // the octave may carry its own sign
        {u"c 4", {0, 0, 0}},  // the number conversion skips leading blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        Score_pitch pitch = kUntouched;
        EXPECT_TRUE(pitch.parseName(c.text));
        EXPECT_EQ(pitch, c.expected);
    }
}

// An octave is required and nothing may follow it. "D11" and "B-4" are well formed but land on
// diatone 50 and -50, one step outside the range; here they are refused, not clamped.
TEST(ScorePitchParse, ParseNameRefusesAndLeavesPitch)
{
    const char16_t* texts[] = {
        u"",        u"C",   u"C#",   u"Cb",  u"H4",  u"C4x",
        u"C4 ",     u"Cx4", u"C##4", u"D11", u"B-4", u"C99999999999999999999",
        u"C\u0664", u"#4",  u"4C",
    };
    for (const char16_t* text : texts) {
        Score_pitch pitch = kUntouched;
        EXPECT_FALSE(pitch.parseName(text)) << toUtf8(text);
        EXPECT_EQ(pitch, kUntouched);
    }
    // An embedded zero unit ends nothing: the text is refused as a whole.
    Score_pitch pitch = kUntouched;
    // The literal is split because "\05" would be read as a single octal escape. The explicit
    // length 4 carries the view past the zero unit.
    EXPECT_FALSE(pitch.parseName(ustring_view(u"C4\0"
                                              u"5",
                                              4)));
    EXPECT_EQ(pitch, kUntouched);
}

// Only a bad letter makes this parser fail; an unknown accidental counts as natural and a
// non-digit octave as 4. Unlike in parseName, "-" is a flat here: G, "-", 0 gives (0 - 4) * 7 + 4
// = -24 with alteration -1.
TEST(ScorePitchParse, ParseChars)
{
    const struct {
        char16_t letter, accidental, octave;
        bool ok;
        Score_pitch expected;
    } cases[] = {
        {u'C', u'#', u'4', true, {0, 1, 0}},    {u'a', u'b', u'3', true, {-2, -1, 0}},
        {u'G', u'-', u'0', true, {-24, -1, 0}}, {u'b', u'x', u'9', true, {41, 0, 0}},  // "x" is no accidental here
        {u'D', u'+', u'?', true, {1, 1, 0}},  // octave 4 for a non-digit
        {u'E', u'B', u'4', true, {2, 0, 0}},  // only the letter is lower-cased
        {u'h', u'#', u'4', false, kUntouched},  {u'#', u'#', u'4', false, kUntouched},
    };
    for (const auto& c : cases) {
        Score_pitch pitch = kUntouched;
        EXPECT_EQ(pitch.parseChars(c.letter, c.accidental, c.octave), c.ok) << char(c.letter);
        EXPECT_EQ(pitch, c.expected) << char(c.letter);
    }
}

// Both parsers set octave 4 and tolerate unknown trailing characters: "A?" is a plain A, and "B#x"
// stops at the sharp. The first character is taken as the letter, so "bb" is B flat.
TEST(ScorePitchParse, ParsePitchClassAndLetterName)
{
    const struct {
        const char16_t* text;
        bool ok;
        bool okTrimmed;
        Score_pitch expected;
    } cases[] = {
        {u"C", true, true, {0, 0, 0}},        {u"c#", true, true, {0, 1, 0}},     {u"Ebb", true, true, {2, -2, 0}},
        {u"fx", true, true, {3, 2, 0}},       {u"Gb", true, true, {4, -1, 0}},    {u"bb", true, true, {6, -1, 0}},
        {u"A?", true, true, {5, 0, 0}},       {u"B#x", true, true, {6, 1, 0}},    {u"", false, false, kUntouched},
        {u"H", false, false, kUntouched},     {u" C# ", false, true, {0, 1, 0}},  // only parseLetterName trims
        {u"\tbb\n", false, true, {6, -1, 0}}, {u"   ", false, false, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        Score_pitch plain = kUntouched;
        EXPECT_EQ(plain.parsePitchClass(c.text), c.ok);
        // The expected column holds the trimmed result, so where only trimming succeeds the plain
        // parser must have left its pitch alone.
        EXPECT_EQ(plain, c.ok ? c.expected : kUntouched);
        Score_pitch trimmed = kUntouched;
        EXPECT_EQ(trimmed.parseLetterName(c.text), c.okTrimmed);
        EXPECT_EQ(trimmed, c.expected);
    }
}

}  // namespace
