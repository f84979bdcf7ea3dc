// The built-in effects on 512-frame stereo blocks, in time per sample (a
// sample is one channel of one frame), against a plain stereo biquad loop
// over the same blocks.
#include "core/core_enum_codes.h"
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_effect_factory.h"
#include "playback/plugs/ply_effect_ids.h"
#include "playback/plugs/ply_reverb_effect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Used for the buffers, the process calls and the sample count alike, so the three stay in step.
constexpr std::uint32_t kFrames = 512;

// The inputs are sines of peak 0.5 with a different step per channel, about 218 Hz left and 330 Hz
// right at 44.1 kHz, so the two sides carry different signals. The outputs start at zero.
struct Stereo_block {
    std::vector<float> inLeft, inRight, outLeft, outRight;
    Stereo_block() : inLeft(kFrames), inRight(kFrames), outLeft(kFrames), outRight(kFrames)
    {
        for (std::uint32_t k = 0; k < kFrames; ++k) {
            inLeft[k] = 0.5f * std::sin(static_cast<float>(k) * 0.031f);
            inRight[k] = 0.5f * std::sin(static_cast<float>(k) * 0.047f);
        }
    }
};

// The rate flag divides the count by the elapsed time and the invert flag turns that into seconds
// per sample. 1000 iterations make 1000 x 512 x 2 = 1,024,000 samples; in 2.048 ms that is 2 ns
// each. Call it after the timing loop, when the iteration count is final.
void perSample(benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * 2,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Expects an effect already set up, so parameter changes stay out of the timing. The same input
// block is fed each time, while the effect object lives on from block to block.
void runEffect(benchmark::State& state, Ply_builtin_effect& effect)
{
    Stereo_block b;
    for (auto _ : state) {
        effect.process(b.inLeft.data(), b.inRight.data(), b.outLeft.data(), b.outRight.data(), kFrames);
        // These barriers make the output count as used; without them the compiler could drop work
        // whose result nobody reads.
        benchmark::DoNotOptimize(b.outLeft.data());
        benchmark::DoNotOptimize(b.outRight.data());
        benchmark::ClobberMemory();
    }
    perSample(state);
}

// The baseline: one second-order section per channel, transposed direct
// form II, a 1 kHz low-pass at 44.1 kHz.
void BM_PlainBiquad(benchmark::State& state)
{
    Stereo_block b;
    // a1 and a2 are subtracted below, so they carry the denominator's own signs. The gain at zero
    // frequency is 0.0184 / 0.0185, about 0.995, so the low-pass hardly changes the level.
    const float b0 = 0.0046f, b1 = 0.0092f, b2 = 0.0046f, a1 = -1.7990f, a2 = 0.8175f;
    // Declared outside the timing loop: the filter runs on across blocks instead of restarting
    // from silence.
    float z1[2] = {}, z2[2] = {};
    for (auto _ : state) {
        const float* in[2] = {b.inLeft.data(), b.inRight.data()};
        float* out[2] = {b.outLeft.data(), b.outRight.data()};
        for (int c = 0; c < 2; ++c) {
            for (std::uint32_t k = 0; k < kFrames; ++k) {
                const float x = in[c][k];
                const float y = b0 * x + z1[c];
                // Needs the previous sample's z2, so z2 is updated after it.
                z1[c] = b1 * x - a1 * y + z2[c];
                z2[c] = b2 * x - a2 * y;
                out[c][k] = y;
            }
        }
        benchmark::DoNotOptimize(b.outLeft.data());
        benchmark::DoNotOptimize(b.outRight.data());
        benchmark::ClobberMemory();
    }
    perSample(state);
}
BENCHMARK(BM_PlainBiquad);

void BM_Reverb(benchmark::State& state)
{
    auto effect = std::make_unique<Ply_reverb_effect>();
    effect->setParameter(ply_effect_id::kReverbRatio, 0.5f);
    effect->setParameter(ply_effect_id::kReverbPredelay, 25.0f);
    effect->setParameter(ply_effect_id::kReverbFeedback, 0.881f);
    effect->update();
    runEffect(state, *effect);
}
BENCHMARK(BM_Reverb);

void BM_Distortion(benchmark::State& state)
{
    Ply_distortion_effect effect(44100.0f);
    effect.setParameter(ply_effect_id::kDistortionDrive, 0.25f);
    effect.update();
    runEffect(state, effect);
}
BENCHMARK(BM_Distortion);

void BM_Ampsim(benchmark::State& state)
{
    Ply_ampsim_effect effect;
    effect.setParameter(ply_effect_id::kAmpsimModel, state.range(0));
    effect.setParameter(ply_effect_id::kAmpsimDrive, 0.75f);
    effect.setParameter(ply_effect_id::kAmpsimLevel, 0.75f);
    effect.update();
    runEffect(state, effect);
}
// Each argument gives a result of its own, with the same drive and level, so only the model
// differs.
BENCHMARK(BM_Ampsim)->Arg(0)->Arg(3)->Arg(6);

// The equaliser, compressor and limiter through their wrapper, each block
// followed by the controller's idle, as the host runs them. Each is set to
// work: four bands with gain, compression below -20 dB, limiting at -6 dB.
void runQfx(benchmark::State& state, std::int32_t kind, std::vector<std::pair<std::uint32_t, float>> settings)
{
    // Created for the same block length that runEffect passes to process.
    auto effect = createBuiltinEffect(kind, 44100.0f, kFrames);
    // Settings are applied in list order, and update follows once, after the last of them.
    for (const auto& [id, value] : settings)
        effect->setParameter(id, value);
    effect->update();
    runEffect(state, *effect);
}

void BM_QfxEqualiser(benchmark::State& state)
{
    // The values other than 1 sit at ids ten apart: 4 at 222, -3 at 232, 2 at 242 and -2 at 252.
    runQfx(state, ENUM_BUILTIN_EFFECT_QFX_EQ,
           {{220, 1}, {222, 4}, {225, 1}, {232, -3}, {235, 1}, {242, 2}, {245, 1}, {252, -2}, {255, 1}, {256, 1}});
}
BENCHMARK(BM_QfxEqualiser);

void BM_QfxCompressor(benchmark::State& state)
{
    runQfx(state, ENUM_BUILTIN_EFFECT_QFX_COMPRESSOR, {{210, 1}, {211, 1}, {213, -20}, {214, 4}, {217, 6}});
}
BENCHMARK(BM_QfxCompressor);

void BM_QfxLimiter(benchmark::State& state)
{
    runQfx(state, ENUM_BUILTIN_EFFECT_QFX_LIMITER, {{200, 1}, {201, -6}});
}
BENCHMARK(BM_QfxLimiter);

}  // namespace
