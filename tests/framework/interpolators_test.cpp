/*
 * Checks the mapping between a normalized position from 0 to 1 and a value in a range, in both
 * directions, for interpolators made by class name or constructed directly. Most tests go through
 * make, which creates and sets the range in one step. The last test adds classes to a registry
 * that outlives it, so its names must not disturb lookups of the built-in ones.
 */
#include "framework/interpolators.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Core;

namespace {

// An unknown name gives an empty pointer, so callers that expect a class must check before use.
std::unique_ptr<Interpolator> make(const char* name, float min, float max, float shape = 1.0f)
{
    std::unique_ptr<Interpolator> interpolator(createInterpolator(name));
    if (interpolator)
        interpolator->setRange(min, max, shape);
    return interpolator;
}

}  // namespace

TEST(Interpolators, BuiltInClassesAreFoundByName)
{
    for (const char* name : {"linear", "linrev", "log", "zoom"}) {
        auto interpolator = make(name, 0, 1);
        ASSERT_NE(interpolator, nullptr) << name;
        EXPECT_STREQ(interpolator->getClassName(), name);
    }
    EXPECT_EQ(createInterpolator(""), nullptr);
    EXPECT_EQ(createInterpolator(nullptr), nullptr);
    EXPECT_EQ(createInterpolator("Linear"), nullptr);
}

TEST(Interpolators, LinearClampsBothWays)
{
    auto linear = make("linear", 10, 20);
    const std::pair<float, float> toValue[] = {{0.25f, 12.5f}, {-1.0f, 10.0f}, {2.0f, 20.0f}};
    for (const auto& [x, v] : toValue)
        EXPECT_FLOAT_EQ(linear->toValue(x), v) << x;
    EXPECT_FLOAT_EQ(linear->toNormalized(25.0f), 1.0f);
    EXPECT_FLOAT_EQ(linear->toNormalized(12.5f), 0.25f);

    auto reverse = make("linrev", 10, 20);
    // The reversed line starts at the maximum: 20 - 0.25 * 10 = 17.5.
    EXPECT_FLOAT_EQ(reverse->toValue(0.25f), 17.5f);
    EXPECT_FLOAT_EQ(reverse->toNormalized(17.5f), 0.25f);
}

TEST(Interpolators, LogMapsTheAudibleRange)
{
    auto log = make("log", 20, 20000);
    // Halfway is the geometric mean of the ends: 20 * sqrt(20000 / 20) is about 632.5.
    EXPECT_NEAR(log->toValue(0.5f), 632.5f, 0.1f);
    EXPECT_NEAR(log->toNormalized(632.5f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(log->toValue(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(log->toValue(1.0f), 20000.0f);
    // A minimum of 0 has no logarithm, so both directions answer 0 instead of an infinity or NaN.
    auto zeroMin = make("log", 0, 20000);
    EXPECT_EQ(zeroMin->toValue(0.5f), 0.0f);
    EXPECT_EQ(zeroMin->toNormalized(100.0f), 0.0f);
}

TEST(Interpolators, ZoomUsesTheExponent)
{
    auto zoom = make("zoom", 0, 1, 2);
    // The position is raised to 1 / shape: with shape 2, 0.25 becomes 0.5, and the way back
    // squares it.
    EXPECT_FLOAT_EQ(zoom->toValue(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(zoom->toNormalized(0.5f), 0.25f);
    ZoomInterpolator direct(0, 4, 2);
    EXPECT_FLOAT_EQ(direct.toValue(0.25f), 2.0f);
}

TEST(Interpolators, DegenerateRangesAnswerZero)
{
    for (const char* name : {"linear", "linrev", "log", "zoom"}) {
        auto interpolator = make(name, 5, 5);
        EXPECT_EQ(interpolator->toValue(0.5f), 0.0f) << name;
        EXPECT_EQ(interpolator->toNormalized(5.0f), 0.0f) << name;
        auto reversed = make(name, 6, 5);
        EXPECT_EQ(reversed->toValue(0.5f), 0.0f) << name;
    }
}

TEST(Interpolators, SegmentFollowsThePolyline)
{
    static const SegmentInterpolator::Point points[] = {{0.0f, -60.0f}, {0.5f, -20.0f}, {1.0f, 0.0f}};
    SegmentInterpolator segment(3, points);
    EXPECT_FLOAT_EQ(segment.getMin(), -60.0f);
    EXPECT_FLOAT_EQ(segment.getMax(), 0.0f);
    // 0.25 is halfway between the points at 0 and 0.5, so the value is halfway from -60 to -20.
    EXPECT_FLOAT_EQ(segment.toValue(0.25f), -40.0f);
    EXPECT_FLOAT_EQ(segment.toValue(0.75f), -10.0f);
    EXPECT_FLOAT_EQ(segment.toValue(7.0f), 0.0f);
    EXPECT_FLOAT_EQ(segment.toNormalized(-40.0f), 0.25f);
    EXPECT_FLOAT_EQ(segment.toNormalized(-100.0f), 0.0f);
    // The points fix the range, so setRange must leave the maximum at 0.
    segment.setRange(0, 100, 1);
    EXPECT_FLOAT_EQ(segment.getMax(), 0.0f);
}

TEST(Interpolators, RegisteredClassesComeAfterTheBuiltIns)
{
    registerInterpolatorClass("test.linear", []() -> Interpolator* { return new LinearInterpolator(); });
    // A log curve from 10 to 20 would give about 14.14 at 0.5, so the 15 below tells the two
    // classes apart.
    registerInterpolatorClass("linear", []() -> Interpolator* { return new LogInterpolator(); });
    auto linear = make("linear", 10, 20);
    EXPECT_FLOAT_EQ(linear->toValue(0.5f), 15.0f);  // the first "linear" wins
    auto added = make("test.linear", 0, 2);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->getClassName(), "test.linear");
}
