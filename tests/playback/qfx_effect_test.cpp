// The equaliser, compressor and limiter effects through their wrapper: ids
// reaching the controller, the levels each leaves alone or limits, and the
// creation of every kind by number.
#include "dsp/eq_quad_processor.h"
#include "playback/plugs/ply_effect_factory.h"
#include "playback/plugs/ply_qfx_effect.h"
#include "playback/plugs/ply_reverb_effect.h"
#include "score_tools/score_effect.h"

#include "tests/playback/effect_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr std::uint32_t kBlock = 512;

// Builds the effect through the factory and returns it as the wrapper type, with the settings
// applied in the order given and then one update. Returns null when the factory makes nothing for
// the kind or makes an effect of another class.
std::unique_ptr<Ply_qfx_effect> makeQfx(std::int32_t kind, std::vector<std::pair<std::uint32_t, float>> settings)
{
    std::unique_ptr<Ply_builtin_effect> made = createBuiltinEffect(kind, kRate, kBlock);
    auto* qfx = dynamic_cast<Ply_qfx_effect*>(made.get());
    if (qfx == nullptr)
        return nullptr;
    // Released only after the cast has succeeded; on the early return above, made still owns the
    // effect and deletes it.
    made.release();
    std::unique_ptr<Ply_qfx_effect> effect(qfx);
    for (const auto& [id, value] : settings)
        effect->setParameter(id, value);
    effect->update();
    return effect;
}

// Puts the same sine in both channels. The phase is worked out in double from the frame number, so
// rounding does not build up over a long signal.
Stereo_signal sineSignal(std::size_t frames, float amplitude, float hz)
{
    Stereo_signal s(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        s.left[k] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(k) / kRate));
        s.right[k] = s.left[k];
    }
    return s;
}

// The highest level from the frame first to the end, which lets a check skip the time an effect
// takes to settle. A start at or past the end gives 0.
float peakFrom(const std::vector<float>& channel, std::size_t first)
{
    float peak = 0.0f;
    for (std::size_t k = first; k < channel.size(); ++k)
        peak = std::max(peak, std::fabs(channel[k]));
    return peak;
}

std::vector<float> controllerValues(Ply_qfx_effect& effect)
{
    std::vector<float> values;
    for (std::int32_t id = 0; id < effect.controller().countParameters(); ++id)
        values.push_back(effect.controller().getParameter(id));
    return values;
}

// Each id lands on its controller parameter; the kind's unmapped ids (202,
// 218, 227) touch none.
TEST(QfxEffect, IdsReachTheirControllerParameters)
{
    // The offset between id and controller parameter is not the same throughout the equaliser: it
    // is 220 for ids 220 to 226, 224 for 232 and 236, 228 for 241 and 244, and 232 from 251 on.
    // The compressor's ids count from 210 and the limiter's from 200.
    const struct {
        std::int32_t kind;
        std::uint32_t id;
        float value;
        std::int32_t controllerId;
        float reads;
    } cases[] = {
        {kEffectEqualizer, 220, 0.0f, 0, 0.0f},        {kEffectEqualizer, 221, 0.0f, 1, 0.0f},
        {kEffectEqualizer, 222, -4.5f, 2, -4.5f},      {kEffectEqualizer, 223, 2.0f, 3, 2.0f},
        {kEffectEqualizer, 224, 250.0f, 4, 250.0f},    {kEffectEqualizer, 225, 1.0f, 5, 1.0f},
        {kEffectEqualizer, 226, 1.0f, 6, 1.0f},        {kEffectEqualizer, 232, 3.0f, 8, 3.0f},
        {kEffectEqualizer, 236, 1.0f, 12, 1.0f},       {kEffectEqualizer, 241, 0.0f, 13, 0.0f},
        {kEffectEqualizer, 244, 2500.0f, 16, 2500.0f}, {kEffectEqualizer, 251, 0.0f, 19, 0.0f},
        {kEffectEqualizer, 253, 1.5f, 21, 1.5f},       {kEffectEqualizer, 255, 1.0f, 23, 1.0f},
        {kEffectEqualizer, 256, 1.0f, 24, 1.0f},       {kEffectCompressor, 210, 1.0f, 0, 1.0f},
        {kEffectCompressor, 211, 1.0f, 1, 1.0f},       {kEffectCompressor, 212, 1.0f, 2, 1.0f},
        {kEffectCompressor, 213, -12.0f, 3, -12.0f},   {kEffectCompressor, 214, 4.0f, 4, 4.0f},
        {kEffectCompressor, 215, 0.05f, 5, 0.05f},     {kEffectCompressor, 216, 0.3f, 6, 0.3f},
        {kEffectCompressor, 217, 6.0f, 7, 6.0f},       {kEffectLimiter, 200, 1.0f, 0, 1.0f},
        {kEffectLimiter, 201, -9.0f, 1, -9.0f},
    };
    for (const auto& c : cases) {
        // A fresh effect for each row, so a value set by an earlier row cannot hide a missed one.
        auto effect = makeQfx(c.kind, {});
        ASSERT_NE(effect, nullptr) << c.kind;
        effect->setParameter(c.id, c.value);
        EXPECT_NEAR(effect->controller().getParameter(c.controllerId), c.reads, 1e-4f) << c.id;
    }
    const struct {
        std::int32_t kind;
        std::uint32_t id;
    } unmapped[] = {{kEffectEqualizer, 227},  {kEffectEqualizer, 230},  {kEffectEqualizer, 257},
                    {kEffectCompressor, 218}, {kEffectCompressor, 219}, {kEffectLimiter, 202}};
    for (const auto& u : unmapped) {
        auto effect = makeQfx(u.kind, {});
        // The whole set of parameters is compared, not a single one, so a change left in any of
        // them shows.
        const std::vector<float> before = controllerValues(*effect);
        for (float value : {0.0f, 1.0f, -20.0f, 5000.0f})
            effect->setParameter(u.id, value);
        EXPECT_EQ(controllerValues(*effect), before) << u.id;
    }
}

