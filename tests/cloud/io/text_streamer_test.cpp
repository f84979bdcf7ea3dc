/*
 * Reads and writes lines of text in several encodings and compares them with exact bytes and
 * UTF-16 units. Bytes go into a memory stream, a text streamer detects the mark and splits the
 * lines, and the helpers collect each line with the line end that closed it. Writers live in an
 * inner scope, so they are destroyed before their bytes are read. The last test covers the text
 * resource, which saves and loads a whole text at once.
 */
#include "cloud/io/memory_stream.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/text_streamer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_streamer_test {

using namespace Zyn;
using Bytes = std::vector<unsigned char>;

// Holds one reference to a memory stream and releases it at the end of the scope. A streamer gets
// the bare pointer, so it has to be declared after this object.
struct Stream {
    MemoryStream* memory = new MemoryStream;
    Stream() = default;
    explicit Stream(const Bytes& bytes)
    {
        memory->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        memory->seek(0, kSeekSet);
    }
    ~Stream() { memory->release(); }
    Bytes bytes() const
    {
        const auto* p = static_cast<const unsigned char*>(memory->getMemory());
        return Bytes(p, p + memory->getSize());
    }
};

// Builds the string from raw units with an explicit length, which lets a test include a lone
// surrogate.
String text(const std::u16string& units)
{
    String result;
    result.append(units.data(), static_cast<std::int32_t>(units.size()));
    return result;
}

std::u16string units(const String& value)
{
    return std::u16string(value.view().begin(), value.view().end());
}

struct Line {
    std::u16string text;
    std::int32_t format;
};

// Reads until readLine answers false. The encoding argument is just the starting assumption; the
// detected one is fetched after reading, when a mark has had its effect.
std::vector<Line> readAll(const Bytes& bytes, TextEncoding encoding, TextEncoding* detected = nullptr)
{
    Stream stream(bytes);
    TextStreamer streamer(stream.memory, encoding, kLineEndNone, 0);
    std::vector<Line> lines;
    String line;
    while (streamer.readLine(line))
        lines.push_back({units(line), streamer.getLineFormat()});
    EXPECT_TRUE(streamer.isEndOfStream());
    if (detected != nullptr)
        *detected = streamer.getEncoding();
    return lines;
}

TEST(TextStreamer, ReadsMarksEncodingsAndLineEnds)
{
    TextEncoding detected = 0;
    // The mark FF FE wins over the UTF-8 asked for, and it is not part of the text.
    auto lines = readAll({0xFF, 0xFE, 'h', 0, 'i', 0, '\n', 0}, kEncodingUtf8, &detected);
    EXPECT_EQ(detected, kEncodingUtf16Le);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"hi");

    // With encoding 0 and no mark the text is Latin-1: each byte becomes the code point of the
    // same value.
    lines = readAll({'a', 0x80, 0xE9, 0xFF}, 0, &detected);
    EXPECT_EQ(detected, kEncodingLatin1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"a\u0080\u00E9\u00FF");

    EXPECT_TRUE(readAll({0xFF, 0xFE}, 0).empty());
    EXPECT_TRUE(readAll({}, 0).empty());
    // A single byte is too short for any mark and must still come out as text.
    lines = readAll({0x41}, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"A");

    lines = readAll({'a', 0x0D, 0x0A, 'b'}, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"a");
    // CR LF counts as one line end; read as two, it would give an empty line before "b". The last
    // line needs no line end to be returned.
    EXPECT_EQ(lines[0].format, kLineEndCrLf);
    EXPECT_EQ(lines[1].text, u"b");

    lines = readAll({'a', 0x0D, 'b', 0x0A}, 0);
    ASSERT_EQ(lines.size(), 2u);
    // The line end is found for each line separately, so one text may mix them.
    EXPECT_EQ(lines[0].format, kLineEndCr);
    EXPECT_EQ(lines[1].text, u"b");
    EXPECT_EQ(lines[1].format, kLineEndLf);

    lines = readAll({0xFE, 0xFF, 0, 'x', 0, '\r'}, 0, &detected);
    EXPECT_EQ(detected, kEncodingUtf16Be);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"x");

    // Bytes that do not decode end the text there.
    lines = readAll({0xEF, 0xBB, 0xBF, 'o', 'k', 0xC0, 0x80, 'z'}, 0);
    // C0 80 stops the reading: "ok" is returned, the 'z' behind it is not, and the stream then
    // reports its end.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"ok");
}

TEST(TextStreamer, LongLineComesBackWhole)
{
    std::u16string longLine;
    // The letters repeat every 26 units, so a lost or doubled piece shifts the pattern and shows
    // up in the comparison.
    for (int i = 0; i < 1500; ++i)
        longLine += static_cast<char16_t>(u'a' + i % 26);
    Stream stream;
    {
        TextStreamer writer(stream.memory, kEncodingUtf8, kLineEndLf, 0);
        EXPECT_TRUE(writer.writeLine(text(longLine), true));
        EXPECT_TRUE(writer.writeLine(text(u"next"), false));
    }
    const auto lines = readAll(stream.bytes(), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, longLine);
    EXPECT_EQ(lines[1].text, u"next");
}

