/*
 * Converts levels between dB and linear gain, and runs the sample loops that buffers and integer
 * conversions are built on. The range loops stop as soon as first reaches end, so an empty range
 * touches nothing, and the forms taking a count just build such a range. Pointers are not checked,
 * and the caller guarantees that source and target hold enough samples. How NaN is treated differs
 * from function to function and is noted where it matters.
 */
#include "dsp/audio_samples.h"

#include <cmath>
#include <cstring>

float dbToGain(float dB, float floor, float ceiling) noexcept
{
    // Written as a negated comparison so that NaN also gives silence. With bounds -100 and 20, -6
    // dB gives about 0.501 and +30 dB is limited to a gain of 10.
    if (!(dB > floor))
        return 0.0f;
    const float limited = dB < ceiling ? dB : ceiling;
    return std::pow(10.0f, limited * 0.05f);
}

// NaN also gives -100, but that is no lower bound: a gain of 0.000001 gives -120.
float gainToDb(float g) noexcept
{
    if (!(g > 0.0f))
        return -100.0f;
    return 20.0f * std::log10(g);
}

void clearSamples(float* first, float* end) noexcept
{
    for (; first < end; ++first)
        *first = 0.0f;
}

// Copies upwards, so if the ranges overlap the target must not start after the source, or samples
// are overwritten before they are read.
void copySamples(float* first, float* end, const float* source) noexcept
{
    for (; first < end; ++first, ++source)
        *first = *source;
}

void addSamples(float* first, float* end, const float* source) noexcept
{
    for (; first < end; ++first, ++source)
        *first += *source;
}

void multiplySamples(float* first, float* end, const float* source) noexcept
{
    for (; first < end; ++first, ++source)
        *first *= *source;
}

void addConstant(float* first, float* end, float x) noexcept
{
    for (; first < end; ++first)
        *first += x;
}

void scaleSamples(float* first, float* end, float x) noexcept
{
    for (; first < end; ++first)
        *first *= x;
}

void addConstantN(float* p, float x, std::uint32_t count) noexcept
{
    addConstant(p, p + count, x);
}

void multiplyN(float* p, const float* q, std::uint32_t count) noexcept
{
    multiplySamples(p, p + count, q);
}

void scaleN(float* p, float x, std::uint32_t count) noexcept
{
    scaleSamples(p, p + count, x);
}

// Takes the source first, the reverse of copySamples.
void copyN(const float* source, float* target, std::uint32_t count) noexcept
{
    copySamples(target, target + count, source);
}

float peakSamples(const float* first, const float* end) noexcept
{
    // The larger of the highest sample and the negated lowest is the largest
    // absolute value. Two blocks of four running maxima, so that the loop
    // runs in vector registers; NaN samples are passed over.
    using Lanes = float __attribute__((vector_size(16)));
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    // Clears the sign bit of each float, which gives its absolute value without a branch.
    const Bits magnitude = {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};
    Lanes low_half = {};
    Lanes high_half = {};
    for (; end - first >= 8; first += 8) {
        Lanes a;
        Lanes b;
        // memcpy loads the vector without requiring first to be aligned to 16 bytes.
        std::memcpy(&a, first, sizeof a);
        std::memcpy(&b, first + 4, sizeof b);
        a = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(a) & magnitude);
        b = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(b) & magnitude);
        // A comparison with NaN is false, so that lane keeps its old maximum.
        low_half = low_half < a ? a : low_half;
        high_half = high_half < b ? b : high_half;
    }
    float peak = 0.0f;
    for (int lane = 0; lane < 4; ++lane) {
        peak = peak < low_half[lane] ? low_half[lane] : peak;
        peak = peak < high_half[lane] ? high_half[lane] : peak;
    }
    // Up to seven samples remain: of 19, two rounds above take 16 and this loop 3.
    for (; first < end; ++first) {
        const float a = std::fabs(*first);
        peak = peak < a ? a : peak;
    }
    return peak;
}

// NaN fails both comparisons and stays in the signal.
void clipSamples(float* first, float* end) noexcept
{
    for (; first < end; ++first) {
        const float s = *first;
        *first = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    }
}

namespace {

// Full scale and NaN (which becomes silence) before an integer conversion.
inline float fullScale(float s) noexcept
{
    if (s > 1.0f)
        return 1.0f;
    if (s < -1.0f)
        return -1.0f;
    // NaN is the one value unequal to itself; converting it to an integer would be undefined.
    return s == s ? s : 0.0f;
}

}  // namespace

// The cast truncates towards zero: 0.5 becomes 16383, not 16384. -1.0 becomes -32767, so -32768 is
// never produced.
void floatToInt16(const float* source, std::int16_t* target, std::uint32_t count) noexcept
{
    for (std::uint32_t k = 0; k < count; ++k)
        target[k] = static_cast<std::int16_t>(static_cast<std::int32_t>(fullScale(source[k]) * 32767.0f));
}

// The product is taken in double because 2147483647 rounds up to 2147483648 in single precision,
// which full scale would then push out of the int32 range.
void floatToInt32(const float* source, std::int32_t* target, std::uint32_t count) noexcept
{
    for (std::uint32_t k = 0; k < count; ++k)
        target[k] = static_cast<std::int32_t>(static_cast<double>(fullScale(source[k])) * 2147483647.0);
}

void int16ToFloat(const std::int16_t* source, float* target, std::uint32_t count) noexcept
{
    constexpr float kScale = 1.0f / 32767.0f;
    for (std::uint32_t k = 0; k < count; ++k)
        target[k] = static_cast<float>(source[k]) * kScale;
}

void int16ChannelToFloat(const std::int16_t* source, float* target, std::uint32_t channels, std::uint32_t channel,
                         std::uint32_t count) noexcept
{
    if (channels != 2) {
        int16ToFloat(source, target, count);
        return;
    }
    constexpr float kScale = 1.0f / 32767.0f;
    // Any channel other than 1 reads the first of each pair. count is per side, so the source
    // holds 2 x count samples; frame 3 of channel 1 is source[7].
    const std::uint32_t side = channel == 1 ? 1 : 0;
    for (std::uint32_t k = 0; k < count; ++k)
        target[k] = static_cast<float>(source[2 * k + side]) * kScale;
}

// Positions must not be negative, as they are cast to an unsigned index. For p = 2.25, i is 2 and
// the result lies a quarter of the way from source[2] to source[3]. Even a whole position reads
// the next sample.
void interpolateLinear(const float* source, const float* positions, float* target, std::uint32_t count) noexcept
{
    for (std::uint32_t k = 0; k < count; ++k) {
        const float p = positions[k];
        const auto i = static_cast<std::uint32_t>(p);
        const float a = source[i];
        target[k] = a + (p - static_cast<float>(i)) * (source[i + 1] - a);
    }
}
