/*
 * Checks that values written through a BinaryStreamAccessor land in the MemoryStream behind it in
 * the byte order picked by the second constructor argument, and that a stream with too little room
 * or data makes the call fail.
 */
#include "framework/io/binary_stream_accessor.h"
#include "framework/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Core::IO::BinaryStreamAccessor;
using Core::IO::MemoryStream;

TEST(BinaryStreamAccessorTest, WritesAndReadsValuesThroughTheStream)
{
    MemoryStream stream;
    BinaryStreamAccessor out(stream, 1);
    ASSERT_TRUE(out.writeUInt32(0x01020304));
    ASSERT_TRUE(out.writeCString("zip", true));
    // Four bytes of integer, three letters and one terminating zero make 8.
    ASSERT_EQ(stream.getLength(), 8);
    EXPECT_EQ(std::memcmp(stream.data(), "\x01\x02\x03\x04zip", 8), 0);

    stream.setPosition(0, Core::IO::kSeekFromStart);
    BinaryStreamAccessor in(stream, 1);
    std::uint32_t value = 0;
    char text[8] = {};
    ASSERT_TRUE(in.readUInt32(value));
    ASSERT_TRUE(in.readCString(text, sizeof text));
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_STREQ(text, "zip");
}

TEST(BinaryStreamAccessorTest, EndOfStreamFailsTheRead)
{
    unsigned char bytes[3] = {1, 2, 3};
    MemoryStream stream(bytes, 3);
    BinaryStreamAccessor in(stream, 0);
    std::uint32_t value = 9;
    EXPECT_FALSE(in.readUInt32(value));
    // Two more bytes were needed for nothing to change here: a failed read leaves the caller's
    // variable alone.
    EXPECT_EQ(value, 9u);
}

TEST(BinaryStreamAccessorTest, FullFixedStreamFailsTheWrite)
{
    unsigned char bytes[2] = {};
    MemoryStream stream(bytes, 2);
    BinaryStreamAccessor out(stream, 0);
    EXPECT_TRUE(out.writeUInt16(0xBEEF));
    EXPECT_FALSE(out.writeUInt16(0xBEEF));
    // With 0 the low byte goes first, so 0xBEEF is stored as EF BE.
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[1], 0xBE);
}

}  // namespace
