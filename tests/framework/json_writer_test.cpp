/*
 * Feeds sequences of begin, set and end events to the text and binary JSON writers and compares
 * the resulting bytes exactly. writeText and writeBinary run the events on a writer over a
 * MemoryStream and hand back what the stream holds. The text writer collects output in blocks and
 * is flushed before the stream is read; the binary writer is read straight away and reports
 * failures through getStatus. Two stub streams refuse writes at a chosen moment to show that a
 * lost write reaches the final result.
 */
#include "framework/io/memory_stream.h"
#include "framework/text/json_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Core::IO::MemoryStream;
using Core::Text::Json::BinaryWriter;
using Core::Text::Json::Writer;

namespace {

std::string textOf(MemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), std::size_t(stream.getLength()));
}

void writeExample(Core::AttributeHandler& writer)
{
    writer.beginObject("", 0);
    writer.beginObject("a", 0);
    writer.setInt("b", 1, 0);
    writer.endObject("a", 0);
    writer.beginArray("c", 0);
    writer.setBool(nullptr, true, 0);
    writer.setNull(nullptr, 0);
    writer.endArray("c", 0);
    writer.endObject("", 0);
}

std::string writeText(bool compact, void (*events)(Writer&))
{
    MemoryStream stream;
    Writer writer(stream);
    writer.setCompact(compact);
    events(writer);
    // Without the flush the last partial block would be missing from the stream. EXPECT is used
    // because the ASSERT macros do not compile in a function that returns a value.
    EXPECT_TRUE(writer.flush());
    return textOf(stream);
}

std::vector<std::uint8_t> writeBinary(void (*events)(BinaryWriter&))
{
    MemoryStream stream;
    BinaryWriter writer(stream);
    events(writer);
    EXPECT_TRUE(writer.getStatus());
    return std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength());
}

// A stream that accepts a fixed number of writes, then refuses.
class FailingStream : public Core::IO::Stream {
public:
    explicit FailingStream(int writes) : m_writes(writes) {}
    std::int64_t getPosition() override { return 0; }
    std::int64_t setPosition(std::int64_t, std::int32_t) override { return 0; }
    std::int32_t readBytes(void*, std::int32_t) override { return -1; }
    // The budget counts calls, not bytes: with m_writes at 1 the first call returns count, the
    // second finds 0 and returns -1, and the refusals continue from there.
    std::int32_t writeBytes(const void*, std::int32_t count) override { return m_writes-- > 0 ? count : -1; }

private:
    int m_writes;
};

// Refuses the first write and takes every later one.
class RefuseFirstStream : public Core::IO::Stream {
public:
    std::int64_t getPosition() override { return 0; }
    std::int64_t setPosition(std::int64_t, std::int32_t) override { return 0; }
    std::int32_t readBytes(void*, std::int32_t) override { return -1; }
    // The old value is tested, so call 0 returns -1. A writer that remembered only its latest
    // write would report no error.
    std::int32_t writeBytes(const void*, std::int32_t count) override { return m_first++ == 0 ? -1 : count; }

private:
    int m_first = 0;
};

}  // namespace

TEST(JsonWriter, WritesTheIndentedExampleLineForLine)
{
    const std::string text = writeText(false, [](Writer& w) { writeExample(w); });
    EXPECT_EQ(text, "{\r\n"
                    "\t\"a\": \r\n"
                    "\t{\r\n"
                    "\t\t\"b\": 1\r\n"
                    "\t},\r\n"
                    "\t\"c\": \r\n"
                    "\t[\r\n"
                    "\t\ttrue,\r\n"
                    "\t\tnull\r\n"
                    "\t]\r\n"
                    "}");
}

TEST(JsonWriter, WritesTheCompactExampleOnOneLine)
{
    EXPECT_EQ(writeText(true, [](Writer& w) { writeExample(w); }), "{\"a\": {\"b\": 1},\"c\": [true,null]}");
}

