/*
 * Checks edge segments and height profiles against hand-computed tables, and the two faster
 * lookups against the plain scans they stand in for. The tables fix what the plain range, gap and
 * clearance functions return, including on a miss. Segment runs are then compared with the range
 * functions over the whole list, and the gap index with the plain polyline gap, both without
 * tolerance. A change to a plain function therefore moves the expected side of those comparisons
 * too, and only the tables pin the actual numbers.
 */
#include "score/values/edge_profile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

using Segments = std::vector<TSegment>;
using Profile = std::vector<TSpan>;

// Uses EXPECT rather than ASSERT, so all four coordinates are reported when several are wrong.
// EXPECT_FLOAT_EQ allows a few units in the last place, which interpolated heights may need.
void expectSegment(const TSegment& s, float x0, float y0, float x1, float y1)
{
    EXPECT_FLOAT_EQ(s.x0, x0);
    EXPECT_FLOAT_EQ(s.y0, y0);
    EXPECT_FLOAT_EQ(s.x1, x1);
    EXPECT_FLOAT_EQ(s.y1, y1);
}

TEST(EdgeSegments, AddTopAndBottomEdges)
{
    Segments segments;
    // The box lists both x values first, then the top and the bottom: the top edge runs from 1 to
    // 4 at height 9, the bottom edge over the same x at height 2.
    const TEdge_box box{1, 4, 9, 2};
    addTopEdge(segments, box);
    addBottomEdge(segments, box);
    ASSERT_EQ(segments.size(), 2u);
    expectSegment(segments[0], 1, 9, 4, 9);
    expectSegment(segments[1], 1, 2, 4, 2);
}

