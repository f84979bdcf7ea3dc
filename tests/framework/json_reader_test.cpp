#include "framework/io/memory_stream.h"
#include "framework/text/json_binary_reader.h"
#include "framework/text/json_reader.h"
#include "framework/text/json_writer.h"
#include "tests/framework/json_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Text::Json;

namespace {

struct TextResult {
    bool ok;
    EventLog log;
};

TextResult readText(const std::string& text)
{
    MemoryStream stream(const_cast<char*>(text.data()), std::int32_t(text.size()));
    TextResult result {false, {}};
    Reader reader(stream, result.log, result.log);
    result.ok = reader.parse();
    return result;
}

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reads binary JSON with both readers, which must agree on the outcome and,
// for a valid document, on the events. Error reports differ by design: the
// buffer reader fails silently on lengths past the end of its buffer.
TextResult readBinary(const Bytes& bytes)
{
    Bytes copy = bytes;
    MemoryStream stream(copy.data(), std::int32_t(copy.size()));
    TextResult fromStream {false, {}};
    BinaryReader reader(stream, fromStream.log, fromStream.log);
    fromStream.ok = reader.parse();

    Bytes inPlace = bytes;
    Core::IO::Buffer buffer(inPlace.data(), std::uint32_t(inPlace.size()), false);
    TextResult fromBuffer {false, {}};
    BinaryBufferReader bufferReader(buffer, fromBuffer.log, fromBuffer.log);
    fromBuffer.ok = bufferReader.parse();
    EXPECT_EQ(fromStream.ok, fromBuffer.ok);
    if (fromStream.ok) {
        EXPECT_EQ(fromStream.log.events, fromBuffer.log.events);
    }
    return fromStream;
}

std::string nested(int depth, const char* open, const char* close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

}  // namespace

TEST(JsonReader, EmptyContainersReadWithoutErrors)
{
    for (const char* text : {"[]", "{}", " [ ] ", "\r\n{\t}"}) {
        const TextResult r = readText(text);
        EXPECT_TRUE(r.ok) << text;
        EXPECT_TRUE(r.log.errors.empty()) << text;
        EXPECT_EQ(r.log.events.size(), 2u) << text;
    }
}

TEST(JsonReader, ReadsNestedDocument)
{
    const TextResult r = readText("{\"a\": {\"b\": 1}, \"c\": [true, false, null, \"x\"], \"d\": -7}");
    ASSERT_TRUE(r.ok);
    const std::vector<std::string> expected = {"{", "{a", "b=i:1", "}a", "[c", "true", "false", "null", "s:x", "]c",
                                               "d=i:-7", "}"};
    EXPECT_EQ(r.log.events, expected);
}

TEST(JsonReader, MalformedDocumentsFailWithTheirMessage)
{
    const struct {
        const char* text;
        const char* firstError;
    } cases[] = {
        {"[1,]", "Expected value after \",\"."},
        {"{\"a\" 1}", "\":\" expected for key."},
        {"{\"a\":1,}", "'\"' expected when reading string."},
        {"5", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"true", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"\xEF\xBB\xBF{}", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"{\"a\":\"open", "Unexpected end of string."},
        {"{\"a\":-}", "Digit 0..9 expected when reading number."},
    };
    for (const auto& c : cases) {
        const TextResult r = readText(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.log.firstError(), c.firstError) << c.text;
    }
    const TextResult comma = readText("{\"a\":1,}");
    ASSERT_EQ(comma.log.errors.size(), 2u);
    EXPECT_EQ(comma.log.errors[1], "Expected \" after \",\".");
}

TEST(JsonReader, TruncatedInputFails)
{
    const std::string whole = "{\"a\": [1, 2.5, {\"b\": \"text\"}], \"c\": true}";
    ASSERT_TRUE(readText(whole).ok);
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(readText(whole.substr(0, cut)).ok) << cut;
}

TEST(JsonReader, BrokenFirstMemberIsNotAnEmptyContainer)
{
    for (const char* text : {"[-]", "[tru]", "{\"a\" [1]}", "[[1,]]", "{1}", "[}"})
        EXPECT_FALSE(readText(text).ok) << text;
}

TEST(JsonReader, ReadsNumbersAndExponents)
{
    const TextResult r = readText("[1.5e2, -3, 2E-1, 7e, 5 .25, -0.5, 1e+2, 12345678901234567890]");
    ASSERT_TRUE(r.ok);
    const std::vector<std::string> expected = {"[",         "d:150.000000", "i:-3",        "d:0.200000",
                                               "d:7.000000", "d:5.250000",  "d:-0.500000", "d:100.000000",
                                               "i:-6101065172474983726", "]"};
    EXPECT_EQ(r.log.events, expected);
    EXPECT_FALSE(readText("[- 1]").ok);
}

TEST(JsonReader, DecodesEscapes)
{
    const TextResult r = readText(
        "[\"\\\"\\'\\/\\\\\\b\\f\\n\\r\\t\", \"\\u0041\\u00e9\", \"\\ud83c\\udfb5\", \"a\\qb\"]");
    ASSERT_TRUE(r.ok) << r.log.firstError();
    const std::vector<std::string> expected = {"[", "s:\"'/\\\b\f\n\r\t", "s:A\xc3\xa9", "s:\xf0\x9f\x8e\xb5",
                                               "s:ab", "]"};
    EXPECT_EQ(r.log.events, expected);
}

TEST(JsonReader, BadUnicodeEscapesFail)
{
    for (const char* text : {"[\"\\u12G4\"]", "[\"\\ud83c\"]", "[\"\\ud83cx\"]", "[\"\\udfb5\"]",
                             "[\"\\ud83c\\u0041\"]", "[\"\\u0000\"]", "{\"\\u}", "[\"\\u12"}) {
        const TextResult r = readText(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.log.errors.empty()) << text;
    }
    EXPECT_EQ(readText("{\"\\u}").log.firstError(), "Invalid \\u escape in string.");
}

TEST(JsonReader, NestingLimit)
{
    EXPECT_TRUE(readText(nested(kMaxNestingDepth, "[", "]")).ok);
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":", "}"}}) {
        const TextResult r = readText(nested(kMaxNestingDepth + 1, open, close));
        EXPECT_FALSE(r.ok) << open;
        EXPECT_EQ(r.log.firstError(), kTooDeepMessage) << open;
    }
    EXPECT_FALSE(readText(nested(100000, "[", "]")).ok);
}

