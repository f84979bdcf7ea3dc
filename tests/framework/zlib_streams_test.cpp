/*
 * Checks compression and decompression, zlib-wrapped and raw, through the one-shot functions, the
 * compressor stream that writes to a target, the reusable codec and the read stream that decodes a
 * block. Inputs come from a fixed-seed generator, so a failure repeats exactly. Errors are
 * expected as return values, false or -1, and some cases repeat a call on a second thread because
 * the outcome must not depend on the thread.
 */
#include "framework/io/memory_stream.h"
#include "framework/portable/zlib_streams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Portable;

namespace {

// A linear congruential generator with a fixed seed: the same n gives the same bytes, and a
// shorter sample is a prefix of a longer one.
std::vector<std::uint8_t> sampleBytes(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        // The upper half of x is used because the low bits of such a generator repeat after short
        // periods. The 23 values map to 'a' through 'w'.
        bytes[i] = std::uint8_t((x >> 16) % 23 + 'a');  // compressible but not trivial
    }
    return bytes;
}

// Copies from the start whatever the stream's position is, so callers need not rewind first.
std::vector<std::uint8_t> contentOf(MemoryStream& stream)
{
    return std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength());
}

// A target that refuses every write.
class RefusingStream : public Core::IO::Stream {
public:
    std::int64_t getPosition() override { return 0; }
    std::int64_t setPosition(std::int64_t, std::int32_t) override { return 0; }
    std::int32_t readBytes(void*, std::int32_t) override { return -1; }
    std::int32_t writeBytes(const void*, std::int32_t) override { return -1; }
};

// The chain stops at the first failing step, so false may mean a failed compression, a failed
// decompression or different bytes. Both directions must get the same windowBits.
bool roundTrip(const std::vector<std::uint8_t>& input, std::int32_t windowBits)
{
    MemoryStream packed;
    MemoryStream unpacked;
    return zlibCompress(packed, input.data(), std::int32_t(input.size()), windowBits) &&
           zlibDecompress(unpacked, packed.data(), packed.getLength(), windowBits) && contentOf(unpacked) == input;
}

}  // namespace

TEST(ZlibStreams, LevelFractionRoundsHalvesAwayFromZero)
{
    // The fraction is scaled by 9: 0.5 gives 4.5, which goes up to 5 where rounding to even would
    // give 4, and 0.05 gives 0.45, so 0. A fraction of 2.0 is held at level 9.
    const std::pair<float, int> cases[] = {{0.1f, 1}, {1.0f, 9}, {0.5f, 5}, {0.0f, 0}, {0.05f, 0}, {2.0f, 9}};
    for (const auto& [fraction, level] : cases)
        EXPECT_EQ(zlibLevelFromFraction(fraction), level) << fraction;
}

TEST(ZlibStreams, CompressLeavesACompleteZlibStreamAtTheStart)
{
    const auto input = sampleBytes(100000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kZlibWindowBits));
    EXPECT_EQ(packed.getPosition(), 0);
    // The two-byte header and four-byte Adler-32 make 6 bytes, so anything longer has a deflate
    // body.
    ASSERT_GT(packed.getLength(), 6);
    EXPECT_EQ(packed.data()[0], 0x78);  // zlib header
    // The first two header bytes, read as a big-endian number, must divide by 31: 0x78 0x9C is
    // 30876, or 31 * 996.
    EXPECT_EQ((packed.data()[0] * 256 + packed.data()[1]) % 31, 0);
    // Plain zlib agrees, Adler-32 trailer included.
    std::vector<std::uint8_t> out(input.size());
    // Goes in as the room available and comes back as the number of bytes decoded.
    uLongf outLength = uLongf(out.size());
    ASSERT_EQ(uncompress(out.data(), &outLength, packed.data(), uLong(packed.getLength())), Z_OK);
    EXPECT_EQ(outLength, input.size());
    EXPECT_EQ(out, input);
}

