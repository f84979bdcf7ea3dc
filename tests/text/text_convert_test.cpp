/*
 * Checks the text conversions against fixed tables: UTF-8 to UTF-16 and back, Windows-1252,
 * four-character keys, numbers, words for booleans, relative paths and XML indentation. Many tests
 * fill the output with a recognisable value first, which shows whether a conversion replaced it
 * or, after a failure, left it alone. The larger UTF-8 and UTF-16 tables run as parameterised
 * suites with one named test per row, while the others are looped over inside a single test. Text
 * is mostly reported through hexOf, because control characters and lone surrogates don't print
 * readably.
 */
#include "text/text_convert.h"

#include "tests/text/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

ustring units(std::initializer_list<char16_t> list)
{
    return ustring(list);
}

// Gives two digits and a blank for each byte, so "\xC3\xA9" becomes "C3 A9 " and a mismatch can be
// read byte by byte.
std::string hexOf(std::string_view bytes)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, 0xC3 is negative, and the shift below would then index in front of
        // the digit table.
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

// Gives four digits and a blank for each unit, so 0xE9 becomes "00E9 " and stays distinct from the
// byte form.
std::string hexOf(ustring_view wide)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (const char16_t u : wide) {
        // Takes the highest four bits first: 0xD83C gives D, 8, 3 and C at shifts 12, 8, 4 and 0.
        for (int shift = 12; shift >= 0; shift -= 4)
            text += digits[(u >> shift) & 15];
        text += ' ';
    }
    return text;
}

// ---- UTF-8 -> UTF-16 ---------------------------------------------------------

struct DecodeCase {
    // Becomes the last part of the test's name, so it has to be unique within its table and made
    // of characters that are valid in an identifier.
    const char* name;
    // A std::string rather than a char pointer, because the EmbeddedZero row holds a zero byte
    // that would otherwise end it.
    std::string bytes;
    ustring expected;
};

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

// Sends one row through the three decoding forms (into a string, as a returned string, into a list
// of units), which have to agree.
TEST_P(Utf8Decoding, DecodesToExpectedUnitsInEveryForm)
{
    const DecodeCase& c = GetParam();
    // The old content matters for the Empty row: decoding nothing must still clear the output.
    ustring wide = u"previous";
    ASSERT_TRUE(utf8ToWide(c.bytes, wide));
    EXPECT_EQ(hexOf(wide), hexOf(c.expected));
    EXPECT_EQ(utf8StringToWide(c.bytes), c.expected);

    // Three stale units, which would show up in the comparison if the function appended instead of
    // replacing.
    unit_vector list{1, 2, 3};
    ASSERT_TRUE(utf8ToUtf16Units(c.bytes, list));
    EXPECT_EQ(ustring(list.begin(), list.end()), c.expected);
}

// Placed before, between and after multibyte sequences, so that decoding has to switch between
// plain runs and longer forms well inside the text.
const std::string kLongAscii = "0123456789abcdefghij";

