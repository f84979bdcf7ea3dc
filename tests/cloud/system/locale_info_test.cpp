#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/system/locale_info.h"
#include "cloud/system/system_information.h"

#include <gtest/gtest.h>

#include <string>

namespace locale_info_test {

using namespace Zyn;

std::string narrow(const String& text)
{
    std::string out;
    for (char16_t unit : text.view())
        out += static_cast<char>(unit);
    return out;
}

DateTime date(std::int32_t year, std::int32_t month, std::int32_t day)
{
    DateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    return value;
}

// A clock that answers a fixed local date and Unix time; local time is UTC.
class FixedClock final : public SystemInformation {
public:
    void getLocalTime(DateTime& time) override { time = today; }
    std::int64_t getUnixTime() override { return now; }

    DateTime today = date(2024, 6, 15);
    std::int64_t now = 1700000000;
};

class LocaleInfoTest : public ::testing::Test {
protected:
    void SetUp() override { setSystemInformation(&clock); }
    void TearDown() override { setSystemInformation(nullptr); }

    // A German-looking description with every field filled.
    static void fill(LocaleInfo& info)
    {
        info.setLanguage("de");
        info.setTitle(String("Deutsch"));
        info.setDateFormat(String("%(3).%(2).%(1)"));
        info.setFriendlyDateFormat(String("%(5), %(3). %(4) %(1)"));
        info.setTimeFormat(String("%(1)h%(2)m%(3)"));
        const char* days[][2] = {{"Sun", "Sonntag"},    {"Mon", "Montag"},  {"Tue", "Dienstag"}, {"Wed", "Mittwoch"},
                                 {"Thu", "Donnerstag"}, {"Fri", "Freitag"}, {"Sat", "Samstag"}};
        for (auto& pair : days)
            info.weekdays().set(String(pair[0]), String(pair[1]));
        info.months().set(String("Jan"), String("Januar"));
        info.months().set(String("Mar"), String("März", kEncodingUtf8));
        info.months().set(String("Dec"), String("Dezember"));
    }