TEST(TextStreamer, WritesByEncodingWithMark)
{
    struct Case {
        TextEncoding encoding;
        std::int32_t flags;
        Bytes bytes;
    };
    // U+00E9 does not exist in ASCII and becomes 3Fh, '?'. UTF-8 and UTF-16 write their mark first
    // unless the flag forbids it; the single-byte encodings have none. With kLineEndNone the
    // finished line adds no bytes.
    const Case cases[] = {
        {kEncodingAscii, 0, {0x3F}},
        {kEncodingLatin1, 0, {0xE9}},
        {kEncodingUtf8, 0, {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}},
        {kEncodingUtf8, kTextStreamerNoMark, {0xC3, 0xA9}},
        {kEncodingUtf16Le, 0, {0xFF, 0xFE, 0xE9, 0x00}},
        {kEncodingUtf16Be, 0, {0xFE, 0xFF, 0x00, 0xE9}},
    };
    for (const Case& c : cases) {
        Stream stream;
        {
            TextStreamer writer(stream.memory, c.encoding, kLineEndNone, c.flags);
            EXPECT_TRUE(writer.writeLine(text(u"\u00E9"), true));
        }
        EXPECT_EQ(stream.bytes(), c.bytes) << c.encoding;
    }
}

TEST(TextStreamer, LoneHighSurrogateIsRefusedWithoutLineEnd)
{
    Stream stream;
    {
        TextStreamer writer(stream.memory, kEncodingLatin1, kLineEndCrLf, 0);
        // The text ends while the high surrogate still waits for its second half, so the line
        // fails. What came before is already written, but CR LF is not.
        EXPECT_FALSE(writer.writeLine(text(u"ab\xD800"), true));
    }
    EXPECT_EQ(stream.bytes(), (Bytes{'a', 'b'}));

    // Without a stream, writing and reading both answer false.
    TextStreamer detached(nullptr, kEncodingUtf8, kLineEndLf, 0);
    EXPECT_FALSE(detached.writeChar(U'a'));
    String line;
    EXPECT_FALSE(detached.readLine(line));
}

TEST(TextStreamer, CharacterAboveFfffRoundTripsAsSurrogatePair)
{
    for (TextEncoding encoding : {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be}) {
        Stream stream;
        {
            TextStreamer writer(stream.memory, encoding, kLineEndCrLf, 0);
            EXPECT_TRUE(writer.writeLine(text(u"x\U0001F600y"), true));
        }
        // Encoding 0 is passed on purpose: the reader has to recognise each encoding by the mark
        // just written.
        const auto lines = readAll(stream.bytes(), 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, u"x\U0001F600y") << encoding;
    }
    // Above 10FFFFh and a surrogate's own code: U+FFFD.
    const auto lines = readAll({0xF0, 0x9F, 0x98, 0x80, 0xF8, 0x88, 0x80, 0x80, 0x80, 0xED, 0xA0, 0x80}, kEncodingUtf8);
    ASSERT_EQ(lines.size(), 1u);
    // F8 88 80 80 80 stands for 200000h and ED A0 80 for D800h. Each sequence is consumed whole
    // and gives one replacement character, and reading goes on.
    EXPECT_EQ(lines[0].text, u"\U0001F600\uFFFD\uFFFD");
}

TEST(TextStreamer, ParsesEncodingNamesAndJoinsLines)
{
    struct Case {
        const char* name;
        TextEncoding encoding;
    };
    // Case does not matter and further words after the name are ignored. Plain "utf-16" means
    // little-endian, and an unknown name gives 0.
    const Case cases[] = {
        {"utf-8", kEncodingUtf8},
        {"UTF-8 with more words", kEncodingUtf8},
        {"Utf-16", kEncodingUtf16Le},
        {"us-ascii", kEncodingAscii},
        {"ISO-8859-1", kEncodingLatin1},
        {"latin1", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseEncodingName(String(c.name)), c.encoding) << c.name;

    Stream stream({'a', '\n', 'b', '\r', '\n'});
    // The separator follows each line, the last one included, and replaces the original LF and CR
    // LF alike.
    EXPECT_EQ(units(readTextLines(stream.memory, String("\r\n"))), u"a\r\nb\r\n");
}

}  // namespace text_streamer_test

namespace text_streamer_test {

TEST(TextResource, SavesWithMarkAndLoadsLinesJoined)
{
    TextResource resource;
    resource.text = String("x");
    Stream saved;
    ASSERT_TRUE(resource.saveTo(*saved.memory));
    // A resource whose encoding was not set saves as UTF-8 with its mark.
    EXPECT_EQ(saved.bytes(), (Bytes{0xEF, 0xBB, 0xBF, 0x78}));

    resource.encoding = kEncodingUtf16Be;
    Stream big;
    ASSERT_TRUE(resource.saveTo(*big.memory));
    EXPECT_EQ(big.bytes(), (Bytes{0x00, 0x78}));  // never a mark for 'U16B'

    TextResource loaded;
    Stream file({'a', 0x0D, 0x0A, 'b', 0x0D, 0x0A});
    ASSERT_TRUE(loaded.loadFrom(*file.memory));
    // By default the final line break is dropped, while the one between the lines stays.
    EXPECT_EQ(units(loaded.text), u"a\r\nb");

    TextResource withEnd;
    // With the flag off, each line gets CR LF, so "b" gains one that the file did not have.
    withEnd.noFinalLineBreak = false;
    Stream again({'a', '\n', 'b'});
    ASSERT_TRUE(withEnd.loadFrom(*again.memory));
    EXPECT_EQ(units(withEnd.text), u"a\r\nb\r\n");
}

}  // namespace text_streamer_test
