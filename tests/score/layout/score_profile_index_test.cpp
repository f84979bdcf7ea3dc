// Score_profile_index answers every polyline as polylineGap does over the
// same segments, for the odd profiles (reversed, wide, touching, not finite)
// and for a generated crowd of them.
#include "score/layout/score_profile_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expectSameGap(const std::vector<TSegment>& segments, const std::vector<TEdge_point>& points,
                   const std::string& what)
{
    const Score_profile_index index(segments);
    for (const bool find_minimum : {true, false}) {
        const float expected = polylineGap(segments, points, find_minimum);
        const float got = index.gap(points, find_minimum);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << what << (find_minimum ? " minimum" : " maximum");
        else
            EXPECT_EQ(got, expected) << what << (find_minimum ? " minimum" : " maximum");
    }
}

TEST(ProfileIndex, OddProfilesGiveThePlainGap)
{
    struct Case {
        const char* what;
        std::vector<TSegment> segments;
        std::vector<TEdge_point> points;
    };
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
        {"far from the origin", {{1.0e6f, 0, 1.0e6f + 0.0625f, 1}, {1.0e6f + 0.125f, 2, 1.0e6f + 3, 2}},
         {{1.0e6f + 0.0625f, 5}, {1.0e6f + 0.125f, 6}}},
    };
    for (const Case& c : cases)
        expectSameGap(c.segments, c.points, c.what);
}

TEST(ProfileIndex, GeneratedProfilesGiveThePlainGap)
{
    // A fixed linear congruential sequence: the same crowd on every run.
    std::uint32_t state = 12345u;
    const auto next = [&state](float span) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * span;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<TSegment> segments;
        const int count = 1 + round * 3;
        for (int i = 0; i < count; ++i) {
            const float x = next(400.0f);
            // Every seventh segment is long, every eleventh reversed.
            const float width = i % 7 == 0 ? next(300.0f) : next(12.0f);
            TSegment segment{x, next(20.0f) - 10.0f, x + width, next(20.0f) - 10.0f};
            if (i % 11 == 0)
                std::swap(segment.x0, segment.x1);
            segments.push_back(segment);
        }
        std::vector<TEdge_point> points;
        for (int i = 0; i < 2 + round % 9; ++i)
            points.push_back(TEdge_point{next(420.0f) - 10.0f, next(30.0f) - 15.0f});
        expectSameGap(segments, points, "round " + std::to_string(round));
    }
}

}  // namespace
