/*
 * Checks the conversions between UTF-16 text and code page bytes: exact pairs in both directions,
 * replacement of what does not map, refusal of other code pages, and the cp1252 table by itself.
 */
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePages, ConvertEachCodePageBothWays)
{
    struct Case {
        std::uint32_t codePage;
        const char16_t* wide;
        const char* bytes;
    };
    // Each row is tested in both directions, so it can hold only text that converts without loss.
    // Literals are split before a letter such as 'a', which a hex escape would otherwise take as
    // one more digit.
    const Case cases[] = {
        {kCodePageUtf8, u"aé€😀", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {kCodePageWestern, u"€Šé\u0081", "\x80\x8A\xE9\x81"},
        {kCodePageUsAscii, u"plain", "plain"},
        {kCodePageLatin1, u"é\u0080ÿ", "\xE9\x80\xFF"},
        {kCodePageOemUs, u"éñ░", "\x82\xA4\xB0"},
        {kCodePageMacRoman, u"é™", "\x8E\xAA"},
        {kCodePageShiftJis, u"あｱ漢a",
         "\x82\xA0\xB1\x8A\xBF"
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_TRUE(isSupportedCodePage(c.codePage));
        std::string bytes;
        ASSERT_TRUE(wideToCodePage(c.codePage, c.wide, bytes));
        EXPECT_EQ(bytes, c.bytes);
        ustring wide;
        ASSERT_TRUE(codePageToWide(c.codePage, c.bytes, wide));
        EXPECT_EQ(wide, c.wide);
    }
}

TEST(CodePages, UnmappedTextConvertsTolerantly)
{
    std::string bytes;
    ASSERT_TRUE(wideToCodePage(kCodePageUsAscii, u"aé", bytes));
    EXPECT_EQ(bytes, "a?");
    ASSERT_TRUE(wideToCodePage(kCodePageWestern, u"a\u0100", bytes));
    EXPECT_EQ(bytes, "a?");
    // One '?' for a whole surrogate pair, one for a lone surrogate.
    ASSERT_TRUE(wideToCodePage(kCodePageLatin1,
                               u"a\U0001F600\xD800"
                               u"b",
                               bytes));
    EXPECT_EQ(bytes, "a??b");

    ustring wide;
    ASSERT_TRUE(codePageToWide(kCodePageUsAscii,
                               "a\xE9"
                               "b",
                               wide));
    EXPECT_EQ(wide, u"a\uFFFDb");
    ASSERT_TRUE(codePageToWide(kCodePageShiftJis, "\x82", wide));
    // 0x82 starts a two-byte character, as in the first test's Shift-JIS row; cut off at the end,
    // it gives one replacement character.
    EXPECT_EQ(wide, u"\uFFFD");
    // A zero byte is a character like any other.
    ASSERT_TRUE(codePageToWide(kCodePageUtf8, std::string_view("a\0b", 3), wide));
    // The explicit lengths matter: built from a bare pointer, both strings would stop at the zero.
    EXPECT_EQ(wide, ustring(u"a\0b", 3));
    ASSERT_TRUE(codePageToWide(kCodePageUtf8, "a\xFF", wide));
    EXPECT_EQ(wide, u"a?");
}

TEST(CodePages, RefusesCodePagesNotListed)
{
    // The old contents show that a refused call leaves its output alone.
    std::string bytes = "kept";
    ustring wide = u"kept";
    for (const std::uint32_t codePage : {0u, 1200u, 1201u, 1251u}) {
        EXPECT_FALSE(isSupportedCodePage(codePage));
        EXPECT_FALSE(wideToCodePage(codePage, u"a", bytes));
        EXPECT_FALSE(codePageToWide(codePage, "a", wide));
    }
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(wide, u"kept");
}

TEST(CodePages, Cp1252TableRunsBothWays)
{
    // Getting each byte back proves that no two bytes share a unit, the unassigned ones included.
    // The counter is an int because an unsigned char could never reach 256.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char16_t unit = cp1252ByteToUnit(static_cast<unsigned char>(byte));
        EXPECT_EQ(cp1252UnitToByte(unit), byte);
    }
    // A unit outside the table gives -1, which no byte value can equal.
    EXPECT_EQ(cp1252UnitToByte(u'\u0100'), -1);
}

}  // namespace
