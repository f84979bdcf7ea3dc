/*
 * Checks the level law, panning, clipping, peak scan, sample conversion and lifetime of audio
 * buffers against numbers that can be worked out by hand. Most buffer tests build a small stereo
 * buffer from literal samples, make one call and compare single frames. Frame counts, channels and
 * offsets out of range are passed on purpose: the calls must limit them or do nothing. A buffer
 * has to be allocated before it holds samples, and one that is empty or freed must still accept
 * calls.
 */
#include "dsp/audio_buffer.h"
#include "dsp/audio_samples.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The left side sets the frame count, so the right one must have at least as many samples.
AudioBuffer stereo(std::vector<float> left, std::vector<float> right)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, static_cast<std::uint32_t>(left.size()));
    for (std::size_t k = 0; k < left.size(); ++k) {
        buffer.channel(0)[k] = left[k];
        buffer.channel(1)[k] = right[k];
    }
    return buffer;
}

TEST(LevelLaw, DecibelsToGainAndBack)
{
    struct Case {
        float dB, floor, ceiling, gain, tolerance;
    };
    // Gain is 10^(dB / 20) between the limits: 30 dB is cut to 20 dB and gives 10, and -99.9 dB
    // gives about 0.0000101. At the floor the result is exactly 0 and not the tiny gain the
    // formula would give.
    const Case cases[] = {
        {-100.0f, -100.0f, 20.0f, 0.0f, 0.0f},  // the floor itself is silence
        {-99.9f, -100.0f, 20.0f, 1.0116e-5f, 1e-8f}, {0.0f, -100.0f, 20.0f, 1.0f, 0.0f},
        {30.0f, -100.0f, 20.0f, 10.0f, 1e-5f},  // limited to the ceiling
        {-60.0f, -60.0f, 6.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dbToGain(c.dB, c.floor, c.ceiling), c.gain, c.tolerance) << c.dB;

    EXPECT_EQ(gainToDb(0.0f), -100.0f);
    EXPECT_EQ(gainToDb(1.0f), 0.0f);
    // 20 * log10(0.5) is about -6.0206.
    EXPECT_NEAR(gainToDb(0.5f), -6.0206f, 1e-4f);
    EXPECT_EQ(gainToDb(-0.5f), -100.0f);  // no NaN for a negative gain
}

TEST(PannedMix, CentredPanSpreadsBothInputsToBothSides)
{
    AudioBuffer buffer = stereo({1.0f, 0.5f}, {0.25f, -0.5f});
    AudioBuffer scratch;
    allocAudioBuffer(scratch, 2, 2);
    buffer.mixPannedInto(0.0f, 0.0f, 0.0f, scratch, 2);
    // At the centre each input reaches each side at 0.7071. Frame 0 gives 0.7071 * (1 + 0.25),
    // about 0.884, and in frame 1 the inputs 0.5 and -0.5 cancel.
    const float expected[] = {0.70710678f * 1.25f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(buffer.channel(0)[k], expected[k], 1e-6f);
        EXPECT_NEAR(buffer.channel(1)[k], expected[k], 1e-6f);
    }
}

TEST(PannedMix, PanExtremesAndSilence)
{
    struct Case {
        const char* what;
        float dB, panL, panR;
        float left, right;  // for left input 1, right input 2
        bool scratchUsed;
    };
    // Hard left adds both inputs on one side, 1 + 2 = 3. With the left input panned left and the
    // right one panned right nothing crosses over, so the level alone applies: -6 dB is 0.5012,
    // giving 0.5012 and 1.0024.
    const Case cases[] = {
        {"hard left both", 0.0f, -1.0f, -1.0f, 3.0f, 0.0f, true},
        {"hard right both", 0.0f, 1.0f, 1.0f, 0.0f, 3.0f, true},
        {"straight through", 0.0f, -1.0f, 1.0f, 1.0f, 2.0f, false},
        {"straight through at -6 dB", -6.0f, -1.0f, 1.0f, 0.5011872f, 1.0023744f, false},
        {"floor level", -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        AudioBuffer buffer = stereo({1.0f}, {2.0f});
        AudioBuffer scratch;
        allocAudioBuffer(scratch, 2, 1);
        // A marker that none of the mixes produces, so a changed value tells that the scratch was
        // written.
        scratch.channel(0)[0] = 7.0f;
        buffer.mixPannedInto(c.dB, c.panL, c.panR, scratch, 1);
        EXPECT_NEAR(buffer.channel(0)[0], c.left, 1e-5f) << c.what;
        EXPECT_NEAR(buffer.channel(1)[0], c.right, 1e-5f) << c.what;
        EXPECT_EQ(scratch.channel(0)[0] != 7.0f, c.scratchUsed) << c.what;
    }
}

TEST(PannedMix, MonoBufferAndMissingScratchAreLeftAlone)
{
    AudioBuffer mono;
    allocAudioBuffer(mono, 1, 1);
    mono.channel(0)[0] = 0.5f;
    // Never allocated, so it has no channels; both calls below get it in that state.
    AudioBuffer scratch;
    mono.mixPannedInto(0.0f, 0.0f, 0.0f, scratch, 1);
    EXPECT_EQ(mono.channel(0)[0], 0.5f);

    // A pan across sides needs a stereo scratch; without one nothing is touched.
    AudioBuffer buffer = stereo({1.0f}, {2.0f});
    buffer.mixPannedInto(0.0f, 0.0f, 0.0f, scratch, 1);
    EXPECT_EQ(buffer.channel(0)[0], 1.0f);
    EXPECT_EQ(buffer.channel(1)[0], 2.0f);
}

TEST(MonoPan, CentreGivesFullGainEachSide)
{
    AudioBuffer buffer = stereo({1.0f}, {1.0f});
    // Centre is the reference with gain 1 on each side, and hard left gives the square root of 2.
    // The summed power is the same: 1 + 1 = 2 and 1.41421 squared = 2.
    buffer.applyMonoPan(0.0f, 0.0f, 1);
    EXPECT_NEAR(buffer.channel(0)[0], 1.0f, 1e-6f);
    EXPECT_NEAR(buffer.channel(1)[0], 1.0f, 1e-6f);
    AudioBuffer left = stereo({1.0f}, {1.0f});
    left.applyMonoPan(0.0f, -1.0f, 1);
    EXPECT_NEAR(left.channel(0)[0], 1.41421f, 1e-5f);
    EXPECT_NEAR(left.channel(1)[0], 0.0f, 1e-6f);
}

TEST(SoftClip, LimitsOnlyPositiveSamplesAboveKnee)
{
    struct Case {
        float in, out, tolerance;
    };
    // The values agree with 0.95 + d / (1 + (d / 0.05)^2), where d is the part above 0.95. For
    // 0.96 that is 0.95 + 0.01 / 1.04 = 0.95962, and for 1.0 it is 0.95 + 0.05 / 2 = 0.975, which
    // is also the limit for louder input.
    const Case cases[] = {
        {0.96f, 0.95962f, 1e-5f}, {1.2f, 0.975f, 0.0f}, {1.0f, 0.975f, 0.0f},
        {-1.2f, -1.2f, 0.0f},     {0.95f, 0.95f, 0.0f}, {0.5f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        AudioBuffer buffer = stereo({c.in}, {c.in});
        // 0 dB is a gain of 1, so any change comes from the clipping.
        buffer.applyGainSoftClip(0.0f, 1);
        EXPECT_NEAR(buffer.channel(0)[0], c.out, c.tolerance) << c.in;
        EXPECT_NEAR(buffer.channel(1)[0], c.out, c.tolerance) << c.in;
    }
}

TEST(Peaks, LargestMagnitudeOfEitherSign)
{
    const std::vector<float> mixed = {-0.5f, 0.25f};
    EXPECT_EQ(peakSamples(mixed.data(), mixed.data() + 2), 0.5f);
    // An empty range has peak 0.
    EXPECT_EQ(peakSamples(mixed.data(), mixed.data()), 0.0f);
    const std::vector<float> negative = {-0.1f, -0.75f};
    EXPECT_EQ(peakSamples(negative.data(), negative.data() + 2), 0.75f);

    AudioBuffer buffer = stereo({-0.5f, 0.25f, 0.9f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(buffer.peak(0, 2), 0.5f);  // the frame count limits the scan
    EXPECT_EQ(buffer.peak(0, 99), 0.9f);  // and the capacity limits the count
    EXPECT_EQ(buffer.peak(5, 3), 0.0f);  // no such channel
}

// Long runs are scanned eight samples at a time: the largest magnitude wins
// wherever it lies (every lane, the tail), and NaN samples are passed over.
TEST(Peaks, EveryPositionOfALongRunCounts)
{
    // Lengths below, at and above one group of eight, two full groups, and 37 = 4 * 8 + 5 for
    // several groups with a tail.
    for (std::size_t length : {7u, 8u, 9u, 16u, 37u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const float value : {0.8f, -0.8f}) {
                std::vector<float> run(length, 0.1f);
                // The NaN sits right after the peak and wraps to index 0 when the peak is last. It
                // moves along with the peak, so it too visits every position.
                run[(at + 1) % length] = std::numeric_limits<float>::quiet_NaN();
                run[at] = value;
                EXPECT_EQ(peakSamples(run.data(), run.data() + length), 0.8f) << length << " at " << at;
            }
        }
    }
}

TEST(IntegerSamples, FloatTo16And32ClampBeyondFullScale)
{
    const std::vector<float> in = {1.0f, -1.0f, 0.99999f, 0.5f, 1.5f, -3.0f, 0.0f};
    std::vector<std::int16_t> out16(in.size());
    floatToInt16(in.data(), out16.data(), static_cast<std::uint32_t>(in.size()));
    // Scaled by 32767 and cut toward zero: 0.5 gives 16383.5 and so 16383, 0.99999 gives 32766.
    // Full scale is symmetric, so even -3.0 ends at -32767 and not at -32768.
    const std::vector<std::int16_t> want16 = {32767, -32767, 32766, 16383, 32767, -32767, 0};
    EXPECT_EQ(out16, want16);

    std::vector<std::int32_t> out32(in.size());
    floatToInt32(in.data(), out32.data(), static_cast<std::uint32_t>(in.size()));
    // An overload stays at full scale instead of wrapping to the other sign.
    EXPECT_EQ(out32[0], 2147483647);
    EXPECT_EQ(out32[1], -2147483647);
    // 0.5 * 2147483647 = 1073741823.5, cut to the whole number.
    EXPECT_EQ(out32[3], 1073741823);
    EXPECT_EQ(out32[4], 2147483647);
    EXPECT_EQ(out32[5], -2147483647);
}

TEST(IntegerSamples, Int16ToFloatAndChannelPick)
{
    const std::vector<std::int16_t> in = {32767, -32768, 100, -100};
    std::vector<float> out(4);
    int16ToFloat(in.data(), out.data(), 4);
    EXPECT_EQ(out[0], 1.0f);
    // The divisor is 32767, so the lowest sample lands slightly beyond -1.
    EXPECT_NEAR(out[1], -1.0000305f, 1e-7f);

    std::vector<float> right(2);
    // Takes every second sample starting at the second: in[1] and in[3].
    int16ChannelToFloat(in.data(), right.data(), 2, 1, 2);
    EXPECT_NEAR(right[0], -1.0000305f, 1e-7f);
    EXPECT_NEAR(right[1], -100.0f / 32767.0f, 1e-7f);
    std::vector<float> plain(4);
    // With a single channel the result equals the plain conversion from in[0], although the
    // channel argument is still 1.
    int16ChannelToFloat(in.data(), plain.data(), 1, 1, 4);
    EXPECT_EQ(plain, out);
}

TEST(Interpolation, LinearBetweenNeighbours)
{
    const std::vector<float> source = {0.0f, 1.0f, 3.0f};
    // Positions are indexes into the source with a fraction: 1.25 lies between 1 and 3 and gives 1
    // + 0.25 * 2 = 1.5. They stay below 2, the last index, so a right-hand neighbour exists for
    // each.
    const std::vector<float> positions = {0.0f, 0.5f, 1.25f, 1.99f};
    std::vector<float> out(4);
    interpolateLinear(source.data(), positions.data(), out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 1.5f);
    EXPECT_NEAR(out[3], 2.98f, 1e-5f);
}

TEST(BufferLifetime, ReallocationKeepsCountsAndClears)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 4, 8);
    buffer.channel(0)[3] = 1.0f;
    // Allocating again replaces channels and capacity and clears the samples, so the 1.0 set
    // before is gone. 16 frames of 4 bytes make 64 bytes a channel.
    allocAudioBuffer(buffer, 2, 16);
    EXPECT_EQ(buffer.channelCount(), 2u);
    EXPECT_EQ(buffer.capacity(), 16u);
    EXPECT_EQ(buffer.bytesPerChannel(), 64u);
    EXPECT_EQ(buffer.peak(0, 16), 0.0f);
    // The end pointer is limited to the capacity: asked for 99 frames, it lies 16 past the start.
    EXPECT_EQ(buffer.channelEnd(1, 99) - buffer.channel(1), 16);

    AudioBuffer copy = buffer;
    copy.channel(1)[0] = 0.25f;
    EXPECT_EQ(buffer.channel(1)[0], 0.0f);  // a deep copy
    buffer = copy;
    EXPECT_EQ(buffer.channel(1)[0], 0.25f);

    freeAudioBuffer(buffer);
    EXPECT_EQ(buffer.channelCount(), 0u);
    EXPECT_EQ(buffer.capacity(), 0u);
    // Without channels there is no memory to point into, so the end is null.
    EXPECT_EQ(buffer.channelEnd(0, 4), nullptr);
    buffer.clear(4);  // nothing to do, no fault
    EXPECT_EQ(buffer.peak(0, 4), 0.0f);
}

TEST(BufferCopies, OutOfRangeChannelsAndOffsetsDoNothing)
{
    AudioBuffer target = stereo({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f});
    AudioBuffer source = stereo({5.0f, 5.0f}, {6.0f, 6.0f});
    // The source channel comes before the target channel. Source channel 3, target channel 2 and
    // channel 9 do not exist in turn, so all three calls leave the target as it was.
    target.copyChannelFrom(source, 3, 0, 3);
    target.addChannelFrom(source, 0, 2, 3);
    target.copyChannel(0, 9, 3);
    EXPECT_EQ(target.channel(0)[0], 1.0f);

    target.addChannelFrom(source, 1, 0, 3);  // limited to the source's two frames
    // 1 + 6 = 7 for the two frames the source has; the third keeps its 1.
    EXPECT_EQ(target.channel(0)[0], 7.0f);
    EXPECT_EQ(target.channel(0)[1], 7.0f);
    EXPECT_EQ(target.channel(0)[2], 1.0f);

    const float add[] = {0.5f, 0.5f, 0.5f};
    target.addSamplesAt(add, 3, 1, 2);  // only one frame fits after offset 2
    EXPECT_EQ(target.channel(1)[1], 2.0f);
    EXPECT_EQ(target.channel(1)[2], 2.5f);
    target.addSamplesAt(add, 3, 1, 3);  // offset at the capacity
    target.addSamplesAt(add, 3, 4, 0);  // no such channel
    EXPECT_EQ(target.channel(1)[2], 2.5f);

    // Again limited to the two source frames, so the third frame keeps the 2.5 from the calls
    // above.
    target.copyFrom(source, 3);
    EXPECT_EQ(target.channel(1)[1], 6.0f);
    EXPECT_EQ(target.channel(1)[2], 2.5f);
}

// The ten buffers of a new chain hold no channels until they are allocated.
TEST(BufferChainTest, TenEmptyBuffersAndResultZero)
{
    BufferChain chain;
    EXPECT_EQ(chain.buffers.size(), 10u);
    EXPECT_EQ(chain.resultIndex, 0u);
    EXPECT_EQ(chain.buffers[9].channelCount(), 0u);
    chain.resultIndex = 12;  // a bad index from an effect falls back to the input
    EXPECT_EQ(&chain.result(), &chain.buffers[0]);
}

}  // namespace
