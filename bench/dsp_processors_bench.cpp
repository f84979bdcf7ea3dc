// Each built-in signal processor on 512-frame stereo blocks, with its
// controller's idle after every block as the effect runs it, against one
// plain float biquad per channel over the same blocks. The "ns/sample"
// counter counts frames times channels.
#include "dsp/compressor.h"
#include "dsp/eq_controller.h"
#include "dsp/eq_quad_processor.h"
#include "dsp/limiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

constexpr int kFrames = 512;
constexpr int kChannels = 2;

// Holds the audio and the ProcessData that describes it. The data points at channels, and channels
// at the two vectors, so a copied Blocks would still point into the original. The vectors must
// stay declared before channels, whose initialiser takes their addresses.
struct Blocks {
    Blocks() : left(kFrames), right(kFrames), channels{left.data(), right.data()}
    {
        // Input and output are the same buffers, so every block is processed in place and the next
        // one starts from its result.
        data.inputs = data.outputs = channels;
        data.inputCount = data.outputCount = kChannels;
        data.frameCount = kFrames;
        refill();
    }
    void refill()
    {
        for (int i = 0; i < kFrames; ++i) {
            // The peaks stay within 0.9 on the left and 0.6 on the right, below full scale.
            left[std::size_t(i)] = float(0.7 * std::sin(0.05 * i) + 0.2 * std::sin(0.31 * i));
            right[std::size_t(i)] = float(0.6 * std::sin(0.07 * i));
        }
    }
    std::vector<float> left, right;
    float* channels[2];
    ProcessData data;
};

void setCounter(benchmark::State& state)
{
    // The rate is samples times 1e-9 per second, and inverting it gives nanoseconds per sample: a
    // block of 1024 samples taking 2048 ns shows as 2.
    state.counters["ns/sample"] =
        benchmark::Counter(double(kFrames * kChannels) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainBiquad(benchmark::State& state)
{
    Blocks blocks;
    // A +6 dB bell at 1 kHz, 44.1 kHz, as b0, b1, b2, a1, a2.
    const float b0 = 1.0208f, b1 = -1.9383f, b2 = 0.9203f, a1 = -1.9383f, a2 = 0.9411f;
    // The filter state is kept per channel and carries over from block to block, as in a
    // continuous signal.
    float s1[2] = {}, s2[2] = {};
    for (auto _ : state) {
        for (int ch = 0; ch < kChannels; ++ch) {
            float* x = blocks.channels[ch];
            for (int i = 0; i < kFrames; ++i) {
                const float y = b0 * x[i] + s1[ch];
                // The order matters: s1 needs the old s2, so s2 is updated afterwards, and x[i] is
                // overwritten only once both have used it.
                s1[ch] = b1 * x[i] - a1 * y + s2[ch];
                s2[ch] = b2 * x[i] - a2 * y;
                x[i] = y;
            }
        }
        benchmark::DoNotOptimize(blocks.left.data());
        benchmark::ClobberMemory();
        // Filtering its own output again and again can make the signal grow, so the blocks are
        // refilled once the first left sample is no longer finite or exceeds a million.
        if (!std::isfinite(blocks.left[0]) || std::fabs(blocks.left[0]) > 1e6f)
            blocks.refill();
    }
    setCounter(state);
}
BENCHMARK(BM_PlainBiquad);

template <typename C, typename P>
void runEffect(benchmark::State& state, std::vector<std::pair<std::int32_t, float>> settings)
{
    C controller(0);
    P processor;
    connectPair(controller, processor, 44100.0f, kFrames);
    for (const auto& [id, value] : settings)
        controller.setParameter(id, value);
    // All settings are made before this idle, ahead of the timed loop.
    controller.idle();
    Blocks blocks;
    int block = 0;
    for (auto _ : state) {
        processor.process(blocks.data);
        controller.idle();
        benchmark::DoNotOptimize(blocks.left.data());
        benchmark::ClobberMemory();
        // In-place processing would drift far from the test signal, so it is restored after every
        // 64th block, which spreads the cost of refilling thinly.
        if (++block % 64 == 0)
            blocks.refill();
    }
    setCounter(state);
}

void BM_EQQuad(benchmark::State& state)
{
    runEffect<EQ4Controller, EQQuadProcessor>(state,
                                              {{2, 3}, {5, 1}, {8, -4}, {11, 1}, {14, 6}, {17, 1}, {20, -2}, {23, 1}});
}
BENCHMARK(BM_EQQuad);

void BM_EQ8Quad(benchmark::State& state)
{
    runEffect<EQ8Controller, EQ8QuadProcessor>(state, {{0, 1}, {2, 3}, {5, 1}});
}
BENCHMARK(BM_EQ8Quad);

void BM_Compressor(benchmark::State& state)
{
    runEffect<CompController, CompProcessor>(state, {{0, 1}, {1, 1}, {3, -24}, {4, 4}, {7, 6}});
}
BENCHMARK(BM_Compressor);

void BM_Limiter(benchmark::State& state)
{
    runEffect<LimiterController, LimiterProcessor>(state, {{0, 1}, {1, -6}});
}
BENCHMARK(BM_Limiter);

// The four-band equaliser while a frequency glides: a coefficient update
// (four sections in double) after every block.
void BM_EQQuadGliding(benchmark::State& state)
{
    EQ4Controller controller(0);
    EQQuadProcessor processor;
    connectPair(controller, processor, 44100.0f, kFrames);
    for (const std::int32_t on : {5, 11, 17, 23})
        controller.setParameter(on, 1);
    controller.idle();
    Blocks blocks;
    int block = 0;
    for (auto _ : state) {
        // The target alternates to keep the glide going: 600 at block 0, 3000 at block 32, 600
        // again at block 64. The counter is raised at the end of the body, so the first block
        // already has a change.
        if (block % 32 == 0)
            controller.setParameter(16, block % 64 == 0 ? 600.0f : 3000.0f);
        processor.process(blocks.data);
        controller.idle();
        benchmark::DoNotOptimize(blocks.left.data());
        if (++block % 64 == 0)
            blocks.refill();
    }
    setCounter(state);
}
BENCHMARK(BM_EQQuadGliding);

}  // namespace
