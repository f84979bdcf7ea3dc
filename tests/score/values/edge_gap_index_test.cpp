// Edge_gap_index answers every polyline as polylineGap does over the same
// segments, for the odd profiles (reversed, wide, touching, not finite) and
// for a generated crowd of them, for both of its lists.
#include "score/values/edge_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The spans a crowd of segments is drawn from: left ends, long and short
// widths, heights (centred on 0).
struct Crowd_spans {
    float x, long_width, short_width, height;
};

// count segments from next(span); every seventh is long, every eleventh
// reversed.
template <typename Next>
std::vector<TSegment> crowd(Next& next, int count, const Crowd_spans& spans)
{
    // The order of the calls to next is part of the test data. Adding, dropping or moving a draw
    // changes every segment after it.
    std::vector<TSegment> segments;
    for (int i = 0; i < count; ++i) {
        const float x = next(spans.x);
        const float width = i % 7 == 0 ? next(spans.long_width) : next(spans.short_width);
        // Values in a braced list are evaluated from left to right, so the first height is drawn
        // before the second with every compiler. A height span of 20 gives values from -10 up to
        // 10.
        TSegment segment{x, next(spans.height) - spans.height / 2, x + width, next(spans.height) - spans.height / 2};
        // Only the x values are swapped, so the segment then runs from right to left. Segment 0 is
        // both long and reversed, so even a crowd of one has such a segment.
        if (i % 11 == 0)
            std::swap(segment.x0, segment.x1);
        segments.push_back(segment);
    }
    return segments;
}

// Builds both lists from the same segments, so the answer may not depend on which list is asked.
// polylineGap, which works on the plain segments, gives the expected value.
void expectSameGap(const std::vector<TSegment>& segments, const std::vector<TEdge_point>& points,
                   const std::string& what)
{
    Edge_gap_index index;
    index.build(segments, segments);
    for (const bool above : {true, false}) {
        for (const bool find_minimum : {true, false}) {
            const float expected = polylineGap(segments, points, find_minimum);
            const float got = index.gap(above, points, find_minimum);
            // A NaN is unequal to itself, so it needs its own check. All other values must match
            // exactly, with no tolerance, as the index is meant to change the speed and not the
            // result.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << what << (find_minimum ? " minimum" : " maximum");
            else
                EXPECT_EQ(got, expected) << what << (find_minimum ? " minimum" : " maximum");
        }
    }
}

TEST(EdgeGapIndex, OddProfilesGiveThePlainGap)
{
    struct Case {
        const char* what;
        std::vector<TSegment> segments;
        std::vector<TEdge_point> points;
    };
    // In the last case the neighbouring ends are as close as floats allow: around 1.0e6 they are
    // 0.0625 apart, so a margin smaller than that would vanish in rounding.
    const std::vector<Case> cases = {
        {"no segments", {}, {{0, 5}, {10, 5}}},
        {"one point", {{0, 0, 10, 0}}, {{5, 3}}},
        {"floor and step", {{0, 0, 10, 0}, {10, 4, 20, 4}}, {{2, 6}, {18, 9}}},
        {"reversed segment", {{12, 1, 4, 3}}, {{0, 5}, {8, 6}, {16, 2}}},
        {"wide segment far to the left", {{-500, 2, 7, 2}, {30, 0, 31, 0}}, {{5, 4}, {6, 8}}},
        {"ends that touch", {{0, 1, 5, 1}, {10, 2, 15, 2}}, {{5, 3}, {10, 4}}},
        {"piece drawn right to left", {{0, 0, 10, 1}, {20, 3, 25, 0}}, {{24, 6}, {3, 5}}},
        {"not a number", {{0, 0, kNan, 0}, {kNan, 1, 4, 1}, {2, 2, 6, 2}}, {{1, 5}, {5, 7}}},
        {"infinite", {{-kInf, 0, 3, 0}, {1, 1, kInf, 2}}, {{0, 4}, {8, 6}}},
        {"piece not finite", {{0, 0, 10, 0}}, {{kNan, 3}, {5, 4}, {kInf, 5}}},
        {"far from the origin",
         {{1.0e6f, 0, 1.0e6f + 0.0625f, 1}, {1.0e6f + 0.125f, 2, 1.0e6f + 3, 2}},
         {{1.0e6f + 0.0625f, 5}, {1.0e6f + 0.125f, 6}}},
    };
    for (const Case& c : cases)
        expectSameGap(c.segments, c.points, c.what);
}

TEST(EdgeGapIndex, GeneratedProfilesGiveThePlainGap)
{
    // A fixed linear congruential sequence: the same crowd on every run.
    std::uint32_t state = 12345u;
    // Holds the state by reference, so each call moves the sequence on. The unsigned product wraps
    // at 32 bits by definition, which keeps the sequence the same on all platforms.
    const auto next = [&state](float span) {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, as many as a float holds exactly. The result runs
        // from 0 up to, but not including, span.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * span;
    };
    // Round 0 has one segment and round 39 has 118, while the polylines go from 2 to 10 points.
    for (int round = 0; round < 40; ++round) {
        const std::vector<TSegment> segments = crowd(next, 1 + round * 3, Crowd_spans{400.0f, 300.0f, 12.0f, 20.0f});
        std::vector<TEdge_point> points;
        // Points lie from -10 to 410 in x, so some fall left of every segment. Their heights span
        // -15 to 15 against the segments' -10 to 10, which gives gaps of both signs.
        for (int i = 0; i < 2 + round % 9; ++i)
            points.push_back(TEdge_point{next(420.0f) - 10.0f, next(30.0f) - 15.0f});
        expectSameGap(segments, points, "round " + std::to_string(round));
    }
}

