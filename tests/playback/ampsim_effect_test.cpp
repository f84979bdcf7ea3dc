/*
 * Runs an amplifier effect on impulses, noise and silence and checks the output against formulas
 * or against a second run. A helper builds a fresh effect with its sample rate and four parameters
 * in place, so no filter state passes from one measurement to the next; the silence test alone
 * keeps one effect over many blocks. Several checks compare whole signals for exact equality.
 */
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_effect_ids.h"

#include "tests/playback/effect_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Amp_settings {
    float model = 0.0f;
    float drive = 0.5f;
    float level = 0.5f;
    float highPass = 0.0f;
};

std::unique_ptr<Ply_ampsim_effect> amp(const Amp_settings& s)
{
    auto effect = std::make_unique<Ply_ampsim_effect>();
    effect->setSampleRate(44100.0f);
    effect->setParameter(ply_effect_id::kAmpsimModel, s.model);
    effect->setParameter(ply_effect_id::kAmpsimDrive, s.drive);
    effect->setParameter(ply_effect_id::kAmpsimLevel, s.level);
    effect->setParameter(ply_effect_id::kAmpsimHighPassFrequency, s.highPass);
    effect->update();
    return effect;
}

float firstOutput(const Amp_settings& s, float left, float right)
{
    return processInBlocks(*amp(s), impulseSignal(1, left, right), 1).left[0];
}

// Model 0 at drive 0.5: hard mode clipping at 3.7, trim 0.5 x 10^(2 level - 1).
TEST(AmpsimEffect, ModelZeroClipsAtItsLevelAndTrimsByTheLevel)
{
    const Amp_settings base;
    const float unit = firstOutput(base, 0.5f, 0.5f);
    ASSERT_GT(unit, 0.0f);
    // The 0.5 pair is 1.0 before the trim, as the last check shows, so the 5.0 pair would be 10
    // and is cut to 3.7, while the 1.0 pair gives 2.0, below the clip.
    EXPECT_NEAR(firstOutput(base, 5.0f, 5.0f) / unit, 3.7f, 1e-5);
    EXPECT_NEAR(firstOutput(base, 1.0f, 1.0f) / unit, 2.0f, 1e-5);
    Amp_settings loud = base;
    loud.level = 1.0f;
    // Level 1 gives 10^(2 x 1 - 1) = 10 where level 0.5 gives 10^0 = 1.
    EXPECT_NEAR(firstOutput(loud, 0.5f, 0.5f) / unit, 10.0f, 1e-4);
    // 0.5 trim through the output high-pass of 16.175.
    const Ply_ampsim_effect reference;
    EXPECT_NEAR(unit, 0.5f * reference.coefficient(16.175001f), 1e-6);
}

// Without cabinet taps or low-pass only the output high-pass rings: after
// the impulse each sample is the one before times its coefficient.
TEST(AmpsimEffect, ModelZeroHasNoCabinet)
{
    const Stereo_signal out = processInBlocks(*amp({}), impulseSignal(600), 600);
    const float h = Ply_ampsim_effect().coefficient(16.175001f);
    // Sample 1 also takes in the input's fall from the impulse back to zero, so the plain decay
    // begins at sample 2.
    for (std::size_t k = 2; k < out.frames(); ++k)
        ASSERT_NEAR(out.left[k], out.left[k - 1] * h, 1e-7f) << k;
    EXPECT_EQ(out.left, out.right);
}

TEST(AmpsimEffect, ModelIsTruncatedAndLimited)
{
    const Stereo_signal in = noiseSignal(4000);
    auto run = [&](float model) { return processInBlocks(*amp({model, 0.8f, 0.5f, 0.3f}), in, 512); };
    const Stereo_signal six = run(6.0f);
    EXPECT_EQ(run(6.9f), six);
    EXPECT_EQ(run(7.0f), six);
    EXPECT_EQ(run(-1.0f), run(0.0f));
    EXPECT_NE(run(5.0f), six);
    EXPECT_EQ(six.left, six.right);
}

// Each model's cabinet answers an impulse with its own first samples; model
// 1 has a low-pass but no taps, models 2 to 6 add taps.
TEST(AmpsimEffect, ModelsDiffer)
{
    std::vector<Stereo_signal> responses;
    for (int model = 0; model <= Ply_ampsim_effect::kMaxModel; ++model)
        responses.push_back(
            processInBlocks(*amp({static_cast<float>(model), 0.3f, 0.5f, 0.0f}), impulseSignal(1000), 1000));
    for (std::size_t a = 0; a < responses.size(); ++a) {
        for (std::size_t b = a + 1; b < responses.size(); ++b)
            EXPECT_NE(responses[a], responses[b]) << a << " " << b;
    }
}

TEST(AmpsimEffect, StatesSettleToExactSilence)
{
    auto effect = amp({3.0f, 0.3f, 0.5f, 0.2f});
    processInBlocks(*effect, noiseSignal(512), 512);
    Stereo_signal out;
    // 400 blocks of 512 frames are 204800 frames, about 4.6 seconds at 44100 Hz. The comparison
    // with zeros is exact, so a filter tail that just grows ever smaller would fail it.
    for (int block = 0; block < 400; ++block)
        out = processInBlocks(*effect, Stereo_signal(512), 512);
    EXPECT_EQ(out, Stereo_signal(512));
}

}  // namespace
