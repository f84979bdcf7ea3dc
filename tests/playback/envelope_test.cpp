/*
 * Builds gain curves from points of time, amplitude and power, and reads them back in blocks. A
 * curve holds one gain per frame, both ends included, so its size is the length in frames plus
 * one. Building either fills the instance or returns false and leaves it alone, and reading needs
 * only the finished curve.
 */
#include "playback/sampler/ply_envelope.h"

#include <gtest/gtest.h>

namespace {

// The three lists run in parallel, one entry per point. Their sizes are not checked here, so a
// test can pass lists that do not match.
Ply_envelope_source source(std::vector<float> times, std::vector<float> amps, std::vector<float> powers)
{
    Ply_envelope_source s;
    s.m_envelope_id = 0x61747461;
    s.m_times = std::move(times);
    s.m_amplitudes = std::move(amps);
    s.m_powers = std::move(powers);
    return s;
}

// Times 0, 0.1, 0.5 s, amplitudes 0, 1, 1 at 1000 frames a second: the curve
// ends where the trailing run of 1s begins.
TEST(Envelope, RisesToTheTrailingRunAndScalesToTheDuration)
{
    const Ply_envelope_source rise = source({0.0f, 0.1f, 0.5f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    // Duration 0 keeps the source's own times: 0.1 s is 100 frames, plus one. Duration 1 stretches
    // the whole 0.5 s to 1 s, so the rise takes 0.2 s and 201 frames.
    const struct {
        float duration;
        std::size_t frames;
        std::uint32_t ms;
    } cases[] = {{0.0f, 101, 0}, {1.0f, 201, 1000}};
    for (const auto& c : cases) {
        Ply_envelope_instance e;
        ASSERT_TRUE(buildEnvelope(e, rise, c.duration, 1000.0f));
        ASSERT_EQ(e.curve.size(), c.frames);
        EXPECT_EQ(e.duration_ms, c.ms);
        EXPECT_EQ(e.envelope_id, 0x61747461u);
        EXPECT_FLOAT_EQ(e.curve.front(), 0.0f);
        EXPECT_NEAR(e.curve[(c.frames - 1) / 2], 0.5f, 1e-4);
        EXPECT_NEAR(e.curve.back(), 1.0f, 1e-5);
    }
}

TEST(Envelope, ExponentShapesTheSegment)
{
    // The power of a segment sits at its starting point. Power 2 gives 0.25 x 0.25 = 0.0625, while
    // 0 and negative powers act like 1, a straight line.
    const struct {
        float power;
        float quarter;  // the gain a quarter of the way up
    } cases[] = {{2.0f, 0.0625f}, {0.0f, 0.25f}, {-3.0f, 0.25f}, {1.0f, 0.25f}};
    for (const auto& c : cases) {
        Ply_envelope_instance e;
        ASSERT_TRUE(buildEnvelope(e, source({0.0f, 1.0f}, {0.0f, 1.0f}, {c.power, 1.0f}), 0.0f, 100.0f));
        ASSERT_EQ(e.curve.size(), 101u);
        EXPECT_NEAR(e.curve[25], c.quarter, 1e-4) << c.power;
    }
}

TEST(Envelope, FallsToSilenceAndHoldsTheLastValue)
{
    Ply_envelope_instance e;
    ASSERT_TRUE(buildEnvelope(e, source({0.0f, 0.01f, 0.02f}, {1.0f, 0.00005f, 0.5f}, {1, 1, 1}), 0.0f, 1000.0f));
    // The last two amplitudes differ, so there is no trailing run to cut and the curve covers the
    // full 0.02 s: 20 frames plus one.
    ASSERT_EQ(e.curve.size(), 21u);
    EXPECT_FLOAT_EQ(e.curve[10], 0.0f) << "gains below 0.0001 are silence";
    EXPECT_NEAR(e.curve[20], 0.5f, 1e-5);
}

TEST(Envelope, RefusesSourcesItCannotBuild)
{
    const Ply_envelope_source cases[] = {
        source({}, {}, {}),
        source({0.5f}, {1.0f}, {1.0f}),  // a single point
        source({0.0f, 1.0f}, {0.0f}, {1.0f, 1.0f}),
        source({0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}),  // last time 0
        source({0.0f, 1e30f}, {0.0f, 1.0f}, {1.0f, 1.0f}),  // far too long
    };
    for (const Ply_envelope_source& s : cases) {
        Ply_envelope_instance e;
        // A marker value, so that a refused build that had cleared or partly filled the curve
        // would show.
        e.curve = {7.0f};
        EXPECT_FALSE(buildEnvelope(e, s, 0.0f, 44100.0f));
        EXPECT_EQ(e.curve, std::vector<float>{7.0f}) << "the instance stays as it was";
    }
    Ply_envelope_instance e;
    // The source is a good one here, so only the frame rate of 0 can be the reason for the
    // refusal.
    EXPECT_FALSE(buildEnvelope(e, source({0.0f, 1.0f}, {0.0f, 1.0f}, {1, 1}), 0.0f, 0.0f));
}

TEST(Envelope, ReadingPastTheEnd)
{
    std::vector<float> curve(100);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<float>(i);
    // A block that starts inside the curve holds the last value once the curve runs out: from 95
    // there are five values, then 99 repeats. A block that starts at the size, 100, or later is
    // silent instead.
    const struct {
        std::uint32_t position;
        std::vector<float> expected;
    } cases[] = {
        {95, {95, 96, 97, 98, 99, 99, 99, 99, 99, 99}},
        {100, std::vector<float>(10, 0.0f)},
        {5000, std::vector<float>(10, 0.0f)},
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        // Filled with -1, which no curve contains, so a frame that was not written is noticed.
        std::vector<float> out(10, -1.0f);
        readEnvelope(curve, c.position, 10, out.data());
        EXPECT_EQ(out, c.expected) << c.position;
    }
}

}  // namespace
