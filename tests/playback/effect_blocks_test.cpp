/*
 * Feeds known signals, one sample per call, through the small blocks that the effects are built
 * from, and compares the output with values worked out by hand. The comb and allpass filters work
 * in memory that the test owns and hands over with setBuffer before feedback and damping are set,
 * so that vector must outlive the filter. The band splitter needs init first and answers three
 * calls late.
 */
#include "playback/plugs/ply_effect_blocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(FlushDenormal, ZeroesOnlyValuesWithoutExponent)
{
    const float smallest = std::numeric_limits<float>::min();
    const struct {
        float in;
        float out;
    } cases[] = {
        {smallest, smallest}, {smallest / 2.0f, 0.0f}, {-smallest / 4.0f, 0.0f},
        {-0.0f, 0.0f},        {0.25f, 0.25f},          {-3.0f, -3.0f},
    };
    // Compares bit patterns because -0.0f == 0.0f is true: the sign of a negative zero must be
    // gone as well. Half of the smallest normal value has no exponent bits left and becomes 0.
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(flushDenormal(c.in)), std::bit_cast<std::uint32_t>(c.out)) << c.in;
}

// The damping state is kept per delay position: the third echo still sees
// the state the first pass left at that position.
TEST(CombFilter, ReturnsAnImpulseAfterItsLengthThenDampedEchoes)
{
    constexpr std::int32_t kLength = 1116;
    std::vector<float> memory(kLength, 0.0f);
    Ply_comb_filter comb;
    comb.setBuffer(memory.data(), kLength);
    comb.setFeedback(0.5f);
    comb.setDamp(0.25f);
    std::vector<float> out;
    for (std::int32_t k = 0; k < 4 * kLength; ++k)
        out.push_back(comb.process(k == 0 ? 1.0f : 0.0f));
    // undamp 0.75: 1; 0.5 x 0.75; 0.5 x (0.375 x 0.75 + 0.75 x 0.25).
    const float echoes[] = {1.0f, 0.375f, 0.234375f};
    for (std::int32_t k = 0; k < 4 * kLength; ++k) {
        // Only multiples of the length carry an echo: k = 2232 gives 2232 / 1116 - 1 = 1, thus
        // 0.375. All other frames must be silent.
        const float expected = k > 0 && k % kLength == 0 && k / kLength <= 3 ? echoes[k / kLength - 1] : 0.0f;
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(k)], expected) << k;
    }
}

TEST(CombFilter, MuteClearsTheDelayButKeepsPositionAndDamping)
{
    std::vector<float> memory(10, 0.0f);
    Ply_comb_filter comb;
    comb.setBuffer(memory.data(), 10);
    comb.setFeedback(0.8f);
    comb.setDamp(0.5f);
    // 23 samples through a delay of 10 wrap twice and stop at position 3, which is the position
    // checked below.
    for (int k = 0; k < 23; ++k)
        comb.process(1.0f);
    const float state = comb.dampingState(3);
    ASSERT_NE(state, 0.0f);
    comb.mute();
    EXPECT_EQ(comb.position(), 3);
    EXPECT_EQ(comb.dampingState(3), state);
    for (float v : memory)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(comb.process(0.0f), 0.0f);
}

TEST(AllpassFilter, AnswersAnImpulseAtOnceThenHalvesEachLength)
{
    constexpr std::int32_t kLength = 7;
    std::vector<float> memory(kLength, 0.0f);
    Ply_allpass_filter allpass;
    allpass.setBuffer(memory.data(), kLength);
    allpass.setFeedback(0.5f);
    const float expected[] = {-1.0f, 1.0f, 0.5f, 0.25f, 0.125f};
    // With feedback 0.5 the values are powers of two and can be compared exactly. Frame 14 is 14 /
    // 7 = 2 and expects 0.5.
    for (std::int32_t k = 0; k < 5 * kLength; ++k) {
        const float y = allpass.process(k == 0 ? 1.0f : 0.0f);
        ASSERT_EQ(y, k % kLength == 0 ? expected[k / kLength] : 0.0f) << k;
    }
}

// With every weight 1 the bands add up to the input of three calls before.
TEST(ThreeBandSplitter, UnitWeightsGiveTheInputThreeCallsLater)
{
    Ply_three_band_splitter splitter;
    splitter.init(880, 3000, 44100);
    std::vector<double> in;
    for (int k = 0; k < 2000; ++k)
        in.push_back(std::sin(k * 0.07) * 0.9 + (k % 13 == 0 ? 0.05 : 0.0));
    in[1500] = 1.5;  // limited on the way out
    in[1600] = -4.0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const double y = splitter.process(in[k]);
        // The sine stays within 0.95, so only the two planted values meet the limits: 1.5 from
        // call 1500 leaves at call 1503 as 1.0, and -4.0 leaves at 1603 as -1.0.
        const double expected = k < 3 ? 0.0 : std::fmax(-1.0, std::fmin(1.0, in[k - 3]));
        ASSERT_NEAR(y, expected, 1e-9) << k;
    }
}

TEST(ThreeBandSplitter, WeightsScaleTheirBands)
{
    // A constant input settles in the low band: its weight scales the output.
    Ply_three_band_splitter splitter;
    splitter.init(880, 3000, 44100);
    // The other two weights are 2, so anything left in those bands would push the result above 0.8
    // x 0.5 = 0.4.
    splitter.setWeights(0.5, 2.0, 2.0);
    double y = 0.0;
    for (int k = 0; k < 5000; ++k)
        y = splitter.process(0.8);
    EXPECT_NEAR(y, 0.4, 1e-6);
}

TEST(ThreeBandSplitter, RateZeroKeepsTheOutputFinite)
{
    Ply_three_band_splitter splitter;
    // A rate of 0 must not lead to a division that spoils the filter state: the input still comes
    // out unchanged after three calls.
    splitter.init(880, 3000, 0);
    for (int k = 0; k < 10; ++k) {
        const double y = splitter.process(0.5);
        ASSERT_TRUE(std::isfinite(y));
        EXPECT_NEAR(y, k < 3 ? 0.0 : 0.5, 1e-9);
    }
}

}  // namespace
