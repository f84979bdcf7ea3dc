// getPointInfo on a layout made by hand (ui_geometry_fixture.h): which
// entries lie under, before and after a point, the grace numbers, the voice
// filter of a lower staff, barline-only frames, staff degrees and times.
#include "ui/geometry/ui_point_hit.h"

#include "tests/ui/ui_geometry_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace geometry_fixture;

// The count that m_next_pos carries when no column follows the point. In the same case
// m_upcoming_pos names the measure's end by its plain count instead, 4 in a measure of four.
constexpr std::uint32_t kEnd = kMeasureEndCount;

// Rows fill this by position, so the field order must stay marker, count, divis, grace.
struct Pos {
    std::uint32_t marker, count, divis, grace;
};

// A mismatch is reported at these lines and not at the caller's, so what has to name the case. The
// checks don't stop at the first difference: one run shows every field that is off.
void expectPos(const Score_pos& actual, const Pos& expected, const char* what)
{
    EXPECT_EQ(actual.m_marker, expected.marker) << what;
    EXPECT_EQ(actual.m_count, expected.count) << what;
    EXPECT_EQ(actual.m_divis, expected.divis) << what;
    EXPECT_EQ(actual.m_grace_num, expected.grace) << what;
}

// How a reset position reads: divis is 1, not 0. Successful hits use it too, for an over or
// previous entry that does not exist.
constexpr Pos kUnset{0, 0, 1, 0};

TEST(UiPointHit, MissesLeaveEveryPositionReset)
{
    const auto layout = makeLayout();
    const Score_layout empty;
    struct Case {
        const char* name;
        const Score_layout* layout;
        float x, y;
    } cases[] = {
        {"between the systems", layout.get(), 50.0f, -115.0f},
        {"right of every system", layout.get(), 250.0f, -20.0f},
        {"empty layout", &empty, 50.0f, -20.0f},
        // Measure 3's frame has a rhythmic LCM of 0.
        {"frame with LCM 0", layout.get(), 50.0f, -150.0f},
    };
    for (const Case& c : cases) {
        // The 9s are stale data from an earlier hit. getPointInfo has to clear the positions
        // itself even when it returns false; with a fresh info a missing reset would go unnoticed.
        TPoint_info info;
        info.m_over_pos = Score_pos(9, 9, 9, 9);
        info.m_rtime = 9.0;
        EXPECT_FALSE(getPointInfo(*c.layout, c.x, c.y, 0, info)) << c.name;
        for (const Score_pos* p : {&info.m_over_pos, &info.m_prev_pos, &info.m_next_pos, &info.m_upcoming_pos})
            expectPos(*p, kUnset, c.name);
    }
}