// Every band on at 0 dB, bells and shelves: the signal passes unchanged but
// for rounding.
TEST(QfxEffect, EqualiserAtZeroDbIsFlat)
{
    // Seven ids are set to 1, while 223 and 244 get values of their own; with the gains at 0 dB,
    // none of this may colour the signal.
    const std::vector<std::pair<std::uint32_t, float>> flat = {{220, 1}, {225, 1}, {226, 1},    {235, 1},   {245, 1},
                                                               {255, 1}, {256, 1}, {223, 2.5f}, {244, 3000}};
    auto effect = makeQfx(kEffectEqualizer, flat);
    const Stereo_signal in = noiseSignal(8192);
    const Stereo_signal out = processInBlocks(*effect, in, kBlock);
    // Noise compared sample by sample would also show a delay or a phase shift, which comparing
    // levels would miss.
    for (std::size_t k = 0; k < in.frames(); ++k) {
        ASSERT_NEAR(out.left[k], in.left[k], 2e-5f) << k;
        ASSERT_NEAR(out.right[k], in.right[k], 2e-5f) << k;
    }
}

// Ratio 1 keeps every level, hard or soft knee, far below or far above the
// threshold; ratio 4 pulls a loud sine down.
TEST(QfxEffect, CompressorRatioOneLeavesLevelsAlone)
{
    const struct {
        float ratio;
        float softKnee;
        float amplitude;
        bool unchanged;
    } cases[] = {{1, 0, 0.9f, true}, {1, 1, 0.9f, true}, {1, 0, 0.003f, true}, {4, 0, 0.9f, false}};
    // The threshold of -40 dB is a level of 0.01, so 0.9 lies far above it and 0.003, about -50
    // dB, below it. By the usual rule, ratio 4 turns the 39 dB that 0.9 exceeds it by into about
    // 10 dB, which leaves roughly -30 dB or 0.03, well under the half asked for below.
    for (const auto& c : cases) {
        auto effect = makeQfx(kEffectCompressor, {{210, 1}, {211, c.softKnee}, {213, -40}, {214, c.ratio}});
        const Stereo_signal in = sineSignal(20 * kBlock, c.amplitude, 440.0f);
        const Stereo_signal out = processInBlocks(*effect, in, kBlock);
        if (c.unchanged) {
            // The tolerance scales with the amplitude, so the quiet sine is held as tightly as the
            // loud one.
            for (std::size_t k = 0; k < in.frames(); ++k)
                ASSERT_NEAR(out.left[k], in.left[k], 1e-6f * c.amplitude) << c.ratio << " " << c.amplitude << " " << k;
        } else {
            // The first 10 blocks, 5120 frames or about 116 ms, are left out to give the gain time
            // to come down.
            EXPECT_LT(peakFrom(out.left, 10 * kBlock), 0.5f * c.amplitude);
        }
    }
}

