// Time-signature records: meter groups over a common divisor, beaming
// fall-backs, beat groupings and boundaries, and meters a file gets wrong.
#include "score/records/score_timesig.h"

#include "core/core_property_ids.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

namespace {

using Counts = std::vector<std::uint32_t>;

// Builds a meter packet from parallel lists. Beaming lists left out are still written, as empty
// properties, and the reader has to treat those as no beaming given.
Core_packet meter(const Counts& counts, const Counts& divisors, const Counts& beam_counts = {},
                  const Counts& beam_divisors = {})
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, counts);
    packet.setUInt32Vector(PROP_METER_DIVISORS, divisors);
    packet.setUInt32Vector(PROP_METER_BEAMING_COUNTS, beam_counts);
    packet.setUInt32Vector(PROP_METER_BEAMING_DIVISORS, beam_divisors);
    return packet;
}

TEST(Timesig, GroupsOverTheCommonDivisor)
{
    struct Case {
        Counts counts, divisors;
        std::uint32_t divisor;
        std::vector<std::int32_t> groups;
        std::uint32_t length_count, length_divis;
    };
    // Each count is scaled to the least common multiple of the divisors. For 2/4 + 3/8 that is 8,
    // so 2 becomes 2 * 8 / 4 = 4, 3 stays, and the length is 7/8. The length is not reduced: 3/4 +
    // 6/8 gives 12/8, not 3/2.
    const Case cases[] = {
        {{2, 3}, {4, 8}, 8, {4, 3}, 7, 8},  // 2/4 + 3/8
        {{3, 2}, {8}, 8, {3, 2}, 5, 8},  // 3+2/8: one divisor serves every count
        {{6}, {8}, 8, {6}, 6, 8},
        {{3, 6}, {4, 8}, 8, {6, 6}, 12, 8},
    };
    for (const Case& c : cases) {
        Score_timesig timesig;
        ASSERT_TRUE(timesig.readFromPacket(meter(c.counts, c.divisors), true));
        EXPECT_EQ(timesig.m_meter_divisor, c.divisor);
        EXPECT_EQ(timesig.m_meter_groups, c.groups);
        EXPECT_EQ(timesig.m_measure_length.m_count, c.length_count);
        EXPECT_EQ(timesig.m_measure_length.m_divis, c.length_divis);
        EXPECT_TRUE(timesig.m_from_metapart);
        EXPECT_EQ(timesig.m_packet.type(), PACKET_TIME_SIGNATURE);
        // Without beaming lists the beaming is the meter's.
        EXPECT_EQ(timesig.m_meter_beaming_counts, c.counts);
        EXPECT_EQ(timesig.m_beaming_groups, c.groups);
    }
}

TEST(Timesig, BeamingListsThatFitAreKept)
{
    Score_timesig timesig;
    // The beaming may use another divisor than the meter: 3+3+2 over 8 fills the same 4/4 measure,
    // and the one divisor serves all three counts.
    ASSERT_TRUE(timesig.readFromPacket(meter({4}, {4}, {3, 3, 2}, {8}), false));
    EXPECT_EQ(timesig.m_beaming_divisor, 8u);
    EXPECT_EQ(timesig.m_beaming_groups, (std::vector<std::int32_t>{3, 3, 2}));
    // Two divisors for three counts do not fit: the meter lists stand in.
    ASSERT_TRUE(timesig.readFromPacket(meter({4}, {4}, {3, 3, 2}, {8, 8}), false));
    // Counts and divisors fall back together, and nothing of the 3+3+2 read just before remains in
    // the record.
    EXPECT_EQ(timesig.m_meter_beaming_counts, (Counts{4}));
    EXPECT_EQ(timesig.m_meter_beaming_divisors, (Counts{4}));
    EXPECT_EQ(timesig.m_beaming_divisor, 4u);
}

TEST(Timesig, RefusesMetersThatCannotBe)
{
    // Both lists need entries, and there must be either one divisor or as many as there are
    // counts; two divisors for three counts fit neither rule.
    const Core_packet bad[] = {
        meter({}, {4}),
        meter({3}, {}),
        meter({3, 2, 2}, {8, 8}),
    };
    for (const Core_packet& packet : bad) {
        Score_timesig timesig;
        EXPECT_FALSE(timesig.readFromPacket(packet, false));
        // A refused meter leaves the values of a new record: length count 0 and divisor 1.
        EXPECT_EQ(timesig.m_measure_length.m_count, 0u);
        EXPECT_EQ(timesig.m_meter_divisor, 1u);
    }
}

