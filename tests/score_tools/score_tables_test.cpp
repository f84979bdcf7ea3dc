/*
 * Checks lookup functions that turn score values into glyph numbers, staff positions, drawing
 * levels, spacings and beam, flag, tuplet and bend data. Most tests walk a table of inputs and
 * include values just outside the valid range, because the functions answer those with a fixed
 * fallback. Functions that fill lists come in two kinds: the digit and bend functions append to
 * what the caller's lists hold, while flagGlyphs replaces it. The tuplet count is also compared
 * with a slow search kept in this test.
 */
#include "score_tools/score_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Glyph ids are written as the schema's numbers throughout, so that a wrong
// constant in the code cannot hide behind the same constant here.

namespace {

using Glyphs = std::vector<std::int32_t>;

TEST(ClefTable, GivesStaffPositionAndMiddleC)
{
    struct Case {
        std::int32_t clef;
        std::int32_t line;
        std::int32_t middleC;
    };
    // Positions are staff steps from the middle line, 0. Clefs 1 to 4 sit on the same line and
    // differ by octaves of seven steps: middle C is at -6, -13, 1 and -20. Codes outside the
    // table, such as 0, 13 and -1, give 0 for both values.
    const Case cases[] = {
        {1, -2, -6}, {2, -2, -13}, {3, -2, 1},  {4, -2, -20}, {5, -2, -2}, {6, 0, 0},  {7, 2, 2},  {8, 2, 6},
        {9, 2, 13},  {10, 0, -6},  {11, 0, -6}, {12, 0, 0},   {0, 0, 0},   {13, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        EXPECT_EQ(clefStaffPosition(c.clef), c.line);
        EXPECT_EQ(clefMiddleCPosition(c.clef), c.middleC);
    }
}

TEST(AccidentalGlyph, CoversEveryAlterationAndQuarterTone)
{
    struct Case {
        std::int32_t alteration;
        std::int32_t down, none, up;  // quarter -1, 0, +1
        std::int32_t parenDown, parenNone, parenUp;
    };
    // Double sharps and double flats have one glyph whatever the quarter direction, in plain form
    // and in parentheses. Alterations beyond two give glyph 2 in both forms.
    const Case cases[] = {
        {0, 54, 48, 53, 66, 62, 65}, {1, 58, 50, 57, 70, 64, 69},  {-1, 56, 49, 55, 68, 63, 67},
        {2, 52, 52, 52, 72, 72, 72}, {-2, 51, 51, 51, 71, 71, 71}, {3, 2, 2, 2, 2, 2, 2},
        {-3, 2, 2, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alteration);
        EXPECT_EQ(accidentalGlyph(c.alteration, -1), c.down);
        EXPECT_EQ(accidentalGlyph(c.alteration, 0), c.none);
        EXPECT_EQ(accidentalGlyph(c.alteration, 1), c.up);
        EXPECT_EQ(accidentalGlyph(c.alteration, -1, true), c.parenDown);
        EXPECT_EQ(accidentalGlyph(c.alteration, 0, true), c.parenNone);
        EXPECT_EQ(accidentalGlyph(c.alteration, 1, true), c.parenUp);
    }
}

TEST(AccidentalGlyph, UnknownQuarterDirectionCountsAsNone)
{
    // The direction is matched by exact value and not by sign: 7 does not count as up, nor -2 as
    // down.
    EXPECT_EQ(accidentalGlyph(1, 7), 50);
    EXPECT_EQ(accidentalGlyph(-1, -2, true), 63);
    EXPECT_EQ(accidentalGlyph(3, 0, true), 2);
}

TEST(AccidentalGlyph, SpelledNamesGiveChordAndTextSymbols)
{
    // Index 1..21: flat, natural, sharp per letter.
    for (std::int32_t index = 0; index <= 22; ++index) {
        SCOPED_TRACE(index);
        std::int32_t chord = 1, text = 1;
        // The remainder by 3 tells flat (1), natural (2) and sharp (0). The range check is needed
        // because 0 and 22 would otherwise pass as a sharp and a flat. Naturals keep glyph 1.
        if (index >= 1 && index <= 21 && index % 3 == 1)
            chord = 191, text = 192;
        if (index >= 1 && index <= 21 && index % 3 == 0)
            chord = 194, text = 195;
        EXPECT_EQ(chordAccidentalGlyph(index), chord);
        EXPECT_EQ(textSymbolAccidentalGlyph(index), text);
    }
    EXPECT_EQ(chordAccidentalGlyph(19), 191);  // B flat
    EXPECT_EQ(textSymbolAccidentalGlyph(21), 195);  // B sharp
    // -3 also leaves remainder 0, so a lookup by remainder alone would take it for a sharp.
    EXPECT_EQ(chordAccidentalGlyph(-3), 1);
}

TEST(AccidentalGlyph, TextAccidentals)
{
    const std::int32_t expected[] = {2, 209, 208, 210, 211, 212, 2};  // -3 .. 3
    for (std::int32_t alteration = -3; alteration <= 3; ++alteration)
        EXPECT_EQ(textAccidentalGlyph(alteration), expected[alteration + 3]) << alteration;
}

TEST(ArticulationTable, GlyphsPlacesAndHeights)
{
    struct Case {
        std::int32_t code;
        std::int32_t above, below;
        std::int32_t place;
        std::int32_t height;  // of both glyphs
    };
    // Codes 2 to 14 have a pair of glyphs, 111 + 2 * code above the note and the next number below
    // it: code 6 gives 123 and 124. The codes around them fall back to glyph 1 or 2 on both sides.
    const Case cases[] = {
        {0, 2, 2, 4, 2},      {1, 1, 1, 4, 2},      {2, 115, 116, 3, 2},  {3, 117, 118, 3, 2},
        {4, 119, 120, 2, 2},  {5, 121, 122, 4, 2},  {6, 123, 124, 4, 3},  {7, 125, 126, 4, 2},
        {8, 127, 128, 4, 2},  {9, 129, 130, 4, 2},  {10, 131, 132, 4, 3}, {11, 133, 134, 4, 2},
        {12, 135, 136, 4, 2}, {13, 137, 138, 4, 2}, {14, 139, 140, 4, 3}, {15, 2, 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(articulationGlyph(c.code, true), c.above);
        EXPECT_EQ(articulationGlyph(c.code, false), c.below);
        EXPECT_EQ(defaultArticulationPlace(c.code), c.place);
        // The other rows hold fallback glyphs, whose height says nothing about an articulation.
        // The default height of 2 is checked after the loop.
        if (c.code >= 2 && c.code <= 14) {
            EXPECT_EQ(articulationGlyphHeight(c.above), c.height);
            EXPECT_EQ(articulationGlyphHeight(c.below), c.height);
        }
    }
    EXPECT_EQ(articulationGlyphHeight(1), 2);
    EXPECT_EQ(articulationGlyphHeight(48), 2);
}

TEST(DigitGlyphs, SingleDigits)
{
    for (std::int32_t digit = -1; digit <= 10; ++digit)
        EXPECT_EQ(timeSigDigitGlyph(digit), digit >= 0 && digit <= 9 ? 81 + digit : 2) << digit;
}

TEST(DigitGlyphs, NumbersDropLeadingZerosAndKeepInnerOnes)
{
    struct Case {
        std::uint32_t n;
        Glyphs glyphs;
    };
    // Four decimal places are produced at most, and the thousands are taken as one value. For
    // 12000 that value is 12, no single digit, so glyph 2 stands there, followed by three zeros.
    // 4294967295 likewise ends in the glyphs for 2, 9 and 5.
    const Case cases[] = {
        {0, {81}},
        {4, {85}},
        {10, {82, 81}},
        {12, {82, 83}},
        {105, {82, 81, 86}},
        {1000, {82, 81, 81, 81}},
        {2005, {83, 81, 81, 86}},
        {9999, {90, 90, 90, 90}},
        {12000, {2, 81, 81, 81}},
        {4294967295u, {2, 83, 90, 86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Glyphs glyphs;
        numberDigitGlyphs(c.n, glyphs);
        EXPECT_EQ(glyphs, c.glyphs);
        Glyphs second;
        digitGlyphs(c.n, second);
        EXPECT_EQ(second, c.glyphs);
    }
}

TEST(DigitGlyphs, AppendToWhatTheListHeld)
{
    // The 7 must stay in front: both functions add to the list, so a caller can build several
    // numbers in one list and has to clear it when starting anew.
    Glyphs glyphs{7};
    numberDigitGlyphs(10, glyphs);
    digitGlyphs(3, glyphs);
    EXPECT_EQ(glyphs, (Glyphs{7, 82, 81, 84}));
}

TEST(DynamicGlyph, PppppToFffff)
{
    for (std::int32_t code = 0; code <= 14; ++code)
        EXPECT_EQ(dynamicGlyph(code), code >= 2 && code <= 13 ? 91 + code : 2) << code;
    // The two ends are repeated as plain numbers, independent of the formula in the loop.
    EXPECT_EQ(dynamicGlyph(2), 93);
    EXPECT_EQ(dynamicGlyph(13), 104);
}

TEST(NoteheadGlyph, ShapesByPlainHeadAndStem)
{
    struct Case {
        std::int32_t shape;
        std::int32_t plain;
        bool stemUp;
        std::int32_t glyph;
    };
    // Shape 1 ignores both head and stem, and shape 2 depends on the stem. Shape 3 follows the
    // plain head, with 26 and 27 sharing glyph 36. Shape 5 gives 38 for heads 23 to 25 and 37 for
    // the filled rows with 26 and 28. Shapes 0, 6 and -1 give glyph 1.
    const Case cases[] = {
        {0, 26, true, 1},   {1, 26, true, 29}, {1, 24, false, 29}, {2, 26, true, 31}, {2, 26, false, 32},
        {3, 23, true, 33},  {3, 24, true, 34}, {3, 25, false, 35}, {3, 26, true, 36}, {3, 27, true, 36},
        {4, 25, true, 30},  {5, 23, true, 38}, {5, 24, false, 38}, {5, 25, true, 38}, {5, 26, true, 37},
        {5, 28, false, 37}, {6, 26, true, 1},  {-1, 26, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.plain << " " << c.stemUp);
        EXPECT_EQ(noteheadGlyph(c.shape, c.plain, c.stemUp), c.glyph);
    }
}

TEST(OctaveAndJazzBendGlyphs, ByCode)
{
    const std::int32_t octave[] = {1, 1, 154, 155, 156, 157, 1};  // codes 0..6
    for (std::int32_t code = 0; code <= 6; ++code)
        EXPECT_EQ(octaveGlyph(code), octave[code]) << code;
    const std::int32_t bend[] = {1, 1, 185, 186, 187, 188, 189, 190, 1};  // codes 0..8
    // Codes 5 and 7 are the bends placed before the note; codes outside 2 to 7 count as not before
    // it.
    const bool before[] = {false, false, false, false, false, true, false, true, false};
    for (std::int32_t code = 0; code <= 8; ++code) {
        EXPECT_EQ(jazzBendGlyph(code), bend[code]) << code;
        EXPECT_EQ(isJazzBendBeforeNote(code), before[code]) << code;
    }
}

TEST(FlagGlyphs, StackFromTheDoubleFlag)
{
    struct Case {
        std::int32_t count;
        bool stemUp;
        Glyphs glyphs;
    };
    // One flag has a glyph of its own. From two flags on, the stack starts with the double flag
    // and adds one single piece for each further flag: four flags down are 76, 78, 78.
    const Case cases[] = {
        {-1, true, {}},      {0, false, {}},           {1, true, {73}},
        {1, false, {74}},    {2, true, {75}},          {2, false, {76}},
        {3, true, {75, 77}}, {4, false, {76, 78, 78}}, {5, true, {75, 77, 77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.stemUp);
        // The two stale entries must disappear, even when the count is zero or negative and
        // nothing takes their place.
        Glyphs glyphs{99, 99};
        flagGlyphs(c.count, c.stemUp, glyphs);
        EXPECT_EQ(glyphs, c.glyphs);
    }
}

TEST(ObjectLevels, EveryKind)
{
    // The index is the object kind. The levels do not fall evenly with it: kind 19 lies between
    // kinds 0 and 1 in level, and kinds 25 and 26 share one, as do 45 and 46. Kinds outside the
    // table get 100, which kind 47 also has.
    const std::uint32_t levels[] = {
        9000, 8500, 8220, 8210, 8200, 8130, 8120, 8110, 8010, 8000,  // 0..9
        7800, 7500, 7199, 7150, 7120, 7110, 7100, 7030, 7020, 8600,  // 10..19
        7000, 6600, 6500, 6400, 6350, 6300, 6300, 5999, 5000, 4999,  // 20..29
        4000, 3200, 3150, 3100, 3000, 2600, 2500, 2460, 2440, 2450,  // 30..39
        2430, 2400, 2300, 1999, 1500, 1000, 1000, 100,  99,  // 40..48
    };
    for (std::int32_t kind = 0; kind <= 48; ++kind)
        EXPECT_EQ(defaultObjectLevel(kind), levels[kind]) << kind;
    EXPECT_EQ(defaultObjectLevel(49), 100u);
    EXPECT_EQ(defaultObjectLevel(-1), 100u);
    EXPECT_EQ(defaultObjectLevel(1000), 100u);
}

TEST(ObjectLevels, LyricBand)
{
    struct Case {
        std::uint32_t level;
        bool lyric;
    };
    // The band runs from 7150 to 7199 inclusive, with 7240 as a single extra level. Both
    // neighbours of each edge are tested, so a wrong comparison operator shows.
    const Case cases[] = {{7149, false}, {7150, true}, {7170, true},  {7199, true}, {7200, false},
                          {7239, false}, {7240, true}, {7241, false}, {0, false},   {4294967295u, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isLyricBandLevel(c.level), c.lyric) << c.level;
}

TEST(DurationSpacing, PicksTheEntryOfTheNoteValue)
{
    const std::vector<float> six{10, 11, 12, 13, 14, 15};
    struct Case {
        float fraction;
        float spacing;
    };
    // The entries stand for 1, 1/2, 1/4, 1/8, 1/16 and anything shorter. A value in between takes
    // the next shorter entry: 0.75 uses the one for 1/2, and 0.2 the one for 1/8. Zero gives no
    // spacing, while a negative fraction ends up at the last entry.
    const Case cases[] = {
        {0.0f, 0},  {2.0f, 10},   {1.0f, 10},    {0.75f, 11}, {0.5f, 11},  {0.25f, 12},
        {0.2f, 13}, {0.125f, 13}, {0.0625f, 14}, {0.05f, 15}, {-0.5f, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationSpacing(c.fraction, six), c.spacing) << c.fraction;

    // When the list is too short for the note value, 3 is returned instead of reading past its
    // end. Zero is settled earlier and still gives 0.
    const std::vector<float> two{10, 11};
    EXPECT_EQ(durationSpacing(0.1f, two), 3.0f);
    EXPECT_EQ(durationSpacing(0.5f, two), 11.0f);
    EXPECT_EQ(durationSpacing(0.25f, two), 3.0f);
    EXPECT_EQ(durationSpacing(0.0f, two), 0.0f);
    EXPECT_EQ(durationSpacing(1.0f, {}), 3.0f);
}

TEST(BeamRise, LimitedBySpan)
{
    // Columns: span 1, 2, 3, any other (4).
    struct Case {
        std::int32_t interval;
        std::int32_t rise[4];
    };
    // The interval first gives a wanted rise, then the span caps it at 1, 3, 5 or 7. An interval
    // of 5 wants 6, which a span of 3 cuts to 5 and a span of 4 leaves alone.
    const Case cases[] = {
        {0, {0, 0, 0, 0}}, {1, {1, 1, 1, 1}}, {2, {1, 2, 2, 2}}, {3, {1, 3, 4, 4}}, {4, {1, 3, 5, 5}},
        {5, {1, 3, 5, 6}}, {6, {1, 3, 5, 6}}, {7, {1, 3, 5, 7}}, {9, {1, 3, 5, 7}},
    };
    const std::int32_t spans[] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(testing::Message() << "interval " << c.interval << " span " << spans[s]);
            EXPECT_EQ(beamRise(c.interval, spans[s]), c.rise[s]);
            EXPECT_EQ(beamRise(-c.interval, spans[s]), c.rise[s]);
        }
    }
    EXPECT_EQ(beamRise(-3, 1), 1);
    EXPECT_EQ(beamRise(9, 0), 7);
    // The smallest integer has no positive counterpart, so the interval's size cannot be found by
    // plain negation; the result must still be the cap for span 2.
    EXPECT_EQ(beamRise(INT32_MIN, 2), 3);
}

TEST(FlagCount, ByDivisorWithoutTupletFactor)
{
    struct Case {
        std::uint32_t count, divis;
        std::int32_t flags;
    };
    // The fraction is reduced first, so 2/16 counts as 1/8. A tuplet factor is then taken out of
    // the divisor: 12 becomes 8 for one flag, 28 becomes 16 for two, 62 becomes 32 for three. What
    // is left must be one of 8 to 128, and a zero count or divisor gives no flags.
    const Case cases[] = {
        {1, 8, 1},   {1, 16, 2}, {1, 32, 3},  {1, 64, 4}, {1, 128, 5}, {1, 256, 0},
        {1, 4, 0},   {1, 2, 0},  {1, 1, 0},   {2, 16, 1}, {3, 16, 2},  // dots are not recognised
        {1, 12, 1},  {1, 24, 2}, {2, 24, 1},  {1, 40, 0},  // 40 = 8 x 5: no tuplet factor
        {1, 120, 4},  // the factor 15 is tried before 3: 120 becomes 64, not 80
        {1, 28, 2},  {1, 62, 3}, {1, 248, 5}, {0, 8, 0},  {0, 0, 0},   {5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.divis);
        EXPECT_EQ(flagCountForDuration(Score_dur(c.count, c.divis)), c.flags);
    }
}

// The normal-count search as the scans over every count describe it, as the
// reference for the direct computation.
std::uint32_t scannedNormalCount(std::uint32_t a)
{
    const double ratios[] = {2.0 / 3, 3.0 / 2, 4.0 / 3, 5.0 / 4,  3.0 / 2, 7.0 / 4,
                             4.0 / 3, 9.0 / 8, 5.0 / 4, 11.0 / 6, 2.0,     13.0 / 12};
    auto inTable = [&](std::uint32_t n) {
        for (double r : ratios) {
            // Comparing doubles for equality is sound here: division rounds correctly, so equal
            // fractions such as 6 / 4 and 3 / 2 give the same double.
            if (static_cast<double>(a) / static_cast<double>(n) == r)
                return true;
        }
        return false;
    };
    if (a > 1) {
        // Going down from a - 1 makes the nearest smaller count win. For 10, the 9 fails because
        // 10/9 is not in the table, and 8 matches as 5/4, before 5 could match as 2.
        for (std::uint32_t i = 1; i <= a / 2; ++i) {
            if (inTable(a - i))
                return a - i;
        }
    }
    if (a > 0) {
        for (std::uint32_t n = a + 1; n <= 3 * a; ++n) {
            if (inTable(n))
                return n;
        }
    }
    // Without a listed ratio, half the count rounded up is used if it is even, otherwise twice
    // that half less 2. So 19 gives 10, while 17 has the odd half 9 and gives 16.
    const std::uint32_t h = (a + 1) / 2;
    return h % 2 == 0 ? h : 2 * h - 2;
}

TEST(TupletNormalCount, WorkedExamples)
{
    struct Case {
        std::uint32_t actual, normal;
    };
    const Case cases[] = {{3, 2}, {5, 4},  {6, 4}, {7, 4},   {9, 8}, {11, 6}, {13, 12}, {4, 3},
                          {8, 6}, {10, 8}, {2, 1}, {17, 16}, {1, 0}, {0, 0},  {19, 10}, {23, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(tupletNormalCount(c.actual), c.normal) << c.actual;
}

TEST(TupletNormalCount, MatchesTheScanOverEveryCount)
{
    for (std::uint32_t a = 0; a <= 3000; ++a)
        ASSERT_EQ(tupletNormalCount(a), scannedNormalCount(a)) << a;
}

TEST(TupletNormalCount, HugeCountsNeedNoScan)
{
    // Scanning such counts would take up to about two billion steps, and the bound 3 * a would
    // wrap in 32 bits. The first value also divides by 3, but 5/4 wins because its result lies
    // nearer to the count.
    EXPECT_EQ(tupletNormalCount(4294967295u), 3435973836u);  // 5/4
    EXPECT_EQ(tupletNormalCount(4294967294u), 2147483647u);  // 2/1
    EXPECT_EQ(tupletNormalCount(4294967291u), 2147483646u);  // a prime: from half of it
}

TEST(BendShape, EveryKind)
{
    const double d = 2.0;
    // The expected times use the single-precision constants widened to double. Comparison is
    // exact, so the double 0.6 would not match.
    const double f06 = 0.60000002384185791015625;  // 0.6 in single precision
    const double f03 = 0.300000011920928955078125;
    const double f07 = 0.699999988079071044921875;
    struct Case {
        std::int32_t kind;
        std::vector<std::uint8_t> kinds;
        std::vector<std::int8_t> targets;
        std::vector<double> times;
    };
    // The three lists run in parallel, one entry per bend point, with times scaled by the duration
    // d. Kind 4 moves to target 4 at 0.3 d and back to 0 at 0.7 d. Kinds 1, 2 and those outside
    // the table add no points.
    const Case cases[] = {
        {0, {0}, {4}, {f06 * d}},
        {1, {}, {}, {}},
        {2, {}, {}, {}},
        {3, {0}, {4}, {0}},
        {4, {0, 1}, {4, 0}, {f03 * d, f07 * d}},
        {5, {0, 1}, {4, 0}, {0, f07 * d}},
        {6, {3}, {0}, {d}},
        {7, {4}, {0}, {d}},
        {8, {5}, {2}, {d}},
        {9, {5}, {-2}, {d}},
        {10, {5, 5}, {2, 0}, {0.5 * d, d}},
        {11, {5, 5}, {-2, 0}, {0.5 * d, d}},
        {12, {6}, {0}, {d}},
        {13, {}, {}, {}},
        {-1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each list starts with a marker value, so the checks show that makeBendShape appends to
        // all three and keeps earlier content, also for kinds that add nothing.
        std::vector<std::uint8_t> kinds{9};
        std::vector<std::int8_t> targets{9};
        std::vector<double> times{9.0};
        makeBendShape(c.kind, d, kinds, targets, times);
        std::vector<std::uint8_t> wantKinds{9};
        wantKinds.insert(wantKinds.end(), c.kinds.begin(), c.kinds.end());
        std::vector<std::int8_t> wantTargets{9};
        wantTargets.insert(wantTargets.end(), c.targets.begin(), c.targets.end());
        std::vector<double> wantTimes{9.0};
        wantTimes.insert(wantTimes.end(), c.times.begin(), c.times.end());
        EXPECT_EQ(kinds, wantKinds);
        EXPECT_EQ(targets, wantTargets);
        EXPECT_EQ(times, wantTimes);
    }
}

}  // namespace
