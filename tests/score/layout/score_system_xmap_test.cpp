// Score_system: page x of positions, tweens and score times, and back.
#include "score/layout/score_system.h"
#include "score/layout/score_system_time_memo.h"

#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kSystemXmapEnd = 0xFFFFFFFEu;

Score_frame measureFrame(std::int32_t marker, float x, double start, double stop)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_x = x;
    frame.m_width = 40.0f;
    frame.m_natural_width = 40.0f;
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_start_rtime = start;
    frame.m_stop_rtime = stop;
    frame.m_xmap = {{0, 4.0f}, {2, 20.0f}, {4, 40.0f}, {kSystemXmapEnd, 40.0f}};
    return frame;
}

// A header of width 20 at x 0, then measures 5 and 6 (40 wide each, whole
// notes 2..3 and 3..4), counted in quarters with counts 0, 2 and 4 placed.
class SystemXmap : public testing::Test {
protected:
    void SetUp() override
    {
        m_system = Score_system();
        Score_frame header;
        header.m_is_system_header = true;
        header.m_width = 20.0f;
        m_system.m_frames.push_back(header);
        m_system.m_frames.push_back(measureFrame(5, 20.0f, 2.0, 3.0));
        m_system.m_frames.push_back(measureFrame(6, 60.0f, 3.0, 4.0));
        m_system.m_bounds.left = 0.0f;
        m_system.m_bounds.right = 100.0f;
        m_system.updateMeasureRange();
        m_system.updateRtimeRange();
    }

    Score_system m_system;
};

