// The tuplet ratio a count of notes takes.
#include "score_tools/score_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(TupletRatio, IntoForUsualCounts)
{
    // Counts of 0 and 1 give 0. Both numbers in the last row exceed the signed 32-bit range, so
    // the arithmetic has to stay unsigned and not wrap.
    const struct {
        std::uint32_t fits;
        std::uint32_t into;
    } cases[] = {{0, 0},  {1, 0},   {2, 1},   {3, 2},   {4, 3},
                 {5, 4},  {6, 4},   {7, 4},   {8, 6},   {9, 8},
                 {11, 6}, {13, 12}, {17, 16}, {24, 18}, {4000000000u, 3200000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(tupletNormalCount(c.fits), c.into) << c.fits;
}

}  // namespace