TEST(JsonReader, LongStringsGrowPastTheInPlaceBuffer)
{
    const std::string text(10000, 'x');
    const TextResult r = readText("{\"" + text + "\":\"" + text + "\"}");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.log.events[1], text + "=s:" + text);
}

TEST(JsonBinaryReader, EmptyContainersAndNoOps)
{
    EXPECT_TRUE(readBinary({'[', ']'}).ok);
    EXPECT_TRUE(readBinary({'{', '}'}).ok);
    const TextResult r = readBinary({'N', '[', 'N', 'i', 1, 'N', 'N', 'Z', 'N', ']'});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.log.events, (std::vector<std::string>{"[", "i:1", "null", "]"}));
}

TEST(JsonBinaryReader, ReadsEveryMarker)
{
    const Bytes doc = {'{', 'i', 1, 'a', '[', 'i', 0xFF, 'U', 0xFF, 'I', 0xFF, 0x7F, 'l', 0x80, 0, 0, 0,
                       'L', 0x80, 0, 0, 0, 0, 0, 0, 0, 'd', 0x3F, 0, 0, 0,
                       'D', 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 'C', 'x', 'S', 'U', 2, 'h', 'i', 'T', 'F', 'Z', ']',
                       'S', 'i', 1, 'k', '{', '}', '}'};
    const TextResult r = readBinary(doc);
    ASSERT_TRUE(r.ok) << r.log.firstError();
    const std::vector<std::string> expected = {
        "{", "[a", "i:-1", "i:255", "i:-129", "i:-2147483648", "i:-9223372036854775808", "d:0.500000",
        "d:1.500000", "s:x", "s:hi", "true", "false", "null", "]a", "{k", "}k", "}"};
    EXPECT_EQ(r.log.events, expected);
}