TEST_F(SystemXmap, XAtPosition)
{
    struct Case {
        Score_pos pos;
        float x;
    };
    const Case cases[] = {
        {{7, 0, 1}, 100.0f},  // after the last measure: the right edge
        {{3, 2, 4}, 20.0f},  // before the first: the first measure frame's left edge
        {{5, 2, 4}, 40.0f},  {{6, 1, 4}, 72.0f}, {{6, kSystemXmapEnd, 1}, 100.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_system.xAtPosition(c.pos), c.x) << c.pos.m_marker << ":" << c.pos.m_count;

    // A measure of the range without a frame of its own (folded into a
    // multi-bar rest) gives the left edge.
    m_system.m_last_marker = 8;
    EXPECT_FLOAT_EQ(m_system.xAtPosition({7, 0, 1}), 0.0f);
}

TEST_F(SystemXmap, TweenOfZeroNeverLooksAtItsSecondPosition)
{
    // A divisor of 0 is logged when it is looked at.
    TPosition_tween tween;
    tween.m_pos1 = Score_pos(5, 2, 4);
    tween.m_pos2 = Score_pos(5, 3, 0);
    Score_log_capture log;
    EXPECT_FLOAT_EQ(m_system.xAtTween(tween), 40.0f);
    EXPECT_TRUE(log.texts().empty());

    tween.m_pos2 = Score_pos(6, 0, 4);
    tween.m_tween = 0.25f;
    EXPECT_FLOAT_EQ(m_system.xAtTween(tween), 46.0f);
}

TEST_F(SystemXmap, ScoreTimesAndXBothWays)
{
    struct Case {
        double time;
        float x;
    };
    const Case cases[] = {
        {2.5, 40.0f},  // on count 2 of measure 5
        {2.375, 36.0f},  // half way from count 1 to count 2
        {3.0, 64.0f},   {1.5, 0.0f},  // before the system: measure 5's rate continued left
        {4.5, 120.0f},  // after it: measure 6's rate continued right
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_system.xAtRtime(c.time), c.x) << c.time;

    struct Back {
        float x;
        double time;
    };
    const Back backs[] = {
        {40.0f, 2.5},  {24.0f, 2.0},  {0.0f, 1.5},  // in the untimed header: the line continued left
        {120.0f, 4.5}, {100.0f, 4.0},
    };
    for (const Back& b : backs)
        EXPECT_DOUBLE_EQ(m_system.rtimeAtX(b.x), b.time) << b.x;
}

TEST_F(SystemXmap, TimeOnACountGivesATweenOfZero)
{
    TPosition_tween tween;
    ASSERT_TRUE(m_system.tweenAtRtime(2.5, tween));
    EXPECT_EQ(tween.m_pos1.m_marker, 5u);
    EXPECT_EQ(tween.m_pos1.m_count, 2u);
    EXPECT_EQ(tween.m_pos1.m_divis, 4u);
    EXPECT_EQ(tween.m_tween, 0.0f);
    EXPECT_TRUE(positionsEqual(tween.m_pos1, tween.m_pos2));

    ASSERT_TRUE(m_system.tweenAtRtime(3.375, tween));
    EXPECT_EQ(tween.m_pos1.m_count, 1u);
    EXPECT_EQ(tween.m_pos2.m_count, 2u);
    EXPECT_FLOAT_EQ(tween.m_tween, 0.5f);

    EXPECT_FALSE(m_system.tweenAtRtime(4.0, tween));

    // The later count past a short measure's bound: the first position and
    // the tween are written, and the answer is false.
    m_system.m_frames[2].m_rhythmic_bound = 3;
    tween = TPosition_tween{};
    EXPECT_FALSE(m_system.tweenAtRtime(3.9, tween));
    EXPECT_EQ(tween.m_pos1.m_count, 3u);
    EXPECT_NEAR(tween.m_tween, 0.6f, 1e-5f);
    EXPECT_EQ(tween.m_pos2.m_marker, 0u);
}

TEST_F(SystemXmap, PositionsAndOffsetsUnderX)
{
    EXPECT_DOUBLE_EQ(m_system.rtimeAtPosition({6, 1, 4}), 3.25);
    EXPECT_DOUBLE_EQ(m_system.rtimeAtPosition({9, 0, 1}), 4.0);

    std::uint32_t marker = 0;
    double offset = -1.0;
    ASSERT_TRUE(m_system.positionAtSystemX(72.0f, marker, offset));
    EXPECT_EQ(marker, 6u);
    EXPECT_DOUBLE_EQ(offset, 0.25);
    ASSERT_TRUE(m_system.positionAtSystemX(10.0f, marker, offset));
    EXPECT_EQ(marker, 0u);  // the header
    EXPECT_FALSE(m_system.positionAtSystemX(101.0f, marker, offset));

    const Score_system empty;
    EXPECT_EQ(empty.rtimeAtPosition({6, 1, 4}), 0.0);
    EXPECT_EQ(empty.rtimeAtX(10.0f), 0.0);
    EXPECT_EQ(empty.xAtRtime(1.0), 0.0f);
}

// A timed frame of no width has no rate: the times beyond it are its edge
// times instead of infinite.
TEST_F(SystemXmap, RtimeBeyondAFrameOfNoWidthStaysFinite)
{
    struct Case {
        std::size_t frame;
        float x;
        double time;
    };
    const Case cases[] = {
        {2, 130.0f, 4.0},  // right of a last frame of no width
        {2, 200.0f, 4.0},
        {1, -10.0f, 2.0},  // left of a first frame of no width
    };
    for (const Case& c : cases) {
        SetUp();
        m_system.m_frames[c.frame].m_width = 0.0f;
        m_system.layoutFrames(0.0f);
        const double time = m_system.rtimeAtX(c.x);
        EXPECT_TRUE(std::isfinite(time)) << c.x;
        EXPECT_DOUBLE_EQ(time, c.time) << c.x;
    }
}

// The memo gives the system's own answers, asked first or again, for
// positions that differ in one field only and for times that differ in the
// last bit, in a sign or not at all.
TEST_F(SystemXmap, TimeMemoGivesTheSystemsOwnAnswers)
{
    Score_system_time_memo memo(m_system);
    EXPECT_EQ(&memo.system(), &m_system);
    const Score_pos positions[] = {
        {5, 2, 4}, {5, 1, 4}, {5, 2, 8}, {5, 2, 4, 1},           {6, 2, 4},
        {6, 3, 4}, {7, 0, 1}, {3, 2, 4}, {6, kSystemXmapEnd, 1},
    };
    for (int round = 0; round < 2; ++round)
        for (const Score_pos& pos : positions) {
            SCOPED_TRACE(testing::Message() << "round " << round << " at " << pos.m_marker << ":" << pos.m_count << "/"
                                            << pos.m_divis << " grace " << pos.m_grace_num);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(memo.rtimeAtPosition(pos)),
                      std::bit_cast<std::uint64_t>(m_system.rtimeAtPosition(pos)));
        }
    const double times[] = {
        2.0, 2.25, std::nextafter(2.25, 3.0), 3.5, 3.0, 4.5, 1.0, 0.0, -0.0, std::numeric_limits<double>::quiet_NaN()};
    for (int round = 0; round < 2; ++round)
        for (const double time : times) {
            SCOPED_TRACE(testing::Message() << "round " << round << " at time " << time);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(memo.xAtRtime(time)),
                      std::bit_cast<std::uint32_t>(m_system.xAtRtime(time)));
        }
    // Different positions give different answers here: the memo does not
    // hand one out for another.
    EXPECT_NE(memo.rtimeAtPosition({5, 2, 4}), memo.rtimeAtPosition({5, 1, 4}));
    EXPECT_NE(memo.xAtRtime(2.25), memo.xAtRtime(3.5));
}

}  // namespace
