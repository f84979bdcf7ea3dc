/*
 * Checks the beam modes, beam reasons, stem directions and tuplet states that the rhythm table
 * gives to small hand-built measures. A test fills a Measure with packets in ascending count,
 * adjusts m_env where the default 4/4 does not suit, and then calls run(), which has to come last
 * because the table is built there. Results are read as dump lines where the whole measure
 * matters, or from m_table.m_items for single fields. In the lines bm=3 begins a beam, 4 continues
 * it, 5 ends it and 1 is an unbeamed note.
 */
#include "score_rhythm_fixture.h"

#include <gtest/gtest.h>

using namespace rhythm_test;

namespace {

using Golden = std::vector<std::u16string>;

// n notes of dur LCM units from count 0, notated 1/d, in voice 1.
Measure& run(Measure& m, std::uint32_t n, std::uint32_t dur, std::uint32_t d)
{
    // Notes lie end to end: note i starts at i * dur. dur and 1/d are separate arguments, so the
    // caller keeps them in step with the LCM, as 1 and 1/8 are at LCM 8.
    for (std::uint32_t i = 0; i < n; ++i)
        m.add(chord(i * dur, dur, 1, d, 1, {kG4}));
    m.run();
    return m;
}

}  // namespace

// Golden dump lines of automatic beaming. Every line was worked out by hand
// from the beat-group rules: group length, subdivision levels, the beat limit.
TEST(RhythmTableBeams, FourFourEighthsBeamInTwoGroupsOfFour)
{
    // The measure (1) exceeds the 3/4 limit; each half (1/2) does not.
    Measure m(8);
    // At LCM 8 one unit is an eighth, so eight notes fill the 4/4 that the fixture sets. Counts 0
    // to 3 are the first half and 4 to 7 the second, which puts the break between count 3 (bm=5)
    // and count 4 (bm=3).
    EXPECT_EQ(run(m, 8, 1, 8).dumpLines(), Golden({
                                               u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=6/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=7/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                           }));
}

TEST(RhythmTableBeams, FourFourEighthsWithQuarterBeamingBeamInPairs)
{
    Measure m(8);
    // The beaming counts, four groups of 1/4, replace the grouping of plain 4/4. The notes are
    // those of the test above, but a group now holds two eighths, so the modes run 3 5 3 5 instead
    // of 3 4 4 5.
    m.m_env.m_timesig = meter({4}, {4}, {1, 1, 1, 1}, {4});
    EXPECT_EQ(run(m, 8, 1, 8).dumpLines(), Golden({
                                               u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=6/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=7/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                           }));
}

TEST(RhythmTableBeams, SixEightEighthsBeamInThrees)
{
    // Compound beat 3/8: the whole 6/8 fails, the halves of level 2 fit.
    Measure m(8);
    // The 8 given to Measure is the units in a whole note, not in the measure: 6/8 fills six of
    // them, hence six notes.
    m.m_env.m_timesig = meter({6}, {8});
    EXPECT_EQ(run(m, 6, 1, 8).dumpLines(), Golden({
                                               u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                               u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                           }));
}

TEST(RhythmTableBeams, ThreeFourEighthsBeamInPairs)
{
    // Beat 1/4; level 2 divides the 3 by 3.
    Measure m(8);
    // The same six eighths as in 6/8, so length cannot tell the two apart; the meter alone decides
    // between 3 + 3 and 2 + 2 + 2.
    m.m_env.m_timesig = meter({3}, {4});
    EXPECT_EQ(run(m, 6, 1, 8).dumpLines(), Golden({
                                               u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                               u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                               u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                           }));
}

TEST(RhythmTableBeams, ThreeFourQuarterThenEighthsBeamsOnlyTheEighths)
{
    Measure m(8);
    m.m_env.m_timesig = meter({3}, {4});
    // Quarters of 2 units at counts 0 and 4 enclose the eighths at 2 and 3: 2 + 1 + 1 + 2 = 6
    // units, a full 3/4. A quarter cannot take a beam, so it stays at 1 and the second beat's pair
    // beams by itself.
    m.add(chord(0, 2, 1, 4, 1, {kG4}))
        .add(chord(2, 1, 1, 8, 1, {kG4}))
        .add(chord(3, 1, 1, 8, 1, {kG4}))
        .add(chord(4, 2, 1, 4, 1, {kG4}))
        .run();
    EXPECT_EQ(m.dumpLines(), Golden({
                                 u"start=0/8 dur=2/8 ndur=1/4 gc=0 v=1 bm=1",
                                 u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                 u"start=4/8 dur=2/8 ndur=1/4 gc=0 v=1 bm=1",
                             }));
}

