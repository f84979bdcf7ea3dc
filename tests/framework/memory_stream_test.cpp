/*
 * Checks the ownership rules and boundaries of Buffer, ByteRange and MemoryStream on small blocks
 * of memory. Buffers and streams either own their bytes or view memory of the caller; a view can
 * be written within its size but not grown. The cases follow that state through copies, takes and
 * reallocations, and compare position, length and capacity after calls that succeed, are clamped
 * or are refused.
 */
#include "framework/io/buffer.h"
#include "framework/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Core::IO::Buffer;
using Core::IO::ByteRange;
using Core::IO::MemoryStream;

TEST(Buffer, BorrowedBufferCannotGrowAndDropsItsViewOnResizeToZero)
{
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    Buffer view(bytes, 4, false);
    EXPECT_FALSE(view.isOwned());
    EXPECT_FALSE(view.resize(8));
    EXPECT_EQ(view.data(), bytes);
    EXPECT_EQ(view.size(), 4u);
    EXPECT_TRUE(view.resize(0));
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(bytes[3], 4);  // not freed, not touched
}

TEST(Buffer, CopyTakeAndAlignment)
{
    const char text[] = "hello";
    Buffer copy(text, 5, true);
    ASSERT_TRUE(copy.isOwned());
    EXPECT_NE(copy.data(), reinterpret_cast<const std::uint8_t*>(text));
    EXPECT_EQ(std::memcmp(copy.data(), text, 5), 0);

    Buffer other;
    // take moves the bytes: the source ends up empty and unowned, so they have one owner.
    other.take(copy);
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_FALSE(copy.isOwned());
    EXPECT_EQ(other.size(), 5u);

    EXPECT_TRUE(other.setAlignment(64));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other.alignedData()) % 64, 0u);
    EXPECT_FALSE(other.setAlignment(3));
    // With five bytes held, setSize refuses 6 and accepts 2; the copy of three bytes below is then
    // cut to those two.
    EXPECT_FALSE(other.setSize(6));
    EXPECT_TRUE(other.setSize(2));
    EXPECT_EQ(other.copyFrom("xyz", 3), 2u);
    EXPECT_EQ(other.copyFrom(nullptr, 3), 0u);
    EXPECT_EQ(Buffer(nullptr, 5, true).size(), 0u);
}

TEST(Buffer, ReadFromStreamNeedsEveryByte)
{
    std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream source(bytes, 6);
    Buffer buffer;
    EXPECT_FALSE(buffer.readFromStream(source, 10));
    source.setPosition(0, 0);
    EXPECT_TRUE(buffer.readFromStream(source, 6));
    EXPECT_EQ(buffer.data()[5], 6);
}

TEST(ByteRange, WriteIsClampedToTheRange)
{
    std::uint8_t bytes[4] = {};
    ByteRange range(bytes, 4);
    range.fill(7);
    // Two bytes lie between offset 2 and the end, so "ab" is written and the c is dropped.
    EXPECT_EQ(range.write(2, "abc", 3), 2u);
    EXPECT_EQ(range.write(4, "abc", 3), 0u);
    EXPECT_EQ(bytes[1], 7);
    EXPECT_EQ(bytes[3], 'b');
    std::uint8_t same[4] = {7, 7, 'a', 'b'};
    EXPECT_TRUE(range == ByteRange(same, 4));
    EXPECT_FALSE(range == ByteRange(same, 3));
    EXPECT_TRUE(ByteRange() == ByteRange(nullptr, 0));
}

TEST(MemoryStream, GrowsInWholeBlocksStrictlyPastTheEnd)
{
    // Capacity is (count / 8192 + 1) * 8192, so it stays above the length: 8192 bytes fill one
    // block exactly and still bring a second, and 20000 / 8192 = 2 gives three blocks, 24576.
    const struct {
        int count;
        std::uint32_t capacity;
    } cases[] = {{8191, 8192}, {8192, 16384}, {1, 8192}, {20000, 24576}};
    for (const auto& c : cases) {
        MemoryStream stream(8192);
        std::vector<std::uint8_t> bytes(std::size_t(c.count), 0x5A);
        EXPECT_EQ(stream.writeBytes(bytes.data(), c.count), c.count);
        EXPECT_EQ(stream.capacity(), c.capacity) << c.count;
        EXPECT_EQ(stream.getLength(), c.count);
        EXPECT_EQ(stream.getPosition(), c.count);
    }
}

