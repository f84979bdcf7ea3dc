/*
 * Checks the byte string CString, which shares a buffer until one holder changes it, and the
 * conversions between the UTF-16 String and byte encodings. Comparing buffer pointers shows
 * whether text is shared, owned or merely viewed; comparing capacities shows how buffers grow. The
 * conversion tests go to bytes and back, then try refused encodings, null or short buffers and
 * Pascal strings, whose first byte is a count.
 */
#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zyn;

String wideText(const char16_t* units)
{
    String result;
    result.append(units);
    return result;
}

// The value must own a buffer: empty texts and views have a null one, which this would
// dereference.
std::int32_t capacityOf(const CString& value)
{
    return static_cast<CStringBuffer*>(value.buffer())->capacity();
}

TEST(CloudCString, BufferGrowsInStepsOf16Bytes)
{
    const CString fifteen("abcdefghijklmno");
    const CString fourteen("abcdefghijklmn");
    // The sizes fit text length plus two, rounded up to 16: 14 + 2 gives 16, while 15 + 2 gives 17
    // and so 32.
    EXPECT_EQ(capacityOf(fifteen), 32);
    EXPECT_EQ(capacityOf(fourteen), 16);
    CStringBuffer buffer;
    EXPECT_TRUE(buffer.resize(1));
    EXPECT_EQ(buffer.capacity(), 16);
    // Zero gives the memory back instead of keeping a smallest block.
    EXPECT_TRUE(buffer.resize(0));
    EXPECT_EQ(buffer.capacity(), 0);
    EXPECT_EQ(buffer.chars(), nullptr);
}

TEST(CloudCString, OwnsACopyOfItsTextAndSharesItUntilChanged)
{
    char source[] = "name";
    CString value(source);
    source[0] = 'N';
    EXPECT_STREQ(value.chars(), "name");
    EXPECT_TRUE(CString().buffer() == nullptr);
    EXPECT_TRUE(CString("").buffer() == nullptr);
    // Nor does an empty text stay a view of the caller's bytes.
    char empty[2] = "";
    const CString fromEmpty(empty);
    // The second byte is still zero, so a value that looked at the caller's array would now read
    // "x".
    empty[0] = 'x';
    EXPECT_STREQ(fromEmpty.chars(), "");
    EXPECT_EQ(fromEmpty.length(), 0);
    EXPECT_STREQ(CString(nullptr).chars(), "");

    CString copy = value;
    EXPECT_EQ(copy.buffer(), value.buffer());
    // The buffer has two holders here, so append must first give copy its own; otherwise value
    // would change too.
    copy.append("s");
    EXPECT_NE(copy.buffer(), value.buffer());
    EXPECT_STREQ(copy.chars(), "names");
    EXPECT_STREQ(value.chars(), "name");

    ICStringBuffer* sole = copy.buffer();
    // With a single holder there is nothing to separate, so detach succeeds and keeps the same
    // buffer.
    EXPECT_TRUE(copy.detach());
    EXPECT_EQ(copy.buffer(), sole);

    // A view points at the caller's bytes without a buffer, so these must outlive it. Appending
    // moves the text into a buffer of its own, since a literal cannot be written to.
    CString view = CString::view("literal");
    EXPECT_EQ(view.buffer(), nullptr);
    view.append("!", 1);
    EXPECT_STREQ(view.chars(), "literal!");
    EXPECT_NE(view.buffer(), nullptr);
}