TEST(RhythmTableBeams, FourFourSixteenthsBeamInFours)
{
    // Beat 3/8 because of the sixteenths: halves too long, quarters fit.
    Measure m(16);
    // At LCM 16 a quarter is four units, so beams start at counts 0, 4, 8 and 12. Eighths in the
    // same meter beam across a half, so the grouping depends on the note values as well as on the
    // meter.
    EXPECT_EQ(run(m, 16, 1, 16).dumpLines(), Golden({
                                                 u"start=0/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=3",
                                                 u"start=1/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=2/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=3/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=5",
                                                 u"start=4/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=3",
                                                 u"start=5/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=6/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=7/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=5",
                                                 u"start=8/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=3",
                                                 u"start=9/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=10/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=11/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=5",
                                                 u"start=12/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=3",
                                                 u"start=13/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=14/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=4",
                                                 u"start=15/16 dur=1/16 ndur=1/16 gc=0 v=1 bm=5",
                                             }));
}

TEST(RhythmTableBeams, TripletStatesAndOneBeam)
{
    // Triplet eighths (1/12 each, notated 3/24) in a quarter-long group, then a quarter and a half.
    Measure m(12);
    // chord() gets the sounding length, 1/12, and the 3:2 ratio yields the written one: 1/12 * 3/2
    // = 3/24, an eighth, which is what ndur shows.
    for (std::uint32_t i = 0; i < 3; ++i)
        m.add(tuplet(chord(i, 1, 1, 12, 1, {kG4}), 3, 2, 1, 4));
    // The plain notes start right after the group, at count 3, and 3 + 3 + 6 = 12 units fill the
    // measure.
    m.add(chord(3, 3, 1, 4, 1, {kG4})).add(chord(6, 6, 1, 2, 1, {kG4})).run();
    EXPECT_EQ(m.dumpLines(), Golden({
                                 u"start=0/12 dur=1/12 ndur=3/24 gc=0 v=1 bm=3",
                                 u"start=1/12 dur=1/12 ndur=3/24 gc=0 v=1 bm=4",
                                 u"start=2/12 dur=1/12 ndur=3/24 gc=0 v=1 bm=5",
                                 u"start=3/12 dur=3/12 ndur=1/4 gc=0 v=1 bm=1",
                                 u"start=6/12 dur=6/12 ndur=1/2 gc=0 v=1 bm=1",
                             }));
    // The dump lines carry no tuplet state, so it is read from the items. Three units of 1/12 fill
    // the group length of 1/4 exactly, so the last note gets kTupletEnd and not
    // kTupletIncompleteEnd.
    const auto& items = m.m_table.m_items;
    EXPECT_EQ(items[0].m_tuplet_state, kTupletStart);
    EXPECT_EQ(items[1].m_tuplet_state, kTupletInside);
    EXPECT_EQ(items[2].m_tuplet_state, kTupletEnd);
    EXPECT_EQ(items[3].m_tuplet_state, kTupletNone);
}

