/*
 * Pins down the codec table and its helpers: the byte size of an encoded sample, lookup by name or
 * id, and the per-block encode and decode calls. Failure shows as a value, such as size 0, a
 * record with id 0 or a false result.
 */
#include "playback/sampler/ply_codec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Codec, EncodedSizeFollowsEachCodecsBlocks)
{
    const struct {
        std::uint32_t codec;
        std::int32_t frames;
        std::int64_t bytes;
    } cases[] = {
        {kCodecWav16, 1000, 2000},
        {kCodecAdpcm, 1000, 528},  // 4 blocks of 132
        {kCodecG711, 1000, 1024},  // 4 blocks of 256
        {kCodecWavpack, 1000, 0},
        {kCodecAdpcm, 255, 132},  // 127 bytes, one block
        {kCodecAdpcm, 0, 0},
        {kCodecG726_4, 256, 128},  // one block of the table's geometry
        {kCodecG726_5, 257, 320},
        {0, 1000, 0},
        {7, 1000, 0},
        {kCodecWav16, -5, 0},
    };
    // Block codecs round up to whole blocks: 1000 ADPCM frames at 4 bits are 500 bytes, which take
    // 4 blocks of 132, or 528. Unknown codecs and negative frame counts give 0.
    for (const auto& c : cases)
        EXPECT_EQ(encodedSize(c.codec, c.frames), c.bytes) << "codec " << c.codec << ", " << c.frames << " frames";
}

TEST(Codec, LookupsGiveTheRowOrTheZeroRecord)
{
    EXPECT_EQ(codecByName(u"ADPCM").id, kCodecAdpcm);
    EXPECT_EQ(codecByName(u"G726_5").bits_per_sample, 5u);
    EXPECT_EQ(codecByName(u"adpcm").id, 0u);  // exact comparison
    EXPECT_EQ(codecByName(u"").id, 0u);
    EXPECT_EQ(codecById(kCodecWavpack).bytes_per_block, 0u);
    // A miss has a null name, so test the id before using it.
    const Ply_codec none = codecById(0);
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(none.name, nullptr);
    EXPECT_EQ(codecById(99).bits_per_sample, 0u);
}

TEST(Codec, BlockCodingPassesCompressedBlocksThrough)
{
    const std::uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        std::uint32_t codec;
        bool ok;
        std::size_t encodedLength;
    } cases[] = {
        {kCodecAdpcm, true, 132}, {kCodecG711, true, 256}, {kCodecWavpack, false, 0},
        {kCodecWav16, false, 1},  {42, false, 0},
    };
    for (const auto& c : cases) {
        std::uint8_t out[8];
        std::memset(out, 0xAB, sizeof out);
        // The 777 is a marker: decodeBlock must leave it, while encodeBlock overwrites it even
        // when it returns false, with 1 for kCodecWav16.
        std::size_t length = 777;
        EXPECT_EQ(decodeBlock(c.codec, in, sizeof in, out, length), c.ok) << c.codec;
        EXPECT_EQ(length, 777u) << "decode leaves the length alone";
        EXPECT_EQ(out[0], 0xAB) << "output untouched";
        EXPECT_EQ(encodeBlock(c.codec, in, sizeof in, out, length), c.ok) << c.codec;
        EXPECT_EQ(length, c.encodedLength) << c.codec;
        EXPECT_EQ(out[7], 0xAB);
    }
}

}  // namespace