TEST(JsonBinaryReader, MalformedDocumentsFail)
{
    const struct {
        Bytes bytes;
        const char* firstError;
    } cases[] = {
        {{'i', 1}, "Object or array expected."},
        {{}, "Object or array expected."},
        {{'[', '#', 'i', 1, 'Z'}, ""},  // declared count: quiet first element
        {{'[', 'Z', 'H', 'i', 1, '1', ']'}, ""},
        {{'{', 'i', 1, 'a', 'H', 'i', 1, '1', '}'}, "High-precision number (H) not supported."},
        {{'{', 'i', 1, 'a', 'Q', '}'}, "Invalid Type."},
        {{'{', 'i', 1, 'a', 'S', 'i', 9, 'x', '}'}, "String is shorter than expected."},
        {{'[', 'S', 'i', 0xFF, ']'}, ""},
        {{'[', 'S', ']'}, ""},
        {{'{', 'i', 1, 'a', 'i', 1, 'S', '}'}, ""},
        {{'[', 'i', 1}, ""},
        {{'[', 'I', 1}, ""},
    };
    for (const auto& c : cases) {
        const TextResult r = readBinary(c.bytes);
        EXPECT_FALSE(r.ok) << std::string(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(r.log.firstError(), c.firstError) << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(JsonBinaryReader, NestingLimit)
{
    EXPECT_TRUE(readBinary(bytesOf(nested(kMaxNestingDepth, "[", "]"))).ok);
    const TextResult r = readBinary(bytesOf(nested(kMaxNestingDepth + 1, "[", "]")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.log.firstError(), kTooDeepMessage);
    std::string objects;
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        objects += i == 0 ? "{" : "i\x01k{";
    EXPECT_EQ(readBinary(bytesOf(objects + std::string(std::size_t(kMaxNestingDepth + 1), '}'))).log.firstError(),
              kTooDeepMessage);
}

TEST(JsonBinaryReader, BufferReaderPassesTextsInPlace)
{
    Bytes doc = {'{', 'i', 3, 'k', 'e', 'y', 'S', 'i', 2, 'h', 'i', 'i', 1, 'c', 'C', 'z', '}'};
    Core::IO::Buffer buffer(doc.data(), std::uint32_t(doc.size()), false);
    EventLog log;
    BinaryBufferReader reader(buffer, log, log);
    ASSERT_TRUE(reader.parse());
    EXPECT_EQ(log.events, (std::vector<std::string>{"{", "key=s:hi", "c=s:z", "}"}));
    const std::int32_t both = Core::AttributeHandler::kBorrowedName | Core::AttributeHandler::kBorrowedText;
    EXPECT_EQ(log.flags, (std::vector<std::int32_t>{1, both, both, 1}));
    EXPECT_EQ(doc[6], 0);   // the marker after "key" became its terminator
    EXPECT_EQ(doc[11], 0);  // and the one after "hi"
}

TEST(JsonBinaryReader, TextAtTheEndOfTheBufferFails)
{
    Bytes doc = {'[', 'S', 'i', 2, 'h', 'i'};
    Core::IO::Buffer buffer(doc.data(), std::uint32_t(doc.size()), false);
    EventLog log;
    BinaryBufferReader reader(buffer, log, log);
    EXPECT_FALSE(reader.parse());
}

TEST(JsonBinaryReader, TruncatedInputFails)
{
    MemoryStream stream;
    BinaryWriter writer(stream);
    writer.beginObject(nullptr, 0);
    writer.setString("s", "some text", 0);
    writer.setInt("i", 123456789, 0);
    writer.beginArray("a", 0);
    writer.setDouble(nullptr, 0.25, 0);
    writer.endArray(nullptr, 0);
    writer.endObject(nullptr, 0);
    const Bytes whole(stream.data(), stream.data() + stream.getLength());
    ASSERT_TRUE(readBinary(whole).ok);
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(readBinary(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut))).ok) << cut;
}
