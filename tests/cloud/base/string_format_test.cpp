/*
 * Checks how numbers and texts are written into strings and read back out of them: placeholder
 * formatting, hex and float output, parsing, and scanning by a format. Most tests walk a table of
 * inputs and expected results, with small helpers that build the strings and the variants of a
 * fixed kind. The float tables are kept in functions of their own because they run twice, once
 * plainly and once while a locale with a decimal comma is set. Failing input matters as much as
 * good input here: a bad format must leave the text alone, and a failed parse must still write its
 * result.
 */
#include "cloud/base/cstring.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include "tests/text/comma_locale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace string_format_test {

using namespace Zyn;

// Builds a string from zero-terminated UTF-16 units, which lets the tables hold any character.
String text(const char16_t* units)
{
    String result;
    result.append(units);
    return result;
}

// Sets the kind explicitly, because a placeholder without a type name prints by the kind of its
// argument.
Variant intArgument(std::int64_t value)
{
    Variant v;
    v.setInt64(value);
    return v;
}

Variant floatArgument(double value)
{
    Variant v;
    v.setFloat(value);
    return v;
}

TEST(StringFormat, AppendFormatFillsPlaceholders)
{
    const String abc = text(u"abc");
    Variant word;
    word.setString(abc);
    struct Case {
        const char16_t* format;
        std::vector<Variant> args;
        const char16_t* expected;
    };
    // Arguments count from 1 and the number after the colon is a width or a precision: %int(2:3)
    // takes the second argument, 7, and pads it to "007". A float given to %i loses its fraction,
    // so -2.9 prints as -2, and an empty variant prints nothing.
    const std::vector<Case> cases = {
        {u"%(1) of %int(2:3)", {word, intArgument(7)}, u"abc of 007"},
        {u"100%%", {}, u"100%"},
        {u"%x(1)|%hex(1:4)|%i(2)", {intArgument(255), floatArgument(-2.9)}, u"FF|00FF|-2"},
        {u"%f(1:2)|%float(2:1)|%(2)", {intArgument(3), floatArgument(0.25)}, u"3.00|0.3|0.25"},
        {u"[%s(1)][%string(2)][%(3)]", {word, intArgument(-5), Variant()}, u"[abc][-5][]"},
        // Characters after the width up to ')' are skipped.
        {u"%int(1:2junk)!", {intArgument(4)}, u"04!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected, c.expected + std::char_traits<char16_t>::length(c.expected)));
        String out = text(u"");
        EXPECT_EQ(out.appendFormat(text(c.format), c.args.data(), static_cast<std::int32_t>(c.args.size())), kResultOk);
        EXPECT_EQ(out.view(), c.expected);
    }
}

TEST(StringFormat, BadPlaceholderFailsAndKeepsText)
{
    const std::vector<Variant> two = {intArgument(1), intArgument(2)};
    // In turn: an index past the two arguments, index 0, no index, a missing bracket, a lone
    // percent sign, and a type without brackets. The leading "a" or "x" is valid text, yet it must
    // not be appended either, since the call works as a whole or not at all.
    for (const char16_t* format : {u"a%(3)", u"a%(0)", u"a%()", u"x%(1", u"tail%", u"%int"}) {
        SCOPED_TRACE(std::string(format, format + std::char_traits<char16_t>::length(format)));
        String out = text(u"kept");
        EXPECT_EQ(out.appendFormat(text(format), two.data(), 2), kResultFalse);
        EXPECT_EQ(out.view(), u"kept");
    }
    String out = text(u"kept");
    // A null place for the answer is reported by a result code.
    EXPECT_EQ(out.text()->queryInterface(kIidStringFormat, nullptr), kResultInvalidPointer);
}

TEST(StringFormat, LongLiteralRunsAndOneArgumentWrapper)
{
    // More literal units than one collecting block holds, around a placeholder.
    const std::u16string literal(700, u'x');
    // Starts as a default string, so the long result also has to grow from the empty text.
    String out;
    EXPECT_EQ(out.appendFormat(text((literal + u"%(1)" + literal).c_str()), intArgument(42)), kResultOk);
    EXPECT_EQ(out.view(), literal + u"42" + literal);
}

TEST(StringFormat, AppendsHexAndRoundedFloats)
{
    struct HexCase {
        std::int64_t value;
        std::int32_t width;
        const char16_t* expected;
    };
    // A width of 4 pads 255 to "00FF", while -1 and 0 add no padding. Negative values print as
    // their 64 bits, so -1 gives sixteen F.
    for (const HexCase& c : {HexCase{255, 4, u"00FF"}, HexCase{255, -1, u"FF"}, HexCase{-1, -1, u"FFFFFFFFFFFFFFFF"},
                             HexCase{171, 0, u"AB"}}) {
        String out;
        out.appendHex(c.value, c.width);
        EXPECT_EQ(out.view(), c.expected) << c.value;
    }
}

// A null expected text marks a value whose full digits are not compared.
struct FloatCase {
    double value;
    std::int32_t precision;
    const char16_t* expected;
};

void expectFloatCases()
{
    // The values 2.375, 0.5 and 1.25 are exact in binary, so they are true halves and must move
    // away from zero: 2.38, 1 and 1.3. Precision -1 prints the stored value of 0.1 in full, and
    // 3000000000.4 lies beyond 32-bit integers. For 1e300 a scale of 10 to the 400th doesn't fit a
    // double.
    const FloatCase cases[] = {
        {2.375, 2, u"2.38"},
        {0.5, 0, u"1"},
        {-0.5, 0, u"-1"},
        {3000000000.4, 0, u"3000000000"},
        {0.1, -1, u"0.1000000000000000055511151231257827021181583404541"},
        {1.25, 1, u"1.3"},
        {1e300, 400, nullptr},
    };
    for (const FloatCase& c : cases) {
        String out;
        EXPECT_EQ(out.appendFloat(c.value, c.precision), kResultOk);
        if (c.expected != nullptr)
            EXPECT_EQ(out.view(), c.expected) << c.value;
        else
            EXPECT_EQ(out.view().substr(0, 5), u"10000") << "a scale that overflows keeps the value";
    }
}

TEST(StringFormat, AppendFloatRoundsHalvesAwayFromZero)
{
    expectFloatCases();
}

// For a text that doesn't parse, value is what the call must leave behind, which is 0.
struct ParseCase {
    const char16_t* text;
    bool ok;
    double value;
};

const ParseCase kFloatParses[] = {
    {u"3,5", true, 3.5}, {u"2.25", true, 2.25}, {u" -1e3", true, -1000}, {u"abc", false, 0}, {u"", false, 0},
};

void expectFloatParses()
{
    for (const ParseCase& c : kFloatParses) {
        // A start value that no row expects, so a call that fails without writing is noticed.
        double value = -7;
        EXPECT_EQ(text(c.text).toFloat(value), c.ok) << static_cast<int>(c.text[0]);
        EXPECT_EQ(value, c.value);
    }
}

TEST(StringFormat, ToFloatTakesCommaAsPoint)
{
    expectFloatParses();
}

TEST(StringFormat, FloatsKeepPointUnderCommaLocale)
{
    const test_locale::CommaNumericScope comma;
    // Stops here if the locale could not be set, since the tables would then just repeat the plain
    // runs.
    ASSERT_TRUE(comma.ready()) << comma.error();
    expectFloatCases();
    expectFloatParses();
    Variant parsed;
    const String number = text(u"1.5e3");
    // The kind is chosen from the text: "1.5e3" becomes a float of 1500 even though the locale's
    // decimal sign is a comma.
    parsed.fromString(number);
    EXPECT_EQ(parsed.kind(), Variant::kFloat);
    EXPECT_EQ(parsed.floatValue(), 1500.0);
}

TEST(StringFormat, ToIntAndToHex)
{
    struct IntCase {
        const char16_t* text;
        bool ok;
        std::int64_t value;
    };
    // Leading spaces are skipped and the number ends at the first other character, but a tab or a
    // plus sign in front makes the parse fail. 9000000000 needs more than 32 bits.
    const IntCase ints[] = {
        {u"  -42abc", true, -42},
        {u"+42", false, 0},
        {u"", false, 0},
        {u"-", false, 0},
        {u"9000000000", true, 9000000000LL},
        {u"\t5", false, 0},
        {u"007", true, 7},
    };
    for (const IntCase& c : ints) {
        std::int64_t value = 99;
        EXPECT_EQ(text(c.text).toInt(value), c.ok) << static_cast<int>(c.text[0]);
        EXPECT_EQ(value, c.value);
    }
    std::int64_t hex = 99;
    EXPECT_TRUE(text(u"ff").toHex(hex));
    EXPECT_EQ(hex, 255);
    // Failure overwrites the 255 from before with 0, so old results can't linger.
    EXPECT_FALSE(text(u"xyz").toHex(hex));
    EXPECT_EQ(hex, 0);
}

TEST(StringFormat, ScanFormatFillsUntilTheWalkStops)
{
    const String source = text(u"x=12 y=ab");
    std::vector<Variant> args(2);
    // The literals must match the source while placeholders take from it: "x=" matches, 12 is
    // taken, " y=" matches, and "ab" read as hex is 10 * 16 + 11 = 171. The result is the number
    // of arguments filled.
    EXPECT_EQ(source.scanFormat(text(u"x=%int(1) y=%hex(2)"), args.data(), 2), 2);
    EXPECT_EQ(args[0].kind(), Variant::kInt);
    EXPECT_EQ(args[0].intValue(), 12);
    EXPECT_EQ(args[1].intValue(), 171);

    struct Case {
        const char16_t* source;
        const char16_t* format;
        std::int32_t filled;
    };
    // A stop is no separate error: the count says how far the walk came, and arguments filled
    // before it still count.
    const Case cases[] = {
        {u"x=12 y=ab", u"x=%(1) z=%(2)", 1},  // a literal mismatch stops
        {u"x=", u"x=%int(1)", 0},  // nothing to take
        {u"x=-", u"x=%int(1)", 0},  // a sign alone is no number
        {u"7 8", u"%(1) %(3)", 1},  // argument 3 of 2
        {u"7", u"%(1", 0},  // malformed
        {u"", u"%(1)", 0},
        {u"100% 5", u"100%% %(1)", 1},
    };
    for (const Case& c : cases) {
        std::vector<Variant> two(2);
        EXPECT_EQ(text(c.source).scanFormat(text(c.format), two.data(), 2), c.filled) << static_cast<int>(c.format[0]);
    }
}

TEST(StringFormat, ScanFormatTakesOwnedTextsAndFloats)
{
    std::vector<Variant> args(3);
    {
        // The source ends with this block, before the results are read, so the scanned texts must
        // not point into it.
        const String source = text(u"name=abcdef rest 2.5e1");
        // The width 3 cuts the first text at "abc". The second has no width and runs up to the
        // space, giving "def".
        EXPECT_EQ(source.scanFormat(text(u"name=%s(1:3)%s(2) rest %f(3)"), args.data(), 3), 3);
    }
    ASSERT_EQ(args[0].kind(), Variant::kString);
    EXPECT_TRUE(args[0].isShared());
    EXPECT_EQ(args[0].asString().view(), u"abc");
    EXPECT_EQ(args[1].asString().view(), u"def");
    EXPECT_EQ(args[2].kind(), Variant::kFloat);
    EXPECT_EQ(args[2].floatValue(), 25.0);
}

TEST(CStringFormat, PrintsAndCutsAtBufferSize)
{
    CString out("n=");
    // The cast gives the argument the 64 bits that %I64d reads; 2 to the 40th would not fit in 32.
    // Here 0.25 prints as 0.2, unlike appendFloat, which takes halves away from zero.
    out.appendFormat("%I64d/%s/%.1f", static_cast<std::int64_t>(1) << 40, "x", 0.25);
    EXPECT_STREQ(out.chars(), "n=1099511627776/x/0.2");
    CString longer;
    const std::string filler(5000, 'y');
    longer.appendFormat("%s", filler.c_str());
    // Output of one call is cut at 4095 characters without failing.
    EXPECT_EQ(longer.length(), 4095);
    CString empty("keep");
    empty.appendFormat("%s", "");
    EXPECT_STREQ(empty.chars(), "keep");
}

}  // namespace string_format_test
