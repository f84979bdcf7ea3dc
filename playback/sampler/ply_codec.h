#pragma once
// The encodings a sample's data may have, with their block geometry, the
// byte length of a frame count, and the block coders. Any thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kCodecWav16 = 1;
inline constexpr std::uint32_t kCodecAdpcm = 2;
inline constexpr std::uint32_t kCodecG726_4 = 3;
inline constexpr std::uint32_t kCodecG726_5 = 4;
inline constexpr std::uint32_t kCodecG711 = 5;
inline constexpr std::uint32_t kCodecWavpack = 6;

struct Ply_codec {
    std::uint32_t id = 0;
    std::uint64_t bits_per_sample = 0;
    std::uint64_t frames_per_block = 0;
    std::uint64_t bytes_per_block = 0;
    // Null for the all-zero record of an unknown codec.
    const char16_t* name = nullptr;
};

// The table's row, or the all-zero record.
Ply_codec codecById(std::uint32_t id);
// Exact comparison of the whole name.
Ply_codec codecByName(ustring_view name);

// Bytes that frames frames take in the codec; 0 for an unknown codec, for
// WavPack (whose blocks are sized by the data) and for a negative count.
std::int64_t encodedSize(std::uint32_t id, std::int32_t frames);

// This program codes no compressed data: the compressed codecs pass their
// blocks through untouched and report success; WavPack, 16-bit PCM and
// unknown codecs report failure. encodeBlock sets outLength to the codec's
// block size first (0 when unknown); decodeBlock leaves it alone.
bool encodeBlock(std::uint32_t id, const std::uint8_t* in, std::size_t inLength, std::uint8_t* out,
                 std::size_t& outLength);
bool decodeBlock(std::uint32_t id, const std::uint8_t* in, std::size_t inLength, std::uint8_t* out,
                 std::size_t& outLength);
