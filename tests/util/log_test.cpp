/*
 * Logs messages through logMessage and checks what the crash log store holds afterwards: which
 * categories get in, at which level, and how their text is cut and cleaned. The category mask and
 * the store outlive a test, so the fixture empties the store and puts the default mask back before
 * a test, and restores the mask after it. Tests read the store through entries() and assert on the
 * count before they touch an element. The date and time test needs none of this state and checks
 * just the shape of the text.
 */
#include "util/log.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::CrashLog_test_access::clear();
        setLogCategoryMask(kDefaultLogCategoryMask);
    }
    void TearDown() override { setLogCategoryMask(kDefaultLogCategoryMask); }

    static std::vector<platform::CrashLogEntry> entries() { return platform::CrashLog::instance().entries(); }
};

TEST_F(LogTest, CategoryMaskDecidesWhatIsRecorded)
{
    struct Case {
        std::int32_t mask;
        std::int32_t category;
        bool recorded;
        platform::LogLevel level;
    };
    using platform::LogLevel;
    // A category passes when it shares a bit with the mask: 4 & 6 is 4, so that row is recorded,
    // while 2 & 4 is 0. Category 0 has no bit to share, even with -1, where all bits are set.
    const Case cases[] = {
        {0, 1, true, LogLevel::error},  // errors whatever the mask
        {0, 2, false, LogLevel::warning},
        {-1, 0, false, LogLevel::warning},  // category 0 never
        {0xFFFF, 0, false, LogLevel::warning},
        {4, 6, true, LogLevel::warning},  // any bit of a several-bit category
        {2, 4, false, LogLevel::warning},
        {kDefaultLogCategoryMask, 32768, true, LogLevel::warning},
        {kDefaultLogCategoryMask, 65536, false, LogLevel::warning},
    };
    for (const Case& c : cases) {
        // Without this the entries of earlier rows would add up and the expected count of 0 or 1
        // would fail.
        platform::CrashLog_test_access::clear();
        setLogCategoryMask(c.mask);
        logMessage(c.category, u"entry %d", c.category);
        auto got = entries();
        ASSERT_EQ(got.size(), c.recorded ? 1u : 0u) << "mask " << c.mask << " category " << c.category;
        if (c.recorded) {
            EXPECT_EQ(got[0].level, c.level);
            EXPECT_EQ(got[0].text, formatWideString(u"entry %d", c.category));
        }
        EXPECT_EQ(isLogCategoryEnabled(c.category), c.recorded);
    }
}

TEST_F(LogTest, EveryCategoryRecordedBeforeMaskIsSet)
{
    // Runs through bits 0 to 15, so 16 categories; the next shift gives 65536 and ends the loop.
    for (std::int32_t category = 1; category <= 32768; category <<= 1)
        EXPECT_TRUE(isLogCategoryEnabled(category)) << category;
}

TEST_F(LogTest, LongTextIsCutAfter399Units)
{
    std::u16string longText(500, u'x');
    logMessage(kLogErrors, u"%s", longText.c_str());
    auto got = entries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, std::u16string(399, u'x'));
}

TEST_F(LogTest, WideStringArgumentsAndNoNewlineAdded)
{
    logMessage(kLogThreading, u"Thread %s: %d", u"Loader", 3);
    auto got = entries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, u"Thread Loader: 3");
}

// A file's bytes quoted in an entry cannot reach the terminal or the log file raw.
TEST_F(LogTest, EntriesKeepNoControlCharacters)
{
    // A control character becomes visible text: the single unit 0x1B turns into the four
    // characters \x1b.
    logMessage(kLogErrors, u"MusicXML: unrecognized notations tag: '%s'", u"x\x1b]0;TITLE\x07\x1b[31m RED");
    auto got = entries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, u"MusicXML: unrecognized notations tag: 'x\\x1b]0;TITLE\\x07\\x1b[31m RED'");
}

TEST_F(LogTest, AnEntryIsOneLineItsBreaksJoinedBySpaces)
{
    // A run of breaks gives one space, so "\n\n" and "\r\n" count alike, and the break at the end
    // leaves nothing behind.
    logMessage(kLogErrors, u"%s", u"The device could not be opened.\n\nScores play in silence.\r\nforged: entry\n");
    auto got = entries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, u"The device could not be opened. Scores play in silence. forged: entry");
}

TEST_F(LogTest, StoreKeepsNewest2000Entries)
{
    // Of the entries 0 to 2099 the oldest 100 are dropped, which leaves 100 as the first.
    for (int i = 0; i < 2100; ++i)
        logMessage(kLogErrors, u"%d", i);
    auto got = entries();
    ASSERT_EQ(got.size(), 2000u);
    EXPECT_EQ(got.front().text, u"100");
    EXPECT_EQ(got.back().text, u"2099");
}

TEST(CurrentDateTimeText, HasNineteenCharactersInItsPattern)
{
    ustring text;
    currentDateTimeText(text);
    ASSERT_EQ(text.size(), 19u);
    for (std::size_t i : {4u, 7u})
        EXPECT_EQ(text[i], u'-');
    EXPECT_EQ(text[10], u' ');
    EXPECT_EQ(text[13], u':');
    EXPECT_EQ(text[16], u':');
}

}  // namespace
