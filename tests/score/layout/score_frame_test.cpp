// Score_frame: its boxes, widths and ranges, and the x of a position.
#include "score/layout/score_frame.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kFrameStart = 0xFFFFFFFFu;
constexpr std::uint32_t kFrameEnd = 0xFFFFFFFEu;

TEST(ScoreFrame, NewFrame)
{
    const Score_frame frame;
    EXPECT_EQ(frame.m_scale, 1.0f);
    EXPECT_EQ(frame.m_rhythmic_lcm, 1);
    EXPECT_TRUE(frame.m_has_stafflines);
    EXPECT_EQ(frame.m_frame_kind, 1);
    EXPECT_EQ(frame.m_x, 0.0f);
    EXPECT_EQ(frame.m_marker, 0);
    EXPECT_FALSE(frame.m_is_measure);
    EXPECT_EQ(frame.m_start_rtime, 0.0);
    EXPECT_TRUE(frame.m_measnum_text.empty());
    EXPECT_TRUE(frame.m_xmap.empty());
    EXPECT_TRUE(frame.m_boxes.empty());
    EXPECT_TRUE(frame.m_grace_offsets.empty());
}

TEST(ScoreFrame, ResizeGivesOneEmptyBoxAndGraceMapPerStaff)
{
    Score_frame frame;
    frame.resizeBoxes(5);
    ASSERT_EQ(frame.m_boxes.size(), 5u);
    ASSERT_EQ(frame.m_grace_offsets.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(frame.m_boxes[i].m_objects.empty());
        EXPECT_TRUE(frame.m_boxes[i].m_rhythmic_empty);
        EXPECT_TRUE(frame.m_grace_offsets[i].empty());
    }
    frame.m_boxes[1].m_width = 7.0f;
    frame.resizeBoxes(2);
    EXPECT_EQ(frame.m_boxes.size(), 2u);
    EXPECT_EQ(frame.m_grace_offsets.size(), 2u);
    EXPECT_EQ(frame.m_boxes[1].m_width, 7.0f);
}

TEST(ScoreFrame, RemovingABoxMovesTheLaterOnesDown)
{
    Score_frame frame;
    frame.resizeBoxes(3);
    for (std::size_t i = 0; i < 3; ++i) {
        frame.m_boxes[i].m_width = static_cast<float>(i + 1);
        frame.m_grace_offsets[i][TSuborder_place{0, -1}] = static_cast<float>(10 * (i + 1));
    }
    frame.removeBox(0);
    ASSERT_EQ(frame.m_boxes.size(), 2u);
    EXPECT_EQ(frame.m_boxes[0].m_width, 2.0f);
    EXPECT_EQ(frame.m_boxes[1].m_width, 3.0f);
    // Box i and grace map i stay the same staff's.
    ASSERT_EQ(frame.m_grace_offsets.size(), 2u);
    EXPECT_EQ(frame.m_grace_offsets[0].at(TSuborder_place{0, -1}), 20.0f);

    frame.removeBox(2);
    EXPECT_EQ(frame.m_boxes.size(), 2u);
    frame.removeBox(1);
    ASSERT_EQ(frame.m_boxes.size(), 1u);
    EXPECT_EQ(frame.m_boxes[0].m_width, 2.0f);
}

TEST(ScoreFrame, MaxGraceBoxIndex)
{
    struct Case {
        std::vector<std::int32_t> graces;
        std::size_t index;
    };
    const Case cases[] = {
        {{}, 0},        {{0, 0, 0}, 0}, {{0, 2, 1}, 1}, {{1, 3, 3}, 1},  // the first of equals
        {{0, 0, 4}, 2},
    };
    for (const Case& c : cases) {
        Score_frame frame;
        frame.resizeBoxes(c.graces.size());
        for (std::size_t i = 0; i < c.graces.size(); ++i)
            frame.m_boxes[i].m_initial_grace_count = c.graces[i];
        EXPECT_EQ(frame.maxGraceBoxIndex(), c.index) << testing::PrintToString(c.graces);
    }
}