TEST(RhythmTableBeams, ATupletNestedInAGroupStaysInIt)
{
    // A quarter triplet (3:2, a half long) whose middle quarter holds three
    // notes of a nested ratio: 9:4 (a triplet inside) is a multiple of 3:2
    // and stays in the group; 5:4 is none and breaks it.
    struct Row {
        const char* what;
        std::uint32_t fits;
        std::uint32_t into;
        // In table order: the first outer quarter, the three inner notes, the last outer quarter.
        std::uint32_t states[5];
    };
    // 9 = 3 * 3 and 4 = 2 * 2, so 9:4 is 3:2 applied twice and all five notes form one group. 5 is
    // not a multiple of 3, so 5:4 leaves three groups: the first quarter alone, the inner notes,
    // the last quarter alone. None of these fills its half note, so each closes with
    // kTupletIncompleteEnd; a group of one note gets that state and no kTupletStart.
    const Row rows[] = {
        {"a triplet in a triplet", 9, 4, {kTupletStart, kTupletInside, kTupletInside, kTupletInside, kTupletEnd}},
        {"no multiple of the group's ratio",
         5,
         4,
         {kTupletIncompleteEnd, kTupletStart, kTupletInside, kTupletIncompleteEnd, kTupletIncompleteEnd}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // At LCM 18 an outer triplet quarter is 3 units (1/6 of a whole note) and an inner note 1
        // unit. Together they take 3 + 3 + 3 = 9 units, the half note that is the group length.
        Measure m(18);
        m.add(tuplet(chord(0, 3, 1, 6, 1, {kG4}), 3, 2, 1, 2));
        for (std::uint32_t i = 0; i < 3; ++i)
            m.add(tuplet(chord(3 + i, 1, 1, 18, 1, {kG4}), row.fits, row.into, 1, 2));
        m.add(tuplet(chord(6, 3, 1, 6, 1, {kG4}), 3, 2, 1, 2)).add(chord(9, 9, 1, 2, 1, {kG4})).run();
        const auto& items = m.m_table.m_items;
        // Stops the test on a wrong size, because the fixed indexes below would run past the end.
        ASSERT_EQ(items.size(), 6u);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(items[i].m_tuplet_state, row.states[i]) << "item " << i;
        EXPECT_EQ(items[5].m_tuplet_state, kTupletNone);
    }
}

TEST(RhythmTableBeams, IncompleteTripletEndsWithState5)
{
    // Two of three triplet eighths, then a plain quarter closes the group.
    Measure m(12);
    // Two notes of 1/12 take 2 of the 3 units in the 1/4 group, and the plain quarter starts at
    // count 2, where the third note was due.
    m.add(tuplet(chord(0, 1, 1, 12, 1, {kG4}), 3, 2, 1, 4))
        .add(tuplet(chord(1, 1, 1, 12, 1, {kG4}), 3, 2, 1, 4))
        .add(chord(2, 3, 1, 4, 1, {kG4}))
        .run();
    const auto& items = m.m_table.m_items;
    EXPECT_EQ(items[0].m_tuplet_state, kTupletStart);
    EXPECT_EQ(items[1].m_tuplet_state, kTupletIncompleteEnd);
    // An incomplete group is still beamed as one: the beam runs from its first note to the last
    // one present, and the reason names the tuplet.
    EXPECT_EQ(items[0].m_beam_mode, kBeamBegin);
    EXPECT_EQ(items[1].m_beam_mode, kBeamEnd);
    EXPECT_EQ(items[0].m_beam_reason, kBeamReasonTuplet);
}

TEST(RhythmTableBeams, OverrideMinusOneBreaksTheBeamAfterTheNote)
{
    // 3 4 4 5 becomes 3 5 3 5; the automatic modes stay.
    Measure m(8);
    for (std::uint32_t i = 0; i < 8; ++i) {
        Core_packet note = chord(i, 1, 1, 8, 1, {kG4});
        // The override sits on the note before the break but changes two modes: note 1 goes from 4
        // to 5, and note 2 from 4 to 3 although it carries no override itself.
        if (i == 1)
            note.setInt8(PROP_BEAM_OVERRIDES, -1);
        m.add(note);
    }
    m.run();
    EXPECT_EQ(m.dumpLines(), Golden({
                                 u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                 u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                 u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=6/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=7/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                             }));
    // m_beam_mode holds the result after overrides and m_auto_beam_mode the one before them, so
    // note 1 reads 5 in the dump and kBeamContinue here.
    EXPECT_EQ(m.m_table.m_items[1].m_auto_beam_mode, kBeamContinue);
    EXPECT_EQ(m.m_table.m_items[1].m_beam_reason, kBeamReasonOverride);
    EXPECT_EQ(m.m_table.m_items[2].m_auto_beam_mode, kBeamContinue);
}

TEST(RhythmTableBeams, OverridePlusOneJoinsTheTwoGroups)
{
    Measure m(8);
    for (std::uint32_t i = 0; i < 8; ++i) {
        Core_packet note = chord(i, 1, 1, 8, 1, {kG4});
        // Note 3 ends the first automatic group. Joining it to note 4 turns their 5 and 3 into 4
        // and 4, and the beam then spans the whole measure, past the 3/4 limit that holds for
        // automatic groups.
        if (i == 3)
            note.setInt8(PROP_BEAM_OVERRIDES, 1);
        m.add(note);
    }
    m.run();
    EXPECT_EQ(m.dumpLines(), Golden({
                                 u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=4/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=5/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=6/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=7/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                             }));
}

TEST(RhythmTableBeams, OverridePlusOneBeforeAQuarterCannotContinue)
{
    Measure m(8);
    for (std::uint32_t i = 0; i < 4; ++i) {
        Core_packet note = chord(i, 1, 1, 8, 1, {kG4});
        // The same +1 at count 3 as in the test above, but the next note is now a quarter, which
        // has no beam to join, so note 3 keeps its 5.
        if (i == 3)
            note.setInt8(PROP_BEAM_OVERRIDES, 1);
        m.add(note);
    }
    m.add(chord(4, 2, 1, 4, 1, {kG4})).add(chord(6, 2, 1, 4, 1, {kG4})).run();
    EXPECT_EQ(m.dumpLines(), Golden({
                                 u"start=0/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=3",
                                 u"start=1/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=2/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=4",
                                 u"start=3/8 dur=1/8 ndur=1/8 gc=0 v=1 bm=5",
                                 u"start=4/8 dur=2/8 ndur=1/4 gc=0 v=1 bm=1",
                                 u"start=6/8 dur=2/8 ndur=1/4 gc=0 v=1 bm=1",
                             }));
    // The reason records the override even though the mode is the one note 3 would have had
    // without it.
    EXPECT_EQ(m.m_table.m_items[3].m_beam_reason, kBeamReasonOverride);
}

TEST(RhythmTableBeams, StemDirectionOfABeamGroup)
{
    // D5 (2) above the middle line: stems down; "Beam side" Above forces up.
    for (std::uint16_t side : {1, 2}) {
        Measure m(8);
        for (std::uint32_t i = 0; i < 2; ++i) {
            Core_packet note = chord(i, 1, 1, 8, 1, {kD5});
            // Both notes carry the same side, so the expected direction does not depend on which
            // of them is consulted.
            note.setEnumCode(PROP_BEAM_SIDE, side);
            m.add(note);
        }
        // A 1/4 measure is exactly the two eighths, so both fall into one beam. Setting the meter
        // after add() is fine as long as it happens before run(), which passes m_env to the table.
        m.m_env.m_timesig = meter({1}, {4});
        m.run();
        EXPECT_EQ(m.m_table.m_items[0].m_beam_mode, kBeamBegin);
        EXPECT_EQ(m.m_table.m_items[0].m_beam_stem_up, side == 2) << side;
        EXPECT_EQ(m.m_table.m_items[1].m_beam_stem_up, side == 2) << side;
    }
}

TEST(RhythmTableBeams, GraceEighthsBeamUp)
{
    Measure m(4);
    // Both graces have length 0 and share count 0 with the main note, so they take no time from
    // the measure; the grace number tells one from the other.
    for (std::uint32_t g : {1u, 2u}) {
        Core_packet grace = chord(0, 0, 1, 8, 1, {kD5});
        grace.setUInt32(PROP_GRACE_NUMBER, g);
        grace.setBool(PROP_IS_GRACE_NOTE, true);
        m.add(grace);
    }
    m.add(chord(0, 4, 1, 1, 1, {kB4})).run();
    const auto& items = m.m_table.m_items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].m_beam_mode, kBeamBegin);
    EXPECT_EQ(items[1].m_beam_mode, kBeamEnd);
    EXPECT_EQ(items[0].m_beam_reason, kBeamReasonGrace);
    // D5 lies above the middle line, where an ordinary beam group has its stems down, so the
    // upward stems come from the grace rule and not from the pitch.
    EXPECT_TRUE(items[0].m_beam_stem_up);
    EXPECT_TRUE(items[1].m_beam_stem_up);
    EXPECT_EQ(items[2].m_beam_mode, kBeamNone);
}

