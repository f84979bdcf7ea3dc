/*
 * Writes and reads strings and integers over a memory stream and compares the raw bytes, in both
 * byte orders. The swap argument selects the order, and a reader must use the same one as the
 * writer. The streams are reference counted and made with new, so each loop releases its stream
 * once the streamer has finished with it. Table rows cover the edge cases: missing terminators,
 * half units and texts longer than one internal chunk.
 */
#include "cloud/io/memory_stream.h"
#include "cloud/io/streamer.h"

#include <gtest/gtest.h>

#include <string>

namespace streamer_test {

using namespace Zyn;

// Takes the whole contents, wherever the stream's position is.
std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// The caller owns the returned stream and has to release it. It is rewound, so reading starts at
// the first byte.
MemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new MemoryStream;
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

TEST(Streamer, WritesUnitsInEitherOrder)
{
    struct Case {
        const char* text;
        bool terminator;
        std::int32_t swap;
        std::string bytes;
    };
    // Swap 0 puts the low byte first, swap 1 the high byte. The terminator is one zero unit of two
    // bytes; an empty string without it writes nothing and still succeeds.
    const Case cases[] = {
        {"AB", true, 0, std::string("\x41\0\x42\0\0\0", 6)},
        {"AB", true, 1, std::string("\0\x41\0\x42\0\0", 6)},
        {"AB", false, 0, std::string("\x41\0\x42\0", 4)},
        {"", false, 0, std::string()},
        {"", true, 1, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        auto* stream = new MemoryStream;
        Streamer streamer(*stream, c.swap);
        EXPECT_TRUE(streamer.writeString(String(c.text), c.terminator));
        EXPECT_EQ(bytesOf(*stream), c.bytes) << c.text << c.terminator << c.swap;
        stream->release();
    }
}

TEST(Streamer, ReadsStringsUntilTheirTerminator)
{
    struct Case {
        std::string bytes;
        std::int32_t swap;
        bool ended;
        std::string text;
    };
    // The answer is whether a terminator was found; text read before the end is kept either way.
    // Three bytes hold one unit and a half, and the half is dropped. The 1200 bytes make 600
    // units.
    const Case cases[] = {
        {std::string("\x41\0\x42\0\0\0", 6), 0, true, "AB"},
        {std::string("\0\x41\0\x42\0\0", 6), 1, true, "AB"},
        {std::string("\x41\0\x42", 3), 0, false, "A"},
        {std::string(1200, 'x'), 0, false, std::string(600, '\0')},
    };
    for (const Case& c : cases) {
        MemoryStream* stream = streamOf(c.bytes);
        Streamer streamer(*stream, c.swap);
        // The old content must vanish: reading replaces the string and does not append to it.
        String text("old");
        EXPECT_EQ(streamer.readString(text), c.ended);
        if (c.bytes.size() == 1200) {
            EXPECT_EQ(text.length(), 600);  // every unit read stays, past the 512-unit buffer
        } else {
            EXPECT_EQ(utf8(text), c.text);
        }
        stream->release();
    }
}

TEST(Streamer, ReadsCStringsInChunks)
{
    struct Case {
        std::string bytes;
        bool ended;
        std::size_t length;
    };
    // Unlike unit strings, C strings lose an unfinished chunk. With a terminator, 512 and 88
    // characters add up to 600; without one just the full chunk of 512 remains, and "AB" leaves
    // nothing.
    const Case cases[] = {
        {std::string(600, 'a') + std::string(1, '\0') + "rest", true, 600},
        {std::string(600, 'a'), false, 512},  // the pending 88 bytes are dropped
        {"AB", false, 0},
        {std::string(1, '\0'), true, 0},
    };
    for (const Case& c : cases) {
        MemoryStream* stream = streamOf(c.bytes);
        Streamer streamer(*stream);
        CString text;
        text.append("old");
        EXPECT_EQ(streamer.readCString(text), c.ended) << c.bytes.size();
        EXPECT_EQ(static_cast<std::size_t>(text.length()), c.length) << c.bytes.size();
        EXPECT_EQ(std::string(text.chars()), std::string(c.length, 'a'));
        stream->release();
    }
}

TEST(Streamer, SignedIntegersInBothOrders)
{
    struct Case {
        std::int32_t swap;
        std::string bytes;
    };
    // As 16 bits, -2 is FFFEh, so the low byte FE comes first without a swap.
    const Case cases[] = {{0, "\xFE\xFF"}, {1, "\xFF\xFE"}};
    for (const Case& c : cases) {
        auto* stream = new MemoryStream;
        Streamer writer(*stream, c.swap);
        EXPECT_TRUE(writer.writeInt16(-2));
        // The value does not fit 16 bits, and the next one does not fit 32, so a conversion that
        // lost upper bytes would show.
        EXPECT_TRUE(writer.writeInt32(-70000));
        EXPECT_TRUE(writer.writeInt64(-5000000000LL));
        EXPECT_EQ(bytesOf(*stream).substr(0, 2), c.bytes);
        stream->seek(0, kSeekSet);
        Streamer reader(*stream, c.swap);
        std::int16_t small = 0;
        std::int32_t middle = 0;
        std::int64_t large = 0;
        EXPECT_TRUE(reader.readInt16(small));
        EXPECT_TRUE(reader.readInt32(middle));
        EXPECT_TRUE(reader.readInt64(large));
        EXPECT_EQ(small, -2);
        EXPECT_EQ(middle, -70000);
        EXPECT_EQ(large, -5000000000LL);
        EXPECT_FALSE(reader.readInt16(small));  // the end: nothing stored
        EXPECT_EQ(small, -2);
        stream->release();
    }
}

}  // namespace streamer_test