// F0 9F 8E B5 is U+1F3B5. Less 0x10000 that leaves 0xF3B5, whose upper ten bits 0x3C give 0xD83C
// and lower ten bits 0x3B5 give 0xDFB5. The decoder is lenient: overlong forms pass, and of a
// continuation byte's two marker bits only the top one counts. In C3 E9 the low six bits of E9 are
// 0x29, and 0xC0 + 0x29 is 0xE9.
INSTANTIATE_TEST_SUITE_P(
    Valid, Utf8Decoding,
    ::testing::Values(DecodeCase{"Empty", "", u""}, DecodeCase{"Ascii", "step", u"step"},
                      DecodeCase{"TwoBytes", "\xC3\xA9", u"\u00E9"},
                      DecodeCase{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                      DecodeCase{"FourBytesGiveSurrogatePair", "\xF0\x9F\x8E\xB5", units({0xD83C, 0xDFB5})},
                      DecodeCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},
                      DecodeCase{"EmbeddedZero", std::string("a\0b", 3), ustring(u"a\0b", 3)},
                      DecodeCase{"OverlongTwoByteZeroAccepted", "\xC0\x80", ustring(1, u'\0')},
                      DecodeCase{"OverlongThreeByteSlashAccepted", "\xE0\x80\xAF", u"/"},
                      DecodeCase{"ContinuationSecondBitNotExamined", "\xC3\xE9", u"\u00E9"},
                      DecodeCase{"LongAsciiRunsAroundMultibyte",
                                 kLongAscii + "\xC3\xA9" + kLongAscii + "\xF0\x9F\x8E\xB5" + kLongAscii,
                                 u"0123456789abcdefghij\u00E90123456789abcdefghij\U0001F3B50123456789abcdefghij"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBytesCase {
    const char* name;
    std::string bytes;
};

class Utf8DecodingFailure : public ::testing::TestWithParam<BadBytesCase> {};

// A bad byte anywhere makes the whole conversion fail, even after valid text. The form that
// returns its result gives empty text then, which a caller can't tell from empty input.
TEST_P(Utf8DecodingFailure, FailsAndLeavesOutputUnchanged)
{
    const BadBytesCase& c = GetParam();
    ustring wide = u"unchanged";
    EXPECT_FALSE(utf8ToWide(c.bytes, wide));
    EXPECT_EQ(wide, u"unchanged");
    EXPECT_EQ(utf8StringToWide(c.bytes), u"");
    // Only the return value is checked for this form, so the list's content after a failure is
    // left open.
    unit_vector list;
    EXPECT_FALSE(utf8ToUtf16Units(c.bytes, list));
}

// F4 90 80 80 would be 0x110000, one past the highest code point. In E2 41 82 the middle byte has
// its top bit clear, so it is refused even by the lenient continuation test that lets C3 E9
// through.
INSTANTIATE_TEST_SUITE_P(
    Invalid, Utf8DecodingFailure,
    ::testing::Values(BadBytesCase{"LoneContinuationByte", "\x80"}, BadBytesCase{"ContinuationAfterAscii", "ab\xBF"},
                      BadBytesCase{"TruncatedTwoByte", "\xC3"}, BadBytesCase{"TruncatedThreeByte", "x\xE2\x82"},
                      BadBytesCase{"TruncatedFourByte", "\xF0\x9F\x8E"},
                      BadBytesCase{"ZeroInsideSequence", std::string("\xC3\0", 2)},
                      BadBytesCase{"AsciiWhereContinuationBelongs", "\xE2\x41\x82"},
                      BadBytesCase{"AboveHighestCodePoint", "\xF4\x90\x80\x80"},
                      BadBytesCase{"HighestFourByteLead", "\xF7\xBF\xBF\xBF"},
                      BadBytesCase{"FiveByteLead", "\xF8\x88\x80\x80\x80"},
                      BadBytesCase{"SixByteLead", "\xFC\x84\x80\x80\x80\x80"}, BadBytesCase{"ByteFF", "\xFF"},
                      BadBytesCase{"BadByteAfterLongAsciiRun", kLongAscii + "\x80" + kLongAscii}),
    [](const auto& info) { return std::string(info.param.name); });

// A null pointer is accepted and gives empty text, the same answer as for bad bytes.
TEST(Utf8CString, DecodesZeroTerminatedTextAndGivesEmptyOnFailure)
{
    EXPECT_EQ(utf8CStringToWide("caf\xC3\xA9"), u"caf\u00E9");
    EXPECT_EQ(utf8CStringToWide("bad \x80"), u"");
    EXPECT_EQ(utf8CStringToWide(nullptr), u"");
}

// ---- UTF-16 -> UTF-8 ---------------------------------------------------------

struct EncodeCase {
    const char* name;
    ustring wide;
    std::string expected;
};

class Utf16Encoding : public ::testing::TestWithParam<EncodeCase> {};

// Encodes one row through the pointer, list and checked string forms, then decodes the expected
// bytes to show that nothing was lost.
TEST_P(Utf16Encoding, EncodesAndDecodesBack)
{
    const EncodeCase& c = GetParam();
    std::string bytes = "previous";
    // The range is half open: the second pointer is one past the last unit, and the Empty row
    // passes two equal pointers.
    ASSERT_TRUE(utf16ToUtf8(c.wide.data(), c.wide.data() + c.wide.size(), bytes));
    EXPECT_EQ(hexOf(bytes), hexOf(c.expected));

    const unit_vector list(c.wide.begin(), c.wide.end());
    // The string still holds the previous result, so a form that appended would double the text
    // here and fail the comparison.
    ASSERT_TRUE(utf16ToUtf8(list, bytes));
    EXPECT_EQ(bytes, c.expected);
    ASSERT_TRUE(wideToUtf8Checked(c.wide, bytes));
    EXPECT_EQ(bytes, c.expected);

    EXPECT_EQ(utf8StringToWide(c.expected), c.wide);
}

// The rows sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// the pairs. For 0x7FF the upper five bits give DF and the lower six give BF; 0x800 needs a third
// byte and becomes E0 A0 80.
INSTANTIATE_TEST_SUITE_P(Valid, Utf16Encoding,
                         ::testing::Values(EncodeCase{"Empty", u"", ""}, EncodeCase{"Ascii", u"perf", "perf"},
                                           EncodeCase{"Zero", ustring(1, u'\0'), std::string(1, '\0')},
                                           EncodeCase{"LastOneByte", units({0x7F}), "\x7F"},
                                           EncodeCase{"FirstTwoByte", units({0x80}), "\xC2\x80"},
                                           EncodeCase{"EAcute", units({0xE9}), "\xC3\xA9"},
                                           EncodeCase{"LastTwoByte", units({0x7FF}), "\xDF\xBF"},
                                           EncodeCase{"FirstThreeByte", units({0x800}), "\xE0\xA0\x80"},
                                           EncodeCase{"Euro", units({0x20AC}), "\xE2\x82\xAC"},
                                           EncodeCase{"LastThreeByte", units({0xFFFF}), "\xEF\xBF\xBF"},
                                           EncodeCase{"SurrogatePair", units({0xD83C, 0xDFB5}), "\xF0\x9F\x8E\xB5"},
                                           EncodeCase{"HighestPair", units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadUnitsCase {
    const char* name;
    ustring wide;
    std::string encodedBefore;  // what the output holds after the failure
};

class Utf16EncodingFailure : public ::testing::TestWithParam<BadUnitsCase> {};

// Unlike utf8ToWide, which leaves its output alone on failure, encoding replaces the old content
// and keeps what came before the first unpaired surrogate. Callers therefore have to look at the
// return value and not at whether the output is empty.
TEST_P(Utf16EncodingFailure, FailsKeepingBytesEncodedSoFar)
{
    const BadUnitsCase& c = GetParam();
    std::string bytes = "previous";
    EXPECT_FALSE(utf16ToUtf8(c.wide.data(), c.wide.data() + c.wide.size(), bytes));
    EXPECT_EQ(bytes, c.encodedBefore);
    const unit_vector list(c.wide.begin(), c.wide.end());
    // The output already holds the partial text from the call above, so this also shows that a
    // second failing call starts afresh.
    EXPECT_FALSE(utf16ToUtf8(list, bytes));
    EXPECT_EQ(bytes, c.encodedBefore);
    EXPECT_FALSE(wideToUtf8(c.wide, bytes));
}

// In TwoHighSurrogates the first 0xD800 is followed by another high surrogate, so encoding stops
// there with "ab", although the last two units would form a valid pair.
INSTANTIATE_TEST_SUITE_P(Invalid, Utf16EncodingFailure,
                         ::testing::Values(BadUnitsCase{"LoneLowSurrogate", units({0xDFB5}), ""},
                                           BadUnitsCase{"LowSurrogateAfterText", units({u'a', 0xDC00, u'b'}), "a"},
                                           BadUnitsCase{"HighSurrogateAtEnd", units({u'a', 0xE9, 0xD83C}), "a\xC3\xA9"},
                                           BadUnitsCase{"HighSurrogateBeforeText", units({0xD83C, u'x'}), ""},
                                           BadUnitsCase{"TwoHighSurrogates",
                                                        units({u'a', u'b', 0xD800, 0xD800, 0xDC00}), "ab"},
                                           BadUnitsCase{"ReversedPair", units({0xDFB5, 0xD83C}), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Encodes all code points outside the surrogate range as one long string, which also exercises the
// growth of the output and the changes between lengths.
TEST(Utf16Encoding, RoundTripsEveryCodePoint)
{
    ustring wide;
    std::size_t expectedBytes = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        // These values are reserved for the halves of pairs. Added singly they would be unpaired,
        // and the strict encoder would fail.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        if (code < 0x10000) {
            wide += static_cast<char16_t>(code);
            expectedBytes += code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        } else {
            // Splits the twenty bits above 0x10000 into two halves: 0x10FFFF leaves 0xFFFFF, which
            // gives 0xDBFF and 0xDFFF.
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            expectedBytes += 4;
        }
    }
    std::string bytes;
    ASSERT_TRUE(wideToUtf8Checked(wide, bytes));
    EXPECT_EQ(bytes.size(), expectedBytes);
    ustring back;
    ASSERT_TRUE(utf8ToWide(bytes, back));
    // Compared as a plain condition, so a failure reports just that and doesn't pass two strings
    // of over two million units to the message.
    EXPECT_TRUE(back == wide);
}

// ---- Lossless form of stored text -------------------------------------------------

class Utf8Portable : public ::testing::TestWithParam<EncodeCase> {};

// This form has no failure result: a lone surrogate is written as its own three bytes and a zero
// unit as C0 80. Reading it back relies on utf8ToWide accepting both, so making that decoder
// stricter would break the round trip.
TEST_P(Utf8Portable, WritesEveryUnitAsBytesThatDecodeBackToIt)
{
    const EncodeCase& c = GetParam();
    const std::string bytes = wideToUtf8Portable(c.wide);
    EXPECT_EQ(hexOf(bytes), hexOf(c.expected));
    // With zero units written as C0 80, no zero byte remains, and the result can pass through
    // zero-terminated strings uncut.
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    ustring back;
    ASSERT_TRUE(utf8ToWide(bytes, back));
    EXPECT_EQ(hexOf(back), hexOf(c.wide));
}

// A lone 0xD83C is cut into 4, 6 and 6 bits and becomes ED A0 BC, while a proper pair still gives
// one four-byte form. In LoneHighBeforePair the first unit stands alone because a high surrogate
// follows it. Literals are split before "b" because a hex escape takes in each hex digit that
// follows.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, Utf8Portable,
    ::testing::Values(EncodeCase{"Empty", u"", ""}, EncodeCase{"Ascii", u"perf", "perf"},
                      EncodeCase{"Bmp", units({0xE9, 0x20AC, 0xFFFF}), "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
                      EncodeCase{"SurrogatePair", units({0xD83C, 0xDFB5}), "\xF0\x9F\x8E\xB5"},
                      EncodeCase{"LoneHigh", units({u'a', 0xD800, u'b'}),
                                 "a\xED\xA0\x80"
                                 "b"},
                      EncodeCase{"LoneHighAtEnd", units({0xD83C}), "\xED\xA0\xBC"},
                      EncodeCase{"LoneLow", units({0xDC00, u'x'}),
                                 "\xED\xB0\x80"
                                 "x"},
                      EncodeCase{"ReversedPair", units({0xDFB5, 0xD83C}), "\xED\xBE\xB5\xED\xA0\xBC"},
                      EncodeCase{"LoneHighBeforePair", units({0xD800, 0xD83C, 0xDFB5}), "\xED\xA0\x80\xF0\x9F\x8E\xB5"},
                      EncodeCase{"ZeroUnit", units({u'a', 0, u'b'}),
                                 "a\xC0\x80"
                                 "b"},
                      EncodeCase{"OnlyZeros", units({0, 0}), "\xC0\x80\xC0\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// For text without zeros or lone surrogates, the lossless form has to equal the strict one byte
// for byte.
TEST(Utf8Portable, ValidTextWithoutZerosIsPlainUtf8)
{
    ustring wide;
    // Starts at 1 because zero is the one character the two forms write differently. Steps of
    // seven sample the range.
    for (char32_t code = 1; code <= 0x10FFFF; code += 7) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        if (code < 0x10000) {
            wide += static_cast<char16_t>(code);
        } else {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    std::string strict;
    ASSERT_TRUE(wideToUtf8Checked(wide, strict));
    EXPECT_TRUE(wideToUtf8Portable(wide) == strict);
}

TEST(WideToUtf8, StopsAtFirstZeroWhileCheckedFormTakesWholeString)
{
    // Four units: a, b, zero and a lone low surrogate. wideToUtf8 ends at the zero and never meets
    // the bad unit, so it succeeds. The checked form goes past the zero, fails at the last unit
    // and keeps the three bytes encoded so far.
    const ustring wide(u"ab\0\xDC00", 4);
    std::string bytes;
    ASSERT_TRUE(wideToUtf8(wide, bytes));
    EXPECT_EQ(bytes, "ab");
    EXPECT_FALSE(wideToUtf8Checked(wide, bytes));
    EXPECT_EQ(bytes, std::string("ab\0", 3));
}

// Here bad units are left out and encoding carries on, so the result may be shorter than the input
// with no sign of the loss.
TEST(ToUtf8, DropsInvalidUnitsAndKeepsTheRest)
{
    EXPECT_EQ(toUtf8(units({u'a', 0xDC00, u'b', 0xD800})), "ab");
    // Only the first unit is dropped. The unit that showed it to be unpaired has to be looked at
    // again, because it begins a valid pair.
    EXPECT_EQ(toUtf8(units({0xD800, 0xD83C, 0xDFB5, u'!'})), "\xF0\x9F\x8E\xB5!");
    EXPECT_EQ(toUtf8(u"caf\u00E9"), "caf\xC3\xA9");
}

TEST(UnitCopies, CopyWholeOrUpToZero)
{
    // The length is given explicitly, since construction from the pointer alone would stop at the
    // zero.
    const ustring withZero(u"ab\0cd", 5);
    unit_vector list;
    ASSERT_TRUE(wideToUnits(withZero, list));
    EXPECT_EQ(list, (unit_vector{u'a', u'b', 0, u'c', u'd'}));
    EXPECT_EQ(wideToUnits(withZero), list);
    ustring wide = u"old";
    ASSERT_TRUE(utf16UnitsToWide(list, wide));
    EXPECT_EQ(wide, withZero);
    ASSERT_TRUE(copyWideText(withZero, wide));
    EXPECT_EQ(wide, withZero);
    // Of the copies tested here, this is the one that cuts at the first zero; the others keep all
    // five units.
    ASSERT_TRUE(copyWideToZero(withZero, wide));
    EXPECT_EQ(wide, u"ab");
}

// ---- Windows-1252 ----------------------------------------------------------------

struct Cp1252Case {
    unsigned char byte;
    std::string utf8;
};

// Bytes from 0xA0 up keep their number as code point, so 0xE9 becomes C3 A9. In the range 0x80 to
// 0x9F most bytes have their own mapping, such as 0x80 to U+20AC, and the five unassigned ones
// become the control of the same number.
TEST(Cp1252ToUtf8, MapsBytesThroughWindows1252)
{
    const std::vector<Cp1252Case> cases = {
        {'A', "A"},         {0x80, "\xE2\x82\xAC"},  // euro sign
        {0x81, "\xC2\x81"},  // unassigned: same-numbered control
        {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"}, {0x92, "\xE2\x80\x99"},  // right single quotation mark
        {0x9D, "\xC2\x9D"}, {0x9F, "\xC5\xB8"},  // Y with diaeresis
        {0xA0, "\xC2\xA0"}, {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
    };
    for (const Cp1252Case& c : cases) {
        // There is no terminating zero, so the conversion must not read past the given length.
        // Braces refuse the narrowing to char without the cast.
        const char text[] = {static_cast<char>(c.byte)};
        std::string out;
        // Converted to int because an unsigned char would be printed as a character.
        ASSERT_TRUE(cp1252ToUtf8(text, 1, out)) << int(c.byte);
        EXPECT_EQ(hexOf(out), hexOf(c.utf8)) << "byte " << int(c.byte);
    }
}

// Whichever comes first ends the text: the zero at index 2 although the length is 5, or the length
// 2 although more text follows. A length of zero is a success with empty output, whereas a null
// pointer with a length of 3 is a failure that leaves the output alone.
TEST(Cp1252ToUtf8, StopsAtLengthOrFirstZero)
{
    std::string out;
    ASSERT_TRUE(cp1252ToUtf8("ab\0cd", 5, out));
    EXPECT_EQ(out, "ab");
    ASSERT_TRUE(cp1252ToUtf8("abcd", 2, out));
    EXPECT_EQ(out, "ab");
    ASSERT_TRUE(cp1252ToUtf8("abcd", 0, out));
    EXPECT_EQ(out, "");
    out = "unchanged";
    EXPECT_FALSE(cp1252ToUtf8(nullptr, 3, out));
    EXPECT_EQ(out, "unchanged");
}

// ---- Four-character keys -------------------------------------------------------------

TEST(FourCharCode, BuildsKeyFromLowBytesOfFirstFourCharacters)
{
    // The first character lands in the highest byte used: "step" gives 73 74 65 70. Shorter text
    // moves to the low end, so "ab" is 0x6162, and a fifth character is ignored. U+0173 has the
    // low byte 0x73, that of 's', so different texts can share one key.
    const std::vector<std::pair<ustring, std::uint32_t>> cases = {
        {u"step", 0x73746570},  {u"perf", 0x70657266},      {u"ab", 0x6162}, {u"", 0},
        {u"stepx", 0x73746570}, {u"\u0173tep", 0x73746570},  // only the low byte counts
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(fourCharCodeFromText(text), key) << hexOf(text);
}

TEST(FourCharCode, WritesNonZeroBytesAsCharacters)
{
    // Zero bytes are skipped wherever they stand, so two of these keys both read "ab". Going from
    // key to text and back can therefore change the key: 0x61006200 would come back as 0x6162.
    const std::vector<std::pair<std::uint32_t, ustring>> cases = {
        {0x73746570, u"step"}, {0x61006200, u"ab"}, {0x00006162, u"ab"}, {0, u""}, {0x77763136, u"wv16"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(fourCharCodeToText(key), text) << std::hex << key;
    // The round trip holds here because each character fits in one nonzero byte.
    for (const ustring text : {u"step", u"perf", u"mast", u"offl"})
        EXPECT_EQ(fourCharCodeToText(fourCharCodeFromText(text)), text);
}

// ---- Numbers ---------------------------------------------------------------------------

constexpr std::int32_t kUntouched = 777;

struct IntCase {
    ustring text;
    bool ok;
    // For rows that fail this is kUntouched, so the same comparison also proves that the output
    // wasn't written.
    std::int32_t value;
};

// Leading white space and one sign are taken, then digits up to the first other character, so
// "0x10" reads as 0. The number may use the full unsigned 32-bit range and its bits are then taken
// as signed: 4294967295 becomes -1, and with a minus in front it becomes 1.
TEST(ParseInt, ReadsUnsignedDecimalAsSigned)
{
    const std::vector<IntCase> cases = {
        {u"", false, kUntouched},
        {u"   ", false, kUntouched},
        {u"abc", false, kUntouched},
        {u"-", false, kUntouched},
        {u"+", false, kUntouched},
        {u"x12", false, kUntouched},
        {u"\uFF11", false, kUntouched},  // full-width digit one
        {u"42", true, 42},
        {u" \t\r\n42", true, 42},
        {u"+7", true, 7},
        {u"-1", true, -1},
        {u"12abc", true, 12},
        {u"1 2", true, 1},
        {u"1.9", true, 1},
        {u"0x10", true, 0},
        {u"007", true, 7},
        {u"2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {u"4294967295", true, -1},
        {u"-4294967295", true, 1},  // minus negates modulo 2^32
    };
    for (const IntCase& c : cases) {
        // Set again for each row, so that a failing row can't pass on the result of the one before
        // it.
        std::int32_t out = kUntouched;
        EXPECT_EQ(parseInt(c.text, out), c.ok) << hexOf(c.text);
        EXPECT_EQ(out, c.value) << hexOf(c.text);
    }
}

TEST(ParseInt, FailsBeyondUnsignedRangeInsteadOfAnsweringAllOnes)
{
    // 4294967296 is the first value refused, with or without a minus. 18446744073709551617 is 2^64
    // + 1 and would look like 1 if a 64-bit total were allowed to wrap unnoticed.
    for (const ustring text : {u"4294967296", u"99999999999999999999", u"-4294967296", u"  18446744073709551617x"}) {
        std::int32_t out = kUntouched;
        EXPECT_FALSE(parseInt(text, out)) << hexOf(text);
        EXPECT_EQ(out, kUntouched);
    }
}

struct RangeCase {
    ustring text;
    std::int32_t min;
    std::int32_t max;
    bool ok;
    std::int32_t value;
};

// Both bounds are inclusive. Conversion differs from parseInt: the value is first held at the
// 32-bit limits and then compared with the range. So 99999999999 becomes 2147483647, which passes
// when the maximum is that limit and fails when it is 100.
TEST(ParseIntInRange, AcceptsOnlyValuesInsideRange)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<RangeCase> cases = {
        {u"12abc", 0, 100, true, 12},
        {u"150", 0, 100, false, kUntouched},
        {u"0", 0, 100, true, 0},
        {u"100", 0, 100, true, 100},
        {u"-1", 0, 100, false, kUntouched},
        {u" -5", -10, 10, true, -5},
        {u"+5", -10, 10, true, 5},
        {u"", 0, 100, false, kUntouched},
        {u"  ", 0, 100, false, kUntouched},
        {u"-", 0, 100, false, kUntouched},
        {u"x1", 0, 100, false, kUntouched},
        // The signed conversion saturates at the 32-bit limits.
        {u"99999999999", 0, kMax, true, kMax},
        {u"2147483648", 0, kMax, true, kMax},
        {u"-99999999999", kMin, 0, true, kMin},
        {u"-2147483649", kMin, 0, true, kMin},
        {u"99999999999", 0, 100, false, kUntouched},
    };
    for (const RangeCase& c : cases) {
        std::int32_t out = kUntouched;
        EXPECT_EQ(parseIntInRange(c.text, out, c.min, c.max), c.ok) << hexOf(c.text);
        EXPECT_EQ(out, c.value) << hexOf(c.text);
    }
}

struct DoubleCase {
    ustring text;
    bool ok;
    double value;
};

// Reading stops at the first character that can't continue the number: "1e" gives 1 because the
// exponent has no digits. Overflow counts as success with infinity, and hexadecimal is read too,
// 0x1p3 being 1 times 2 to the third.
TEST(ParseDouble, ReadsLeadingNumberWithDecimalPoint)
{
    // No row yields this value, and binary floating point holds it exactly, so the equality test
    // below is reliable.
    constexpr double kKeep = -123.25;
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<DoubleCase> cases = {
        {u"  2.5e3", true, 2500}, {u"", false, kKeep},    {u"   ", false, kKeep}, {u"abc", false, kKeep},
        {u".", false, kKeep},     {u"-", false, kKeep},   {u"-0.5", true, -0.5},  {u"+3", true, 3},
        {u".5", true, 0.5},       {u"1.5xyz", true, 1.5}, {u"3,5", true, 3},  // the comma is no decimal point
        {u"1e", true, 1},         {u"7\u00E9", true, 7},  {u"\t\n12", true, 12},  {u"1e400", true, infinity},
        {u"0x1p3", true, 8},
    };
    for (const DoubleCase& c : cases) {
        double out = kKeep;
        EXPECT_EQ(parseDouble(c.text, out), c.ok) << hexOf(c.text);
        EXPECT_EQ(out, c.value) << hexOf(c.text);
    }
}

TEST(ParseDouble, KeepsPointAsDecimalSeparatorUnderCommaLocale)
{
    // Declared outside the block so that the checks run after the scope object is gone.
    double out = 0;
    bool ok = false;
    {
        const test_locale::CommaNumericScope comma;
        // Without a working scope the result would prove nothing, so the test ends here with the
        // reason.
        ASSERT_TRUE(comma.ready()) << comma.error();
        // If the decimal sign came from a comma locale, reading would stop at the point and give
        // 2.
        ok = parseDouble(u"2.5", out);
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, 2.5);
}

TEST(ParseFloat, NarrowsAndKeepsOutputWhenNothingRead)
{
    float out = 4.0f;
    EXPECT_FALSE(parseFloat(u"abc", out));
    EXPECT_EQ(out, 4.0f);
    EXPECT_FALSE(parseFloat(u"", out));
    EXPECT_EQ(out, 4.0f);
    ASSERT_TRUE(parseFloat(u" 0.25", out));
    EXPECT_EQ(out, 0.25f);
    // 1e300 fits a double but not a float. Narrowing gives infinity, and the call still counts as
    // a success.
    ASSERT_TRUE(parseFloat(u"1e300", out));
    EXPECT_EQ(out, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(parseFloat(u"-1e300", out));
    EXPECT_EQ(out, -std::numeric_limits<float>::infinity());
}

// The whole text has to match one of the words. Unlike the number parsers, this one takes no
// surrounding blanks and ignores no trailing text.
TEST(ParseBool, ReadsWordsWithoutRegardToCase)
{
    struct BoolCase {
        ustring text;
        bool ok;
        bool value;
    };
    const std::vector<BoolCase> cases = {
        {u"YES", true, true},    {u"yes", true, true},     {u"True", true, true},   {u"1", true, true},
        {u"false", true, false}, {u"No", true, false},     {u"FALSE", true, false}, {u"0", true, false},
        {u"on", false, false},   {u"", false, false},      {u" yes", false, false}, {u"yes ", false, false},
        {u"2", false, false},    {u"truex", false, false}, {u"n", false, false},
    };
    for (const BoolCase& c : cases) {
        // Both starting values are needed: with false alone, a failure that wrote false would look
        // like an untouched output.
        for (const bool initial : {false, true}) {
            bool out = initial;
            EXPECT_EQ(parseBool(c.text, out), c.ok) << hexOf(c.text);
            EXPECT_EQ(out, c.ok ? c.value : initial) << hexOf(c.text);
        }
    }
}

// ---- Letters ---------------------------------------------------------------------------

TEST(Letters, UpperLetterTestAndUpperCasingTouchOnlyAscii)
{
    // Empty text counts as all upper case, so callers that need at least one letter have to check
    // for that themselves.
    EXPECT_TRUE(isAllUpperLetters(u""));
    EXPECT_TRUE(isAllUpperLetters(u"ABCZ"));
    EXPECT_FALSE(isAllUpperLetters(u"AbC"));
    EXPECT_FALSE(isAllUpperLetters(u"A1"));
    EXPECT_FALSE(isAllUpperLetters(u"\u00C9"));

    // The accented letter has to stay as it is, since only a to z are changed.
    ustring text = u"abc-xyz \u00E9 AZ";
    toUpperText(text);
    EXPECT_EQ(text, u"ABC-XYZ \u00E9 AZ");
}

// ---- Paths ------------------------------------------------------------------------------

struct RelativeCase {
    ustring path;
    ustring base;
    ustring expected;
};

// Leading elements that match are dropped, each remaining element of the base gives "..", and the
// rest of the path follows. For a/c/d against a/b the shared part is a, b gives one "..", and c/d
// is added. Equal paths give empty text, not ".".
TEST(MakeRelativePath, StepsUpFromBaseAndDownIntoPath)
{
    const std::vector<RelativeCase> cases = {
        {u"a/c/d", u"a/b", u"../c/d"},   {u"a/b", u"a/b", u""}, {u"a/b/c", u"a/b", u"c"},
        {u"a", u"a/b/c", u"../.."},      {u"x/y", u"", u"x/y"}, {u"", u"", u""},
        {u"A/x", u"a/x", u"../../A/x"},  // case-sensitive
        {u"a//c/", u"a/b/", u"../c"},  // repeated and trailing separators make no element
        {u"/a/c/d", u"/a/b", u"../c/d"}, {u"/x", u"/", u"x"},   {u"/", u"/a", u".."},
        {u"/a/b", u"c/d", u"/a/b"},  // different roots: path unchanged
    };
    for (const RelativeCase& c : cases)
        EXPECT_EQ(makeRelativePath(c.path, c.base), c.expected) << hexOf(c.path) << "| " << hexOf(c.base);
}

// The opposite mix, a rooted path with a relative base, is returned unchanged; this one has no
// answer and throws.
TEST(MakeRelativePath, ThrowsForRelativePathAgainstRootedBase)
{
    try {
        makeRelativePath(u"a/b", u"/a");
        FAIL() << "no error thrown";
    } catch (const std::runtime_error& error) {
        // The wording is compared exactly, so changing the message means changing this line too.
        EXPECT_STREQ(error.what(), "Cannot uncomplete a path relative path from a rooted base");
    }
}

// ---- XML indentation ----------------------------------------------------------------------

TEST(IndentXmlText, IndentsOneTabPerOpenElement)
{
    // The text is handled line by line with one tab per open level, and a closing tag steps back
    // before its own line is written. Blanks already at the start of a line stay behind the tabs.
    // A newline is added at the end even if there is one already, so empty input gives a single
    // newline.
    const std::vector<std::pair<ustring, ustring>> cases = {
        {u"<a>\n<b/>\n<c>text</c>\n</a>", u"<a>\n\t<b/>\n\t<c>text</c>\n</a>\n"},
        {u"<a>\n<b>\n<c/>\n</b>\n</a>", u"<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n"},
        {u"<a>\n</a>\n", u"<a>\n</a>\n\n"},
        {u"<a>\r\n<b/>\r\n</a>", u"<a>\n\t\n\t<b/>\n\t\n</a>\n"},
        {u"<?xml version=\"1.0\"?>\n<a>\n</a>", u"<?xml version=\"1.0\"?>\n<a>\n</a>\n"},
        // A comment counts as an opening tag.
        {u"<a>\n<!-- c -->\n<b/>\n</a>", u"<a>\n\t<!-- c -->\n\t\t<b/>\n\t</a>\n"},
        {u"<a><b>\n</b></a>", u"<a><b>\n</b></a>\n"},
        {u"<a>\n  <b/>\n</a>", u"<a>\n\t  <b/>\n</a>\n"},
        {u"", u"\n"},
    };
    for (const auto& [xml, expected] : cases)
        EXPECT_EQ(indentXmlText(xml), expected) << toUtf8(xml);
}

TEST(SetTwoPartMessage, JoinsPartsWithOneBlank)
{
    ustring message = u"old text";
    setTwoPartMessage(message, u"Cannot open device.", u"Access denied.");
    EXPECT_EQ(message, u"Cannot open device. Access denied.");
    // The blank is added even when the second part is empty.
    setTwoPartMessage(message, u"Failed", u"");
    EXPECT_EQ(message, u"Failed ");
}

}  // namespace

namespace {

// Unlike utf8ToWide, this form goes on after bad input. A sequence cut short gives one question
// mark for its bytes together, and the byte that broke it is decoded again: E2 82 z turns into
// "?z".
TEST(Utf8ToWideTolerant, BadSequencesBecomeQuestionMarks)
{
    struct Case {
        std::string in;
        std::u16string want;
        // Counts input bytes, not units written. It falls short of the input's size only in the
        // row with a zero byte, which is itself not counted.
        std::size_t consumed;
    };
    const Case cases[] = {
        {"plain", u"plain", 5},
        {"caf\xc3\xa9", u"caf\u00e9", 5},
        {"\xf0\x9f\x8e\xb5", u"\U0001F3B5", 4},
        {"a\xf8z", u"a?z", 3},  // no 5- or 6-byte forms
        {"a\xc3", u"a?", 2},  // cut at the end
        {"a\xe2\x82z", u"a?z", 4},  // cut before z; decoding goes on at z
        {std::string("ab\0cd", 5), u"ab", 2},  // a zero byte ends the text
    };
    for (const Case& c : cases) {
        std::u16string out = u"stale";
        EXPECT_EQ(utf8ToWideTolerant(c.in, out), c.consumed) << c.in;
        EXPECT_EQ(out, c.want) << c.in;
    }
}

}  // namespace
