/*
 * Checks the typed reads and writes of BinaryAccessor through a subclass that keeps its bytes in
 * memory. Most round trips write with one accessor, compare the bytes with literals and read them
 * back through a second one, so an error made alike in both directions still shows. In the
 * expected bytes, flag 0 puts the least significant byte first and flag 1 the most significant.
 */
#include "framework/threads/binary_accessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An accessor over a byte vector: reads from the front, writes at the end.
class MemoryAccessor : public Core::IO::BinaryAccessor {
public:
    explicit MemoryAccessor(std::int32_t byteSwap, std::vector<std::uint8_t> bytes = {})
        : BinaryAccessor(byteSwap), m_bytes(std::move(bytes))
    {}
    std::int32_t readBytes(void* destination, std::int32_t count) override
    {
        if (count < 0)
            return -1;
        // Cannot wrap below zero: m_read advances by at most what is left, and writes only
        // lengthen the vector.
        const std::size_t left = m_bytes.size() - m_read;
        // Near the end this gives a short count rather than an error: with 3 bytes left and 4
        // asked for, 3 are copied and 3 is returned. At the end the answer is 0; -1 is kept for a
        // negative count.
        const std::size_t n = std::min(left, std::size_t(count));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0)
            std::memcpy(destination, m_bytes.data() + m_read, n);
        m_read += n;
        return std::int32_t(n);
    }
    std::int32_t writeBytes(const void* source, std::int32_t count) override
    {
        if (count < 0)
            return -1;
        const auto* bytes = static_cast<const std::uint8_t*>(source);
        // Appends without moving m_read, so written bytes can be read later through the same
        // accessor.
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return count;
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::size_t readPosition() const { return m_read; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_read = 0;
};

using Bytes = std::vector<std::uint8_t>;

TEST(BinaryAccessorTest, SwapFlagPicksTheByteOrderOfEveryWidth)
{
    struct Case {
        std::int32_t swap;
        Bytes expected;
    };
    // Each row is 4 + 2 + 8 bytes, in the order the values are written below. No byte repeats
    // within a value, so any misplaced one shows.
    const Case cases[] = {
        {1, {0x01, 0x02, 0x03, 0x04, 0xA1, 0xA2, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}},
        {0, {0x04, 0x03, 0x02, 0x01, 0xA2, 0xA1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11}},
    };
    for (const Case& c : cases) {
        MemoryAccessor out(c.swap);
        ASSERT_TRUE(out.writeUInt32(0x01020304));
        ASSERT_TRUE(out.writeUInt16(0xA1A2));
        ASSERT_TRUE(out.writeUInt64(0x1112131415161718ull));
        EXPECT_EQ(out.bytes(), c.expected) << "swap " << c.swap;

        MemoryAccessor in(c.swap, c.expected);
        std::uint32_t u32 = 0;
        std::uint16_t u16 = 0;
        std::uint64_t u64 = 0;
        ASSERT_TRUE(in.readUInt32(u32));
        ASSERT_TRUE(in.readUInt16(u16));
        ASSERT_TRUE(in.readUInt64(u64));
        EXPECT_EQ(u32, 0x01020304u);
        EXPECT_EQ(u16, 0xA1A2u);
        EXPECT_EQ(u64, 0x1112131415161718ull);
    }
}

TEST(BinaryAccessorTest, FloatsTravelAsIeeeInEitherOrder)
{
    for (std::int32_t swap : {0, 1}) {
        MemoryAccessor out(swap);
        ASSERT_TRUE(out.writeFloat(1.0f));
        ASSERT_TRUE(out.writeDouble(-2.5));
        // Cuts off the float's four bytes; the double's eight follow them and are checked only by
        // reading back.
        const Bytes floatBytes(out.bytes().begin(), out.bytes().begin() + 4);
        EXPECT_EQ(floatBytes, swap ? (Bytes{0x3F, 0x80, 0x00, 0x00}) : (Bytes{0x00, 0x00, 0x80, 0x3F}));
        MemoryAccessor in(swap, out.bytes());
        float f = 0;
        double d = 0;
        ASSERT_TRUE(in.readFloat(f));
        ASSERT_TRUE(in.readDouble(d));
        // Exact comparison is right here, because 1.0 and -2.5 have exact binary forms.
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(d, -2.5);
    }
}

TEST(BinaryAccessorTest, BigEndianCallsIgnoreTheFlag)
{
    for (std::int32_t swap : {0, 1}) {
        MemoryAccessor out(swap);
        ASSERT_TRUE(out.writeUInt32BigEndian(0x01020304));
        EXPECT_EQ(out.bytes(), (Bytes{0x01, 0x02, 0x03, 0x04}));
        MemoryAccessor in(swap, out.bytes());
        std::uint32_t value = 0;
        ASSERT_TRUE(in.readUInt32BigEndian(value));
        EXPECT_EQ(value, 0x01020304u);
    }
}

TEST(BinaryAccessorTest, ShortReadFailsAndLeavesTheValue)
{
    // One byte short of a 32-bit value. The 77 must survive, so a partial result may not reach the
    // caller's variable.
    MemoryAccessor in(0, {0x01, 0x02, 0x03});
    std::uint32_t value = 77;
    EXPECT_FALSE(in.readUInt32(value));
    EXPECT_EQ(value, 77u);
    MemoryAccessor empty(1);
    std::uint16_t u16 = 5;
    EXPECT_FALSE(empty.readUInt16(u16));
    EXPECT_EQ(u16, 5u);
}

TEST(BinaryAccessorTest, ReadsVariableLengthQuantities)
{
    struct Case {
        Bytes bytes;
        bool ok;
        std::uint32_t value;
        std::size_t consumed;
    };
    // Each byte adds seven bits, high group first, and a set top bit means another byte follows.
    // So 81 00 is 1 << 7 = 128, and C0 80 00 is 0x40 << 14 = 0x100000. Four bytes are the limit:
    // the fifth row stops after 28 bits although its fourth byte has the top bit set, and leaves
    // 7F unread.
    const Case cases[] = {
        {{0x00}, true, 0, 1},
        {{0x7F}, true, 0x7F, 1},
        {{0x81, 0x00}, true, 128, 2},
        {{0xC0, 0x80, 0x00}, true, 0x100000, 3},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, true, 0x0FFFFFFF, 4},
        {{0x81}, false, 0, 1},
        {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        MemoryAccessor in(0, c.bytes);
        std::uint32_t value = 0;
        EXPECT_EQ(in.readVarLength(value), c.ok);
        // The value is compared only after success; these cases set no rule for what a failed read
        // leaves in it.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
        // Checked for failures too: a lone 81 is consumed before the missing next byte is noticed.
        EXPECT_EQ(in.readPosition(), c.consumed);
    }
}

TEST(BinaryAccessorTest, ReadCStringStopsAtTheZeroOrTheMaximum)
{
    char text[8];
    // The filler makes a write past the maximum visible: text[4] must still be 'x' after a read
    // limited to 4.
    std::memset(text, 'x', sizeof text);
    MemoryAccessor full(0, {'a', 'b', 'c', 'd', 'e'});
    EXPECT_FALSE(full.readCString(text, 4));
    // The length is given because a read that reaches its maximum adds no terminating zero.
    EXPECT_EQ(std::string(text, 5), "abcdx");
    EXPECT_EQ(full.readPosition(), 4u);

    MemoryAccessor terminated(0, {'a', 'b', 0, 'z'});
    EXPECT_TRUE(terminated.readCString(text, 8));
    EXPECT_STREQ(text, "ab");
    // The zero is consumed with the text, so the next read would begin at 'z'.
    EXPECT_EQ(terminated.readPosition(), 3u);

    // Here the data ends before any zero, which fails even though the buffer has room left.
    MemoryAccessor cut(0, {'a', 'b'});
    EXPECT_FALSE(cut.readCString(text, 8));
    EXPECT_FALSE(cut.readCString(nullptr, 8));
}

TEST(BinaryAccessorTest, WriteCStringAddsTheZeroWhenAsked)
{
    MemoryAccessor with(0);
    ASSERT_TRUE(with.writeCString("hi", true));
    EXPECT_EQ(with.bytes(), (Bytes{'h', 'i', 0}));
    MemoryAccessor without(0);
    ASSERT_TRUE(without.writeCString("hi", false));
    // An empty string without its zero writes nothing and still counts as success.
    ASSERT_TRUE(without.writeCString("", false));
    EXPECT_EQ(without.bytes(), (Bytes{'h', 'i'}));
}

TEST(BinaryAccessorTest, ByteOrderMarkIsWrittenLittleEndianAndSetsTheFlagWhenRead)
{
    for (std::int32_t swap : {0, 1}) {
        MemoryAccessor out(swap);
        ASSERT_TRUE(out.writeByteOrderMark());
        EXPECT_EQ(out.bytes(), (Bytes{0xFF, 0xFE}));
    }
    struct Case {
        std::int32_t before;
        Bytes mark;
        bool ok;
        bool swappedAfter;
    };
    // FF FE clears the flag and FE FF sets it, whatever it was before. Any other pair, or a single
    // byte, fails and leaves the flag alone: with 1 before, FF FF still ends as swapped.
    const Case cases[] = {
        {0, {0xFF, 0xFE}, true, false},
        {0, {0xFE, 0xFF}, true, true},
        // The flag follows the bytes, not the order they were read in.
        {1, {0xFF, 0xFE}, true, false},
        {1, {0xFE, 0xFF}, true, true},
        {0, {0x00, 0xFE}, false, false},
        {1, {0xFF, 0xFF}, false, true},
        {1, {0xFF}, false, true},
    };
    for (const Case& c : cases) {
        MemoryAccessor in(c.before, c.mark);
        EXPECT_EQ(in.readByteOrderMark(), c.ok);
        EXPECT_EQ(in.isByteSwapped(), c.swappedAfter);
    }
}

}  // namespace