TEST(Timesig, ZeroDivisorFromAFileIsSkippedWithAWarning)
{
    // The zero is placed as the only divisor, as the second of two, and as one shared by two
    // counts. A good first group does not save the meter: no groups are kept.
    for (const Core_packet& packet : {meter({3}, {0}), meter({2, 3}, {4, 0}), meter({2, 2}, {0})}) {
        Score_log_capture log;
        Score_timesig timesig;
        EXPECT_FALSE(timesig.readFromPacket(packet, false));
        EXPECT_TRUE(timesig.m_meter_groups.empty());
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"Time signature skipped: a meter divisor is 0");
    }
    // A meter too large to combine is refused the same way.
    Score_log_capture log;
    Score_timesig timesig;
    // Both divisors are odd and differ by 2, so they share no factor. Their least common multiple
    // is their product, about 1.6e19, far beyond a 32-bit divisor.
    EXPECT_FALSE(timesig.readFromPacket(meter({1, 1}, {4000000007u, 4000000009u}), false));
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST(Timesig, ZeroBeamingDivisorFallsBackToTheMeter)
{
    Score_log_capture log;
    Score_timesig timesig;
    // Bad beaming is milder than a bad meter: the read still succeeds, with one warning, and the
    // beaming becomes the plain 6/8 of the meter.
    ASSERT_TRUE(timesig.readFromPacket(meter({6}, {8}, {3, 3}, {0}), false));
    EXPECT_EQ(timesig.m_beaming_groups, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(timesig.m_beaming_divisor, 8u);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST(Timesig, FreshAndClearedRecords)
{
    Score_timesig timesig;
    EXPECT_EQ(timesig.m_measure_length.m_count, 0u);
    // Empty records use divisor 1, not 0, so the length is a valid fraction, 0/1.
    EXPECT_EQ(timesig.m_measure_length.m_divis, 1u);
    EXPECT_EQ(timesig.m_meter_divisor, 1u);
    EXPECT_EQ(timesig.m_beaming_divisor, 1u);
    ASSERT_TRUE(timesig.readFromPacket(meter({4}, {4}, {3, 3, 2}, {8}), false));
    timesig.clear();
    EXPECT_EQ(timesig.m_measure_length.m_count, 0u);
    EXPECT_EQ(timesig.m_meter_divisor, 1u);
    // After clear() this divisor still belongs to the previous meter, unlike m_meter_divisor, so
    // it says nothing about an empty record.
    EXPECT_EQ(timesig.m_beaming_divisor, 8u);  // kept
    EXPECT_TRUE(timesig.m_meter_counts.empty());
}

TEST(Timesig, BeatsAndGroupings)
{
    struct Case {
        Counts counts, divisors;
        std::int32_t beats;
        bool grouped;
        std::int32_t a, b, c;
    };
    // The nonzero grouping factors multiply to the number of eighths in the measure: 4/4 is 2 * 2
    // * 2 = 8, 3/4 is 3 * 2 = 6 and 12/8 is 2 * 2 * 3 = 12. A 0 marks an unused factor. Of these
    // meters, 6/8 alone counts in larger beats, 2 of them; 9/8 and 12/8 report each eighth.
    // Written as 3+3 with two divisors, the same length gets 6 beats and no grouping.
    const Case cases[] = {
        {{6}, {8}, 2, true, 2, 3, 0},   {{3, 3}, {8, 8}, 6, false, 0, 0, 0},  // divisors sum to 16
        {{4}, {4}, 4, true, 2, 2, 2},   {{3}, {4}, 3, true, 3, 2, 0},        {{9}, {8}, 9, true, 3, 3, 0},
        {{12}, {8}, 12, true, 2, 2, 3}, {{5}, {8}, 5, false, 0, 0, 0},       {{2, 3}, {8}, 5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Score_timesig timesig;
        ASSERT_TRUE(timesig.readFromPacket(meter(c.counts, c.divisors), false));
        EXPECT_EQ(timesig.beatsPerMeasure(), c.beats);
        // Start at 0 because the rows without a grouping expect 0 in all three. The third is
        // called g since c is the table row.
        std::int32_t a = 0, b = 0, g = 0;
        EXPECT_EQ(timesig.beatGrouping(a, b, g), c.grouped);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(g, c.c);
    }
    Score_timesig timesig;
    ASSERT_TRUE(timesig.readFromPacket(meter({2, 3}, {4, 8}), false));
    // Plain sums of the lists, 2 + 3 and 4 + 8, with no common divisor, so the pair is not the
    // measure length, which is 7/8.
    EXPECT_EQ(timesig.totals(), std::make_pair(5, 12));
}

TEST(Timesig, NextGroupBoundary)
{
    struct Case {
        Counts counts, divisors;
        std::uint32_t count, divis;
        bool found;
        std::uint32_t next_count, next_divis;
    };
    // Boundaries come back in the meter's divisor, unreduced: 4/4 and 2/4, not 1/1 and 1/2. In 6/8
    // the position 3/8 is no whole number of quarters, so it moves on by one eighth to 4/8. In 9/2
    // the integer division 2 / 3 gives 0, so there is no answer. The last row is as long as 4/4,
    // yet its two counts yield no boundary even at the start of the measure.
    const Case cases[] = {
        {{4}, {4}, 0, 1, true, 4, 4},  // the barline lies on the coarsest level
        {{4}, {4}, 1, 4, true, 2, 4},  // on the beat level
        {{4}, {4}, 1, 8, false, 0, 0},  // an eighth cannot be written in quarters
        {{4}, {4}, 1, 1, false, 0, 0},  // not inside the measure
        {{6}, {8}, 3, 8, true, 4, 8},  // levels 8, 4, then 4 / 3 = 1
        {{6}, {8}, 1, 8, true, 2, 8},     {{9}, {2}, 1, 2, false, 0, 0},  // 2 / 3 leaves no level
        {{2, 2}, {4}, 0, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        Score_timesig timesig;
        ASSERT_TRUE(timesig.readFromPacket(meter(c.counts, c.divisors), false));
        // Rows that find no boundary expect 0/0, which is what these hold before the call.
        std::uint32_t count = 0, divis = 0;
        EXPECT_EQ(timesig.nextGroupBoundary(c.count, c.divis, count, divis), c.found) << c.count << "/" << c.divis;
        EXPECT_EQ(count, c.next_count);
        EXPECT_EQ(divis, c.next_divis);
    }
}

}  // namespace