TEST(ZlibStreams, RoundTripOnStartupThreadAndAnyOtherThread)
{
    // Empty input must still give a stream that decodes, and 70000 bytes exceed deflate's 32 KiB
    // window, so the window has to slide.
    const std::vector<std::vector<std::uint8_t>> inputs = {sampleBytes(0), sampleBytes(1), sampleBytes(70000)};
    for (const auto& input : inputs) {
        for (std::int32_t bits : {kZlibWindowBits, kRawDeflateWindowBits, 12}) {
            EXPECT_TRUE(roundTrip(input, bits)) << input.size() << " bits " << bits;
            bool onOtherThread = false;
            // Joined at once, so the references stay valid and the result is written before it is
            // checked.
            std::thread([&] { onOtherThread = roundTrip(input, bits); }).join();
            EXPECT_TRUE(onOtherThread) << input.size() << " bits " << bits;
        }
    }
}

TEST(ZlibStreams, ZlibDataWithRawWindowBitsFails)
{
    const auto input = sampleBytes(1000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kZlibWindowBits));
    MemoryStream out;
    // Read as raw deflate, 0x78 opens a stored block because its low three bits are zero. The
    // bytes after it are then taken as a length and its complement, which have to match.
    EXPECT_FALSE(zlibDecompress(out, packed.data(), packed.getLength(), kRawDeflateWindowBits));
    // Starts as true so that the check below passes only if the thread really stored a false.
    bool otherThread = true;
    std::thread([&] {
        MemoryStream target;
        otherThread = zlibDecompress(target, packed.data(), packed.getLength(), kRawDeflateWindowBits);
    }).join();
    EXPECT_FALSE(otherThread);
    // The cached decompressor is usable again after the failure.
    MemoryStream again;
    EXPECT_TRUE(zlibDecompress(again, packed.data(), packed.getLength(), kZlibWindowBits));
    EXPECT_EQ(contentOf(again), input);
}

TEST(ZlibStreams, TruncatedAndCorruptBlocksFail)
{
    const auto input = sampleBytes(50000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kZlibWindowBits));
    MemoryStream out;
    // Half a block decodes without a data error but never reaches the stream's end, so success has
    // to depend on the end being seen.
    EXPECT_FALSE(zlibDecompress(out, packed.data(), packed.getLength() / 2, kZlibWindowBits));
    std::vector<std::uint8_t> corrupt(packed.data(), packed.data() + packed.getLength());
    // The trailer is the last four bytes, so the deflate body is intact and only the checksum
    // comparison can reject this block.
    corrupt[corrupt.size() - 2] ^= 0xFF;  // Adler-32
    MemoryStream out2;
    EXPECT_FALSE(zlibDecompress(out2, corrupt.data(), std::int32_t(corrupt.size()), kZlibWindowBits));
}

TEST(ZlibStreams, TransformStreamCountsInputAndCannotBeRead)
{
    MemoryStream target;
    ZlibCompressorStream stream(&target, 0.5f, kZlibWindowBits);
    char byte = 0;
    EXPECT_EQ(stream.readBytes(&byte, 1), -1);
    EXPECT_EQ(stream.writeBytes("0123456789", 10), 10);
    // The position counts uncompressed bytes accepted, not what has reached the target.
    EXPECT_EQ(stream.getPosition(), 10);
    // A seek moves nothing and answers the current position, here still 10.
    EXPECT_EQ(stream.setPosition(0, 0), 10);
    EXPECT_TRUE(stream.finish());
    stream.reset();
    EXPECT_EQ(stream.getPosition(), 0);
}

TEST(ZlibStreams, RejectedTargetWriteFails)
{
    // Declared before the stream and so destroyed after it: the stream's destructor may still
    // write to its target.
    RefusingStream target;
    ZlibCompressorStream stream(&target, 1.0f, kZlibWindowBits);
    const auto input = sampleBytes(200000);
    // Output may stay inside the codec until it is finished.
    const bool written = stream.writeBytes(input.data(), std::int32_t(input.size())) == std::int32_t(input.size());
    // The refusal may show in the write or only in finish, and either counts. finish is called
    // only if the write claimed to take everything.
    EXPECT_FALSE(written && stream.finish());
    ZlibCompressorStream noTarget(nullptr, 1.0f, kZlibWindowBits);
    EXPECT_FALSE(noTarget.finish());
}

TEST(ZlibStreams, DestructorFinishesIntoTheTarget)
{
    MemoryStream target;
    {
        // The inner scope ends the stream's life before the target is read. finish is not called,
        // so the destructor alone has to flush the data and write the trailer.
        ZlibCompressorStream stream(&target, 0.1f, kZlibWindowBits);
        stream.writeBytes("hello hello hello", 17);
    }
    MemoryStream out;
    ASSERT_TRUE(zlibDecompress(out, target.data(), target.getLength(), kZlibWindowBits));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), std::size_t(out.getLength())), "hello hello hello");
}

