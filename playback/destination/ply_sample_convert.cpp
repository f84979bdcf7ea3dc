/*
 * Converts one channel of floats to a device's sample type, stepping through the target by stride
 * so that several calls can interleave their channels. The integer types go through fullScale and
 * then putLittle; the float types are copied bit for bit or widened, without limiting.
 */
#include "playback/destination/ply_sample_convert.h"

#include <cstring>

namespace {

// NaN has no integer value (its conversion is undefined): it plays as 0.
inline float fullScale(float s) noexcept
{
    // NaN fails both range tests and also s == s, which leaves 0.
    return s > 1.0f ? 1.0f : s < -1.0f ? -1.0f : s == s ? s : 0.0f;
}

inline void putLittle(std::uint8_t* p, std::uint32_t v, int bytes) noexcept
{
    // Shifts make the byte order the same on any processor. Negative values keep their two's
    // complement low bytes: -16383 in two bytes is 01 C0.
    for (int k = 0; k < bytes; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

std::size_t sampleTypeBytes(std::int32_t type) noexcept
{
    // The enum's underlying type is fixed, so casting an unlisted number is well defined; it
    // matches no case and reaches the 0 below.
    switch (static_cast<Ply_sample_type>(type)) {
    case Ply_sample_type::int16LSB:
        return 2;
    case Ply_sample_type::int24LSB:
        return 3;
    case Ply_sample_type::int32LSB:
        return 4;
    case Ply_sample_type::float32LSB:
        return 4;
    case Ply_sample_type::float64LSB:
        return 8;
    }
    return 0;
}

void convertSamples(std::int32_t type, const float* source, std::uint32_t count, void* target,
                    std::size_t stride) noexcept
{
    auto* out = static_cast<std::uint8_t*>(target);
    switch (static_cast<Ply_sample_type>(type)) {
    case Ply_sample_type::int16LSB:
        // The cast drops the fraction: 0.5 gives 16383.5 and is stored as 16383.
        for (std::uint32_t k = 0; k < count; ++k, out += stride)
            putLittle(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(fullScale(source[k]) * 32767.0f)), 2);
        break;
    case Ply_sample_type::int24LSB:
        for (std::uint32_t k = 0; k < count; ++k, out += stride)
            putLittle(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(fullScale(source[k]) * 8388607.0f)), 3);
        break;
    case Ply_sample_type::int32LSB:
        // In double: 2147483647 has no exact single-precision value.
        for (std::uint32_t k = 0; k < count; ++k, out += stride)
            putLittle(out,
                      static_cast<std::uint32_t>(
                          static_cast<std::int32_t>(static_cast<double>(fullScale(source[k])) * 2147483647.0)),
                      4);
        break;
    case Ply_sample_type::float32LSB:
        // Copied as bytes because the target need not be aligned for a float.
        for (std::uint32_t k = 0; k < count; ++k, out += stride)
            std::memcpy(out, &source[k], 4);
        break;
    case Ply_sample_type::float64LSB:
        for (std::uint32_t k = 0; k < count; ++k, out += stride) {
            const double d = source[k];
            std::memcpy(out, &d, 8);
        }
        break;
    }
}
