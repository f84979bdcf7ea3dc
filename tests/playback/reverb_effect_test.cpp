/*
 * Drives the reverb with impulses and noise and checks its mix gains, its delays in samples and
 * its tail. Each case builds a fresh effect through one helper, because delay lines carry state
 * from one block to the next. Impulses show when the first wet sample arrives; noise compares
 * whole outputs exactly, including the same input cut into different block sizes.
 */
#include "playback/plugs/ply_effect_ids.h"
#include "playback/plugs/ply_reverb_effect.h"

#include "tests/playback/effect_signal.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// update() comes after the rate and both parameters, since the pre-delay in samples depends on
// milliseconds and rate together.
std::unique_ptr<Ply_reverb_effect> reverb(float ratio, float preDelayMs = 0.0f, float rate = 44100.0f)
{
    auto effect = std::make_unique<Ply_reverb_effect>();
    effect->setSampleRate(rate);
    effect->setParameter(ply_effect_id::kReverbRatio, ratio);
    effect->setParameter(ply_effect_id::kReverbPredelay, preDelayMs);
    effect->update();
    return effect;
}

TEST(ReverbEffect, RatioSetsWetAndDry)
{
    // wet follows the square root of the ratio and dry is 1 minus its square: 0.5 gives 0.70711
    // and 0.75. Ratios outside 0 to 1 count as the nearer end.
    const struct {
        float ratio;
        float wet;
        float dry;
    } cases[] = {
        {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {0.5f, 0.70711f, 0.75f}, {-2.0f, 0.0f, 1.0f}, {3.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        const auto effect = reverb(c.ratio);
        EXPECT_NEAR(effect->wet(), c.wet, 1e-5) << c.ratio;
        EXPECT_NEAR(effect->dry(), c.dry, 1e-6) << c.ratio;
    }
}

TEST(ReverbEffect, RatioZeroPassesTheInputUnchanged)
{
    const auto effect = reverb(0.0f);
    const Stereo_signal in = noiseSignal(6000);
    EXPECT_EQ(processInBlocks(*effect, in, 512), in);
}

TEST(ReverbEffect, PreDelayInSamplesIsLimited)
{
    // The time is limited to 100 ms first, then the sample count to 4999, with fractions dropped:
    // 25 ms at 44100 is 1102.5 and becomes 1102, while 100 ms at 96000 would be 9600 and becomes
    // 4999. In the last row the product is about 2.4e37, so the limit has to apply before the
    // conversion to an integer.
    const struct {
        float ms;
        float rate;
        std::int32_t samples;
    } cases[] = {
        {25.0f, 44100.0f, 1102},  {150.0f, 44100.0f, 4410}, {100.0f, 44100.0f, 4410}, {-5.0f, 44100.0f, 0},
        {100.0f, 96000.0f, 4999}, {80.0f, 3.0e38f, 4999},  // the product leaves the integer range
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverb(1.0f, c.ms, c.rate)->preDelay(), c.samples) << c.ms << " ms at " << c.rate;
}

// The shortest combs (1116 left, 1139 right) bring back the first wet
// sample; the pre-delay comes on top.
TEST(ReverbEffect, FirstWetSampleAfterTheShortestComb)
{
    const struct {
        float ms;
        std::size_t left;
        std::size_t right;
    } cases[] = {{0.0f, 1116, 1139}, {25.0f, 1116 + 1102, 1139 + 1102}};
    for (const auto& c : cases) {
        // Ratio 1 mutes the dry path; otherwise the impulse itself at frame 0 would be the first
        // non-zero sample.
        const auto effect = reverb(1.0f, c.ms);
        const Stereo_signal out = processInBlocks(*effect, impulseSignal(4000), 256);
        EXPECT_EQ(firstNonZero(out.left), c.left) << c.ms;
        EXPECT_EQ(firstNonZero(out.right), c.right) << c.ms;
    }
}

TEST(ReverbEffect, HalfRatioMixesScaledWetAndDry)
{
    const auto half = reverb(0.5f);
    const auto full = reverb(1.0f);
    const Stereo_signal in = impulseSignal(1200, 0.8f, 0.4f);
    const Stereo_signal mixed = processInBlocks(*half, in, 300);
    const Stereo_signal wet = processInBlocks(*full, in, 300);
    // No wet sound has arrived at frame 0, so this is the dry gain alone: 0.8 * 0.75 = 0.6.
    EXPECT_FLOAT_EQ(mixed.left[0], 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(mixed.right[0], 0.4f * 0.75f);
    ASSERT_NE(wet.left[1116], 0.0f);
    // Dividing by the fully wet output cancels the gain of the combs and all-passes, leaving the
    // wet gain. The dry impulse is long past at frame 1116.
    EXPECT_NEAR(mixed.left[1116] / wet.left[1116], 0.70711f, 1e-5);
}

// A pre-delay near the limit and 4096-frame blocks once made the block write
// ring positions it then read; the output must not depend on the block size.
TEST(ReverbEffect, LongPreDelaySameInLargeAndSmallBlocks)
{
    for (float rate : {44100.0f, 96000.0f}) {
        const Stereo_signal in = noiseSignal(5 * 4096);
        // Three separate effects, as each run must start with silent delay lines. Both rates give
        // pre-delays above 4096 samples: 4410 and 4999.
        const auto large = reverb(0.6f, 100.0f, rate);
        const auto small = reverb(0.6f, 100.0f, rate);
        const auto whole = reverb(0.6f, 100.0f, rate);
        const Stereo_signal reference = processInBlocks(*small, in, 512);
        EXPECT_EQ(processInBlocks(*large, in, 4096), reference) << rate;
        EXPECT_EQ(processInBlocks(*whole, in, in.frames()), reference) << rate;
    }
}

TEST(ReverbEffect, ImpulseArrivesAfterTheLongestPreDelayInLargeBlocks)
{
    const auto effect = reverb(1.0f, 100.0f, 96000.0f);
    const Stereo_signal out = processInBlocks(*effect, impulseSignal(3 * 4096), 4096);
    // Frame 6115 lies in the second block of 4096, so the delayed impulse has to survive a block
    // border.
    EXPECT_EQ(firstNonZero(out.left), 1116u + 4999u);
}

TEST(ReverbEffect, FeedbackAndDampingShapeTheTail)
{
    auto tailEnergy = [](float feedback, float damping) {
        auto effect = reverb(1.0f);
        effect->setParameter(ply_effect_id::kReverbFeedback, feedback);
        effect->setParameter(ply_effect_id::kReverbDamping, damping);
        effect->update();
        const Stereo_signal out = processInBlocks(*effect, impulseSignal(20000), 512);
        double energy = 0.0;
        // By frame 10000 the impulse has had time for about nine trips round the shortest left
        // comb, so differences in feedback have multiplied up.
        for (std::size_t k = 10000; k < out.frames(); ++k)
            energy += out.left[k] * out.left[k];
        return energy;
    };
    EXPECT_GT(tailEnergy(0.9f, 0.2f), 10.0 * tailEnergy(0.5f, 0.2f));
    EXPECT_GT(tailEnergy(0.9f, 0.0f), tailEnergy(0.9f, 0.8f));
    // Without feedback only the all-passes ring on.
    EXPECT_LT(tailEnergy(0.0f, 0.0f), 1e-6 * tailEnergy(0.9f, 0.2f));
}

}  // namespace