TEST(MemoryStream, ViewFailsWriteThatDoesNotFit)
{
    std::uint8_t bytes[8] = {};
    MemoryStream view(bytes, 8);
    view.setPosition(6, 0);
    // Two bytes are left and three are asked for: the write is refused whole, with no partial copy
    // and no move of the position.
    EXPECT_EQ(view.writeBytes("abc", 3), -1);
    EXPECT_EQ(view.getPosition(), 6);
    EXPECT_EQ(view.getLength(), 8);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(view.writeBytes("ab", 2), 2);
    EXPECT_EQ(bytes[7], 'b');
    EXPECT_FALSE(view.allocate(16));
}

TEST(MemoryStream, SetPositionClampsAndIgnoresUnknownModes)
{
    MemoryStream stream;
    stream.writeBytes("0123456789", 10);
    stream.setPosition(3, 0);
    // Mode 0 counts from the start, 1 from the current position, 2 from the end: 3 - 5 = -2
    // becomes 0, 10 + 10 is cut to 10, and 10 - 4 gives 6. Mode 7 leaves the position at 6.
    EXPECT_EQ(stream.setPosition(-5, 1), 0);
    EXPECT_EQ(stream.setPosition(10, 2), 10);
    EXPECT_EQ(stream.setPosition(-4, 2), 6);
    EXPECT_EQ(stream.setPosition(2, 7), 6);
    EXPECT_EQ(stream.setPosition(50, 0), 10);
}

TEST(MemoryStream, ReadsWhatRemains)
{
    MemoryStream stream;
    std::vector<std::uint8_t> bytes(100, 1);
    stream.writeBytes(bytes.data(), 100);
    stream.setPosition(70, 0);
    std::uint8_t out[100];
    EXPECT_EQ(stream.readBytes(out, 100), 30);
    EXPECT_EQ(stream.getPosition(), 100);
    EXPECT_EQ(stream.readBytes(out, 100), 0);
    EXPECT_EQ(stream.readBytes(out, -3), -3);
}

TEST(MemoryStream, SetLength)
{
    MemoryStream stream;
    stream.writeBytes("0123456789", 10);
    EXPECT_TRUE(stream.setLength(4));
    EXPECT_EQ(stream.getPosition(), 4);
    // setLength moves within the capacity, here one block of 8192, and does not allocate, so 8193
    // fails.
    EXPECT_FALSE(stream.setLength(8193));
    EXPECT_TRUE(stream.setLength(8192));
    EXPECT_EQ(stream.getLength(), 8192);
}

TEST(MemoryStream, TakeBufferLeavesAStreamThatCannotGrow)
{
    MemoryStream stream;
    stream.writeBytes("abcdef", 6);
    Buffer taken;
    stream.takeBuffer(taken);
    EXPECT_EQ(taken.size(), 6u);
    EXPECT_TRUE(taken.isOwned());
    EXPECT_EQ(std::memcmp(taken.data(), "abcdef", 6), 0);
    EXPECT_EQ(stream.getLength(), 0);
    EXPECT_EQ(stream.getPosition(), 0);
    EXPECT_EQ(stream.capacity(), 0u);
    EXPECT_FALSE(stream.getBuffer().isOwned());
    // With its buffer gone the stream owns nothing it could grow, so the write fails instead of
    // allocating again.
    EXPECT_EQ(stream.writeBytes("x", 1), -1);
}

TEST(MemoryStream, CopyAndTake)
{
    MemoryStream source;
    source.writeBytes("abc", 3);
    source.setPosition(1, 0);
    MemoryStream copy(source);
    EXPECT_EQ(copy.capacity(), source.capacity());
    EXPECT_EQ(copy.getPosition(), 1);
    EXPECT_EQ(copy.getLength(), 3);
    EXPECT_NE(copy.data(), source.data());

    std::uint8_t bytes[2] = {'x', 'y'};
    MemoryStream view(bytes, 2);
    // Copying a view gives a stream with memory of its own, so it no longer depends on the local
    // array.
    MemoryStream fromView(view);
    EXPECT_EQ(fromView.getBlockSize(), 8192);
    EXPECT_TRUE(fromView.getBuffer().isOwned());

    MemoryStream moved(0);
    moved.takeFrom(source);
    EXPECT_EQ(moved.getLength(), 3);
    EXPECT_EQ(source.capacity(), 0u);
    EXPECT_EQ(std::memcmp(moved.data(), "abc", 3), 0);
}

TEST(MemoryStream, AllocateResetsPositionAndLength)
{
    MemoryStream stream;
    stream.writeBytes("abc", 3);
    EXPECT_TRUE(stream.allocate(100, true));
    // An explicit allocation is exact: 100 bytes, not a whole block.
    EXPECT_EQ(stream.capacity(), 100u);
    EXPECT_EQ(stream.getLength(), 0);
    EXPECT_EQ(stream.data()[0], 0);
    EXPECT_TRUE(stream.allocate(0));
    EXPECT_EQ(stream.data(), nullptr);
}
