// What every built-in effect shares: the base fields, unsafe parameter
// values, ids of other kinds, processing in place; and the parameter ids
// against the score's effect table.
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_effect_factory.h"
#include "playback/plugs/ply_effect_ids.h"
#include "playback/plugs/ply_reverb_effect.h"
#include "score_tools/score_effect.h"

#include "tests/playback/effect_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Effect_kind {
    const char* name;
    std::int32_t kind;
    std::function<std::unique_ptr<Ply_builtin_effect>()> make;
};

// Each kind with the score's defaults, as the host would set it up.
const Effect_kind kKinds[] = {
    {"distortion", kEffectDistortion, [] { return std::make_unique<Ply_distortion_effect>(44100.0f); }},
    {"reverb", kEffectReverb, [] { return std::make_unique<Ply_reverb_effect>(); }},
    {"ampsim", kEffectAmpSimulator, [] { return std::make_unique<Ply_ampsim_effect>(); }},
    {"equaliser", kEffectEqualizer, [] { return createBuiltinEffect(kEffectEqualizer, 44100.0f, 512); }},
    {"compressor", kEffectCompressor, [] { return createBuiltinEffect(kEffectCompressor, 44100.0f, 512); }},
    {"limiter", kEffectLimiter, [] { return createBuiltinEffect(kEffectLimiter, 44100.0f, 512); }},
};

std::unique_ptr<Ply_builtin_effect> withDefaults(const Effect_kind& kind)
{
    auto effect = kind.make();
    effect->setSampleRate(44100.0f);
    const Score_effect_settings settings(kind.kind);
    for (const auto& [id, value] : settings.parameters())
        effect->setParameter(id, value);
    effect->update();
    return effect;
}

// A reverb given a NaN pre-delay converted it to an integer and wrote far
// outside its ring; the model of the amp simulator picked a row the same way.
TEST(BuiltinEffect, NonFiniteParametersAreIgnored)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const Stereo_signal in = noiseSignal(6000);
    for (const Effect_kind& kind : kKinds) {
        auto plain = withDefaults(kind);
        auto spoiled = withDefaults(kind);
        for (std::uint32_t id = 100; id <= 256; ++id) {
            for (float value : bad)
                spoiled->setParameter(id, value);
        }
        spoiled->update();
        const Stereo_signal out = processInBlocks(*spoiled, in, 512);
        EXPECT_EQ(out, processInBlocks(*plain, in, 512)) << kind.name;
        for (std::size_t k = 0; k < out.frames(); ++k)
            ASSERT_TRUE(std::isfinite(out.left[k]) && std::isfinite(out.right[k])) << kind.name << " " << k;
    }
}

// Ids of other kinds (the equaliser's 227 and the compressor's 218 among
// them) leave an effect as it was: the compressor's 210 once switched the
// equaliser off, the equaliser's 221 set the limiter's threshold.
// The input goes past full scale so that the limiter's switch shows; 6
// would raise the equaliser's first band and the compressor's make-up gain.
TEST(BuiltinEffect, IdsOfOtherKindsAreIgnored)
{
    const Stereo_signal in = noiseSignal(4000, 2.0f);
    for (const Effect_kind& kind : kKinds) {
        for (float value : {0.37f, 6.0f}) {
            auto plain = withDefaults(kind);
            auto other = withDefaults(kind);
            for (std::uint32_t id = 0; id <= 300; ++id) {
                if (effectKindOfParameter(id) != kind.kind)
                    other->setParameter(id, value);
            }
            other->update();
            EXPECT_EQ(processInBlocks(*other, in, 512), processInBlocks(*plain, in, 512)) << kind.name << " " << value;
        }
    }
}

