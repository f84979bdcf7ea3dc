#include "score_rhythm_fixture.h"

#include <gtest/gtest.h>

using namespace rhythm_test;

namespace {

constexpr std::int32_t kTonicG = 14;

using Lines = std::vector<std::string>;

}  // namespace

// Golden accidentals: each line is voice@count, pitch code, shown, glyph
// (48 natural, 50 sharp, 62 parenthesized natural), stacking offset. Worked
// out by hand from the measure memory, the unison and clash rules and the
// stacking offsets.
TEST(RhythmTableAccidentals, GMajorSharpNaturalSharp)
{
    // F sharp is in the key; the natural is remembered for F4; the sharp returns.
    Measure m(4);
    m.m_env.m_has_key = true;
    m.m_env.m_tonic = kTonicG;
    m.add(chord(0, 1, 1, 4, 1, {kFs4})).add(chord(1, 1, 1, 4, 1, {kF4})).add(chord(2, 1, 1, 4, 1, {kFs4})).run();
    EXPECT_EQ(accidentalSummary(m.m_table), (Lines{
                                                "v1@0 5310 show=0 glyph=50 off=0",
                                                "v1@1 5300 show=1 glyph=48 off=0",
                                                "v1@2 5310 show=1 glyph=50 off=0",
                                            }));
}

TEST(RhythmTableAccidentals, MemoryIsPerDiatonicStep)
{
    Measure m(4);
    m.add(chord(0, 1, 1, 4, 1, {kFs4})).add(chord(1, 1, 1, 4, 1, {kFs5})).run();
    EXPECT_EQ(accidentalSummary(m.m_table), (Lines{
                                                "v1@0 5310 show=1 glyph=50 off=0",
                                                "v1@1 6010 show=1 glyph=50 off=0",
                                            }));
}

TEST(RhythmTableAccidentals, TiedInNoteShowsOnlyWithACautionary)
{
    // F5 natural tied in, in G major: needed (F is sharp in the key) but
    // hidden; with cautionary 1 it shows parenthesized.
    for (std::uint8_t cautionary : {0, 1}) {
        Measure m(4);
        m.m_env.m_has_key = true;
        m.m_env.m_tonic = kTonicG;
        Core_packet note = chord(0, 1, 1, 4, 1, {kF5});
        note.setUInt16Vector(PROP_TIE_IN_PITCHES, {kF5});
        if (cautionary != 0)
            note.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, {cautionary});
        m.add(note).run();
        EXPECT_EQ(accidentalSummary(m.m_table),
                  (Lines{cautionary != 0 ? "v1@0 6000 show=1 glyph=62 off=0" : "v1@0 6000 show=0 glyph=48 off=0"}));
    }
}

TEST(RhythmTableAccidentals, ThreeSharpsAFifthApartStack)
{
    // C#4 E#4 G#4 at -6, -4, -2: d = 4 moves the lowest by 5, the middle by
    // the lowest's offset + 5, the highest stays.
    Measure m(4);
    m.add(chord(0, 1, 1, 4, 1, {kCs4, kEs4, kGs4})).run();
    EXPECT_EQ(accidentalSummary(m.m_table), (Lines{
                                                "v1@0 5010 show=1 glyph=50 off=5",
                                                "v1@0 5210 show=1 glyph=50 off=10",
                                                "v1@0 5410 show=1 glyph=50 off=0",
                                            }));
}

TEST(RhythmTableAccidentals, TwoAccidentalsASixthApart)
{
    // d = 5: two sharps, the lower moves by 3; a flat above a sharp: no move.
    struct Case {
        std::uint16_t low, high;
        Lines golden;
    } cases[] = {
        {kCs4, 5510, {"v1@0 5010 show=1 glyph=50 off=3", "v1@0 5510 show=1 glyph=50 off=0"}},
        {kCs4, 5530, {"v1@0 5010 show=1 glyph=50 off=0", "v1@0 5530 show=1 glyph=49 off=0"}},
    };
    for (const Case& c : cases) {
        Measure m(4);
        m.add(chord(0, 1, 1, 4, 1, {c.low, c.high})).run();
        EXPECT_EQ(accidentalSummary(m.m_table), c.golden);
    }
}

TEST(RhythmTableAccidentals, UnisonClashStacksInTwoColumns)
{
    // F4 and F#4 on one position: two glyphs there is a clash; both show and
    // the general stacking puts the upper one (F#, listed last) in column 0.
    Measure m(4);
    m.add(chord(0, 1, 1, 4, 1, {kF4, kFs4})).run();
    EXPECT_EQ(accidentalSummary(m.m_table), (Lines{
                                                "v1@0 5300 show=1 glyph=48 off=5",
                                                "v1@0 5310 show=1 glyph=50 off=0",
                                            }));
}

TEST(RhythmTableAccidentals, SameSharpInTwoVoicesShowsOnce)
{
    Measure m(4);
    m.add(chord(0, 1, 1, 4, 1, {kFs4})).add(chord(0, 1, 1, 4, 2, {kFs4})).run(kVoiceStemSeparate);
    EXPECT_EQ(accidentalSummary(m.m_table), (Lines{
                                                "v1@0 5310 show=1 glyph=50 off=0",
                                                "v2@0 5310 show=0 glyph=50 off=0",
                                            }));
    EXPECT_EQ(m.m_table.accidentalWidthAt(0, 0), 0);
}

TEST(RhythmTableAccidentals, ColumnsLeftOfADoubleFlatMakeRoomForItsWidth)
{
    // A double flat (glyph 51) takes 8 quarter spaces, not a column's 5: an
    // accidental stacked to its left moves by the excess, and one left of
    // that moves with it; beside narrower glyphs nothing changes.
    struct Case {
        const char* what;
        std::vector<std::uint16_t> pitches;
        Lines golden;
    } cases[] = {
        {"Gbb4 A##4 Bb4",
         {5440, 5520, 5630},
         {"v1@0 5440 show=1 glyph=51 off=5", "v1@0 5520 show=1 glyph=52 off=13", "v1@0 5630 show=1 glyph=49 off=0"}},
        {"Gb4 A##4 Bb4",
         {5430, 5520, 5630},
         {"v1@0 5430 show=1 glyph=49 off=5", "v1@0 5520 show=1 glyph=52 off=10", "v1@0 5630 show=1 glyph=49 off=0"}},
        {"F#4 G#4 Abb4",
         {5310, 5410, 5540},
         {"v1@0 5310 show=1 glyph=50 off=8", "v1@0 5410 show=1 glyph=50 off=13", "v1@0 5540 show=1 glyph=51 off=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Measure m(4);
        m.add(chord(0, 1, 1, 4, 1, c.pitches)).run();
        EXPECT_EQ(accidentalSummary(m.m_table), c.golden);
    }
}
