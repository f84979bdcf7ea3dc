/*
 * Pins down the printf-style formatters and the scanner: how text arguments convert between wide
 * and narrow, how numbers print, what happens when a buffer is too small, and which formats are
 * refused. The number table is used twice, under the usual locale and under one with a decimal
 * comma, and must give the same text both times.
 */
#include "text/format.h"

#include "tests/text/comma_locale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(FormatWide, WideAndNarrowTextArguments)
{
    // %s takes text of the format's own kind and %S the other kind, while h, l and w fix it.
    // Narrow text is read as UTF-8, so the bytes C3 A9 become the one unit U+00E9.
    EXPECT_EQ(formatWideString(u"Thread %s started", u"Dispatcher"), u"Thread Dispatcher started");
    EXPECT_EQ(formatWideString(u"[%S]", "caf\xc3\xa9"), u"[caf\u00e9]");
    EXPECT_EQ(formatWideString(u"[%hs]", "abc"), u"[abc]");
    EXPECT_EQ(formatWideString(u"[%ls]", u"abc"), u"[abc]");
    EXPECT_EQ(formatWideString(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]");
    // A surrogate pair passes through as two units and counts as two for width.
    EXPECT_EQ(formatWideString(u"[%4s]", u"\U0001F3B5"), u"[  \U0001F3B5]");
}

// got holds finished text, so the locale that counts is the one in force when the row is built.
struct NumberCase {
    ustring got;
    ustring want;
};

// Formatted when called, so that a test can run them under another locale.
std::vector<NumberCase> numberCases()
{
    // Some results need a second look. %hhd keeps the low byte, so 300 gives 300 - 256 = 44.
    // 1234.5 lies exactly between 1.234e+03 and 1.235e+03 and goes to the even digit.
    return {
        {formatWideString(u"%d", -42), u"-42"},
        {formatWideString(u"%5d|%-5d|%05d", 7, 7, 7), u"    7|7    |00007"},
        {formatWideString(u"%u", 4294967295u), u"4294967295"},
        {formatWideString(u"%x %X %#x", 255u, 255u, 255u), u"ff FF 0xff"},
        {formatWideString(u"%I64d", static_cast<std::int64_t>(-9000000000LL)), u"-9000000000"},
        {formatWideString(u"%I64u", static_cast<std::uint64_t>(18000000000ULL)), u"18000000000"},
        {formatWideString(u"%I32d", 12), u"12"},
        {formatWideString(u"%lld", 1LL << 40), u"1099511627776"},
        {formatWideString(u"%zu", static_cast<std::size_t>(17)), u"17"},
        {formatWideString(u"%hhd", 300), u"44"},
        {formatWideString(u"%.2f", 2.345), u"2.35"},
        {formatWideString(u"%g", 0.0001), u"0.0001"},
        {formatWideString(u"%.4g", 25.0), u"25"},
        {formatWideString(u"%*d", 4, 3), u"   3"},
        {formatWideString(u"%-*d|", 3, 3), u"3  |"},
        {formatWideString(u"%.*s", 2, u"abcdef"), u"ab"},
        {formatWideString(u"%c%c", u'\u00e9', 'x'), u"\u00e9x"},
        {formatWideString(u"100%%"), u"100%"},
        {formatWideString(u"%.3e|%a", 1234.5, 0.5), u"1.234e+03|0x1p-1"},
    };
}

TEST(FormatWide, NumbersWidthsAndLengths)
{
    for (const NumberCase& c : numberCases())
        EXPECT_EQ(c.got, c.want);
}

TEST(FormatWide, NumbersKeepDecimalPointUnderCommaLocale)
{
    // Must exist before numberCases is called, since the call does the formatting.
    const test_locale::CommaNumericScope comma;
    ASSERT_TRUE(comma.ready()) << comma.error();
    for (const NumberCase& c : numberCases())
        EXPECT_EQ(c.got, c.want);
    // 2.25 is an exact tie and rounds to the even digit, 2.2.
    EXPECT_EQ(formatNarrowString("%.1f|%g", 2.25, 1.5), "2.2|1.5");
    double scanned = 0;
    float single = 0;
    // A scan that followed the locale would stop at the point after the 2. Both values are exact
    // in binary, so they can be compared for equality.
    EXPECT_EQ(scanNarrow("2.5 0.25", "%lf %f", &scanned, &single), 2);
    EXPECT_EQ(scanned, 2.5);
    EXPECT_EQ(single, 0.25f);
}

TEST(FormatWide, BoundedBufferCutsAndReports)
{
    char16_t buffer[8];
    EXPECT_EQ(formatWide(buffer, 8, kFormatTruncate, u"%s", u"abc"), 3);
    EXPECT_EQ(ustring(buffer), u"abc");

    // Eight units hold seven characters and the terminator; the cut text stays in the buffer
    // although the result is -1.
    EXPECT_EQ(formatWide(buffer, 8, kFormatTruncate, u"%s", u"abcdefghij"), -1);
    EXPECT_EQ(ustring(buffer), u"abcdefg");

    // maxCount below the capacity cuts earlier.
    EXPECT_EQ(formatWide(buffer, 8, 3, u"%d", 123456), -1);
    EXPECT_EQ(ustring(buffer), u"123");

    // Exactly filling maxCount is no cut.
    EXPECT_EQ(formatWide(buffer, 8, 3, u"%d", 123), 3);
}

TEST(FormatWide, BadFormatsAreRefused)
{
    char16_t buffer[16];
    int n = 0;
    EXPECT_EQ(formatWide(buffer, 16, kFormatTruncate, u"%n", &n), -1);
    // The refusal has to come before anything is stored through the pointer.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(formatWide(buffer, 16, kFormatTruncate, u"abc%"), -1);
    EXPECT_EQ(formatWide(buffer, 16, kFormatTruncate, u"%\u00e9"), -1);
    // With no capacity there is no room even for the terminator.
    EXPECT_EQ(formatWide(buffer, 0, kFormatTruncate, u"x"), -1);
}

TEST(FormatNarrow, SameConventionsAsWide)
{
    EXPECT_EQ(formatNarrowString("%s=%I64d", "size", static_cast<std::int64_t>(1) << 33), "size=8589934592");
    EXPECT_EQ(formatNarrowString("[%S]", u"caf\u00e9"), "[caf\xc3\xa9]");
    EXPECT_EQ(formatNarrowString("[%ls]", u"x"), "[x]");
    EXPECT_EQ(formatNarrowString("CreateProcess() %ws failed with error %d!\n", u"/opt/caf\u00e9", 2),
              "CreateProcess() /opt/caf\xc3\xa9 failed with error 2!\n");
    EXPECT_EQ(formatWideString(u"[%ws]", u"x"), u"[x]");
    // w goes with text conversions only; here the format is refused and the result is empty.
    EXPECT_EQ(formatNarrowString("%wd", 5), "");
    char buffer[4];
    // Unlike formatWide, which gives -1 for a cut, this returns the full length: 6 digits, of
    // which 3 and the terminator fit into 4 bytes.
    EXPECT_EQ(formatNarrow(buffer, sizeof buffer, "%d", 123456), 6);  // length needed
    EXPECT_EQ(std::string(buffer), "123");
}

TEST(ScanNarrow, ReadsSixtyFourBitFields)
{
    std::int64_t big = 0;
    int small = 0;
    // 9000000000 does not fit into 32 bits, so the field must be stored whole.
    EXPECT_EQ(scanNarrow("9000000000 12", "%I64d %d", &big, &small), 2);
    EXPECT_EQ(big, 9000000000LL);
    EXPECT_EQ(small, 12);
    std::uint64_t hex = 0;
    EXPECT_EQ(scanNarrow("ff", "%I64x", &hex), 1);
    EXPECT_EQ(hex, 255u);
    EXPECT_EQ(scanNarrow("", "%d", &small), EOF);
    int pos = 0;
    // The %n makes the whole call fail, although the number before it would match.
    EXPECT_EQ(scanNarrow("12", "%d%n", &small, &pos), EOF);
}

TEST(PrintToFile, ReportsBytesWritten)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The count is in bytes: ten for the tag with its values filled in, plus the carriage return
    // and the newline.
    EXPECT_EQ(printToFile(file, "<%s a=\"%d\"/>\r\n", "b", 3), 12);
    std::fclose(file);
    // A null file is reported as a negative result.
    EXPECT_LT(printToFile(nullptr, "x"), 0);
}

}  // namespace
