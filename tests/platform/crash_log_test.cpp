/*
 * Checks how the crash log keeps, echoes and writes its entries. The tests build their own
 * CrashLog objects, so no entry passes from one test to the next. Texts go in as a pointer and a
 * count of UTF-16 units, and are read back through entries(), through captured stderr or from the
 * written file.
 */
#include "platform/crash_log.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const char* name)
{
    // The process's folders sit in one, removed at its exit.
    static const test_support::TempFolder root("scrivo-crashlog");
    fs::path dir = root.path() / name;
    // A folder left by an earlier call with this name is emptied here; removing a path that does
    // not exist is no error, so a first call works too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readFile(const fs::path& path)
{
    // Binary mode keeps the bytes as written, so line ends and UTF-8 sequences can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashLog, RingKeepsNewestEntriesOldestFirst)
{
    platform::CrashLog log;
    // Five entries into three places: a and b are pushed out, which leaves c, d and e at indexes 0
    // to 2.
    log.setCapacity(3);
    for (char16_t c : std::u16string(u"abcde"))
        log.add(platform::LogLevel::warning, &c, 1);
    auto got = log.entries();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, u"c");
    EXPECT_EQ(got[2].text, u"e");

    // Shrinking keeps the newest.
    log.setCapacity(2);
    got = log.entries();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, u"d");
}

TEST(CrashLog, EchoShowsOnlyEchoedEntries)
{
    platform::CrashLog log;
    log.setEchoToStderr(true);
    testing::internal::CaptureStderr();
    const std::u16string shown = u"shown on the terminal", kept = u"kept in the log";
    log.add(platform::LogLevel::error, shown.data(), shown.size());
    // The last argument turns the echo off for this entry alone; it is still stored, as the count
    // of two below shows.
    log.add(platform::LogLevel::error, kept.data(), kept.size(), false);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("shown on the terminal"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("kept in the log"), std::string::npos) << printed;
    const auto got = log.entries();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].text, kept);
}

TEST(CrashLog, CutsOverlongEntriesAndTakesNullText)
{
    platform::CrashLog log;
    std::u16string text(1000, u'z');
    log.add(platform::LogLevel::error, text.data(), text.size());
    // With null text the length of 5 has to be ignored: the entry is kept, but empty.
    log.add(platform::LogLevel::error, nullptr, 5);
    auto got = log.entries();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text.size(), platform::CrashLog::kMaxEntryUnits);
    EXPECT_TRUE(got[1].text.empty());
}

TEST(CrashLog, WritesFileAsUtf8WithLevels)
{
    fs::path dir = freshFolder("write");
    fs::path file = dir / "Scrivo-errors.log";
    platform::CrashLog log;
    EXPECT_FALSE(log.writeFile());  // nothing opened yet
    ASSERT_TRUE(log.openFile(file));
    std::u16string e = u"caf\u00e9";
    log.add(platform::LogLevel::error, e.data(), e.size());
    std::u16string w = u"late";
    log.add(platform::LogLevel::warning, w.data(), w.size());
    ASSERT_TRUE(log.writeFile());
    std::string text = readFile(file);
    // The two bytes c3 a9 are U+00E9 in UTF-8. The search starts at the space before the level, so
    // whatever precedes it on the line is left open.
    EXPECT_NE(text.find(" error: caf\xc3\xa9\n"), std::string::npos);
    EXPECT_NE(text.find(" warning: late\n"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(CrashLog, OpenFailsInMissingFolderAndStoreGoesOn)
{
    platform::CrashLog log;
    EXPECT_FALSE(log.openFile("/nonexistent-folder-for-test/x-errors.log"));
    char16_t c = u'q';
    log.add(platform::LogLevel::error, &c, 1);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(CrashLog, ConcurrentAddsLoseNothing)
{
    platform::CrashLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log] {
            for (int i = 0; i < 250; ++i) {
                char16_t c = u'x';
                log.add(platform::LogLevel::warning, &c, 1);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Four threads add 250 entries each. The count also needs a default capacity of at least 1000.
    EXPECT_EQ(log.entries().size(), 1000u);
}

}  // namespace