TEST(UiPointHit, FindsTheEntriesAroundThePoint)
{
    const auto layout = makeLayout();
    // Measure 1: p = (x - 20) / 2; columns of staff 0 run [3, 10], [10, 17],
    // grace 799 [17, 24], suborder -900 [20, 27] and [30, 37].
    struct Case {
        const char* name;
        float x;
        // next and upcoming can differ: at x 50 next is the grace entry with 799, while upcoming
        // names count 2 without a grace number.
        Pos over, prev, next, upcoming;
        // Offsets in natural units: from the left edge of the column under the point, from the
        // right edge of the previous one, and to the left edge of the next. For x 50, p is 15: 15
        // - 10 = 5, 15 - 10 = 5 and 17 - 15 = 2. At x 61, p 20.5 lies in both columns of count 2;
        // the later one is taken, and the grace column, which ends at 24, does not count as
        // previous, so prev_off is 20.5 - 17 = 3.5.
        float over_off, prev_off, next_off;
    } cases[] = {
        {"left of the first column", 22.0f, kUnset, kUnset, {1, 0, 4, 0}, {1, 0, 4, 0}, 0, 0, 2},
        {"on the second column", 50.0f, {1, 1, 4, 0}, {1, 0, 4, 0}, {1, 2, 4, 799}, {1, 2, 4, 0}, 5, 5, 2},
        {"on the grace column", 56.0f, {1, 2, 4, 799}, {1, 1, 4, 0}, {1, 2, 4, 0}, {1, 2, 4, 799}, 1, 1, 2},
        {"suborder -900 gives no grace number",
         61.0f,
         {1, 2, 4, 0},
         {1, 1, 4, 0},
         {1, 3, 4, 0},
         {1, 2, 4, 0},
         0.5f,
         3.5f,
         9.5f},
        {"right of the last column", 98.0f, kUnset, {1, 3, 4, 0}, {1, kEnd, 4, 0}, {1, 4, 4, 0}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        TPoint_info info;
        ASSERT_TRUE(getPointInfo(*layout, c.x, -20.0f, 0, info)) << c.name;
        expectPos(info.m_over_pos, c.over, c.name);
        expectPos(info.m_prev_pos, c.prev, c.name);
        expectPos(info.m_next_pos, c.next, c.name);
        expectPos(info.m_upcoming_pos, c.upcoming, c.name);
        // The bound position is the measure's end wherever in the measure the point lies.
        expectPos(info.m_bound_pos, {1, 4, 4, 0}, c.name);
        EXPECT_FLOAT_EQ(info.m_over_off, c.over_off) << c.name;
        EXPECT_FLOAT_EQ(info.m_prev_off, c.prev_off) << c.name;
        EXPECT_FLOAT_EQ(info.m_next_off, c.next_off) << c.name;
        EXPECT_FLOAT_EQ(info.m_frame_off, (c.x - 20.0f) / 2.0f) << c.name;
        EXPECT_EQ(info.m_part_id, 7u) << c.name;
        EXPECT_EQ(info.m_staff_num, 1) << c.name;
        EXPECT_TRUE(info.m_lox.m_is_valid) << c.name;
        EXPECT_EQ(info.m_lox.m_frame_idx, 1) << c.name;
    }
}

TEST(UiPointHit, VoiceTwoOnTheLowerStaffMatchesVoiceSixAndVoiceless)
{
    const auto layout = makeLayout();
    // Staff 1 (part 7, staff 2): count 0 in voice 6, count 1 voiceless,
    // count 3 in voice 2.
    TPoint_info info;
    ASSERT_TRUE(getPointInfo(*layout, 36.0f, -50.0f, 2, info));
    expectPos(info.m_over_pos, {1, 0, 4, 0}, "voice 6 column");
    // Same staff and voice argument, but p is now 33, over count 3. The filter drops that column
    // altogether, so the previous entry is count 1, which passes because it has no voice.
    ASSERT_TRUE(getPointInfo(*layout, 86.0f, -50.0f, 2, info));
    expectPos(info.m_over_pos, kUnset, "voice 2 column skipped");
    expectPos(info.m_prev_pos, {1, 1, 4, 0}, "voiceless column");
    EXPECT_EQ(info.m_staff_num, 2);
    // Every voice: the voice 2 column counts.
    ASSERT_TRUE(getPointInfo(*layout, 86.0f, -50.0f, 0, info));
    // Voice 0 turns the filter off; the point is the one used just above, so only the voice
    // argument makes the difference.
    expectPos(info.m_over_pos, {1, 3, 4, 0}, "every voice");
}

TEST(UiPointHit, APointOverADrawnColumnHitsItHoweverTheFrameIsStretched)
{
    // Measure 1 (natural width 40, counts at natural 8, 15 and 35) laid out
    // with a fixed left part, at half scale, and crunched unevenly: the
    // point at each column's drawn x lands on that column.
    struct Case {
        const char* name;
        float width, scale, fixed_left;
        // Pairs of natural and drawn offsets: the first values run to the natural width 40, the
        // second to the drawn width 30.
        std::vector<std::pair<float, float>> crunch;
    } cases[] = {
        {"a fixed left part", 80.0f, 1.0f, 8.0f, {}},
        {"half scale", 80.0f, 0.5f, 0.0f, {}},
        {"crunched",
         30.0f,
         1.0f,
         0.0f,
         {{0.0f, 0.0f}, {8.0f, 8.0f}, {15.0f, 14.0f}, {25.0f, 21.0f}, {35.0f, 28.0f}, {40.0f, 30.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since the frame is changed below.
        const auto layout = makeLayout();
        Score_frame& m1 = layout->m_systems.front().m_frames[1];
        m1.m_width = c.width;
        m1.m_scale = c.scale;
        m1.m_fixed_left = c.fixed_left;
        m1.m_crunch = c.crunch;
        for (const std::uint32_t count : {0u, 1u, 3u}) {
            const float natural = m1.m_xmap.at(count);
            const float x = m1.m_x + m1.stretchX(natural);
            // Checks that naturalX undoes stretchX before the hit relies on it. The tolerance
            // leaves room for float rounding in the two conversions.
            EXPECT_NEAR(m1.naturalX(x - m1.m_x), natural, 1e-4f) << "count " << count;
            TPoint_info info;
            ASSERT_TRUE(getPointInfo(*layout, x, -20.0f, 0, info)) << "count " << count;
            expectPos(info.m_over_pos, {1, count, 4, 0}, "over");
            EXPECT_NEAR(info.m_frame_off, natural, 1e-4f) << "count " << count;
        }
    }
}

TEST(UiPointHit, BarlineFramesAndFrameEdges)
{
    const auto layout = makeLayout();
    TPoint_info info;
    // x 105 is in the barline-only frame after measure 1. Its positions belong to the start of
    // measure 2, and neither edge flag is set.
    ASSERT_TRUE(getPointInfo(*layout, 105.0f, -20.0f, 0, info));
    EXPECT_TRUE(info.m_over_special_barline);
    EXPECT_FALSE(info.m_over_frame_left);
    EXPECT_FALSE(info.m_over_frame_right);
    expectPos(info.m_bound_pos, {2, 0, 1, 0}, "barline bound");
    expectPos(info.m_next_pos, {2, 0, 1, 0}, "barline next");

    // Measure 1 runs from x 20 to x 100, so 29 and 91 each lie 9 units inside an edge.
    ASSERT_TRUE(getPointInfo(*layout, 29.0f, -20.0f, 0, info));
    EXPECT_TRUE(info.m_over_frame_left);
    EXPECT_FALSE(info.m_over_frame_right);
    ASSERT_TRUE(getPointInfo(*layout, 91.0f, -20.0f, 0, info));
    EXPECT_FALSE(info.m_over_frame_left);
    EXPECT_TRUE(info.m_over_frame_right);
    EXPECT_FALSE(info.m_over_special_barline);
}

TEST(UiPointHit, StaffDegreesRoundHalfUpAndTimesInterpolate)
{
    const auto layout = makeLayout();
    struct Case {
        float dy;
        int degree;
    } cases[] = {{0.0f, 0}, {2.6f, 1}, {1.25f, 1}, {-1.25f, 0}, {-1.3f, -1}, {10.0f, 4}};
    // A degree is half a staff space, 2.5 units here. 1.25 and -1.25 are exact ties, 0.5 and -0.5
    // degrees, and both go upwards, to 1 and 0; std::round would turn the second into -1.
    for (const Case& c : cases) {
        TPoint_info info;
        ASSERT_TRUE(getPointInfo(*layout, 50.0f, -20.0f + c.dy, 0, info));
        EXPECT_EQ(info.m_staff_deg, c.degree) << c.dy;
    }
    TPoint_info info;
    // (110 - 20) / (200 - 20) * 4 s = 2 s: time runs evenly over the system, not measure by
    // measure.
    ASSERT_TRUE(getPointInfo(*layout, 110.0f, -20.0f, 0, info));
    // From measure 1's left (x 20, 0 s) to the system's right (x 200, 4 s).
    EXPECT_DOUBLE_EQ(info.m_rtime, 2.0);

    // The first measure frame starting at the system's right edge.
    layout->m_systems[0].m_frames[1].m_x = 200.0f;
    // With the frame's left at 200 the span to interpolate over is zero, and the system's start
    // time is expected instead of a division by it. 1.5 can't be mistaken for a time left at 0.
    layout->m_systems[0].m_sys_start_rtime = 1.5;
    ASSERT_TRUE(getPointInfo(*layout, 150.0f, -20.0f, 0, info));
    EXPECT_DOUBLE_EQ(info.m_rtime, 1.5);
}

}  // namespace
