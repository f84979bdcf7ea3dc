/*
 * Looks up registered value formatters by name, prints Variants through them into a String, scans
 * text back into a Variant and compares both with expected results. The lookup registers the
 * formatters itself, so a test can run alone or in any order. Printed text is turned into a narrow
 * string before it is compared, while scanned values are checked by number and in places by kind.
 * The last test leaves the formatters aside and converts between DateTime and text directly.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/base/variant.h"
#include "cloud/system/value_formatters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace value_formatters_test {

using namespace Zyn;

// Each UTF-16 unit is cut down to one char, so the result is faithful for ASCII, which is all that
// the expected texts here contain.
std::string narrow(const String& text)
{
    std::string out;
    for (char16_t unit : text.view())
        out += static_cast<char>(unit);
    return out;
}

// A new formatter of the listed factory of that name, or null.
IFormatter* make(const char* name)
{
    // Registering on every lookup adds no duplicates, as NineAreListedOnceInLoadOrder checks, and
    // frees each test from relying on another one having run before it.
    registerValueFormatters();
    const FormatterFactory::List& list = FormatterFactory::getList();
    // The first match wins. The caller takes over the created object, which is why the tests put
    // it into an AutoPtr at once.
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (std::strcmp(list[i]->name(), name) == 0)
            return list[i]->create();
    return nullptr;
}

Variant number(double value)
{
    Variant variant;
    variant.setFloat(value);
    return variant;
}

// Kept apart from number() because a Variant knows its kind: Percent has to print the integer 1 as
// 100%, just like a fraction.
Variant integer(std::int64_t value)
{
    Variant variant;
    variant.setInt64(value);
    return variant;
}

TEST(ValueFormatters, NineAreListedOnceInLoadOrder)
{
    registerValueFormatters();
    // The second call is deliberate: it must leave the list as the first one made it.
    registerValueFormatters();
    const char* names[] = {"System.DateTime",         "System.TimeAhead",      "System.ByteSize",
                           "System.PortableDateTime", "System.BytesPerSecond", "System.Duration",
                           "System.TimeAgo",          "System.Percent",        "System.PlusOne"};
    const FormatterFactory::List& list = FormatterFactory::getList();
    // Other formatters may stand in the list already, so positions are counted from the first of
    // the nine names and not from index 0.
    std::int32_t first = -1;
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (std::strcmp(list[i]->name(), names[0]) == 0 && first < 0)
            first = i;
    ASSERT_GE(first, 0);
    // This stops the test before the loop below could index past the end of the list.
    ASSERT_GE(list.count(), first + 9);
    for (std::int32_t i = 0; i < 9; ++i) {
        EXPECT_STREQ(list[first + i]->name(), names[i]);
        AutoPtr<IFormatter> formatter(list[first + i]->create());
        ASSERT_NE(formatter.get(), nullptr);
        EXPECT_STREQ(formatter->getName(), names[i]);
        // Index 7 is System.Percent, the only one of the nine with a flag set.
        EXPECT_EQ(formatter->getFlags(), i == 7 ? 1u : 0u) << names[i];
    }
    // If the nine were registered a second time, their first name would turn up again behind the
    // block, so looking for that one name is enough.
    for (std::int32_t i = first + 9; i < list.count(); ++i)
        EXPECT_STRNE(list[i]->name(), names[0]) << "listed twice";
}

// 0.125 becomes 12.5 and prints as 13%, and -0.005 becomes -0.5 and prints as -1%. Rounding halves
// to even would give 12% and 0% instead.
TEST(ValueFormatters, PercentRoundsHalvesAwayFromZero)
{
    AutoPtr<IFormatter> percent(make("System.Percent"));
    ASSERT_NE(percent.get(), nullptr);
    struct Case {
        Variant value;
        const char* text;
    };
    Variant text;
    text.assignText(String("12"));
    Variant word;
    word.assignText(String("half"));
    const Case cases[] = {{integer(1), "100%"},   {number(0.004), "0%"},    {number(-0.005), "-1%"},
                          {number(0.125), "13%"}, {number(-0.125), "-13%"}, {word, "0%"}};
    for (const Case& c : cases) {
        // The old content shows that print replaces the string and does not append to it.
        String out("stale");
        EXPECT_TRUE(percent->print(out, c.value));
        EXPECT_EQ(narrow(out), c.text);
    }
    Variant read;
    // Scanning divides by 100 and needs no percent sign, so "25" gives 0.25. Text without a number
    // is refused.
    ASSERT_TRUE(percent->scan(read, String("25")));
    EXPECT_DOUBLE_EQ(read.floatValue(), 0.25);
    EXPECT_FALSE(percent->scan(read, String("many")));
}

TEST(ValueFormatters, ByteSizeReadsTheFirstUnitFound)
{
    AutoPtr<IFormatter> sizes(make("System.ByteSize"));
    ASSERT_NE(sizes.get(), nullptr);
    struct Case {
        const char* text;
        bool read;
        double bytes;
    };
    // Units are matched by exact case, so "3 kb" has no known unit and stays 3. In "1 MB KB" the
    // KB decides although MB stands further left, giving 1 * 1024.
    const Case cases[] = {
        {"1.5 KB", true, 1536.0},  {"2MB", true, 2097152.0},     {"3 kb", true, 3.0},
        {"1 MB KB", true, 1024.0}, {"4 GB", true, 4294967296.0}, {"KB", false, 0},
    };
    for (const Case& c : cases) {
        Variant value;
        EXPECT_EQ(sizes->scan(value, String(c.text)), c.read) << c.text;
        // After a refused scan the value is not looked at, so nothing is demanded of it here.
        if (c.read) {
            EXPECT_EQ(value.kind(), Variant::kFloat) << c.text;
            EXPECT_DOUBLE_EQ(value.floatValue(), c.bytes) << c.text;
        }
    }
    String out;
    EXPECT_TRUE(sizes->print(out, integer(1536)));
    EXPECT_EQ(narrow(out), "1.50 KB");
}

// Printing drops the fraction before adding one, so 4.9 becomes 4 and then 5. Scanning goes the
// other way: "2.9" becomes 2 and then 1, and a word counts as 0 and gives -1 while still reporting
// success.
TEST(ValueFormatters, PlusOneCountsFromOne)
{
    AutoPtr<IFormatter> plusOne(make("System.PlusOne"));
    ASSERT_NE(plusOne.get(), nullptr);
    String out;
    EXPECT_TRUE(plusOne->print(out, integer(0)));
    EXPECT_EQ(narrow(out), "1");
    EXPECT_TRUE(plusOne->print(out, number(4.9)));
    EXPECT_EQ(narrow(out), "5");
    struct Case {
        const char* text;
        std::int64_t value;
    };
    for (const Case& c : {Case{"1", 0}, Case{"2.9", 1}, Case{"word", -1}}) {
        Variant value;
        // The variant starts out as text, so scan has to change its kind as well as its value.
        value.assignText(String("held"));
        EXPECT_TRUE(plusOne->scan(value, String(c.text)));
        EXPECT_EQ(value.kind(), Variant::kInt) << c.text;
        EXPECT_EQ(value.intValue(), c.value) << c.text;
    }
}

TEST(ValueFormatters, DateTimeShowsABoxedDateTimeInTheCurrentLocale)
{
    AutoPtr<IFormatter> dates(make("System.DateTime"));
    ASSERT_NE(dates.get(), nullptr);
    String out("stale");
    // A value that holds no date is no failure: print reports success and clears whatever the
    // string held.
    EXPECT_TRUE(dates->print(out, Variant()));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(dates->print(out, integer(5)));
    EXPECT_TRUE(out.isEmpty());

    DateTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 5;
    time.hour = 9;
    time.minute = 5;
    time.second = 7;
    AutoPtr<Boxed::DateTime> boxed(new Boxed::DateTime(time));
    Variant value;
    value.takeObject(static_cast<IScriptObject*>(boxed.get()));
    EXPECT_TRUE(dates->print(out, value));
    // Day and month come without padding, while hour, minute and second have two digits. The
    // expected text holds for the locale in force when the tests run.
    EXPECT_EQ(narrow(out), "5.3.2024 09:05:07");
    Variant scanned;
    EXPECT_FALSE(dates->scan(scanned, String("5.3.2024")));

    // Here the string still holds the date printed above, so it must be cleared for an object of
    // the wrong boxed type too.
    AutoPtr<Boxed::String> notADate(new Boxed::String(String("x")));
    Variant other;
    other.takeObject(static_cast<IScriptObject*>(notADate.get()));
    EXPECT_TRUE(dates->print(out, other));
    EXPECT_TRUE(out.isEmpty());
}

TEST(ValueFormatters, DurationRatesAndTheTextlessThree)
{
    AutoPtr<IFormatter> durations(make("System.Duration"));
    ASSERT_NE(durations.get(), nullptr);
    String out;
    EXPECT_TRUE(durations->print(out, number(59.25)));
    EXPECT_EQ(narrow(out), "59.250 sec");
    Variant value;
    // "1:30" is read as 1 * 60 + 30 seconds, and "2 hours" as 2 * 3600.
    ASSERT_TRUE(durations->scan(value, String("1:30")));
    EXPECT_DOUBLE_EQ(value.floatValue(), 90);
    ASSERT_TRUE(durations->scan(value, String("2 hours")));
    EXPECT_DOUBLE_EQ(value.floatValue(), 7200);

    AutoPtr<IFormatter> rates(make("System.BytesPerSecond"));
    ASSERT_NE(rates.get(), nullptr);
    EXPECT_TRUE(rates->print(out, integer(3 * 1048576)));
    EXPECT_EQ(narrow(out), "3.00 MB/sec");
    // Rates can be printed but not read back, even in the form print produces.
    EXPECT_FALSE(rates->scan(value, String("3 MB/sec")));

    for (const char* name : {"System.PortableDateTime", "System.TimeAgo", "System.TimeAhead"}) {
        AutoPtr<IFormatter> formatter(make(name));
        ASSERT_NE(formatter.get(), nullptr) << name;
        // Filled arguments show that a refusal leaves both the string and the variant as they
        // were.
        String untouched("kept");
        EXPECT_FALSE(formatter->print(untouched, integer(1))) << name;
        EXPECT_EQ(narrow(untouched), "kept");
        Variant kept = integer(7);
        EXPECT_FALSE(formatter->scan(kept, String("1"))) << name;
        EXPECT_EQ(kept.intValue(), 7);
    }
}

TEST(DateTimeText, ReadsWhatItCanAndZeroesTheRest)
{
    DateTime time;
    // The hour is set beforehand so that a conversion writing just the fields it finds would leave
    // the 5 behind and fail the sum below.
    time.hour = 5;
    EXPECT_TRUE(DateTime::fromString(String("2020/1/2"), time));
    EXPECT_EQ(time.year, 2020);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 2);
    EXPECT_EQ(time.hour + time.minute + time.second + time.millisecond, 0);
    EXPECT_TRUE(DateTime::fromString(String(""), time));
    EXPECT_EQ(time.year + time.month + time.day, 0);
    EXPECT_EQ(narrow(DateTime::toString(DateTime())), "1900/01/01 00:00:00.000");
}

}  // namespace value_formatters_test
