#include "score/values/score_pos.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr std::uint32_t kPosMax32 = 0xFFFFFFFFu;

testing::Message describe(const Score_pos& a, const Score_pos& b)
{
    return testing::Message() << "(" << a.m_marker << ", " << a.m_count << "/" << a.m_divis << ", g" << a.m_grace_num
                              << ") vs (" << b.m_marker << ", " << b.m_count << "/" << b.m_divis << ", g"
                              << b.m_grace_num << ")";
}

TEST(ScorePos, DefaultIsTheNullPosition)
{
    const Score_pos pos;
    EXPECT_EQ(pos.m_marker, 0u);
    EXPECT_EQ(pos.m_count, 0u);
    EXPECT_EQ(pos.m_divis, 1u);
    EXPECT_EQ(pos.m_grace_num, 0u);
}

// Each row: a, b, and the expected a < b, a > b and equality.
TEST(ScorePos, OrderTable)
{
    struct Case {
        Score_pos a;
        Score_pos b;
        bool less;
        bool greater;
        bool equal;
    };
    const Case cases[] = {
        // Marker 0 on either side is neither before nor after anything, not even itself.
        {{0, 1, 4, 0}, {5, 1, 4, 0}, false, false, false},
        {{5, 1, 4, 0}, {0, 1, 4, 0}, false, false, false},
        {{0, 1, 4, 0}, {0, 1, 4, 0}, false, false, false},
        {{0, 0, 1, 0}, {0, 3, 4, 2}, false, false, false},
        // Offsets compare by cross-multiplication, not field by field.
        {{5, 1, 4, 0}, {5, 2, 8, 0}, false, false, true},
        {{5, 6, 24, 0}, {5, 1, 4, 0}, false, false, true},
        {{5, 1, 4, 0}, {5, 3, 8, 0}, true, false, false},
        {{5, 3, 8, 0}, {5, 1, 4, 0}, false, true, false},
        // Markers decide before offsets.
        {{5, 7, 8, 0}, {6, 0, 1, 0}, true, false, false},
        {{6, 0, 1, 0}, {5, 7, 8, 0}, false, true, false},
        // The measure end (-2) comes after every offset of its measure, and
        // before the next measure.
        {{5, kMeasureEndCount, 1, 0}, {5, 7, 8, 0}, false, true, false},
        {{5, kMeasureEndCount, 1, 0}, {6, 0, 1, 0}, true, false, false},
        {{5, kMeasureEndCount, 1, 0}, {5, kMeasureEndCount, 1, 0}, false, false, true},
        // Grace notes stand before the regular position, in number order.
        {{5, 1, 4, 2}, {5, 1, 4, 0}, true, false, false},
        {{5, 1, 4, 0}, {5, 1, 4, 2}, false, true, false},
        {{5, 1, 4, 1}, {5, 1, 4, 2}, true, false, false},
        {{5, 2, 8, 1}, {5, 1, 4, 2}, true, false, false},
        {{5, 1, 4, 2}, {5, 2, 8, 2}, false, false, true},
        // A grace note at a later offset still comes after an earlier regular position.
        {{5, 1, 2, 1}, {5, 1, 4, 0}, false, true, false},
        // The end marker comes after every real measure.
        {{kPosMax32, 0, 1, 0}, {kPosMax32 - 1, kPosMax32, 1, 0}, false, true, false},
        {{7, kMeasureEndCount, 1, 0}, {kPosMax32, 0, 1, 0}, true, false, false},
        // Products of 32-bit fields would overflow in 32 bits: (2^32-1)/(2^32-1)
        // is 1 and (2^32-2)/(2^32-1) is just below.
        {{5, kPosMax32, kPosMax32, 0}, {5, 1, 1, 0}, false, false, true},
        {{5, kPosMax32 - 1, kPosMax32, 0}, {5, 1, 1, 0}, true, false, false},
        // 2^31/3 against 1/2: in 32 bits the first product would wrap to 0.
        {{5, 0x80000000u, 3, 0}, {5, 1, 2, 0}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.a, c.b));
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(positionsEqual(c.a, c.b), c.equal);
        EXPECT_EQ(positionsEqual(c.b, c.a), c.equal);
        EXPECT_EQ(positionAtOrBefore(c.a, c.b), c.less || c.equal);
    }
}

TEST(ScorePos, MapKeysMergeEqualOffsetsAndOrderGraceFirst)
{
    std::map<Score_pos, int> positions;
    positions[{5, 1, 4, 0}] = 1;
    positions[{5, 2, 8, 0}] = 2;  // the same key as 1/4
    positions[{5, 1, 4, 2}] = 3;
    positions[{5, 1, 4, 1}] = 4;
    positions[{5, kMeasureEndCount, 1, 0}] = 5;
    positions[{5, 0, 1, 0}] = 6;
    positions[{kEndMarker, 0, 1, 0}] = 7;
    std::vector<int> order;
    for (const auto& entry : positions)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<int>{6, 4, 3, 2, 5, 7}));
}

}  // namespace
