// Everything the audio thread calls on a buffer runs without allocating.
#include "dsp/audio_buffer.h"
#include "dsp/audio_samples.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

namespace {

TEST(BufferAllocations, ProcessingBlocksAllocatesNothing)
{
    constexpr std::uint32_t kFrames = 512;
    AudioBuffer buffer;
    AudioBuffer scratch;
    AudioBuffer bus;
    allocAudioBuffer(buffer, 2, kFrames);
    allocAudioBuffer(scratch, 2, kFrames);
    allocAudioBuffer(bus, 2, kFrames);
    std::int16_t out16[kFrames];
    std::int32_t out32[kFrames];

    // Counting starts once the three buffers have their memory, so the setup is left out. The
    // integer outputs are plain arrays on the stack.
    Allocation_count count;
    float sink = 0.0f;
    for (int block = 0; block < 10000; ++block) {
        buffer.clear(kFrames);
        // The modulo keeps the index in range over 10000 blocks and moves the peak through every
        // frame position.
        buffer.channel(0)[block % kFrames] = 0.9f;
        buffer.mixPannedInto(-3.0f, -0.3f, 0.4f, scratch, kFrames);
        buffer.applyMonoPan(-1.0f, 0.2f, kFrames);
        buffer.applyGainSoftClip(2.0f, kFrames);
        bus.addFrom(buffer, kFrames);
        bus.applyGainDb(-0.5f, kFrames);
        sink += bus.peak(0, kFrames) + bus.peak(1, kFrames);
        bus.clipChannel(0, kFrames);
        floatToInt16(bus.channel(0), out16, kFrames);
        floatToInt32(bus.channel(1), out32, kFrames);
    }
    EXPECT_EQ(count.stop(), 0u);
    // Summing the peaks uses the results and shows that a signal really went through the chain, so
    // the zero count was not gained on silence.
    EXPECT_GT(sink, 0.0f);
}

}  // namespace
