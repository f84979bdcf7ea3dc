#pragma once
// Level conversions and loops over plain float arrays. Nothing allocates;
// any thread, the audio thread included. A range is a first and an end
// pointer.

#include <cstdint>

// The mixer's level law: the bounds of dbToGain for every level control.
inline constexpr float kGainFloorDb = -100.0f;
inline constexpr float kGainCeilingDb = 20.0f;

// 0 at or below floor; else 10^(min(dB, ceiling) x 0.05) in single precision.
float dbToGain(float dB, float floor, float ceiling) noexcept;
// The mixer's level law.
inline float levelGain(float dB) noexcept
{
    return dbToGain(dB, kGainFloorDb, kGainCeilingDb);
}
// -100 for exactly 0 (and for anything at or below 0, whose logarithm is
// undefined); else 20 x log10(g).
float gainToDb(float g) noexcept;

void clearSamples(float* first, float* end) noexcept;
void copySamples(float* first, float* end, const float* source) noexcept;
void addSamples(float* first, float* end, const float* source) noexcept;
void multiplySamples(float* first, float* end, const float* source) noexcept;
void addConstant(float* first, float* end, float x) noexcept;
void scaleSamples(float* first, float* end, float x) noexcept;
void addConstantN(float* p, float x, std::uint32_t count) noexcept;
void multiplyN(float* p, const float* q, std::uint32_t count) noexcept;
void scaleN(float* p, float x, std::uint32_t count) noexcept;
void copyN(const float* source, float* target, std::uint32_t count) noexcept;
// Largest absolute value; 0 for an empty range.
float peakSamples(const float* first, const float* end) noexcept;
void clipSamples(float* first, float* end) noexcept;

// Integer samples of devices and files. Samples beyond full scale are
// limited to it first (1.0 is 32767 or 2147483647), so an overload never
// wraps round to the opposite sign.
void floatToInt16(const float* source, std::int16_t* target, std::uint32_t count) noexcept;
void floatToInt32(const float* source, std::int32_t* target, std::uint32_t count) noexcept;
// x 1/32767: -32768 becomes slightly below -1.
void int16ToFloat(const std::int16_t* source, float* target, std::uint32_t count) noexcept;
// channels 2: the source is interleaved stereo and one channel is taken;
// any other count converts the samples in order.
void int16ChannelToFloat(const std::int16_t* source, float* target, std::uint32_t channels, std::uint32_t channel,
                         std::uint32_t count) noexcept;
// target[k] = source[i] + (p - i) x (source[i + 1] - source[i]) with p the
// k-th position and i its integer part; the source holds index i + 1 for
// every position.
void interpolateLinear(const float* source, const float* positions, float* target, std::uint32_t count) noexcept;
