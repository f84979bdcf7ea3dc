/*
 * Checks how property files are parsed and written, and how single characters and whole buffers
 * are converted between code points and bytes. The property tests put bytes into a memory stream,
 * load them and compare the entries as UTF-8 pairs in their stored order; saving is checked byte
 * by byte and then read back. The codec tests call the conversion functions directly and look at
 * the answer together with the counts of consumed and produced bytes, since a caller needs both to
 * know where to continue.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/io/char_codec.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/property_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace property_file_test {

using namespace Zyn;

std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    // The characters are copied into the returned string before the local buffer is destroyed.
    return bytes.chars();
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Loads the file from the bytes and lists its entries by index, so a comparison covers their order
// as well as their contents. The file stays with the caller, which may fill it beforehand.
Pairs read(const std::string& bytes, PropertyFile& file)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, 0);
    EXPECT_TRUE(file.loadFrom(*stream.get()));
    Pairs pairs;
    for (std::int32_t i = 0; i < file.entries().count(); ++i)
        pairs.emplace_back(utf8(file.entries().keyAt(i)), utf8(file.entries().valueAt(i)));
    return pairs;
}

TEST(PropertyFile, ReadsTrimmedPairsAndSkipsComments)
{
    struct Case {
        const char* name;
        std::string text;
        Pairs pairs;
    };
    // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3, then
    // b=2. A line with nothing before the equals sign is dropped, while one without an equals sign
    // becomes a key with an empty value. Without a mark the bytes are Latin-1, so E9 comes back as
    // C3 A9. The UTF-16 rows state their length of 10 because the text contains zero bytes.
    const Case cases[] = {
        {"trimming", " \t key \t=  value with  blanks \t\r\n", {{"key", "value with  blanks"}}},
        {"leading equals", "=orphan\nkept=1\n", {{"kept", "1"}}},
        {"no equals", "lonely\n", {{"lonely", ""}}},
        {"comments", "# a=1\n! b=2\n  #c=3\nd=4\n", {{"d", "4"}}},
        {"later key wins", "a=1\nb=2\na=3\n", {{"a", "3"}, {"b", "2"}}},
        {"keys keep their case", "Key=1\nkey=2\n", {{"Key", "1"}, {"key", "2"}}},
        {"first equals splits", "a = b = c\n", {{"a", "b = c"}}},
        {"line ends", "a=1\rb=2\r\nc=3\n\n\nd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"latin-1 without a mark", "name=caf\xE9\n", {{"name", "caf\xC3\xA9"}}},
        {"utf-8 mark", "\xEF\xBB\xBFname=caf\xC3\xA9\n", {{"name", "caf\xC3\xA9"}}},
        {"utf-16 little-endian mark",
         std::string("\xFF\xFE"
                     "a\0=\0b\0\n\0",
                     10),
         {{"a", "b"}}},
        {"utf-16 big-endian mark", std::string("\xFE\xFF\0a\0=\0b\0\n", 10), {{"a", "b"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        PropertyFile file;
        // Loading must replace the old entries; if it merged them, "stale" would turn up in each
        // row, even the empty one.
        file.entries().set(String("stale"), String("x"));
        EXPECT_EQ(read(c.text, file), c.pairs) << c.name;
    }
}

TEST(PropertyFile, WritesUtf8WithMarkAndReadsItBack)
{
    PropertyFile file;
    file.entries().set(String("zynsystem"), String("system"));
    file.entries().set(String("name"), String("caf\xC3\xA9", kEncodingUtf8));
    AutoPtr<MemoryStream> stream(new MemoryStream);
    ASSERT_TRUE(file.saveTo(*stream.get()));
    // After saving, the position is right behind the last byte written, so it serves as the size.
    const std::int64_t size = stream->tell();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->seek(0, 0);
    stream->read(bytes.data(), static_cast<std::int32_t>(size));
    // Entries are written in the order they were set, each ended by CR LF, after one UTF-8 mark.
    EXPECT_EQ(bytes, "\xEF\xBB\xBFzynsystem=system\r\nname=caf\xC3\xA9\r\n");

    PropertyFile again;
    EXPECT_EQ(read(bytes, again), (Pairs{{"zynsystem", "system"}, {"name", "caf\xC3\xA9"}}));
}

TEST(PropertyFile, SavesThroughTheStorableInterfaceAndReportsThePropertiesType)
{
    PropertyFile file;
    FileType format;
    ASSERT_TRUE(file.getFormat(format));
    EXPECT_EQ(utf8(format.extension), "properties");
    EXPECT_EQ(utf8(format.mimeType), "text/plain");
    EXPECT_EQ(format.macType, 0x54584554u);  // "TEXT", first character lowest

    // What a read gives back, saved and read again, is the same.
    const std::string text = " a = 1 \n\n=skipped\nb=x=y\n# c=3\n!d=4\nlonely\ne = caf\xC3\xA9 #5\n";
    const Pairs first = read("\xEF\xBB\xBF" + text, file);
    EXPECT_EQ(first, (Pairs{{"a", "1"}, {"b", "x=y"}, {"lonely", ""}, {"e", "caf\xC3\xA9 #5"}}));
    IStorable& storable = file;
    AutoPtr<MemoryStream> stream(new MemoryStream);
    ASSERT_TRUE(storable.save(stream.get()));
    // A null stream is answered with false.
    EXPECT_FALSE(storable.save(nullptr));
    const std::int64_t size = stream->tell();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->seek(0, 0);
    stream->read(bytes.data(), static_cast<std::int32_t>(size));
    // Comments, blank lines and the dropped line are not written back, and "lonely" gains an
    // equals sign. The literal is split after the mark because a hex escape swallows following hex
    // digits, and 'a' is one.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "a=1\r\nb=x=y\r\nlonely=\r\ne=caf\xC3\xA9 #5\r\n");
    PropertyFile again;
    EXPECT_EQ(read(bytes, again), first);
}

TEST(CharCodec, ConvertsOneCharacterPerEncoding)
{
    // One layout serves both directions. Encoding turns codePoint into bytes within capacity;
    // decoding turns bytes into codePoint and leaves capacity at 0.
    struct Case {
        const char* name;
        TextEncoding encoding;
        char32_t codePoint;
        std::int32_t capacity;
        int answer;
        std::string bytes;
    };
    // The answer is the number of bytes written, 0 when the room is too small, or -1 for a lone
    // surrogate in UTF-16. Characters the single-byte encodings lack become '?'. For the pair,
    // 1F600h less 10000h is F600h: the upper ten bits are 3Dh and the lower ten 200h, giving D83D
    // and DE00.
    const Case encodes[] = {
        {"ascii e-acute", kEncodingAscii, 0xE9, 4, 1, "?"},
        {"latin-1 e-acute", kEncodingLatin1, 0xE9, 4, 1, "\xE9"},
        {"latin-1 euro", kEncodingLatin1, 0x20AC, 4, 1, "?"},
        {"ascii letter", kEncodingAscii, 'A', 1, 1, "A"},
        {"ascii no room", kEncodingAscii, 'A', 0, 0, ""},
        {"unknown code as ascii", 0, 0xE9, 4, 1, "?"},
        {"utf-8 e-acute", kEncodingUtf8, 0xE9, 4, 2, "\xC3\xA9"},
        {"utf-8 short room", kEncodingUtf8, 0xE9, 1, 0, ""},
        {"utf-16 little-endian", kEncodingUtf16Le, 0xE9, 4, 2, std::string("\xE9\0", 2)},
        {"utf-16 big-endian pair", kEncodingUtf16Be, 0x1F600, 4, 4, std::string("\xD8\x3D\xDE\x00", 4)},
        {"utf-16 pair without room", kEncodingUtf16Be, 0x1F600, 3, 0, ""},
        {"utf-16 lone surrogate", kEncodingUtf16Le, 0xD800, 4, -1, ""},
    };
    for (const Case& c : encodes) {
        unsigned char out[8] = {};
        const int answer = encodeChar(c.encoding, c.codePoint, out, c.capacity);
        EXPECT_EQ(answer, c.answer) << c.name;
        // A negative answer must not reach the length, where it would turn into a huge unsigned
        // number.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), answer > 0 ? static_cast<std::size_t>(answer) : 0),
                  c.bytes)
            << c.name;
    }

    // Here the answer counts the bytes used: 0 for an empty or cut-off character, -1 for an
    // invalid one. ASCII decoding lets bytes above 7Fh through unchanged.
    const Case decodes[] = {
        {"ascii high byte", kEncodingAscii, 0xE9, 0, 1, "\xE9"},
        {"latin-1 high byte", kEncodingLatin1, 0xFF, 0, 1, "\xFF"},
        {"ascii empty", kEncodingAscii, 0, 0, 0, ""},
        {"utf-8 cut off", kEncodingUtf8, 0, 0, 0, "\xC3"},
        {"utf-8 invalid lead", kEncodingUtf8, 0, 0, -1, "\x80"},
        {"utf-16 big-endian", kEncodingUtf16Be, 0xE9, 0, 2, std::string("\0\xE9", 2)},
    };
    for (const Case& c : decodes) {
        char32_t codePoint = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(decodeChar(c.encoding, codePoint, bytes, static_cast<std::int32_t>(c.bytes.size())), c.answer)
            << c.name;
        EXPECT_EQ(codePoint, c.codePoint) << c.name;
    }
}

TEST(CharCodec, BufferLoopsStopWhereTheRoomEnds)
{
    const char32_t source[] = {'a', 'b', 'c'};
    unsigned char target[4] = {};
    std::int32_t consumed = -1;
    std::int32_t produced = -1;
    // Sizes are in bytes: three code points of four bytes make 12. With room for two letters, 8
    // bytes are consumed and the call fails.
    CodecBuffer buffer{reinterpret_cast<const unsigned char*>(source), 12, target, 2};
    EXPECT_EQ(encodeBuffer(kEncodingAscii, buffer, consumed, produced), kResultFailed);
    EXPECT_EQ(consumed, 8);
    EXPECT_EQ(produced, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target), 2), "ab");

    // The call does not advance the buffer, so the second run starts from 'a' again and consumes
    // all 12 bytes.
    buffer.targetCapacity = 4;
    EXPECT_EQ(encodeBuffer(kEncodingAscii, buffer, consumed, produced), kResultOk);
    EXPECT_EQ(consumed, 12);
    EXPECT_EQ(produced, 3);

    // A lone surrogate becomes U+FFFD; a trailing partial code point is left over.
    const char32_t lone[] = {0xD800, 0};
    unsigned char wide[8] = {};
    // Six bytes are one whole code point and half of the next; the half is not consumed, and the
    // call still succeeds.
    CodecBuffer utf16{reinterpret_cast<const unsigned char*>(lone), 6, wide, 8};
    EXPECT_EQ(encodeBuffer(kEncodingUtf16Le, utf16, consumed, produced), kResultOk);
    EXPECT_EQ(consumed, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wide), static_cast<std::size_t>(produced)), "\xFD\xFF");

    // Decoding stops at a cut-off character, and when the target has room for fewer than four bytes.
    const unsigned char text[] = {'h', 0xC3, 0xA9, 0xC3};
    char32_t points[4] = {};
    CodecBuffer decode{text, 4, reinterpret_cast<unsigned char*>(points), 16};
    EXPECT_EQ(decodeBuffer(kEncodingUtf8, decode, consumed, produced), kResultOk);
    // 'h' takes one byte and C3 A9 two; the final C3 lacks its second byte and stays behind.
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(produced, 8);
    EXPECT_EQ(points[0], U'h');
    EXPECT_EQ(points[1], U'\u00E9');
    // One code point fills four of the seven bytes and the remaining three are too few for
    // another. Unlike encoding, this still answers kResultOk.
    decode.targetCapacity = 7;
    EXPECT_EQ(decodeBuffer(kEncodingLatin1, decode, consumed, produced), kResultOk);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(produced, 4);
}

}  // namespace property_file_test
