/*
 * Checks the text forms of UID and DateTime in both directions, and the seconds key that orders
 * dates. The UID tests write one fixed value as narrow and wide text, read it back, and then try
 * malformed texts. DateTime is lenient where UID is strict: unreadable date text still reports
 * success and yields a zero year, while a UID refuses bad text and keeps its value.
 */
#include "cloud/base/com_values.h"
#include "cloud/base/date_time.h"
#include "cloud/base/uid.h"
#include "cloud/base/zyn_string.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>

namespace uid_date_time_test {

using namespace Zyn;

using cloud_test::narrow;

UID sample()
{
    UID uid;
    uid.data1 = 0x1BB2EF84;
    uid.data2 = 0xF2FC;
    uid.data3 = 0x4C79;
    const std::uint8_t bytes[8] = {0xB2, 0x19, 0xC6, 0xE7, 0xE8, 0xA2, 0x55, 0x2F};
    for (int i = 0; i < 8; ++i)
        uid.data4[i] = bytes[i];
    return uid;
}

TEST(CloudUID, TextFormRoundTripsInEitherCase)
{
    const UID uid = sample();
    char buffer[UID::kTextBytes];
    uid.toCString(buffer);
    EXPECT_STREQ(buffer, "{1BB2EF84-F2FC-4C79-B219-C6E7E8A2552F}");
    String text;
    uid.toString(text);
    EXPECT_EQ(narrow(text), "{1BB2EF84-F2FC-4C79-B219-C6E7E8A2552F}");

    UID read;
    ASSERT_TRUE(read.fromCString("{1bb2ef84-f2fc-4c79-b219-c6e7e8a2552f}"));
    EXPECT_EQ(read, uid);
    UID wide;
    ASSERT_TRUE(wide.fromString(text));
    EXPECT_EQ(wide, uid);

    const String made = newUIDText();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(narrow(made).size(), 38u);
    UID fresh;
    EXPECT_TRUE(fresh.fromString(made));
}

TEST(CloudUID, BadTextFailsAndLeavesTheValue)
{
    const UID uid = sample();
    const char* bad[] = {
        "",
        "not a uid",
        "{1BB2EF84-F2FC-4C79-B219-C6E7E8A255",  // last group cut short
        "1BB2EF84-F2FC-4C79-B219-C6E7E8A2552F",
        "{1BB2EF84F2FC-4C79-B219-C6E7E8A2552F}",
    };
    for (const char* text : bad) {
        UID value = uid;
        EXPECT_FALSE(value.fromCString(text)) << text;
        EXPECT_EQ(value, uid) << text;
    }
    UID value = uid;
    EXPECT_FALSE(value.fromCString(nullptr));
    // Past 127 characters nothing is read: padding in front pushes the text out.
    std::string padded(127, '{');
    // The last padding brace and these 37 characters spell a valid UID, but it starts at index
    // 126, so just its opening brace lies inside the limit.
    padded += "1BB2EF84-F2FC-4C79-B219-C6E7E8A2552F}";
    EXPECT_FALSE(value.fromCString(padded.c_str()));
    EXPECT_EQ(value, uid);
}

TEST(CloudDateTime, TextFormAndTheOrderingKey)
{
    const DateTime unset;
    EXPECT_EQ(narrow(DateTime::toString(unset)), "1900/01/01 00:00:00.000");
    DateTime time;
    time.year = 2017;
    time.month = 3;
    time.day = 9;
    time.hour = 14;
    time.minute = 5;
    time.millisecond = 250;
    EXPECT_EQ(narrow(DateTime::toString(time)), "2017/03/09 14:05:00.250");

    DateTime read;
    EXPECT_TRUE(DateTime::fromString(DateTime::toString(time), read));
    EXPECT_EQ(narrow(DateTime::toString(read)), "2017/03/09 14:05:00.250");
    // Fields the text lacks become zero: read still holds 14:05:00.250 from the parse above and
    // must lose it.
    EXPECT_TRUE(DateTime::fromString(String("2020/1/2"), read));
    EXPECT_EQ(narrow(DateTime::toString(read)), "2020/01/02 00:00:00.000");
    // Empty text gives zeros too, not the 1900/01/01 of a default DateTime.
    EXPECT_TRUE(DateTime::fromString(String(""), read));
    EXPECT_EQ(narrow(DateTime::toString(read)), "0000/00/00 00:00:00.000");
    EXPECT_TRUE(DateTime::fromString(String("garbage"), read));
    EXPECT_EQ(read.year, 0);

    DateTime late;
    late.year = 2021;
    late.month = 1;
    late.day = 31;
    late.hour = 23;
    late.minute = 59;
    late.second = 59;
    DateTime next;
    next.year = 2021;
    next.month = 2;
    next.day = 1;
    EXPECT_LT(DateTime::toSeconds(late), DateTime::toSeconds(next));
    // A real calendar would carry 31 February 2021 over to 3 March. The key does no such carrying:
    // its day numbers are 751502 and 751505.
    DateTime february31 = next;
    february31.day = 31;
    DateTime march3 = next;
    march3.month = 3;
    march3.day = 3;
    EXPECT_NE(DateTime::toSeconds(february31), DateTime::toSeconds(march3));
    DateTime withMilliseconds = next;
    withMilliseconds.millisecond = 999;
    EXPECT_EQ(DateTime::toSeconds(withMilliseconds), DateTime::toSeconds(next));
    // Each month counts as 31 days, so the key orders dates but its differences are not real
    // elapsed time. Here (24241 * 31 + 1) * 86400 = 64927180800, too large for 32 bits, hence the
    // LL.
    EXPECT_EQ(DateTime::toSeconds(next), ((12LL * 2021 + 2 - 13) * 31 + 1) * 86400);
}

}  // namespace uid_date_time_test