TEST(EdgeSegments, MaxAndMinYInRange)
{
    // A segment is cut to the range before its height counts. The falling slope is y = 10 - x, so
    // 2..4 gives 8 and 6. In the row with three segments the slope gives 2 to 4 and the level one
    // 20, while the one starting at x = 20 lies outside and its 50 must not count.
    const struct {
        Segments segments;
        float from, to;
        bool found;
        float maxY, minY;
    } cases[] = {
        {{{0, 0, 10, 10}}, 2, 4, true, 4, 2},
        {{{0, 10, 10, 0}}, 2, 4, true, 8, 6},  // falling slope
        {{{2, 0, 4, 4}}, 0, 10, true, 4, 0},  // range wider than the segment
        {{{5, 1, 5, 3}}, 0, 10, true, 3, 1},  // vertical
        {{{0, 2, 10, 2}}, 3, 4, true, 2, 2},  // horizontal
        {{{0, 0, 2, 2}}, 2, 5, true, 2, 2},  // touching the range at one end
        {{{0, 0, 10, 10}, {0, 20, 10, 20}, {20, 50, 30, 50}}, 2, 4, true, 20, 2},
        {{{0, 0, 1, 1}}, 2, 4, false, 0, 0},
        {{}, 2, 4, false, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        // A value no row expects, which shows that a search without a hit leaves the output as it
        // was.
        float maxY = -99, minY = -99;
        EXPECT_EQ(maxYInRange(c.segments, c.from, c.to, maxY), c.found);
        EXPECT_EQ(minYInRange(c.segments, c.from, c.to, minY), c.found);
        EXPECT_FLOAT_EQ(maxY, c.found ? c.maxY : -99);
        EXPECT_FLOAT_EQ(minY, c.found ? c.minY : -99);
    }
}

// The result is a vertical segment from the given segment up to the line at one x. The line here
// is y = 7 - x, so its gap to the floor is 5 at x = 2 and 1 at x = 6; the flag true asks for the
// smallest gap, false for the largest.
TEST(EdgeSegments, SegmentGapPicksTheEndOfTheOverlap)
{
    TSegment out{};
    const TSegment floor{0, 0, 10, 0};
    ASSERT_TRUE(segmentGap(floor, {2, 5}, {6, 1}, true, out));
    expectSegment(out, 6, 0, 6, 1);
    ASSERT_TRUE(segmentGap(floor, {2, 5}, {6, 1}, false, out));
    expectSegment(out, 2, 0, 2, 5);
    // The points may come in either order.
    ASSERT_TRUE(segmentGap(floor, {6, 1}, {2, 5}, true, out));
    expectSegment(out, 6, 0, 6, 1);

    // A partial overlap clips both lines to it.
    const TSegment ramp{0, 0, 4, 4};
    // The ramp ends at 4 and the line starts at 2, so only 2..4 is compared: the gap is 10 - 4 = 6
    // at the high end and 10 - 2 = 8 at the low end.
    ASSERT_TRUE(segmentGap(ramp, {2, 10}, {8, 10}, true, out));
    expectSegment(out, 4, 4, 4, 10);
    ASSERT_TRUE(segmentGap(ramp, {2, 10}, {8, 10}, false, out));
    expectSegment(out, 2, 2, 2, 10);

    // Equal gaps: the minimum and the maximum both take the high end.
    ASSERT_TRUE(segmentGap(floor, {0, 3}, {10, 3}, true, out));
    expectSegment(out, 10, 0, 10, 3);
    ASSERT_TRUE(segmentGap(floor, {0, 3}, {10, 3}, false, out));
    expectSegment(out, 10, 0, 10, 3);

    // The points lie wholly right and then wholly left of the floor. Both calls must fail without
    // writing to out, so it still holds the sevens.
    const TSegment untouched{7, 7, 7, 7};
    out = untouched;
    EXPECT_FALSE(segmentGap(floor, {11, 0}, {12, 0}, true, out));
    EXPECT_FALSE(segmentGap(floor, {-3, 0}, {-1, 0}, true, out));
    expectSegment(out, 7, 7, 7, 7);
}

// Both points have x = 3, so an interpolation that divides by the width would yield 0 / 0. The
// test leaves open which height is chosen and only requires a finite one.
TEST(EdgeSegments, SegmentGapOfAVerticalPolylineStepStaysFinite)
{
    TSegment out{};
    ASSERT_TRUE(segmentGap({0, 0, 10, 0}, {3, 5}, {3, 1}, true, out));
    EXPECT_FLOAT_EQ(out.x0, 3);
    EXPECT_TRUE(std::isfinite(out.y1));
}

TEST(EdgeSegments, PolylineGap)
{
    const Segments floor{{0, 0, 10, 0}};
    const std::vector<TEdge_point> line{{0, 5}, {5, 3}, {10, 8}};
    EXPECT_FLOAT_EQ(polylineGap(floor, line, true), 3);
    EXPECT_FLOAT_EQ(polylineGap(floor, line, false), 8);

    const Segments two{{0, 0, 10, 0}, {4, 2, 6, 2}};
    // The second segment lies at height 2 under the lowest point of the line, (5, 3), so the gap
    // there shrinks from 3 to 1.
    EXPECT_FLOAT_EQ(polylineGap(two, line, true), 1);

    // Fewer than two points, or nothing overlapping, gives the start value.
    EXPECT_FLOAT_EQ(polylineGap(floor, {{5, 3}}, true), 1000);
    EXPECT_FLOAT_EQ(polylineGap(floor, {{5, 3}}, false), -1000);
    EXPECT_FLOAT_EQ(polylineGap(floor, {}, true), 1000);
    EXPECT_FLOAT_EQ(polylineGap({{20, 0, 30, 0}}, line, true), 1000);
    EXPECT_FLOAT_EQ(polylineGap({}, line, false), -1000);
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(EdgeSegments, SegmentRunsSpanTheirSegments)
{
    const Segments segments{{3, 0, 5, 0}, {1, 0, 2, 0}, {4, 0, 9, 0}, {kNan, 0, 1, 0}, {-kInf, 0, 0, 0}};
    std::vector<TSegment_run> runs;
    // The last argument is the index of the run's first segment, and the run reaches to the end of
    // the list. Here 5 equals the list's size, so nothing is left to cover.
    addSegmentRun(runs, segments, 5);
    ASSERT_TRUE(runs.empty()) << "an empty run is left out";
    // A copy that ends before the NaN segment, because a run cannot stop short of the list's end.
    // Its x bounds are the extremes 1 and 9, not those of its first and last segments.
    Segments first(segments.begin(), segments.begin() + 3);
    addSegmentRun(runs, first, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].last, 3u);
    EXPECT_EQ(runs[0].x0, 1.0f);
    EXPECT_EQ(runs[0].x1, 9.0f);
    EXPECT_FALSE(runs[0].anywhere);
    addSegmentRun(runs, segments, 3);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, 3u);
    EXPECT_EQ(runs[1].last, 5u);
    EXPECT_TRUE(runs[1].anywhere) << "a NaN x spans every x";
}