TEST(ScoreFrame, WidthsAndRanges)
{
    Score_frame frame;
    frame.setX(100.0f);
    frame.m_width = 40.0f;
    frame.m_scale = 1.5f;
    frame.m_natural_width = 30.0f;
    frame.m_left_extent = -4.0f;
    frame.m_right_extent = 70.0f;
    EXPECT_EQ(frame.m_x, 100.0f);
    EXPECT_EQ(frame.actualWidth(), 60.0f);
    EXPECT_EQ(frame.baseWidth(), 30.0f);
    frame.setLooseness(0.5f);
    EXPECT_EQ(frame.stretchCapacity(), 30.0f);
    frame.m_fixed_width = 20.0f;
    EXPECT_EQ(frame.baseWidth(), 20.0f);
    EXPECT_EQ(frame.stretchCapacity(), 20.0f);
    frame.setLooseness(0.0f);
    EXPECT_EQ(frame.stretchCapacity(), 0.0f);

    struct Case {
        float from, to;
        bool overlaps_x, overlaps_extent;
    };
    const Case cases[] = {
        {80.0f, 100.0f, true, true},  // touches the left edge
        {160.0f, 165.0f, true, true},  // touches the right edge (m_x + W)
        {161.0f, 165.0f, false, true},  {90.0f, 95.0f, false, false},
        {96.0f, 97.0f, false, true},  // inside the left extent
        {171.0f, 180.0f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.overlapsX(c.from, c.to), c.overlaps_x) << c.from << ".." << c.to;
        EXPECT_EQ(frame.overlapsExtent(c.from, c.to), c.overlaps_extent) << c.from << ".." << c.to;
    }
    EXPECT_TRUE(frame.containsX(100.0f));
    EXPECT_TRUE(frame.containsX(160.0f));
    EXPECT_FALSE(frame.containsX(99.9f));
    EXPECT_FALSE(frame.containsX(160.1f));
}

TEST(ScoreFrame, FindsTheFirstPositionEntryOfAnObject)
{
    Score_frame frame;
    frame.m_positions.resize(3);
    frame.m_positions[1].objnum = 8;
    frame.m_positions[1].m_count = 24;
    frame.m_positions[2].objnum = 8;
    const Score_frame& shown = frame;
    ASSERT_NE(shown.findPositionEntry(8), nullptr);
    EXPECT_EQ(shown.findPositionEntry(8)->m_count, 24);
    EXPECT_EQ(frame.findPositionEntry(9), nullptr);
}

// A frame of natural width 40 with a fixed left part of 10, stretched to 70:
// natural x 10 stays, 40 lands on 70. Counts 0, 12 and 24 are placed.
class FrameXmap : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame.m_width = 70.0f;
        m_frame.m_natural_width = 40.0f;
        m_frame.m_fixed_left = 10.0f;
        m_frame.m_rhythmic_lcm = 48;
        m_frame.m_rhythmic_bound = 48;
        m_frame.m_xmap = {{0, 4.0f}, {12, 10.0f}, {24, 25.0f}};
        m_frame.resizeBoxes(2);
        m_frame.m_grace_offsets[1][TSuborder_place{12, -2}] = 3.0f;
        m_frame.m_grace_offsets[1][TSuborder_place{kFrameEnd, -1}] = 5.0f;
    }

    Score_frame m_frame;
};