// Each id of a kind reaches the sound (the reverb's feedback and damping
// from its second comb pass on, after the default pre-delay; the shape of an
// equaliser band or of the compressor's curve once the band has gain or the
// threshold is low, set on both sides first).
TEST(BuiltinEffect, OwnIdsChangeTheSound)
{
    using Prior = std::vector<std::pair<std::uint32_t, float>>;
    const Prior band1Gain = {{222, 6.0f}};
    const Prior lowThreshold = {{213, -20.0f}};
    const struct {
        std::size_t kind;
        std::uint32_t id;
        float value;
        Prior prior = {};
    } cases[] = {
        {0, ply_effect_id::kDistortionDrive, 0.9f},
        {1, ply_effect_id::kReverbRatio, 0.1f},
        {1, ply_effect_id::kReverbPredelay, 5.0f},
        {1, ply_effect_id::kReverbFeedback, 0.2f},
        {1, ply_effect_id::kReverbDamping, 0.7f},
        {2, ply_effect_id::kAmpsimModel, 5.0f},
        {2, ply_effect_id::kAmpsimDrive, 0.2f},
        {2, ply_effect_id::kAmpsimLevel, 0.1f},
        {2, ply_effect_id::kAmpsimHighPassFrequency, 0.3f},
        {2, ply_effect_id::kAmpsimBias, 0.9f},
        {3, 220, 0.0f, band1Gain},
        {3, 221, 0.0f},
        {3, 222, 6.0f},
        {3, 223, 3.0f, band1Gain},
        {3, 224, 400.0f, band1Gain},
        {3, 225, 0.0f, band1Gain},
        {3, 226, 1.0f, band1Gain},
        {3, 232, -6.0f},
        {3, 243, 3.0f, {{242, 6.0f}}},
        {3, 251, 0.0f},
        {3, 254, 2000.0f, {{252, 6.0f}}},
        {3, 256, 1.0f, {{252, 6.0f}}},
        {4, 210, 0.0f, lowThreshold},
        {4, 211, 0.0f, {{213, -10.0f}}},
        {4, 212, 1.0f, {{213, -20.0f}, {215, 0.15f}, {216, 0.9f}}},
        {4, 213, -20.0f},
        {4, 214, 8.0f, lowThreshold},
        {4, 215, 0.0002f, lowThreshold},
        {4, 216, 0.9f, lowThreshold},
        {4, 217, 6.0f},
        {5, 200, 0.0f, {{201, -12.0f}}},
        {5, 201, -12.0f},
    };
    const Stereo_signal in = noiseSignal(6000);
    for (const auto& c : cases) {
        const Effect_kind& kind = kKinds[c.kind];
        auto plain = withDefaults(kind);
        auto changed = withDefaults(kind);
        for (auto* effect : {plain.get(), changed.get()}) {
            for (const auto& [id, value] : c.prior)
                effect->setParameter(id, value);
            effect->update();
        }
        changed->setParameter(c.id, c.value);
        changed->update();
        EXPECT_NE(processInBlocks(*changed, in, 512), processInBlocks(*plain, in, 512)) << c.id;
        EXPECT_EQ(effectKindOfParameter(c.id), kind.kind) << c.id;
    }
    // The resonance only sounds once the high-pass is open.
    auto open = withDefaults(kKinds[2]);
    auto resonant = withDefaults(kKinds[2]);
    for (auto* effect : {open.get(), resonant.get()})
        effect->setParameter(ply_effect_id::kAmpsimHighPassFrequency, 0.3f);
    resonant->setParameter(ply_effect_id::kAmpsimHighPassResonance, 0.9f);
    open->update();
    resonant->update();
    EXPECT_NE(processInBlocks(*resonant, in, 512), processInBlocks(*open, in, 512));
}

TEST(BuiltinEffect, OutputMayBeItsInput)
{
    const Stereo_signal in = noiseSignal(3000);
    for (const Effect_kind& kind : kKinds) {
        auto apart = withDefaults(kind);
        auto inPlace = withDefaults(kind);
        const Stereo_signal expected = processInBlocks(*apart, in, 512);
        Stereo_signal buffer = in;
        for (std::size_t k = 0; k < buffer.frames(); k += 512) {
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(512, buffer.frames() - k));
            inPlace->process(buffer.left.data() + k, buffer.right.data() + k, buffer.left.data() + k,
                             buffer.right.data() + k, n);
        }
        EXPECT_EQ(buffer, expected) << kind.name;
    }
}

TEST(BuiltinEffect, KeepsTheHostsFieldsAndRefusesBadRates)
{
    Ply_reverb_effect effect;
    EXPECT_EQ(effect.sampleRate(), Ply_builtin_effect::kDefaultSampleRate);
    effect.setTrack(2, 10003);
    effect.setPluginSlot(4);
    effect.setBypass(true);
    effect.setSampleRate(48000.0f);
    for (float rate :
         {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        effect.setSampleRate(rate);
    EXPECT_EQ(effect.row(), 2);
    EXPECT_EQ(effect.trackReference(), 10003);
    EXPECT_EQ(effect.pluginSlot(), 4);
    EXPECT_TRUE(effect.bypass());
    EXPECT_EQ(effect.sampleRate(), 48000.0f);
    Ply_distortion_effect distortion(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(distortion.sampleRate(), Ply_builtin_effect::kDefaultSampleRate);
}

TEST(EffectIds, QfxIdsMapToControllerIds)
{
    const struct {
        std::uint32_t id;
        std::optional<std::uint32_t> controller;
    } cases[] = {
        {200, 0},
        {201, 1},
        {202, std::nullopt},
        {210, 0},
        {217, 7},
        {218, std::nullopt},
        {219, std::nullopt},
        {220, 0},
        {226, 6},
        {227, std::nullopt},
        {230, std::nullopt},
        {231, 7},
        {236, 12},
        {241, 13},
        {246, 18},
        {251, 19},
        {256, 24},
        {257, std::nullopt},
        {104, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qfxControllerId(c.id), c.controller) << c.id;
}

// The mapped ids are exactly the score's equaliser, compressor and limiter
// parameters but the limiter's reading.
TEST(EffectIds, QfxIdsAreTheScoresSettableOnes)
{
    for (std::uint32_t id = 0; id <= 300; ++id) {
        const std::int32_t kind = effectKindOfParameter(id);
        const bool qfx = kind == kEffectEqualizer || kind == kEffectCompressor || kind == kEffectLimiter;
        EXPECT_EQ(qfxControllerId(id).has_value(), qfx && id != ply_effect_id::kLimiterReduction) << id;
    }
}

}  // namespace