// At -6 dB a full-scale sine peaks at about 0.501 from the first sample on;
// switched off, the limiter passes it bit for bit. The inputs hold the
// processed audio as well.
TEST(QfxEffect, LimiterAtMinusSixDbHoldsAFullScaleSine)
{
    const float ceiling = std::pow(10.0f, -6.0f / 20.0f);  // 0.501187
    const Stereo_signal in = sineSignal(20 * kBlock, 1.0f, 1000.0f);
    auto on = makeQfx(kEffectLimiter, {{200, 1}, {201, -6}});
    // process writes to its inputs as well, so it works on a copy and in stays as it was for the
    // second half. It is called directly here because the test compares that copy with the output
    // afterwards.
    Stereo_signal buffer = in;
    Stereo_signal out(in.frames());
    for (std::size_t k = 0; k < in.frames(); k += kBlock)
        on->process(buffer.left.data() + k, buffer.right.data() + k, out.left.data() + k, out.right.data() + k, kBlock);
    // Measured from frame 0, so a limiter that reacted late would fail on its first peaks. The
    // small factor allows for float rounding.
    EXPECT_LE(peakFrom(out.left, 0), ceiling * 1.000001f);
    EXPECT_NEAR(peakFrom(out.left, 10 * kBlock), 0.501f, 0.002f);
    EXPECT_NEAR(peakFrom(out.right, 10 * kBlock), 0.501f, 0.002f);
    EXPECT_EQ(buffer, out);

    auto off = makeQfx(kEffectLimiter, {{200, 0}, {201, -6}});
    EXPECT_EQ(processInBlocks(*off, in, kBlock), in);
}

TEST(EffectFactory, BuildsKindsTwoToSevenOnly)
{
    // The kinds run from -1 to 8, one step past the valid range at its upper end. The wrapper
    // column marks the kinds built as a Ply_qfx_effect; distortion, reverb and amp simulator are
    // made too, but as other classes.
    const struct {
        std::int32_t kind;
        bool made;
        bool wrapper;
    } cases[] = {{-1, false, false},
                 {0, false, false},
                 {kEffectNone, false, false},
                 {kEffectDistortion, true, false},
                 {kEffectReverb, true, false},
                 {kEffectAmpSimulator, true, false},
                 {kEffectEqualizer, true, true},
                 {kEffectCompressor, true, true},
                 {kEffectLimiter, true, true},
                 {8, false, false}};
    for (const auto& c : cases) {
        const auto effect = createBuiltinEffect(c.kind, 48000.0f, 256);
        ASSERT_EQ(effect != nullptr, c.made) << c.kind;
        if (!effect)
            continue;
        EXPECT_EQ(effect->sampleRate(), 48000.0f) << c.kind;
        auto* qfx = dynamic_cast<Ply_qfx_effect*>(effect.get());
        ASSERT_EQ(qfx != nullptr, c.wrapper) << c.kind;
        if (!qfx)
            continue;
        // Wired as the host wires a pair.
        EXPECT_TRUE(qfx->processor().isLinked()) << c.kind;
        EXPECT_EQ(qfx->controller().sampleRate(), 48000.0f) << c.kind;
        EXPECT_EQ(qfx->scratchFrames(), 256u) << c.kind;
    }
    const auto eq = createBuiltinEffect(kEffectEqualizer, 48000.0f, 256);
    // For blocks of 256 frames this comes to 2176, so the size follows the block length given to
    // the factory. The static_cast relies on the loop above having checked the class for this
    // kind.
    EXPECT_EQ(static_cast<Ply_qfx_effect&>(*eq).processor().getScratchSize(), 8 * 256 + 128);
    // A rate that is zero, negative or not finite is replaced by the default, and the controller
    // has to get the replacement too. NaN needs its own case: it fails every ordered comparison,
    // so a test for rate <= 0 alone would let it through.
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const auto limiter = createBuiltinEffect(kEffectLimiter, rate, 256);
        EXPECT_EQ(limiter->sampleRate(), Ply_builtin_effect::kDefaultSampleRate);
        EXPECT_EQ(static_cast<Ply_qfx_effect&>(*limiter).controller().sampleRate(),
                  Ply_builtin_effect::kDefaultSampleRate);
    }
}

}  // namespace
