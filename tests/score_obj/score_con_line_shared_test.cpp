// The dashes and the trill wave pieces that the region lines are drawn with.
#include "score_obj/score_con_line_shared.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks two geometry helpers against values worked out from the inputs: lineDashes splits a span
// into dashes and gaps, and trillWavePoints lays a chain of four-point wave pieces along one. Both
// fit a whole count to the nominal period and then stretch or shrink the real period, so that the
// last element ends on the span's end. A span without length gives an empty vector.
TEST(LineDashes, WholePeriodsAtLeastTwoAndAHalfPeriodMore)
{
    struct Case {
        const char* shows;
        float span;
        float nominal;
        std::size_t dashes;
        float period;
    };
    const Case cases[] = {
        {"3.75 nominal periods: n = 3, period span / 3.5", 23.4375f, 6.25f, 4, 23.4375f / 3.5f},
        {"exactly 4 nominal periods: n = 4", 25.0f, 6.25f, 5, 25.0f / 4.5f},
        {"less than one nominal period: n = 2 all the same", 5.0f, 6.25f, 3, 5.0f / 2.5f},
        {"a nominal period of 0: the least count", 10.0f, 0.0f, 3, 10.0f / 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        const float d0 = 40.0f;
        const std::vector<Line_dash> dashes = lineDashes(d0, d0 + c.span, c.nominal);
        ASSERT_EQ(dashes.size(), c.dashes);
        // A dash fills the first half of its period, so n periods and a closing half make n + 1
        // dashes. With span 23.4375 the period is about 6.696: dash 3 starts at 40 + 20.089 and
        // ends at 63.4375, the end of the span.
        for (std::size_t k = 0; k < dashes.size(); ++k) {
            EXPECT_NEAR(dashes[k].x0, d0 + static_cast<float>(k) * c.period, 1e-4f) << k;
            EXPECT_NEAR(dashes[k].x1 - dashes[k].x0, c.period / 2.0f, 1e-4f) << k;
        }
        // The line begins and ends with a dash.
        EXPECT_FLOAT_EQ(dashes.front().x0, d0);
        EXPECT_FLOAT_EQ(dashes.back().x1, d0 + c.span);
    }
}

TEST(LineDashes, NoneWithoutRoom)
{
    // An end equal to the start and an end left of it both give no dashes.
    EXPECT_TRUE(lineDashes(50.0f, 50.0f, 5.0f).empty());
    EXPECT_TRUE(lineDashes(50.0f, 40.0f, 5.0f).empty());
}

TEST(TrillWave, PiecesOfWholePeriods)
{
    struct Case {
        const char* shows;
        float periods;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"1.5 nominal periods: one piece over the whole length", 1.5f, 1},
        {"0.5 nominal periods: one piece", 0.5f, 1},
        {"2.5 nominal periods: two pieces", 2.5f, 2},
        {"3 nominal periods: three pieces", 3.0f, 3},
    };
    const float q = 4.0f;
    const float w = 1.5f;
    const float y = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        const float x0 = 30.0f;
        const float length = c.periods * q;
        const std::vector<TPoint> points = trillWavePoints(x0, x0 + length, y, w, q);
        ASSERT_EQ(points.size(), 4 * c.pieces);
        // The length is shared out evenly instead of using q itself: 2.5 periods of 4 are 10 long,
        // which makes two pieces of 5.
        const float piece = length / static_cast<float>(c.pieces);
        const float base = y - 0.2f * w;
        // Point 3 of a piece has the same x as point 0 of the next, yet both are stored, hence 4
        // points a piece.
        for (std::size_t k = 0; k < c.pieces; ++k) {
            const float x = x0 + static_cast<float>(k) * piece;
            EXPECT_NEAR(points[4 * k].x, x, 1e-4f);
            EXPECT_NEAR(points[4 * k].y, base, 1e-4f);
            EXPECT_NEAR(points[4 * k + 1].x, x + piece / 4.0f, 1e-4f);
            EXPECT_NEAR(points[4 * k + 1].y, base + w / 2.0f, 1e-4f);
            EXPECT_NEAR(points[4 * k + 2].x, x + 3.0f * piece / 4.0f, 1e-4f);
            EXPECT_NEAR(points[4 * k + 2].y, base - w / 2.0f, 1e-4f);
            EXPECT_NEAR(points[4 * k + 3].x, x + piece, 1e-4f);
        }
        EXPECT_FLOAT_EQ(points.back().x, x0 + length);
    }
}

TEST(TrillWave, TooShortAPieceIsLeftOut)
{
    // One piece of 0.3 where a tenth of the nominal period is 0.4.
    EXPECT_TRUE(trillWavePoints(10.0f, 10.3f, 0.0f, 1.0f, 4.0f).empty());
    EXPECT_TRUE(trillWavePoints(10.0f, 10.0f, 0.0f, 1.0f, 4.0f).empty());
}

}  // namespace