TEST_F(FrameXmap, Positions)
{
    struct Case {
        std::uint32_t count;
        std::int16_t suborder;
        std::uint32_t staff;
        float x;
    };
    const Case cases[] = {
        {kFrameStart, 0, 0, 0.0f}, {kFrameStart, -1000, 1, 0.0f},  // the start wins over a special suborder
        {kFrameEnd, 0, 0, 70.0f},  {0, 0, 0, -2.0f},  // left of the fixed part: stretched the other way
        {12, 0, 0, 10.0f},  // the fixed left stays
        {24, 0, 0, 40.0f},         {36, 0, 0, 70.0f},  // nothing placed there: the right edge
        {12, -2, 1, 7.0f},  // a grace two before count 12 on staff 1
        {12, -2, 0, 10.0f},  // staff 0 has no offset there
        {12, -1, 1, 10.0f},  // no offset of that suborder
        {kFrameEnd, -1, 1, 65.0f}, {12, -2, 7, 10.0f},  // a staff index past the grace maps
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_frame.xForPosition(c.count, c.suborder, c.staff), c.x)
            << "count " << c.count << " suborder " << c.suborder << " staff " << c.staff;
}

TEST_F(FrameXmap, UnplacedCountZeroStaysAtTheStart)
{
    m_frame.m_xmap.erase(0);
    EXPECT_EQ(m_frame.xForPosition(0, 0, 0), 0.0f);
    EXPECT_EQ(m_frame.xForPosition(5, 0, 0), 70.0f);
}

TEST_F(FrameXmap, SpecialSuborderStartsAtZero)
{
    EXPECT_EQ(m_frame.xForPosition(12, -1000, 0), 0.0f);
    ASSERT_EQ(m_frame.m_suborder_x.count(-1000), 1u);
    EXPECT_EQ(m_frame.m_suborder_x.at(-1000), 0.0f);
    m_frame.m_suborder_x[-1001] = 6.5f;
    EXPECT_EQ(m_frame.xForPosition(0, -1001, 0), 6.5f);
    // -999 is an ordinary suborder.
    EXPECT_EQ(m_frame.xForPosition(12, -999, 0), 10.0f);
    EXPECT_EQ(m_frame.m_suborder_x.count(-999), 0u);
}

TEST(ScoreFrameStretch, UnstretchedFrameKeepsNaturalX)
{
    Score_frame frame;
    frame.m_width = 30.0f;
    frame.m_natural_width = 30.0f;
    frame.m_fixed_left = 8.0f;
    for (const float x : {0.0f, 8.0f, 13.5f, 30.0f})
        EXPECT_FLOAT_EQ(frame.stretchX(x), x);

    // A frame whose natural width is all fixed has nothing to stretch; the
    // natural x is kept rather than dividing by zero.
    Score_frame fixed;
    fixed.m_width = 50.0f;
    fixed.m_natural_width = 20.0f;
    fixed.m_fixed_left = 20.0f;
    fixed.m_xmap = {{6, 12.0f}};
    EXPECT_EQ(fixed.xForPosition(6, 0, 0), 12.0f);
    const Score_frame empty;
    EXPECT_EQ(empty.stretchX(3.0f), 3.0f);
}

// Three counts at natural x 10, 40 and 50 (the end): the second stands where
// the first's items reach (right space 25 from x 10, what a wide syllable
// asks), the others have room beyond what they need.
Score_frame crowdedFrame()
{
    Score_frame frame;
    frame.m_natural_width = 60.0f;
    frame.m_xmap = {{0, 10.0f}, {4, 40.0f}, {8, 50.0f}};
    const auto entry = [](std::int32_t count, float left, float right) {
        TPosition_info info;
        info.m_count = count;
        info.m_left_space = left;
        info.m_right_space = right;
        info.m_kind = kPositionKindRhythmic;
        return info;
    };
    frame.m_positions = {entry(0, 2.0f, 25.0f), entry(4, 5.0f, 3.0f), entry(8, 1.0f, 0.0f)};
    return frame;
}

