// Once built, the built-in effects allocate nothing while they process,
// block after block, whatever the block length; parameter changes between
// blocks allocate nothing either.
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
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
    };
    Case cases[3];
    cases[0] = {std::make_unique<Ply_reverb_effect>(), ply_effect_id::kReverbPredelay};
    cases[1] = {std::make_unique<Ply_distortion_effect>(44100.0f), ply_effect_id::kDistortionDrive};
    cases[2] = {std::make_unique<Ply_ampsim_effect>(), ply_effect_id::kAmpsimModel};
    for (Case& c : cases) {
        Allocation_count count;
        for (std::uint32_t block = 0; block < 3000; ++block) {
            if (block % 100 == 0) {
                c.effect->setParameter(c.id, static_cast<float>(block % 700) / 100.0f);
                c.effect->update();
            }
            const std::uint32_t n = lengths[block % std::size(lengths)];
            c.effect->process(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), n);
        }
        EXPECT_EQ(count.stop(), 0u) << c.id;
    }
}

}  // namespace