    FixedClock clock;
    LocaleInfoBase english;
};

TEST_F(LocaleInfoTest, BuiltInDescriptionWritesDatesAndTimesPlainly)
{
    String text("stale");
    EXPECT_EQ(english.formatDate(text, date(2024, 3, 5), kLocaleDateFriendly), kResultOk);
    EXPECT_EQ(narrow(text), "5.3.2024");
    DateTime time;
    time.hour = 9;
    time.minute = 5;
    time.second = 7;
    EXPECT_EQ(english.formatTime(text, time), kResultOk);
    EXPECT_EQ(narrow(text), "09:05:07");
    EXPECT_EQ(narrow(english.getTitle()), "English");
    EXPECT_EQ(english.getDayOfWeek(date(2024, 3, 5)), 2);
    EXPECT_EQ(english.getDayOfWeek(date(2024, 3, 9)), 6);
    EXPECT_EQ(english.getDayOfWeek(date(2024, 3, 10)), 0);
    EXPECT_TRUE(english.getWeekdayName(1).isEmpty());
    EXPECT_TRUE(english.getMonthName(1).isEmpty());
}

TEST_F(LocaleInfoTest, StoredDescriptionClampsNamesAndExpandsFormats)
{
    LocaleInfo info;
    fill(info);
    EXPECT_EQ(narrow(info.getWeekdayName(9)), "Samstag");
    EXPECT_EQ(narrow(info.getWeekdayName(-1)), "Sonntag");
    EXPECT_EQ(narrow(info.getMonthName(13)), "Dezember");
    EXPECT_EQ(narrow(info.getMonthName(0)), "Januar");

    String text;
    info.formatDate(text, date(2024, 3, 5), 0);
    EXPECT_EQ(narrow(text), "5.3.2024");
    info.formatDate(text, date(2024, 3, 5), kLocaleDateFriendly);
    EXPECT_EQ(text.compare(String("Dienstag, 5. März 2024", kEncodingUtf8)), 0) << narrow(text);
    // A month without a name leaves its place empty.
    info.formatDate(text, date(2024, 2, 5), kLocaleDateFriendly);
    EXPECT_EQ(narrow(text), "Montag, 5.  2024");
    DateTime time;
    time.hour = 9;
    time.minute = 5;
    time.second = 7;
    info.formatTime(text, time);
    EXPECT_EQ(narrow(text), "9h5m7");
    EXPECT_EQ(narrow(info.getTitle()), "Deutsch");

    AutoPtr<Object> copy(info.clone());
    info.months().set(String("Dec"), String("changed"));
    EXPECT_EQ(narrow(static_cast<LocaleInfo&>(*copy.get()).getMonthName(12)), "Dezember");
    EXPECT_STREQ(static_cast<LocaleInfo&>(*copy.get()).getLanguage().chars(), "de");
}

TEST_F(LocaleInfoTest, DaysAgoCountsThirtyOneDayMonths)
{
    struct Case {
        DateTime today;
        DateTime then;
        const char* text;
    };
    const Case cases[] = {
        {date(2024, 6, 15), date(2024, 6, 15), "Today"},
        {date(2024, 6, 15), date(2024, 6, 14), "Yesterday"},
        {date(2024, 6, 15), date(2024, 6, 13), "2 days ago"},
        {date(2024, 6, 15), date(2024, 6, 8), "Last week"},
        {date(2024, 6, 15), date(2024, 6, 7), "2 weeks ago"},
        {date(2024, 6, 15), date(2024, 5, 15), "Last month"},
        {date(2024, 6, 15), date(2024, 5, 14), "2 months ago"},
        {date(2024, 6, 15), date(2023, 6, 22), "Last year"},
        {date(2024, 6, 15), date(2023, 6, 21), "2 years ago"},
        // Every month counts 31 days, so February's end is four days back.
        {date(2024, 3, 1), date(2024, 2, 28), "4 days ago"},
    };
    for (const Case& c : cases) {
        clock.today = c.today;
        String text("stale");
        EXPECT_EQ(english.formatDaysAgo(text, c.then), kResultOk);
        EXPECT_EQ(narrow(text), c.text) << c.then.year << "-" << c.then.month << "-" << c.then.day;
    }
    clock.today = date(2024, 6, 15);
    String text("stale");
    EXPECT_EQ(english.formatDaysAgo(text, date(2024, 6, 16)), kResultInvalidArgument);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(LocaleInfoTest, TimeAheadRoundsDownToHoursAndDays)
{
    struct Case {
        std::int64_t ahead;
        const char* text;
    };
    const Case cases[] = {
        {1800, "In less than one hour"}, {-1800, "In less than one hour"}, {3600, "In one hour"}, {7300, "In 2 hours"},
        {36 * 3600, "In one day"},       {48 * 3600, "In 2 days"},
    };
    for (const Case& c : cases) {
        String text;
        EXPECT_EQ(english.formatTimeAhead(text, DateTime::fromUnixTime(clock.now + c.ahead)), kResultOk);
        EXPECT_EQ(narrow(text), c.text) << c.ahead;
    }
}

TEST_F(LocaleInfoTest, DurationsAndSizes)
{
    struct Case {
        double seconds;
        bool compact;
        const char* text;
    };
    const Case durations[] = {
        {59.25, true, "59 sec"},      {59.25, false, "59.250 sec"},
        {61, false, "1:01 min"},      {90061, false, "1:01:01:01 days"},
        {90061, true, "1:01 days"},   {-61, false, "-1:01 min"},
        {5.5, true, "5.500 sec"},     {3725.5, false, "1:02:05.500 hours"},
        {3725.5, true, "1:02 hours"}, {0, false, "0 sec"},
    };
    for (const Case& c : durations) {
        String text("stale");
        EXPECT_EQ(english.formatDuration(text, c.seconds, c.compact), kResultOk);
        EXPECT_EQ(narrow(text), c.text) << c.seconds << " " << c.compact;
    }

    struct Size {
        double bytes;
        const char* text;
    };
    const Size sizes[] = {{1048577, "1.00 MB"}, {1024, "1024 bytes"}, {1536, "1.50 KB"}, {0, "0 bytes"}};
    for (const Size& s : sizes) {
        String text("stale");
        english.formatByteSize(text, s.bytes);
        EXPECT_EQ(narrow(text), s.text) << s.bytes;
    }
    String text;
    english.formatTransferRate(text, 2 * 1048576.0);
    EXPECT_EQ(narrow(text), "2.00 MB/sec");
    english.formatTransferRate(text, 512);
    EXPECT_EQ(narrow(text), "0.50 KB/sec");
}

TEST_F(LocaleInfoTest, ParseDurationFindsUnitsAndColonFields)
{
    struct Case {
        const char* text;
        std::int32_t lastUnit;
        std::uint32_t flags;
        Result result;
        double seconds;
    };
    const Case cases[] = {
        {"1:30", kDurationSeconds, kDurationFindUnit, kResultOk, 90},
        {"2 min", kDurationSeconds, kDurationFindUnit, kResultOk, 120},
        {"1:30 HOURS", kDurationSeconds, kDurationFindUnit, kResultOk, 5400},
        {"1:02:03:04.5", kDurationSeconds, kDurationFindUnit, kResultOk, 86400 + 7200 + 180 + 4.5},
        {"12.3456", kDurationSeconds, 0, kResultOk, 12.346},
        {"1:30", kDurationMinutes, 0, kResultOk, 90},
        {"1:30", kDurationSeconds, kDurationFindUnit | kDurationNeedUnit, kResultFailed, -1},
        {"1", 4, 0, kResultInvalidArgument, -1},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        EXPECT_EQ(english.parseDuration(seconds, String(c.text), c.lastUnit, c.flags), c.result) << c.text;
        EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
    }
}

TEST_F(LocaleInfoTest, StoredFormRoundTripsAndRefusesMissingPieces)
{
    LocaleInfo info;
    fill(info);
    Attributes attributes;
    Storage storage(attributes);
    ASSERT_TRUE(info.save(storage));
    const char* order[] = {"language", "title", "dateFormat", "friendlyDateFormat", "timeFormat", "weekdays", "months"};
    ASSERT_EQ(attributes.countAttributes(), 7);
    for (std::int32_t i = 0; i < 7; ++i) {
        CString name;
        attributes.getAttributeName(name, i);
        EXPECT_STREQ(name.chars(), order[i]);
    }

    LocaleInfo loaded;
    ASSERT_TRUE(loaded.load(storage));
    String text;
    loaded.formatDate(text, date(2024, 3, 5), kLocaleDateFriendly);
    EXPECT_EQ(text.compare(String("Dienstag, 5. März 2024", kEncodingUtf8)), 0) << narrow(text);
    EXPECT_STREQ(loaded.getLanguage().chars(), "de");
    EXPECT_EQ(narrow(loaded.getTitle()), "Deutsch");

    // Each missing piece fails the load; what comes after it is left alone.
    for (const char* missing : {"language", "dateFormat", "friendlyDateFormat", "timeFormat", "weekdays", "months"}) {
        Attributes partial;
        Storage partialStorage(partial);
        info.save(partialStorage);
        partial.remove(missing);
        LocaleInfo target;
        EXPECT_FALSE(target.load(partialStorage)) << missing;
    }
    Attributes noMonths;
    Storage noMonthsStorage(noMonths);
    info.save(noMonthsStorage);
    noMonths.remove("months");
    LocaleInfo target;
    EXPECT_FALSE(target.load(noMonthsStorage));
    EXPECT_EQ(narrow(target.getWeekdayName(0)), "Sonntag");
    EXPECT_TRUE(target.getMonthName(1).isEmpty());
}

TEST_F(LocaleInfoTest, ListLoadsDescriptionsAndAppendsOnEveryLoad)
{
    LocaleInfoList list;
    auto* first = new LocaleInfo;
    fill(*first);
    list.list().add(first);
    auto* second = new LocaleInfo;
    fill(*second);
    second->setLanguage("fr");
    list.list().add(second);

    Attributes attributes;
    Storage storage(attributes);
    ASSERT_TRUE(list.save(storage));
    Boxed::String stray(String("not a locale"));
    ObjectList strays;
    strays.add(&stray);
    attributes.queueObjects("", strays, kAttributeCopy);
    LocaleInfoList loaded;
    ASSERT_TRUE(loaded.load(storage));
    ASSERT_EQ(loaded.list().count(), 2);
    EXPECT_NE(loaded.find("fr"), nullptr);
    EXPECT_EQ(loaded.find("it"), nullptr);

    Attributes again;
    Storage againStorage(again);
    list.save(againStorage);
    loaded.load(againStorage);
    EXPECT_EQ(loaded.list().count(), 4);

    AutoPtr<Object> copy(loaded.clone());
    EXPECT_EQ(static_cast<LocaleInfoList&>(*copy.get()).list().count(), 4);
    EXPECT_NE(static_cast<LocaleInfoList&>(*copy.get()).list().at(0), loaded.list().at(0));
}

TEST_F(LocaleInfoTest, ClassesAnswerTheLocaleInterface)
{
    LocaleInfo info;
    EXPECT_FALSE(info.canCast(LocaleInfoBase::metaClass()));
    EXPECT_TRUE(english.canCast(StorableObject::metaClass()));
    for (Object* object : {static_cast<Object*>(&english), static_cast<Object*>(&info)}) {
        ILocaleInfo* locale = nullptr;
        ASSERT_EQ(object->queryInterface(kIidLocaleInfo, reinterpret_cast<void**>(&locale)), kResultOk);
        EXPECT_NE(locale, nullptr);
        locale->release();
        IStorable* storable = nullptr;
        EXPECT_EQ(object->queryInterface(kIidStorable, reinterpret_cast<void**>(&storable)), kResultOk);
        if (storable != nullptr)
            storable->release();
    }
}

TEST(UnixTime, ConvertsBothWaysOverTheWholeRange)
{
    SystemInformation portable;
    setSystemInformation(&portable);
    const DateTime epoch = DateTime::fromUnixTime(0);
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    EXPECT_EQ(epoch.hour + epoch.minute + epoch.second + epoch.millisecond, 0);
    for (std::int64_t t = -(std::int64_t{1} << 31); t <= (std::int64_t{1} << 33); t += 104729 * 61)
        ASSERT_EQ(DateTime::toUnixTime(DateTime::fromUnixTime(t)), t);
    for (std::int64_t t : {-(std::int64_t{1} << 31), std::int64_t{-1}, std::int64_t{1} << 33})
        EXPECT_EQ(DateTime::toUnixTime(DateTime::fromUnixTime(t)), t);
    setSystemInformation(nullptr);
}

}  // namespace locale_info_test