TEST(ScoreFrameStretch, ACrunchedFrameTakesItsRoomWhereCountsHaveSomeToSpare)
{
    Score_frame frame = crowdedFrame();
    // Room: 8 before the first count, none before the second (10 + 25 + 5 =
    // 40), 6 before the end count (40 + 3 + 1 = 44) and 10 after it.
    EXPECT_FLOAT_EQ(frame.crunchRoom(), 24.0f);
    frame.setWidth(54.0f);
    frame.updateCrunch(0.5f);
    ASSERT_FALSE(frame.m_crunch.empty()) << "narrowed alike, the second count would lose 3 of its 30";
    const float first = frame.stretchX(10.0f);
    const float second = frame.stretchX(40.0f);
    EXPECT_FLOAT_EQ(second - first, 30.0f) << "the crowded stretch keeps its length";
    EXPECT_FLOAT_EQ(frame.stretchX(60.0f), 54.0f);
    EXPECT_LT(frame.stretchX(50.0f), 50.0f);
    EXPECT_FLOAT_EQ(frame.stretchX(0.0f), 0.0f);

    // A small crunch that narrows every stretch alike within the slack, a
    // crunch beyond the room, and a stretched frame all stay linear.
    for (const float width : {59.9f, 30.0f, 70.0f}) {
        SCOPED_TRACE(width);
        frame.setWidth(width);
        frame.updateCrunch(0.5f);
        EXPECT_TRUE(frame.m_crunch.empty());
        EXPECT_FLOAT_EQ(frame.stretchX(40.0f), 40.0f * width / 60.0f);
    }
}

TEST(ScoreFrameStretch, ACrunchedFrameNarrowsTheStretchesItDoesNotHoldAlike)
{
    // The crowded second stretch holds its 30; the others, 10 each at
    // natural x 0-10, 40-50 and 50-60 with 8, 6 and 10 to spare, share the
    // rest of the narrowing by one ratio and stay equal, as notes of one
    // duration do. Below 42 the third runs out of room (it needs 4), and the
    // other two go on narrowing alike.
    struct Case {
        float width;
        float first, third, end;
    };
    const Case cases[] = {
        {54.0f, 8.0f, 8.0f, 8.0f}, {51.0f, 7.0f, 7.0f, 7.0f}, {42.0f, 4.0f, 4.0f, 4.0f}, {38.0f, 2.0f, 4.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Score_frame frame = crowdedFrame();
        frame.setWidth(c.width);
        frame.updateCrunch(0.5f);
        ASSERT_FALSE(frame.m_crunch.empty());
        EXPECT_NEAR(frame.stretchX(10.0f) - frame.stretchX(0.0f), c.first, 1e-4f);
        EXPECT_NEAR(frame.stretchX(40.0f) - frame.stretchX(10.0f), 30.0f, 1e-4f);
        EXPECT_NEAR(frame.stretchX(50.0f) - frame.stretchX(40.0f), c.third, 1e-4f);
        EXPECT_NEAR(frame.stretchX(60.0f) - frame.stretchX(50.0f), c.end, 1e-4f);
    }
}

// The justification measures each frame's stretches once and hands them to
// updateCrunch: the crunch is the one updateCrunch measures itself, for
// every width (the stretches do not depend on it).
TEST(ScoreFrameStretch, TheCrunchFromMeasuredStretchesIsTheCrunchUpdateCrunchMakes)
{
    const Score_frame spaced = crowdedFrame();
    std::vector<std::pair<float, float>> spans;
    const float room = spaced.crunchSpans(spans);
    EXPECT_EQ(room, spaced.crunchRoom());
    for (const float width : {54.0f, 59.9f, 45.0f, 30.0f, 60.0f, 70.0f}) {
        SCOPED_TRACE(width);
        Score_frame measured = spaced;
        Score_frame itself = spaced;
        measured.setWidth(width);
        itself.setWidth(width);
        measured.updateCrunch(0.5f, spans, room);
        itself.updateCrunch(0.5f);
        EXPECT_EQ(measured.m_crunch, itself.m_crunch);
        for (const float x : {0.0f, 10.0f, 25.0f, 40.0f, 50.0f, 60.0f})
            EXPECT_EQ(measured.stretchX(x), itself.stretchX(x));
    }
}

}  // namespace