TEST(CloudCString, AppendsAndCutsBytes)
{
    CString value("abc");
    value.append("defgh", 2);
    EXPECT_STREQ(value.chars(), "abcde");
    value.append("zzz", 0);
    value.append(nullptr);
    EXPECT_STREQ(value.chars(), "abcde");
    // Source and target are the same buffer. The first appended byte overwrites the old
    // terminator, so the length has to be known before copying starts.
    value.append(value.chars());
    EXPECT_STREQ(value.chars(), "abcdeabcde");

    struct Case {
        int start;
        int length;
        const char* expected;
    };
    // The text has 10 bytes. Starts of -1 and 10 lie outside and give an empty text, a length of
    // -1 means up to the end, and {8, 5} is cut to the two bytes left.
    const Case cases[] = {{1, 2, "bc"}, {-1, 2, ""}, {10, 1, ""}, {3, -1, "deabcde"}, {8, 5, "de"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_STREQ(value.subString(c.start, c.length).chars(), c.expected);
    }
}

TEST(CloudCString, TakesStringsInAnEncoding)
{
    const String accented = wideText(u"é€");
    CString value("x=");
    value.appendString(accented, kEncodingUtf8);
    EXPECT_STREQ(value.chars(), "x=\xC3\xA9\xE2\x82\xAC");
    CString western;
    western.appendString(accented, kEncodingWindowsWestern);
    EXPECT_STREQ(western.chars(), "\xE9\x80");
    CString refused("keep");
    // UTF-16 has zero bytes inside ordinary text, which a zero-terminated byte string cannot
    // carry; the refusal leaves the old text as it was.
    refused.appendString(accented, kEncodingUtf16Be);
    EXPECT_STREQ(refused.chars(), "keep");
    refused.appendString(accented, kEncodingUtf16Le);
    EXPECT_STREQ(refused.chars(), "keep");

    CString ascii("a");
    ascii.append(String("bc"));
    EXPECT_STREQ(ascii.chars(), "abc");
    ascii.assign(String("new"));
    EXPECT_STREQ(ascii.chars(), "new");
}

TEST(CloudCString, InterningGivesOneConstantPerLiteral)
{
    const CString& first = CString::getConstant("deferDestruction");
    // Compares addresses, not texts: a second request has to answer the very same constant.
    EXPECT_EQ(&first, &CString::getConstant("deferDestruction"));
    EXPECT_STREQ(first.chars(), "deferDestruction");
    EXPECT_NE(first.buffer(), nullptr);
    const CString& empty = CString::getConstant("");
    EXPECT_EQ(empty.buffer(), nullptr);
    EXPECT_STREQ(empty.chars(), "");
}

// One character outside ASCII per encoding, to the code page and back.
TEST(CloudString, ConvertsACharacterOfEachCodePageBothWays)
{
    struct Case {
        const char* name;
        TextEncoding encoding;
        const char16_t* unit;
        const char* bytes;
    };
    const Case cases[] = {
        {"Lat1", kEncodingLatin1, u"é", "\xE9"},        {"ANSI", kEncodingWindowsWestern, u"€", "\x80"},
        {"C437", kEncodingOemUs, u"é", "\x82"},         {"MacR", kEncodingMacRoman, u"é", "\x8E"},
        {"SJIS", kEncodingShiftJis, u"あ", "\x82\xA0"}, {"UTF8", kEncodingUtf8, u"é", "\xC3\xA9"},
        {"Syst", kEncodingSystem, u"ü", "\xC3\xBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16] = {};
        ASSERT_EQ(wideText(c.unit).text()->toCString(c.encoding, buffer, sizeof(buffer)), kResultOk);
        EXPECT_STREQ(buffer, c.bytes);
        String back;
        // The bytes are converted back on their own, so an error in one direction cannot be hidden
        // by the same error in the other. The system encoding is expected to act as UTF-8, with
        // two bytes for one character.
        ASSERT_EQ(back.appendCString(c.encoding, c.bytes), kResultOk);
        EXPECT_EQ(back.view(), c.unit);
    }
}

TEST(CloudString, AppendCStringDecodesUtf8AndWidensAsciiBytes)
{
    String value;
    // A count of -1 reads up to the terminator; the two bytes form one character and so one unit.
    EXPECT_EQ(value.appendCString(kEncodingUtf8, "\xC3\xA9", -1), kResultOk);
    EXPECT_EQ(value.length(), 1);
    EXPECT_EQ(value.view()[0], u'\u00E9');

    // ASCI widens each byte as a signed byte: callers pass 7-bit text.
    String ascii;
    ascii.appendCString(kEncodingAscii, "a\xE9");
    // 0xE9 as a signed byte is -23, which becomes 0xFFE9 in 16 bits.
    EXPECT_EQ(ascii.view(), u"a\uFFE9");
    // A count cuts the bytes.
    String cut;
    cut.appendCString(kEncodingLatin1, "abc", 2);
    EXPECT_EQ(cut.view(), u"ab");

    String refused("keep");
    EXPECT_EQ(refused.appendCString(kEncodingUtf16Le, "ab"), kResultInvalidArgument);
    EXPECT_EQ(refused.appendCString(fourCharCode("Xxxx"), "ab"), kResultInvalidArgument);
    EXPECT_EQ(refused.view(), u"keep");
    EXPECT_EQ(refused.appendCString(kEncodingUtf8, nullptr), kResultOk);

    // Bytes the code page does not map still convert, as the system converts them.
    String broken;
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    // The stray byte becomes one unit, which gives three in all.
    EXPECT_EQ(broken.appendCString(kEncodingUtf8, "a\xFF"
                                                  "b"),
              kResultOk);
    EXPECT_EQ(broken.length(), 3);
}

TEST(CloudString, ToCStringRefusesBadArgumentsAndReportsAShortBuffer)
{
    const String value = wideText(u"Größe");
    // Filled with a visible letter so that a terminator written by the call can be told from what
    // was there before.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(value.text()->toCString(kEncodingUtf16Le, buffer, 4), kResultInvalidArgument);
    EXPECT_EQ(value.text()->toCString(kEncodingUtf8, nullptr, 4), kResultInvalidArgument);
    EXPECT_EQ(value.text()->toCString(kEncodingUtf8, buffer, 0), kResultInvalidArgument);
    // The text needs 7 bytes in UTF-8 and one for the terminator, so 4 are too few. The last byte
    // is still set to zero, which keeps the buffer a valid C string.
    EXPECT_EQ(value.text()->toCString(kEncodingUtf8, buffer, 4), kResultOutOfMemory);
    EXPECT_EQ(buffer[3], '\0');
    EXPECT_EQ(String().text()->toCString(kEncodingUtf8, buffer, 4), kResultOk);
    EXPECT_EQ(buffer[0], '\0');
    // A character ASCII lacks becomes '?'.
    char ascii[8];
    EXPECT_EQ(value.text()->toCString(kEncodingAscii, ascii, sizeof(ascii)), kResultOk);
    EXPECT_STREQ(ascii, "Gr??e");
}

TEST(CloudString, PascalStringsCountAtMost254Units)
{
    const String longText(std::string(300, 'q').c_str());
    std::uint8_t buffer[400] = {};
    ASSERT_EQ(longText.text()->toPascalString(kEncodingAscii, buffer, sizeof(buffer)), kResultOk);
    // The count stops at 254 although all 300 characters are written behind it, so a reader who
    // needs the full text has to go by the terminator.
    EXPECT_EQ(buffer[0], 254);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer + 1)), std::string(300, 'q'));

    std::uint8_t small[10] = {};
    EXPECT_EQ(longText.text()->toPascalString(kEncodingAscii, small, sizeof(small)), kResultOutOfMemory);
    // On failure the count is zero, so the buffer reads as an empty Pascal string.
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(longText.text()->toPascalString(kEncodingAscii, nullptr, 4), kResultInvalidArgument);

    const std::uint8_t pascal[] = {3, 'a', 'b', 'c', 'd'};
    String own("x");
    // The append below goes straight to the text object, so the string must first be its sole
    // holder.
    own.detach();
    // The count of 3 ends the text; the d behind it is not taken.
    EXPECT_EQ(own.text()->appendPascalString(kEncodingAscii, pascal), kResultOk);
    EXPECT_EQ(own.view(), u"xabc");
    const std::uint8_t none[] = {0, 'a'};
    EXPECT_EQ(own.text()->appendPascalString(kEncodingAscii, none), kResultOk);
    EXPECT_EQ(own.view(), u"xabc");
}

}  // namespace
