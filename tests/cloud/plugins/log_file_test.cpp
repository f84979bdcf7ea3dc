// Log events made storable, the log file's lines and filter, the console's output.
#include "cloud/base/attributes.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/plugins/log_file.h"
#include "cloud/system/system_information.h"
#include "tests/cloud/cloud_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace log_file_test {

using namespace Zyn;
namespace fs = std::filesystem;

AlertEvent event(AlertSeverity severity, const char* message, const char* module)
{
    AlertEvent record(String(message), severity);
    record.module = String(module);
    return record;
}

DateTime at(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    DateTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

// The application settings folder in a temporary folder of its own.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        char pattern[] = "/tmp/log-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            savedConfig = config;
        fs::create_directories(root + "/home/.config");
        setenv("HOME", (root + "/home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
        previous = getSystemInformation();
        setSystemInformation(&information);
        Url folder;
        ASSERT_TRUE(information.getLocation(folder, Location::appSettings));
        char path[4096];
        ASSERT_TRUE(folder.toPosixPath(path, sizeof path));
        settings = path;
        ASSERT_EQ(settings.rfind(root, 0), 0u) << settings;
        fs::create_directories(settings);
    }
    void TearDown() override
    {
        setSystemInformation(previous);
        setenv("HOME", savedHome.c_str(), 1);
        if (!savedConfig.empty())
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        fs::remove_all(root);
    }
    std::string logPath() const
    {
        return settings + "/" + fs::path(fs::read_symlink("/proc/self/exe")).stem().string() + ".log";
    }

    std::string root;
    std::string settings;
    std::string savedHome;
    std::string savedConfig;
    LinuxSystemInformation information;
    ISystemInformation* previous = nullptr;
};

TEST_F(LogFileTest, WritesOneLinePerEventWithAModuleAndStartsAnewEachRun)
{
    cloud_test::writeFile(logPath(), "an earlier run\r\n");
    auto* log = new LogFile;
    AlertEvent timed = event(AlertSeverity::error, "x", "Net");
    timed.time = at(2024, 3, 5, 7, 8, 9, 10);
    log->reportEvent(timed);
    log->reportEvent(event(AlertSeverity::warning, "without module", ""));
    log->reportEvent(event(AlertSeverity::info, "untimed", "Core"));
    log->release();
    std::string text = cloud_test::readFile(logPath());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    EXPECT_EQ(text, "2024/03/05 07:08:09.010 [Error] (Net): x\r\n[Info] (Core): untimed\r\n");
}

TEST_F(LogFileTest, SavingAnEventWritesOnlyTheKeysItHas)
{
    struct Case {
        AlertEvent record;
        std::vector<std::string> keys;
    };
    AlertEvent full = event(AlertSeverity::exception, "m", "Mod");
    full.time = at(2024, 3, 5, 7, 8, 9, 10);
    full.file = String("f.cpp");
    full.line = 12;
    const std::vector<Case> cases = {
        {event(AlertSeverity::warning, "plain", ""), {"type", "message"}},
        {full, {"time", "type", "message", "module", "file", "line"}},
    };
    for (const Case& entry : cases) {
        LogEvent logged(entry.record);
        Attributes attributes;
        Storage storage(attributes);
        EXPECT_TRUE(logged.save(storage));
        std::vector<std::string> keys;
        for (std::int32_t i = 0; i < attributes.countAttributes(); ++i) {
            CString name;
            attributes.getAttributeName(name, i);
            keys.push_back(name.chars());
        }
        EXPECT_EQ(keys, entry.keys);
        EXPECT_FALSE(logged.load(storage));
    }
    LogEvent logged(full);
    Attributes attributes;
    Storage storage(attributes);
    logged.save(storage);
    Variant time;
    ASSERT_TRUE(attributes.getAttribute(time, "time"));
    CString text;
    text.append(time.asString());
    EXPECT_STREQ(text.chars(), "2024/03/05 07:08:09.010");
}

TEST_F(LogFileTest, AnEventListQueuesItsEventsUnderTheEmptyName)
{
    LogEventList list;
    list.events.add(new LogEvent(event(AlertSeverity::info, "one", "")));
    list.events.add(new LogEvent(event(AlertSeverity::error, "two", "Net")));
    Attributes attributes;
    Storage storage(attributes);
    EXPECT_TRUE(list.save(storage));
    EXPECT_FALSE(list.load(storage));
    Variant queued;
    ASSERT_TRUE(attributes.getAttribute(queued, ""));
    ASSERT_EQ(queued.kind(), Variant::kObject);
    auto* queue = dynamic_cast<AttributeQueue*>(objectFrom(queued.objectValue()));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->count(), 2);
    Object* copy = list.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<LogEventList*>(copy)->events.count(), 2);
    copy->release();
}

TEST(ConsoleOutput, WritesEachTextWithCrLfOrPassesToItsTarget)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Console& console = Console::instance();
    console.setOutput(ends[1]);
    EXPECT_TRUE(console.writeText("one"));
    EXPECT_TRUE(console.writeString(String("two")));
    console.reportEvent(event(AlertSeverity::error, "three", "Net"));
    struct Target final : public IConsole {
        Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
        std::uint32_t retain() override { return 1; }
        std::uint32_t release() override { return 1; }
        Result reportEvent(const AlertEvent&) override { return ++events, kResultOk; }
        bool setTarget(IConsole*) override { return true; }
        bool writeText(const char* text) override { return texts += text, true; }
        bool writeString(const String&) override { return true; }
        int events = 0;
        std::string texts;
    } target;
    console.setTarget(&target);
    console.writeText("four");
    console.reportEvent(event(AlertSeverity::info, "five", ""));
    console.setTarget(nullptr);
    console.setOutput(1);
    ::close(ends[1]);
    std::string printed = cloud_test::readFile("/dev/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    EXPECT_EQ(printed, "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(target.texts, "four");
    EXPECT_EQ(target.events, 1);
}

}  // namespace log_file_test