// Both lists of an Edge_gap_index against the plain gap of each: the lower
// list shares the upper's x, with other heights.
void expectSameGapsAsThePlainGap(const std::vector<TSegment>& upper,
                                 const std::vector<std::vector<TEdge_point>>& polylines, const std::string& what)
{
    std::vector<TSegment> lower = upper;
    for (TSegment& segment : lower) {
        // The two ends change differently, so the lower list isn't just a shifted copy and an
        // answer taken from the wrong list tends to show. The step from (10, 4) to (20, 4) becomes
        // (10, 1) to (20, -4).
        segment.y0 -= 3.0f;
        segment.y1 = -segment.y1;
    }
    Edge_gap_index index;
    // Built once and then asked for each polyline in turn, so an answer that depended on an
    // earlier query would show up as a difference.
    index.build(upper, lower);
    // In turn, as the stacking asks: one index for every polyline of a level.
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        for (const bool above : {true, false}) {
            for (const bool find_minimum : {true, false}) {
                const float expected = polylineGap(above ? upper : lower, polylines[i], find_minimum);
                const float got = index.gap(above, polylines[i], find_minimum);
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(got)) << what << ", polyline " << i;
                else
                    EXPECT_EQ(got, expected)
                        << what << ", polyline " << i << (above ? " upper" : " lower")
                        << (find_minimum ? " minimum" : " maximum") << ": " << got << " against " << expected;
            }
        }
    }
}

TEST(EdgeGapIndex, BothListsGiveThePlainGap)
{
    struct Case {
        const char* what;
        std::vector<TSegment> segments;
        std::vector<std::vector<TEdge_point>> polylines;
    };
    // Several cases aim at ties and at queries that go back to the left. The second polyline of
    // "floor and step" is the first one reversed. EXPECT_EQ takes 0 and -0 as equal, so the cases
    // with both compare the value and not its sign.
    const std::vector<Case> cases = {
        {"no segments", {}, {{{0, 5}, {10, 5}}}},
        {"floor and step", {{0, 0, 10, 0}, {10, 4, 20, 4}}, {{{2, 6}, {18, 9}}, {{18, 9}, {2, 6}}}},
        {"equal left ends: list order",
         {{0, 0, 10, 0}, {0, -0.0f, 4, -0.0f}, {0, 0, 6, 0}},
         {{{1, 0}, {3, 0}}, {{3, -0.0f}, {1, 0}}}},
        {"gaps of 0 and -0 tie", {{0, 0, 10, 0}, {2, -0.0f, 8, -0.0f}}, {{{1, 0}, {9, -0.0f}}}},
        {"not a number", {{0, 0, kNan, 0}, {kNan, 1, 4, 1}, {2, 2, 6, 2}}, {{{1, 5}, {5, 7}}}},
        {"infinite", {{-kInf, 0, 3, 0}, {1, 1, kInf, 2}}, {{{0, 4}, {8, 6}}}},
        {"piece not finite", {{0, 0, 10, 0}}, {{{kNan, 3}, {5, 4}, {kInf, 5}}}},
        {"back and forth",
         {{0, 0, 2, 1}, {3, 2, 5, 0}, {6, 1, 9, 3}, {-4, 0, 12, 0}},
         {{{1, 4}, {8, 5}, {4, 6}, {7, 2}, {0, 3}}}},
    };
    for (const Case& c : cases)
        expectSameGapsAsThePlainGap(c.segments, c.polylines, c.what);

    std::uint32_t state = 424242u;
    const auto next = [&state](float span) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * span;
    };
    // Coarse values, so that left ends and gaps often tie.
    const auto coarse = [&next](float span) { return std::floor(next(span)); };
    for (int round = 0; round < 40; ++round) {
        // Whole numbers from small spans: left ends 0 to 59, short widths 0 to 3 and heights -3 to
        // 2. Segments of width 0 therefore occur as well.
        const std::vector<TSegment> segments = crowd(coarse, 1 + round * 3, Crowd_spans{60.0f, 40.0f, 4.0f, 6.0f});
        std::vector<std::vector<TEdge_point>> polylines;
        for (int k = 0; k < 3; ++k) {
            std::vector<TEdge_point> points;
            float x = coarse(20.0f) - 5.0f;
            // The three polylines of a round differ in length, as k shifts the remainder: round 8
            // gives 10, 2 and 3 points. The fifth and tenth points are the ones that step back.
            for (int i = 0; i < 2 + (round + k) % 9; ++i) {
                // Mostly rightwards, now and then back.
                x += i % 5 == 4 ? -coarse(15.0f) : coarse(8.0f);
                // x carries over from point to point. A step of 0 is possible and leaves a
                // vertical piece or a repeated point.
                points.push_back(TEdge_point{x, coarse(8.0f) - 4.0f});
            }
            polylines.push_back(points);
        }
        expectSameGapsAsThePlainGap(segments, polylines, "round " + std::to_string(round));
    }
}

}  // namespace