// Runs answer what the whole list answers, to the bit: the same segments in
// the same order, where NaN and signed zeros decide which answer stands.
TEST(EdgeSegments, RangeExtremesOverRunsAnswerAsTheWholeList)
{
    // A fixed seed makes each round repeatable, so a reported round and query can be run again.
    // The shift drops the low bits, which repeat with short periods in a generator modulo a power
    // of two.
    std::uint32_t state = 777u;
    const auto next = [&state](std::uint32_t span) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % span;
    };
    const float odd_values[] = {kNan, kInf, -kInf, 0.0f, -0.0f};
    const auto value = [&](float base) {
        const std::uint32_t pick = next(40);
        // Five picks of 40, one in eight, give a special value; the others give base plus 0 to 8.
        return pick < 5 ? odd_values[pick] : base + static_cast<float>(next(9));
    };
    for (int round = 0; round < 300; ++round) {
        Segments segments;
        std::vector<TSegment_run> runs;
        const std::uint32_t count = next(30);
        std::size_t run_start = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const float x = value(static_cast<float>(next(50)));
            // Heights of 0 and -0 often, so that ties decide the sign.
            const float y = next(3) == 0 ? (next(2) == 0 ? 0.0f : -0.0f) : value(-4.0f);
            segments.push_back({x, y, x + static_cast<float>(next(8)), next(4) == 0 ? y : value(-4.0f)});
            // Runs close at random places but always start where the previous one ended, so
            // together they cover the list once and in order.
            if (next(4) == 0) {
                addSegmentRun(runs, segments, run_start);
                run_start = segments.size();
            }
        }
        // Covers the segments after the last closed run; if there are none, this adds nothing.
        addSegmentRun(runs, segments, run_start);
        for (int query = 0; query < 8; ++query) {
            // Query 0 has NaN at both ends, since NaN plus a number is NaN, and query 1 is open to
            // the right. The others start between -5 and 54.
            float from = query == 0 ? kNan : static_cast<float>(next(60)) - 5.0f;
            float to = query == 1 ? kInf : from + static_cast<float>(next(12));
            for (const bool largest : {true, false}) {
                float expected = 12345.0f;
                float got = 12345.0f;
                const bool expected_found =
                    largest ? maxYInRange(segments, from, to, expected) : minYInRange(segments, from, to, expected);
                const bool got_found =
                    largest ? maxYInRuns(segments, runs, from, to, got) : minYInRuns(segments, runs, from, to, got);
                EXPECT_EQ(got_found, expected_found) << "round " << round << " query " << query;
                // Compares bits because == treats 0 and -0 as equal and NaN as unequal to itself.
                // Both outputs start from the same number, so they also match when nothing is
                // found.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
                    << "round " << round << " query " << query << (largest ? " largest" : " smallest");
            }
        }
    }
}

TEST(EdgeSegments, GapIndexGivesThePlainGapOfEitherList)
{
    const Segments upper{{0, 0, 10, 0}, {10, 4, 20, 4}, {-5, 1, 2, 1}, {kNan, 9, 3, 9}};
    // The lower list is the upper one moved down by 6, so an answer taken from the wrong list
    // shows up as a different gap.
    Segments lower = upper;
    for (TSegment& segment : lower) {
        segment.y0 -= 6;
        segment.y1 -= 6;
    }
    Edge_gap_index index;
    index.build(upper, lower);
    const std::vector<std::vector<TEdge_point>> polylines = {
        {{2, 6}, {18, 9}}, {{18, -9}, {2, -8}}, {{-4, 3}, {1, 2}, {12, 7}}, {{5, 3}}, {}};
    for (const auto& points : polylines) {
        for (const bool find_minimum : {true, false}) {
            EXPECT_EQ(index.gap(true, points, find_minimum), polylineGap(upper, points, find_minimum));
            EXPECT_EQ(index.gap(false, points, find_minimum), polylineGap(lower, points, find_minimum));
        }
    }
    // Built again over other lists, it answers for those.
    const Segments other{{30, 2, 40, 2}};
    index.build(other, other);
    EXPECT_EQ(index.gap(true, {{31, 5}, {39, 6}}, true), 3.0f);
    EXPECT_EQ(index.gap(false, {{31, 5}, {39, 6}}, false), 4.0f);
}

// The third field of a span is its height. Zero takes part in both extremes, so heights of -1 and
// -3 still have the maximum 0.
TEST(HeightProfile, MaxAndMinHeightIncludeZero)
{
    EXPECT_FLOAT_EQ(profileMaxHeight({}), 0);
    EXPECT_FLOAT_EQ(profileMaxHeight({{0, 1, -1}, {1, 1, -3}}), 0);
    EXPECT_FLOAT_EQ(profileMaxHeight({{0, 1, 2}, {1, 1, 5}, {2, 1, -1}}), 5);
    EXPECT_FLOAT_EQ(profileMinHeight({}), 0);
    EXPECT_FLOAT_EQ(profileMinHeight({{0, 1, 2}, {1, 1, 5}}), 0);
    EXPECT_FLOAT_EQ(profileMinHeight({{0, 1, 2}, {1, 1, -4}}), -4);
}

TEST(HeightProfile, Clearance)
{
    // Spans are start, width and height; the result is the largest amount by which other exceeds
    // profile, and a side that has ended counts as 0. In the second row the differences are 2 - 1,
    // 3 - 1 and 3 - 4, so the answer is 2. In the fourth, 0 - (-6) gives 6.
    const struct {
        Profile profile, other;
        float expected;
    } cases[] = {
        {{{0, 10, 2}}, {{0, 10, 5}}, 3},
        {{{0, 5, 1}, {5, 5, 4}}, {{0, 3, 2}, {3, 7, 3}}, 2},  // spans end at different places
        {{{0, 5, 1}}, {{0, 5, 1}, {5, 5, 7}}, 7},  // other goes on alone
        {{{0, 5, 1}, {5, 5, -6}}, {{0, 5, 1}}, 6},  // profile goes on alone
        {{{0, 10, 5}}, {{0, 10, 2}}, 0},  // never below 0
        {{}, {}, 0},
        {{}, {{0, 1, -2}, {1, 1, 3}}, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(profileClearance(cases[i].profile, cases[i].other), cases[i].expected) << i;
}

}  // namespace
