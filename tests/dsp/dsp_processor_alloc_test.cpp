// Every processor, with its controller's idle after each block and
// parameters moving all the time, runs without allocating.
#include "dsp/compressor.h"
#include "dsp/eq_controller.h"
#include "dsp/eq_quad_processor.h"
#include "dsp/limiter.h"
#include "dsp/simple_controller.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

// The rate setup announces this as the block size and the buffers have this length, so no block
// may be longer.
constexpr int kFrames = 512;

// The pair is held by pointer because the controller keeps the address of its processor. Moving an
// Effect into the vector then leaves both objects where they are.
struct Effect {
    std::unique_ptr<Controller> controller;
    std::unique_ptr<Processor> processor;
    std::vector<std::int32_t> moving;  // parameter ids changed every block
};

template <typename C, typename P>
Effect make(std::vector<std::int32_t> moving, std::vector<std::pair<std::int32_t, float>> settings)
{
    Effect effect{std::make_unique<C>(0), std::make_unique<P>(), std::move(moving)};
    connectPair(*effect.controller, *effect.processor, 44100.0f, kFrames);
    for (const auto& [id, value] : settings)
        effect.controller->setParameter(id, value);
    // Sends the starting settings now, before the counting begins.
    effect.controller->idle();
    return effect;
}

TEST(ProcessorAllocations, ManyBlocksOfEveryProcessorAllocateNothing)
{
    const ParamRow rows[] = {{0, "a", "A", nullptr, 0x22, 0, 0.5f}, {1, "b", "B", nullptr, 0x22, 2, 0.0f}};
    static const DescriptorList simpleList(rows, 2);

    std::vector<Effect> effects;
    effects.push_back(make<CompController, CompProcessor>({3, 7}, {{0, 1}, {1, 1}, {4, 6}}));
    effects.push_back(make<LimiterController, LimiterProcessor>({1}, {{0, 1}}));
    effects.push_back(make<EQ4Controller, EQQuadProcessor>({2, 4, 14, 22}, {{5, 1}, {17, 1}, {23, 1}}));
    effects.push_back(make<EQ8Controller, EQ8QuadProcessor>({2, 4}, {{0, 1}, {5, 1}}));
    effects.push_back(make<EQ5Controller, EQ8QuadProcessor>({8}, {{0, 1}, {11, 1}}));
    effects.push_back(make<HiPassController, EQQuadProcessor>({0}, {}));
    effects.push_back(make<LoPassController, EQQuadProcessor>({0}, {}));
    {
        // This controller also needs a descriptor list, which make has no way to pass, so the pair
        // is wired by hand.
        Effect simple{std::make_unique<SimpleController>(0, &simpleList), std::make_unique<Processor2>(0), {0, 1}};
        SetupMessage setup(44100.0f, kFrames);
        simple.controller->setup(setup);
        simple.controller->setTarget(static_cast<Processor*>(simple.processor.get()));
        effects.push_back(std::move(simple));
    }

    std::vector<float> left(kFrames), right(kFrames);
    float* channels[] = {left.data(), right.data()};
    ProcessData data;
    // Input and output are the same buffers, so each effect works in place.
    data.inputs = data.outputs = channels;
    data.inputCount = data.outputCount = 2;
    data.frameCount = kFrames;

    // Starts only after the effects and buffers exist, since building them allocates.
    Allocation_count count;
    double phase = 0;
    float sink = 0;
    for (int block = 0; block < 2000; ++block) {
        for (Effect& effect : effects) {
            for (int i = 0; i < kFrames; ++i) {
                left[std::size_t(i)] = right[std::size_t(i)] = float(0.8 * std::sin(phase));
                phase += 0.031;
            }
            // Each seventh block has 509 frames, which is no multiple of four, so the handling of
            // a short last group runs as well.
            data.frameCount = block % 7 == 0 ? kFrames - 3 : kFrames;
            effect.processor->process(data);
            // Climbs from 0 to 0.98 in steps of 0.02 and starts again after 50 blocks, so the
            // controllers keep having something to send.
            const float wave = float(block % 50) / 50.0f;
            for (const std::int32_t id : effect.moving)
                effect.controller->setNormalized(id, wave);
            effect.controller->idle();
            // The sum uses the output of each block, and a NaN or infinity in one of them would
            // stay in it until the final check.
            sink += left[7];
        }
    }
    EXPECT_EQ(count.stop(), 0u);
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
