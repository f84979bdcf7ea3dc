/*
 * Checks the distortion from the inside out: first the shaping curve alone, then the whole effect
 * against a reference built by hand from the same curve and a band splitter, and last that the
 * remaining parameters leave the sound unchanged. The comparisons of signals are exact, so the
 * order of operations counts as well as the result.
 */
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_effect_ids.h"

#include "tests/playback/effect_signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DistortionEffect, ShaperFollowsTheDrive)
{
    // The values fit x(|x| + k) / (x² + (k - 1)|x| + 1). For k = 250 and x = 0.5 that is 125.25 /
    // 125.75; for x = 4 it is 1016 / 1013, just above 1, hence the limit.
    const struct {
        float drive;
        float x;
        float y;
    } cases[] = {
        {0.25f, 0.5f, 0.99602f}, {0.25f, -0.5f, -0.99602f},
        {0.25f, 0.0f, 0.0f},     {0.0f, 0.5f, 0.9130435f},  // drive 0 shapes with k = 10: 5.25 / 5.75
        {0.25f, 4.0f, 1.0f},  // limited
        {3.0e38f, 0.5f, 1.0f},  // past the float range the shaper still clips
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Ply_distortion_effect::shape(c.x, Ply_distortion_effect::hardness(c.drive)), c.y, 1e-5)
            << c.drive << " " << c.x;
    EXPECT_EQ(Ply_distortion_effect::hardness(0.25f), 250.0f);
    EXPECT_EQ(Ply_distortion_effect::hardness(-1.0f), 10.0f);
}

// One splitter serves both channels, fed left then right each frame, with
// the weights 1.2, 0.81, 0.53.
TEST(DistortionEffect, ShapedFramesPassOneSharedSplitter)
{
    Ply_distortion_effect effect(48000.0f);
    effect.setParameter(ply_effect_id::kDistortionDrive, 0.25f);
    effect.update();
    const Stereo_signal in = noiseSignal(3000, 0.9f);
    const Stereo_signal out = processInBlocks(effect, in, 512);

    Ply_three_band_splitter splitter;
    splitter.init(880, 3000, 48000);
    // The float values of the weights written out as doubles; rounder numbers would break the
    // exact comparison.
    splitter.setWeights(1.2000000476837158, 0.8100000023841858, 0.5299999713897705);
    const float k = 250.0f;
    for (std::size_t i = 0; i < in.frames(); ++i) {
        // The splitter carries state from sample to sample, so left must go before right.
        ASSERT_EQ(out.left[i], static_cast<float>(splitter.process(Ply_distortion_effect::shape(in.left[i], k))));
        ASSERT_EQ(out.right[i], static_cast<float>(splitter.process(Ply_distortion_effect::shape(in.right[i], k))));
    }
}

TEST(DistortionEffect, OtherParametersAreKeptButDoNotSound)
{
    Ply_distortion_effect plain(44100.0f);
    Ply_distortion_effect set(44100.0f);
    // Relies on the ids from offset to postgain being consecutive.
    for (std::uint32_t id = ply_effect_id::kDistortionOffset; id <= ply_effect_id::kDistortionPostgain; ++id)
        set.setParameter(id, 0.7f);
    set.update();
    const Stereo_signal in = noiseSignal(2000);
    EXPECT_EQ(processInBlocks(set, in, 256), processInBlocks(plain, in, 256));
}

}  // namespace
