// The editing state's value records: staff identifiers in part-then-staff
// order, the extent tracker's default and its exact comparisons.
#include "ui/state/ui_state_values.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Builds the small records in memory and reads their members back, with no document or window
// involved. The staff test leans on the ordering that std::set needs and on the equality that the
// vector comparison needs. The extent tests feed values through test() and then read minimum() and
// maximum(), first with nothing fed and then with one or more values.
TEST(UiStateValues, StaffIdentsOrderByPartThenStaff)
{
    // {1, 2} is listed twice and the set drops the second, so five initialisers leave four
    // elements.
    const std::set<TStaff_ident> staves = {{2, 1}, {1, 2}, {0, 0}, {1, 1}, {1, 2}};
    const std::vector<TStaff_ident> expected = {{0, 0}, {1, 1}, {1, 2}, {2, 1}};
    EXPECT_EQ(std::vector<TStaff_ident>(staves.begin(), staves.end()), expected);
}

TEST(UiStateValues, EmptyRangeFinderReportsItsDefault)
{
    Range_finder<Score_dur> durations;
    EXPECT_EQ(durations.minimum().m_count, 0u);
    EXPECT_EQ(durations.minimum().m_divis, 1u);
    EXPECT_EQ(durations.maximum().m_divis, 1u);
    Range_finder<Score_pos> positions;
    positions.m_test_min = Score_pos(7, 1, 4);  // left over; ignored while nothing was tested
    EXPECT_EQ(positions.minimum().m_marker, 0u);
    EXPECT_EQ(positions.maximum().m_marker, 0u);
    EXPECT_EQ(positions.maximum().m_divis, 1u);
}

TEST(UiStateValues, RangeFinderKeepsTheExtremes)
{
    const struct {
        const char* what;
        std::vector<Score_dur> values;
        Score_dur min;
        Score_dur max;
    } cases[] = {
        {"one value is both ends", {{3, 8}}, {3, 8}, {3, 8}},
        {"compared by cross-multiplication", {{1, 4}, {1, 2}, {1, 8}}, {1, 8}, {1, 2}},
        {"an equal value written otherwise does not replace", {{1, 4}, {2, 8}}, {1, 4}, {1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Range_finder<Score_dur> range;
        for (const Score_dur& d : c.values)
            range.test(d);
        // The count rises for a value that replaces neither end too: 1/4 followed by 2/8 gives 2.
        EXPECT_EQ(range.m_test_count, static_cast<std::int32_t>(c.values.size()));
        // Count and divisor are compared apart, because 1/4 and 2/8 are equal in value and just
        // the raw fields show which was kept.
        EXPECT_EQ(range.minimum().m_count, c.min.m_count);
        EXPECT_EQ(range.minimum().m_divis, c.min.m_divis);
        EXPECT_EQ(range.maximum().m_count, c.max.m_count);
        EXPECT_EQ(range.maximum().m_divis, c.max.m_divis);
    }
    Range_finder<Score_pos> positions;
    positions.test(Score_pos(3, 1, 4));
    positions.test(Score_pos(3, 1, 4, 1));  // a grace note lies before its beat
    positions.test(Score_pos(4, 0, 1));
    EXPECT_EQ(positions.minimum().m_grace_num, 1u);
    EXPECT_EQ(positions.maximum().m_marker, 4u);
}

}  // namespace