TEST(JsonWriter, FormatsNumbers)
{
    const std::string text = writeText(true, [](Writer& w) {
        w.beginArray(nullptr, 0);
        w.setDouble(nullptr, 3.0, 0);
        w.setDouble(nullptr, 0.5, 0);
        // 1e20 is beyond the 64-bit integer range of about 9.2e18, so it cannot be formatted by
        // way of an integer.
        w.setDouble(nullptr, 1e20, 0);
        w.setDouble(nullptr, -2.25, 0);
        // Built by subtraction because 9223372036854775808 does not fit a signed 64-bit literal,
        // even with a minus sign in front.
        w.setInt(nullptr, -9223372036854775807LL - 1, 0);
        // The division yields infinity, which JSON cannot express; null takes its place.
        w.setDouble(nullptr, 1.0 / 0.0, 0);
        w.endArray(nullptr, 0);
    });
    EXPECT_EQ(text, "[3.0,0.5,100000000000000000000.0,-2.25,-9223372036854775808,null]");
}

TEST(JsonWriter, WritesLargeIntegralDoublesWhole)
{
    const std::string text = writeText(true, [](Writer& w) {
        w.beginArray(nullptr, 0);
        w.setDouble(nullptr, 1e300, 0);
        w.endArray(nullptr, 0);
    });
    // 1e300 has 301 digits before the point; the two brackets and the .0 make 305 characters. Only
    // the ends are compared, as the double nearest to 1e300 has digits other than zero further on.
    EXPECT_EQ(text.size(), 2 + 301 + 2u);
    EXPECT_EQ(text.substr(0, 3), "[10");
    EXPECT_EQ(text.substr(text.size() - 3), ".0]");
}

TEST(JsonWriter, EscapesValuesAndKeys)
{
    const std::string text = writeText(true, [](Writer& w) {
        w.beginObject(nullptr, 0);
        w.setString("k\"ey\\", "tab\there \"quoted\"\r\n\b\f\x01\xc3\xa9", 0);
        w.beginArray("a\"b", 0);
        w.endArray(nullptr, 0);
        w.endObject(nullptr, 0);
    });
    EXPECT_EQ(text, "{\"k\\\"ey\\\\\": \"tab\\there \\\"quoted\\\"\\r\\n\\b\\f\x01\xc3\xa9\",\"a\\\"b\": []}");
}

TEST(JsonWriter, FailedFlushOnTheWayIsReportedAtTheEnd)
{
    RefuseFirstStream stream;
    Writer writer(stream);
    writer.beginArray(nullptr, 0);
    // An element takes at least 13 characters with quotes and comma, so 2000 of them make 26,000,
    // more than six blocks. The refused first write thus happens inside the loop, before the final
    // flush.
    for (int i = 0; i < 2000; ++i)
        writer.setString(nullptr, "0123456789", 0);  // several blocks of 4096
    writer.endArray(nullptr, 0);
    // The last block goes through, but the first one was lost.
    EXPECT_FALSE(writer.flush());
}

TEST(JsonBinaryWriter, WritesIntegersInTheirSmallestForm)
{
    // A marker byte names the width and the value follows in big-endian order: 300 is 0x012C and
    // becomes I 01 2C. 200 is too large for a signed byte but fits the unsigned form U. The
    // four-byte form is expected down to -2147483647 only; -2147483648 goes to eight bytes.
    const struct {
        std::int64_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {5, {'i', 0x05}},
        {-128, {'i', 0x80}},
        {200, {'U', 0xC8}},
        {300, {'I', 0x01, 0x2C}},
        {-129, {'I', 0xFF, 0x7F}},
        {70000, {'l', 0x00, 0x01, 0x11, 0x70}},
        {-2147483647, {'l', 0x80, 0x00, 0x00, 0x01}},
        {-2147483648LL, {'L', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}},
        {2147483648LL, {'L', 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        MemoryStream stream;
        BinaryWriter writer(stream);
        writer.setInt(nullptr, c.value, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength()), c.bytes) << c.value;
    }
}

TEST(JsonBinaryWriter, WritesDoublesAsBigEndianFloats)
{
    MemoryStream stream;
    BinaryWriter writer(stream);
    writer.setDouble(nullptr, 0.5, 0);
    writer.setDouble(nullptr, 1e300, 0);
    // Doubles are narrowed to 32-bit floats behind the marker d. 0.5 is 0x3F000000; 1e300 exceeds
    // the largest float and becomes infinity, 0x7F800000.
    const std::vector<std::uint8_t> expected = {'d', 0x3F, 0x00, 0x00, 0x00, 'd', 0x7F, 0x80, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength()), expected);
}

