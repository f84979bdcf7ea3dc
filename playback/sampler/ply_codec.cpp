/*
 * Finds codecs in a constant table by ID or name and works out how many bytes a frame count takes.
 * encodedSize chooses a formula by ID: the G.726 codecs go through codecById and blockBytes, the
 * others have their numbers in the switch. encodeBlock and decodeBlock touch no sample data and
 * answer from the ID alone.
 */
#include "playback/sampler/ply_codec.h"

namespace {

constexpr Ply_codec kCodecs[] = {
    {kCodecWav16, 16, 0, 1, u"WAV16"},      {kCodecAdpcm, 4, 256, 132, u"ADPCM"},
    {kCodecG726_4, 4, 256, 128, u"G726_4"}, {kCodecG726_5, 5, 256, 160, u"G726_5"},
    {kCodecG711, 8, 256, 256, u"G711"},     {kCodecWavpack, 0, 256, 0, u"WAVPACK"},
};

// Expects n of at least 0 and d above 0: 257 over 256 gives 2, and 0 gives 0.
std::int64_t roundUpDiv(std::int64_t n, std::int64_t d)
{
    return (n + d - 1) / d;
}

// Whole blocks of the codec's geometry for a frame count.
std::int64_t blockBytes(const Ply_codec& codec, std::int64_t frames)
{
    // Must not be 0, as it is in the WAV16 row, or the division fails.
    const auto perBlock = static_cast<std::int64_t>(codec.frames_per_block);
    return roundUpDiv(frames, perBlock) * static_cast<std::int64_t>(codec.bytes_per_block);
}

}  // namespace

Ply_codec codecById(std::uint32_t id)
{
    for (const Ply_codec& codec : kCodecs) {
        if (codec.id == id)
            return codec;
    }
    return {};
}

Ply_codec codecByName(ustring_view name)
{
    for (const Ply_codec& codec : kCodecs) {
        if (name == codec.name)
            return codec;
    }
    return {};
}

std::int64_t encodedSize(std::uint32_t id, std::int32_t frames)
{
    if (frames < 0)
        return 0;
    // Widened first, so that the products cannot overflow 32 bits.
    const std::int64_t n = frames;
    switch (id) {
    case kCodecWav16:
        return n * 2;
    case kCodecAdpcm: {
        // 4-bit samples packed into 128 data bytes and a 4-byte header a block.
        const std::int64_t bytes = n * 4 / 8;
        return roundUpDiv(bytes, 128) * 132;
    }
    case kCodecG726_4:
    case kCodecG726_5:
        // Whole blocks of the table's geometry: 256 frames a block.
        return blockBytes(codecById(id), n);
    case kCodecG711:
        return roundUpDiv(n, 256) * 256;
    default:
        return 0;
    }
}

bool encodeBlock(std::uint32_t id, const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t& outLength)
{
    outLength = static_cast<std::size_t>(codecById(id).bytes_per_block);
    // Relies on the IDs from ADPCM to G.711 being consecutive.
    return id >= kCodecAdpcm && id <= kCodecG711;
}

bool decodeBlock(std::uint32_t id, const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t&)
{
    return id >= kCodecAdpcm && id <= kCodecG711;
}