TEST(RhythmTableBeams, NoTimeSignatureMeansNoAutomaticBeams)
{
    Measure m(8);
    // Only the flag is cleared; the fixture's 4/4 stays in m_timesig. With the flag set, these
    // four eighths would form one group, as counts 0 to 3 do in plain 4/4.
    m.m_env.m_has_timesig = false;
    run(m, 4, 1, 8);
    for (const Score_rhythm_item& item : m.m_table.m_items)
        EXPECT_EQ(item.m_beam_mode, kBeamNone);
}

TEST(RhythmTableBeams, NoTimeSignatureStillBeamsOverridesAndGraces)
{
    // The first three eighths carry +1 (joined to the next); the fourth
    // stays unbeamed; two grace eighths before the last note beam up.
    Measure m(8);
    m.m_env.m_has_timesig = false;
    for (std::uint32_t i = 0; i < 4; ++i) {
        Core_packet note = chord(i, 1, 1, 8, 1, {kG4});
        // Notes 0 and 1 hold the overrides, and each joins its note to the next, so the beam
        // covers notes 0 to 2 and note 3 is left alone.
        if (i < 2)
            note.setInt8(PROP_BEAM_OVERRIDES, 1);
        m.add(note);
    }
    // The graces share count 4 with the half note added after them. In the table they take places
    // 4 and 5, and the half note place 6.
    for (std::uint32_t g : {1u, 2u}) {
        Core_packet grace = chord(4, 0, 1, 8, 1, {kD5});
        grace.setUInt32(PROP_GRACE_NUMBER, g);
        grace.setBool(PROP_IS_GRACE_NOTE, true);
        m.add(grace);
    }
    m.add(chord(4, 4, 1, 2, 1, {kB4})).run();
    const auto& items = m.m_table.m_items;
    ASSERT_EQ(items.size(), 7u);
    const std::uint32_t expected[] = {kBeamBegin, kBeamContinue, kBeamEnd, kBeamNone, kBeamBegin, kBeamEnd, kBeamNone};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].m_beam_mode, expected[i]) << "item " << i;
    // The two reasons show that these beams come from rules that need no beat groups.
    EXPECT_EQ(items[0].m_beam_reason, kBeamReasonOverride);
    EXPECT_EQ(items[4].m_beam_reason, kBeamReasonGrace);
}
