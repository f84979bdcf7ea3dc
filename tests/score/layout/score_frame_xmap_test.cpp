// Score_frame: the x of a score position, the position under a page x, and
// the centre of a whole-measure item.
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/values/score_pos.h"

#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint32_t kFrameXmapStart = 0xFFFFFFFFu;
constexpr std::uint32_t kFrameXmapEnd = 0xFFFFFFFEu;

// A 4/4 measure counted in quarters at page x 100, natural width 32: counts
// 0, 1, 2 and 4 placed at natural x 2, 10, 18 and 30; staff 1 holds the most
// grace notes before the first beat. Unstretched unless a test widens it.
class FrameScorePos : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame.m_x = 100.0f;
        m_frame.m_width = 32.0f;
        m_frame.m_natural_width = 32.0f;
        m_frame.m_rhythmic_lcm = 4;
        m_frame.m_rhythmic_bound = 4;
        m_frame.m_marker = 7;
        m_frame.m_xmap = {{0, 2.0f}, {1, 10.0f}, {2, 18.0f}, {4, 30.0f}};
        m_frame.resizeBoxes(2);
        m_frame.m_boxes[1].m_initial_grace_count = 2;
        // Grace 2 before the first beat carries suborder 2 - 800.
        m_frame.m_grace_offsets[1][TSuborder_place{0, -798}] = 1.5f;
    }

    Score_frame m_frame;
};

TEST_F(FrameScorePos, PlacesPositionsBetweenThePlacedCounts)
{
    struct Case {
        Score_pos pos;
        float x;
    };
    const Case cases[] = {
        {{0, 1, 4}, 0.0f},  // no measure
        {{7, kFrameXmapStart, 4}, 0.0f},
        {{7, kFrameXmapEnd, 4}, 32.0f},
        {{7, 0, 1}, 2.0f},
        {{7, 1, 4}, 10.0f},
        {{7, 2, 8}, 10.0f},  // the same offset over another divisor
        {{7, 3, 8}, 14.0f},  // half way from 1/4 to 2/4
        {{7, 3, 4}, 24.0f},  // half way from 2/4 to the placed end
        {{7, 1, 8}, 6.0f},
        {{7, 5, 4}, 30.0f},  // past the end: clamped to the last placed count
        {{7, 1, 4, 1}, 10.0f},  // a grace number off the first beat maps as its count
        {{7, 0, 1, 2}, 0.5f},  // grace 2 before the first beat on the staff with most graces
        {{7, 0, 1, 3}, 2.0f},  // no offset for grace 3
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_frame.xForScorePos(c.pos), c.x)
            << c.pos.m_marker << ":" << c.pos.m_count << "/" << c.pos.m_divis << "g" << c.pos.m_grace_num;
}

TEST_F(FrameScorePos, PastTheLastPlacedCountHeadsForTheMeasureEndAtBaseWidth)
{
    m_frame.m_xmap.erase(4);
    // From 2/4 at 18 towards (1, natural width 32).
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, 3, 4}), 25.0f);
    m_frame.m_fixed_width = 40.0f;
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, 3, 4}), 29.0f);
}

TEST_F(FrameScorePos, StretchesAllButTheLeadInGraces)
{
    m_frame.m_width = 64.0f;  // twice the natural width, nothing fixed
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, 1, 4}), 20.0f);
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, 3, 8}), 28.0f);
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, kFrameXmapEnd, 1}), 64.0f);
    // The grace before the first beat stays at the natural x of count 0.
    EXPECT_FLOAT_EQ(m_frame.xForScorePos({7, 0, 1, 2}), 0.5f);
}

TEST(FrameScorePosEmpty, UnspacedFrameGivesSixOrHalfTheWidth)
{
    struct Case {
        float width;
        float x;
    };
    for (const Case c : {Case{20.0f, 6.0f}, Case{8.0f, 4.0f}, Case{12.0f, 6.0f}}) {
        Score_frame frame;
        frame.m_width = c.width;
        EXPECT_FLOAT_EQ(frame.xForScorePos({3, 1, 4}), c.x) << c.width;
    }
}

TEST_F(FrameScorePos, ZeroDivisorIsLoggedAndStaysAtTheStart)
{
    Score_log_capture log;
    EXPECT_EQ(m_frame.xForScorePos({7, 1, 0}), 0.0f);
    m_frame.m_rhythmic_lcm = 0;
    EXPECT_EQ(m_frame.xForScorePos({7, 1, 4}), 0.0f);
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(FrameScorePos, PositionAtX)
{
    m_frame.m_xmap[kFrameXmapEnd] = 30.0f;
    struct Case {
        float x;
        double position;
    };
    const Case cases[] = {
        {90.0f, 0.0},  // left of the frame
        {100.0f, 0.0},  // the left edge
        {102.0f, 0.0},  {106.0f, 0.125}, {110.0f, 0.25},
        {124.0f, 0.75}, {130.0f, 1.0},   {131.0f, 1.0},  // past the last count the end entry answers the length
        {150.0f, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(m_frame.positionAtX(c.x), c.position) << c.x;

    // Without the end entry, beyond the placed counts the frame's right edge
    // stands for the measure's end.
    m_frame.m_xmap.erase(kFrameXmapEnd);
    m_frame.m_xmap.erase(4);
    EXPECT_DOUBLE_EQ(m_frame.positionAtX(125.0f), 0.75);
    EXPECT_DOUBLE_EQ(m_frame.positionAtX(140.0f), 1.0);
}

TEST_F(FrameScorePos, PositionAtXOfAFrameWithoutDivisorIsItsStart)
{
    Score_log_capture log;
    m_frame.m_rhythmic_lcm = 0;
    const double position = m_frame.positionAtX(110.0f);
    EXPECT_EQ(position, 0.0);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(FrameScorePos, RestCentreLiesBetweenTheFirstCountAndTheEnd)
{
    Score_layout layout;
    layout.m_space_height = 5.0f;
    layout.m_glyphset.m_meas_start_space = 2.0f;
    // First count at 2, moved left by 0.75 x 5 x 2; the end at 30.
    EXPECT_FLOAT_EQ(m_frame.restCentreX(layout), 12.25f);

    // A frame whose first placed count is not 0 starts from 0.
    m_frame.m_xmap.erase(0);
    EXPECT_FLOAT_EQ(m_frame.restCentreX(layout), (-7.5f + 30.0f) * 0.5f);
}

}  // namespace