TEST(ZlibStreams, CodecRecordReusesItsStreams)
{
    ZlibCodec codec(0.1f, kRawDeflateWindowBits);
    ZlibCompressorStream* first = &codec.getCompressor();
    const auto input = sampleBytes(5000);
    // Later rounds would fail if a stream kept state from the round before.
    for (int i = 0; i < 3; ++i) {
        MemoryStream packed;
        MemoryStream unpacked;
        ASSERT_TRUE(codec.compress(packed, input.data(), std::int32_t(input.size())));
        ASSERT_TRUE(codec.decompress(unpacked, packed.data(), packed.getLength()));
        EXPECT_EQ(contentOf(unpacked), input);
    }
    EXPECT_EQ(&codec.getCompressor(), first);
}

TEST(ZlibReadStream, PositionBeforeReadDecodesAndAnswersZero)
{
    const auto input = sampleBytes(20000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kZlibWindowBits));
    ZlibReadStream stream(kZlibWindowBits);
    stream.setData(packed.data(), std::uint32_t(packed.getLength()));
    stream.setExpectedSize(20000);
    // Asked before any read, and must not disturb the read that follows, which still starts at the
    // first byte.
    EXPECT_EQ(stream.getPosition(), 0);
    std::vector<std::uint8_t> out(30000);
    // More is asked for than exists, so the answer is the short count, not an error.
    EXPECT_EQ(stream.readBytes(out.data(), 30000), 20000);
    out.resize(20000);
    EXPECT_EQ(out, input);
    EXPECT_EQ(stream.writeBytes("x", 1), -1);
    // Origin 2 counts from the end: 20000 - 10 is 19990.
    EXPECT_EQ(stream.setPosition(-10, 2), 19990);
}

TEST(ZlibReadStream, TakeBufferHandsOverTheDecodedBytes)
{
    const auto input = sampleBytes(3000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kRawDeflateWindowBits));
    ZlibReadStream stream(kRawDeflateWindowBits);
    stream.setData(packed.data(), std::uint32_t(packed.getLength()));
    ASSERT_NE(stream.getBufferProvider(), nullptr);
    Core::IO::Buffer buffer;
    // Nothing has been read yet, so taking the buffer must itself bring about the decoding.
    stream.getBufferProvider()->takeBuffer(buffer);
    ASSERT_EQ(buffer.size(), 3000u);
    EXPECT_EQ(std::memcmp(buffer.data(), input.data(), 3000), 0);
}

TEST(ZlibReadStream, CorruptBlockIsAnErrorNotPartialData)
{
    const auto input = sampleBytes(60000);
    MemoryStream packed;
    ASSERT_TRUE(zlibCompress(packed, input.data(), std::int32_t(input.size()), kZlibWindowBits));
    std::vector<std::uint8_t> corrupt(packed.data(), packed.data() + packed.getLength());
    corrupt[corrupt.size() / 2] ^= 0x55;
    for (int cut : {0, 1}) {
        ZlibReadStream stream(kZlibWindowBits);
        // Once flipped in the middle, once cut short.
        const std::uint32_t size = cut ? std::uint32_t(packed.getLength() / 2) : std::uint32_t(corrupt.size());
        stream.setData(cut ? packed.data() : corrupt.data(), size);
        std::vector<std::uint8_t> out(100);
        // The 100 bytes asked for lie well before the damage, yet the read fails: no byte is
        // handed out until the whole block has decoded.
        EXPECT_EQ(stream.readBytes(out.data(), 100), -1) << cut;
        EXPECT_FALSE(stream.isValid());
        Core::IO::Buffer buffer;
        // After a failure the buffer comes back empty rather than holding the part that did
        // decode.
        stream.takeBuffer(buffer);
        EXPECT_EQ(buffer.size(), 0u);
    }
    bool otherThread = true;
    std::thread([&] {
        ZlibReadStream stream(kZlibWindowBits);
        stream.setData(corrupt.data(), std::uint32_t(corrupt.size()));
        std::uint8_t byte = 0;
        otherThread = stream.readBytes(&byte, 1) >= 0;
    }).join();
    EXPECT_FALSE(otherThread);
}
