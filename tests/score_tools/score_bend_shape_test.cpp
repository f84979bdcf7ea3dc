/*
 * Calls initialBendShape for types 0 to 13 with one length and compares the segments, heights and
 * times it fills with a table.
 */
#include "score_tools/score_bend_shape.h"

#include <gtest/gtest.h>

namespace {

TEST(BendShape, EachTypeStartsWithItsShape)
{
    const double m = 0.25;
    // The factor is a float widened to double, as in the table's other times, because the vectors
    // are compared exactly: 0.25 * 0.6 written in double would differ in the last digits.
    const double bend = m * static_cast<double>(0.6f);
    struct Case {
        std::uint32_t type;
        std::vector<std::uint8_t> segments;
        std::vector<std::int8_t> heights;
        std::vector<double> times;
    };
    const Case cases[] = {
        {0, {0}, {4}, {bend}},
        {1, {}, {}, {}},
        {2, {}, {}, {}},
        {3, {0}, {4}, {0.0}},
        {4, {0, 1}, {4, 0}, {m * static_cast<double>(0.3f), m * static_cast<double>(0.7f)}},
        {5, {0, 1}, {4, 0}, {0.0, m * static_cast<double>(0.7f)}},
        {6, {3}, {0}, {m}},
        {7, {4}, {0}, {m}},
        {8, {5}, {2}, {m}},
        {9, {5}, {-2}, {m}},
        {10, {5, 5}, {2, 0}, {m * 0.5, m}},
        {11, {5, 5}, {-2, 0}, {m * 0.5, m}},
        {12, {6}, {0}, {m}},
        {13, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The vectors start with a stray 9, so types 1, 2 and 13 pass only if the call empties
        // them.
        std::vector<std::uint8_t> segments = {9};
        std::vector<std::int8_t> heights = {9};
        std::vector<double> times = {9.0};
        initialBendShape(c.type, m, segments, heights, times);
        EXPECT_EQ(segments, c.segments);
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(times, c.times);
    }
    // The widened single-precision factor lies a little above the decimal.
    EXPECT_GT(bend, 0.15);
}

}  // namespace