TEST(JsonBinaryWriter, WritesKeysWithTheirLength)
{
    for (std::size_t length : {std::size_t(5), std::size_t(200), std::size_t(300)}) {
        const std::string key(length, 'k');
        MemoryStream stream;
        BinaryWriter writer(stream);
        writer.beginObject(nullptr, 0);
        writer.setNull(key.c_str(), 0);
        std::vector<std::uint8_t> expected = {'{'};
        std::vector<std::uint8_t> lengthBytes;
        if (length <= 127) {
            lengthBytes = {'i', std::uint8_t(length)};
        } else if (length <= 255) {
            lengthBytes = {'U', std::uint8_t(length)};
        } else {
            lengthBytes = {'I', std::uint8_t(length >> 8), std::uint8_t(length)};
        }
        expected.insert(expected.end(), lengthBytes.begin(), lengthBytes.end());
        expected.insert(expected.end(), key.begin(), key.end());
        expected.push_back('Z');
        EXPECT_EQ(std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength()), expected) << length;
    }
}

TEST(JsonBinaryWriter, WritesContainersStringsAndLiterals)
{
    const auto bytes = writeBinary([](BinaryWriter& w) {
        w.beginObject(nullptr, 0);
        w.setString("s", "ab", 0);
        w.setString("e", nullptr, 0);
        w.beginArray("a", 0);
        w.setBool(nullptr, true, 0);
        w.setBool(nullptr, false, 0);
        w.endArray(nullptr, 0);
        w.endObject(nullptr, 0);
    });
    // Keys carry just their length and bytes, string values an S marker before the length. The
    // null string comes out as length 0.
    const std::vector<std::uint8_t> expected = {'{', 'i', 1, 's', 'S', 'i', 2,   'a', 'b', 'i', 1,  'e',
                                                'S', 'i', 0, 'i', 1,   'a', '[', 'T', 'F', ']', '}'};
    EXPECT_EQ(bytes, expected);
}

TEST(JsonBinaryWriter, AnyFailedWriteClearsTheStatus)
{
    FailingStream stream(1);
    BinaryWriter writer(stream);
    writer.beginObject(nullptr, 0);  // accepted
    writer.setString("s", "text", 0);  // refused
    EXPECT_FALSE(writer.getStatus());
}

TEST(JsonWriters, EmptyKeysOfObjectMembersAreWritten)
{
    const std::string text = writeText(true, [](Writer& w) {
        w.beginObject(nullptr, 0);
        w.setInt("", 1, 0);
        // In an object a null name counts as an empty key, so this array becomes a second member
        // named ""; equal keys are not merged.
        w.beginArray(nullptr, 0);
        w.setInt("ignored in arrays", 2, 0);
        w.endArray(nullptr, 0);
        w.endObject(nullptr, 0);
    });
    EXPECT_EQ(text, "{\"\": 1,\"\": [2]}");
    const auto bytes = writeBinary([](BinaryWriter& w) {
        w.beginObject(nullptr, 0);
        w.setInt(nullptr, 1, 0);
        w.beginArray("a", 0);
        w.setInt("ignored in arrays", 2, 0);
        w.endArray(nullptr, 0);
        w.endObject(nullptr, 0);
    });
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'{', 'i', 0, 'i', 1, 'i', 1, 'a', '[', 'i', 2, ']', '}'}));
}
