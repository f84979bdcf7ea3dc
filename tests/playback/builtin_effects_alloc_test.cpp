// Once built, the built-in effects allocate nothing while they process,
// block after block, whatever the block length; parameter changes between
// blocks allocate nothing either: the equaliser, compressor and limiter send
// their new coefficients from the block's idle.
#include "core/core_enum_codes.h"
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_effect_factory.h"
#include "playback/plugs/ply_effect_ids.h"
#include "playback/plugs/ply_reverb_effect.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(BuiltinEffectsAllocations, ManyBlocksAllocateNothing)
{
    constexpr std::uint32_t kLongest = 3 * Ply_reverb_effect::kMaxBatch + 17;
    const std::uint32_t lengths[] = {512, 64, 4096, 1, 8, 333, kLongest};
    std::vector<float> inLeft(kLongest), inRight(kLongest), outLeft(kLongest), outRight(kLongest);
    for (std::uint32_t k = 0; k < kLongest; ++k) {
        inLeft[k] = static_cast<float>((k * 7919) % 200) / 200.0f - 0.5f;
        inRight[k] = static_cast<float>((k * 104729) % 300) / 300.0f - 0.5f;
    }
    struct Case {
        std::unique_ptr<Ply_builtin_effect> effect;
        std::uint32_t id;  // changed now and then between blocks
        float scale = 1.0f;  // of the changed value, 0 .. 6.99
    };
    Case cases[6];
    cases[0] = {std::make_unique<Ply_reverb_effect>(), ply_effect_id::kReverbPredelay};
    cases[1] = {std::make_unique<Ply_distortion_effect>(44100.0f), ply_effect_id::kDistortionDrive};
    cases[2] = {std::make_unique<Ply_ampsim_effect>(), ply_effect_id::kAmpsimModel};
    // Working, not idle: bands on with gain, a low threshold, limiting.
    cases[3] = {createBuiltinEffect(ENUM_BUILTIN_EFFECT_QFX_EQ, 44100.0f, 512), 232};
    for (std::uint32_t id : {225u, 235u, 245u, 255u, 256u})
        cases[3].effect->setParameter(id, 1.0f);
    cases[3].effect->setParameter(222, 6.0f);
    cases[4] = {createBuiltinEffect(ENUM_BUILTIN_EFFECT_QFX_COMPRESSOR, 44100.0f, 512), 213, -4.0f};
    cases[4].effect->setParameter(210, 1.0f);
    cases[4].effect->setParameter(211, 1.0f);
    cases[4].effect->setParameter(214, 6.0f);
    cases[5] = {createBuiltinEffect(ENUM_BUILTIN_EFFECT_QFX_LIMITER, 44100.0f, 512), 201, -2.0f};
    cases[5].effect->setParameter(200, 1.0f);
    for (Case& c : cases) {
        c.effect->update();
        Allocation_count count;
        for (std::uint32_t block = 0; block < 3000; ++block) {
            if (block % 100 == 0) {
                c.effect->setParameter(c.id, c.scale * static_cast<float>(block % 700) / 100.0f);
                c.effect->update();
            }
            const std::uint32_t n = lengths[block % std::size(lengths)];
            c.effect->process(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), n);
        }
        EXPECT_EQ(count.stop(), 0u) << c.id;
    }
}

}  // namespace
