/*
 * Checks how named formatters turn floats into text and back, how slash-separated names build
 * range formatters on demand, and how the registry can be reordered. The helpers print and scan
 * wrap the FormatterValue record, so the tests compare plain strings and floats. The registry is
 * shared by the tests of one process: repeated lookups must give the same pointer, and what a test
 * registers stays there for later ones.
 */
#include "framework/formatters.h"

#include <gtest/gtest.h>

#include <string>

using namespace Core;

namespace {

// The zeroed buffer yields an empty string when a formatter writes nothing. The capacity is passed
// on unchecked, so it must not exceed the 128 bytes of text.
std::string print(const Formatter& formatter, float value, const float* range = nullptr, int capacity = 64)
{
    char text[128] = {};
    FormatterValue record;
    record.text = text;
    record.capacity = capacity;
    record.value = value;
    record.range = range;
    formatter.print(record);
    return text;
}

// The value goes in as well as out, so a test can see that a failed scan leaves it alone. Callers
// pass string literals, so the formatter must not write through the cast pointer.
bool scan(const Formatter& formatter, const char* text, float& value)
{
    FormatterValue record;
    record.text = const_cast<char*>(text);
    record.capacity = -1;
    record.value = value;
    const bool ok = formatter.scan(record);
    value = record.value;
    return ok;
}

}  // namespace

TEST(Formatters, BuiltInsPrint)
{
    // The int row cuts towards zero: -3.7 gives -3, where rounding would give -4. The float
    // nearest to 1.005 lies slightly below it, hence 1.00.
    const struct {
        const char* name;
        float value;
        const char* text;
    } cases[] = {
        {"int", -3.7f, "-3"},          {"float", 1.005f, "1.00"},         {"float", -2.5f, "-2.50"},
        {"percent", 0.12345f, "12 %"}, {"percent.1", 0.12345f, "12.3 %"}, {"percent.2", 0.12345f, "12.30 %"},
        {"percent", 1.0f, "100 %"},
    };
    for (const auto& c : cases) {
        const Formatter* formatter = getFormatter(c.name);
        ASSERT_NE(formatter, nullptr) << c.name;
        EXPECT_EQ(print(*formatter, c.value), c.text) << c.name << " " << c.value;
    }
}

TEST(Formatters, BuiltInsScan)
{
    float value = 0;
    EXPECT_TRUE(scan(*getFormatter("percent"), "50", value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(scan(*getFormatter("int"), "-42 dB", value));
    EXPECT_FLOAT_EQ(value, -42.0f);
    value = 7;
    EXPECT_FALSE(scan(*getFormatter("int"), "x", value));
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_TRUE(scan(*getFormatter("float"), "1,5", value));
    EXPECT_FLOAT_EQ(value, 1.5f);
}

TEST(Formatters, ParseFloatText)
{
    float value = 0;
    EXPECT_TRUE(parseFloatText("1,5", value));
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_TRUE(parseFloatText("  -2.25e1 dB", value));
    EXPECT_FLOAT_EQ(value, -22.5f);
    EXPECT_FALSE(parseFloatText("dB", value));
    EXPECT_FALSE(parseFloatText(nullptr, value));
    EXPECT_FALSE(parseFloatText("inf", value));
    EXPECT_FALSE(parseFloatText("nan", value));
    // Only the first 127 bytes are read.
    EXPECT_FALSE(parseFloatText((std::string(127, ' ') + "5").c_str(), value));
}

TEST(Formatters, RangeFormatterPrintsTextsAtTheEnds)
{
    Formatter* off = getFormatter("float/Off");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(getFormatter("float/Off"), off);
    EXPECT_STREQ(off->getName(), "float/Off");
    const float range[2] = {0.0f, 10.0f};
    // Being near the end is enough: 0.005 counts as the minimum 0, while 0.5 is printed as a
    // number.
    EXPECT_EQ(print(*off, 0.005f, range), "Off");
    EXPECT_EQ(print(*off, 0.5f, range), "0.50");
    EXPECT_EQ(print(*off, 10.0f, range), "10.00");
    EXPECT_EQ(print(*off, 0.0f), "0.00");  // no range given

    Formatter* max = getFormatter("int//Max");
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(print(*max, 0.0f, range), "Max");  // the first token is the minimum text
    // The tilde leaves the minimum without a text, so 0 prints as a number. 9.995 cut to an int
    // would be 9, so "limit" proves that the maximum text was chosen.
    Formatter* limit = getFormatter("int/~/limit/ignored");
    EXPECT_EQ(print(*limit, 0.0f, range), "0");
    EXPECT_EQ(print(*limit, 9.995f, range), "limit");
    float value = 0;
    EXPECT_TRUE(scan(*limit, "4", value));
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST(Formatters, UnknownNamesGiveNone)
{
    EXPECT_EQ(getFormatter("nosuch/a"), nullptr);
    EXPECT_EQ(getFormatter("nosuch"), nullptr);
    EXPECT_EQ(getFormatter(""), nullptr);
    EXPECT_EQ(getFormatter(nullptr), nullptr);
}

TEST(Formatters, LongRangeNamesAreMadeOnce)
{
    const std::string name = "float/" + std::string(40, 'x');
    Formatter* first = getFormatter(name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->getName()), name.substr(0, 31));
    // The stored name is cut to 31 characters, so the lookup must still match the full name to it;
    // otherwise a second formatter would be made.
    EXPECT_EQ(getFormatter(name.c_str()), first);
}

TEST(Formatters, StringList)
{
    static const char* const kTexts[] = {"Off", "On"};
    StringListFormatter list("test.onoff", kTexts, 2);
    // The value is rounded to an index: 0.6 gives 1, while 1.5 gives 2, which is past the two
    // texts and prints nothing.
    EXPECT_EQ(print(list, 0.6f), "On");
    EXPECT_EQ(print(list, 1.5f), "");
    EXPECT_EQ(print(list, -1.6f), "");
    float value = 5;
    EXPECT_TRUE(scan(list, "on", value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(scan(list, "1", value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(scan(list, "2", value));
    EXPECT_FALSE(scan(list, "maybe", value));
}

TEST(Formatters, PrintIsCutToTheCapacity)
{
    // The capacity includes the terminator: 4 leaves room for three characters.
    EXPECT_EQ(print(*getFormatter("float"), 123.456f, nullptr, 4), "123");
    EXPECT_EQ(print(*getFormatter("float"), 123.456f, nullptr, 1), "");
    char text[4] = {'x', 'x', 'x', 'x'};
    FormatterValue record;
    record.text = text;
    // With capacity 0 not even a terminator may be written, which the x fill makes visible.
    record.capacity = 0;
    getFormatter("float")->print(record);
    EXPECT_EQ(text[0], 'x');
}

TEST(Formatters, ArrangeSwapsPositions)
{
    // The registry keeps them: they must outlive the test.
    static FloatFormatter a("test.a");
    static FloatFormatter b("test.b");
    registerFormatter(&a);
    registerFormatter(&b);
    const char* const names[] = {"test.b", "int", nullptr};
    arrangeFormatters(names);
    // "test.b" now sits first, so it is still found; and "int" second.
    EXPECT_EQ(getFormatter("test.b"), &b);
    EXPECT_NE(getFormatter("int"), nullptr);
    // "test.a" is in neither list, so arranging must move entries and not drop them.
    const char* const back[] = {"int", "float", nullptr};
    arrangeFormatters(back);
    EXPECT_EQ(getFormatter("test.a"), &a);
}
