#pragma once
// Float samples into the sample types of audio devices: the driver types of
// ASIO-style outputs, which the hardware formats of PCM devices map onto.
// Integer types are limited to full scale first, so an overload never wraps
// round to the opposite sign, and NaN becomes 0. Any thread; nothing
// allocates.

#include <cstddef>
#include <cstdint>

enum class Ply_sample_type : std::int32_t {
    int16LSB = 16,
    int24LSB = 17,  // 3 bytes a sample
    int32LSB = 18,
    float32LSB = 19,
    float64LSB = 20,
};

// Bytes of one sample; 0 for a type not listed.
std::size_t sampleTypeBytes(std::int32_t type) noexcept;

// Writes count samples of source, each stride bytes after the one before
// (the sample size for a plain array, channels x size for interleaved
// frames), little-endian. A type not listed writes nothing.
void convertSamples(std::int32_t type, const float* source, std::uint32_t count, void* target,
                    std::size_t stride) noexcept;
