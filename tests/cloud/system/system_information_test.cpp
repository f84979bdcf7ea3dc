#include "cloud/base/boxed.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/io/url.h"
#include "cloud/system/system_information.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace system_information_test {

using namespace Zyn;
namespace fs = std::filesystem;

std::string posix(const IUrl& url)
{
    char buffer[4096] = {};
    if (url.toPosixPath(buffer, sizeof buffer))
        return buffer;
    String text;
    url.getUrl(text, false);
    std::string ascii;
    for (char16_t unit : text.view())
        ascii += static_cast<char>(unit);
    return ascii;
}

std::string location(SystemInformation& information, LocationType type)
{
    Url url;
    if (!information.getLocation(url, type))
        return "(false)";
    return posix(url);
}

// A home, configuration folders and a time zone of its own for each test.
class SystemInformationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / ("system_information_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home" / ".config");
        set("HOME", (root / "home").c_str());
        set("XDG_CONFIG_HOME", std::nullopt);
        set("XDG_CONFIG_DIRS", (root / "etc" / "xdg").string() + ":/elsewhere");
        set("XDG_DATA_DIRS", "/usr/share/scrivo-test:/usr/share");
        set("TMPDIR", (root / "tmp").c_str());
        set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
        fs::remove_all(root);
    }
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        if (saved.find(name) == saved.end()) {
            const char* old = getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::string home() const { return (root / "home").string(); }

    fs::path root;
    std::map<std::string, std::optional<std::string>> saved;
    LinuxSystemInformation information;
};

TEST_F(SystemInformationTest, FoldersFollowTheApplicationIdentity)
{
    information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
    const std::string config = home() + "/.config";
    const std::string shared = (root / "etc" / "xdg").string();
    const std::string exe = fs::read_symlink("/proc/self/exe").parent_path().string();
    struct Case {
        const char* code;
        std::string expected;
    };
    const Case cases[] = {
        {"Sett", config},
        {"Pref", config},
        {"ShSe", shared},
        {"Apps", config + "/Korvanta Music/Scrivo 5"},
        {"xAps", config + "/Korvanta Music/Scrivo 5/x64"},
        {"As32", config + "/Korvanta Music/Scrivo 5/x86"},
        {"ShAp", shared + "/Korvanta Music/Scrivo 5"},
        {"CSet", shared + "/Korvanta"},
        {"SCnt", "/usr/share/scrivo-test/Korvanta Music/Scrivo"},
        {"CCnt", "/usr/share/scrivo-test/Korvanta"},
        {"CSup", "/usr/lib/Korvanta"},
        {"Temp", (root / "tmp").string()},
        {"ShDt", "/usr/share/scrivo-test"},
        {"Prog", "/usr/local/lib"},
        {"ShSp", "/usr/lib"},
        {"Syst", "file:///"},
        {"Supp", exe},
        {"Depl", exe},
        {"Plug", exe + "/Plugins"},
        {"Docs", home() + "/Documents"},
        {"Dwnl", home() + "/Documents"},
        {"Desk", home() + "/Desktop"},
        {"Cont", home() + "/Documents/Scrivo"},
        {"Nope", "(false)"},
    };
    for (const Case& entry : cases) {
        const char code[5] = {entry.code[0], entry.code[1], entry.code[2], entry.code[3], 0};
        EXPECT_EQ(location(information, fourCharCode(code)), entry.expected) << entry.code;
    }

    // Version 0 drops the number; without an application the company folder.
    information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 0);
    EXPECT_EQ(location(information, Location::appSettings), config + "/Korvanta Music/Scrivo");
    EXPECT_EQ(location(information, Location::sharedContent), "/usr/share/scrivo-test/Korvanta Music/Scrivo");
    information.setApplicationInfo(String("Korvanta Music"), String(), 3);
    EXPECT_EQ(location(information, Location::appSettings), config + "/Korvanta Music");
    EXPECT_EQ(location(information, Location::appSettingsPlatform), config + "/Korvanta Music");
    // Names are made valid file names.
    information.setApplicationInfo(String("A/B"), String("con"), 1);
    EXPECT_EQ(location(information, Location::appSettings), config + "/A_B/con_ 1");
}

TEST_F(SystemInformationTest, UserFoldersComeFromUserDirs)
{
    std::ofstream(root / "home" / ".config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                                                   "XDG_DOWNLOAD_DIR=\"$HOME/Netz\"\n";
    EXPECT_EQ(location(information, Location::userMusic), home() + "/Musik");
    EXPECT_EQ(location(information, Location::downloads), home() + "/Netz");
    EXPECT_FALSE(fs::exists(root / "home" / "Music"));
    EXPECT_FALSE(fs::exists(root / "home" / "Musik"));
}

TEST_F(SystemInformationTest, PlaceholdersResolveInsideTheirLocation)
{
    information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
    const std::string apps = home() + "/.config/Korvanta Music/Scrivo 5";
    struct Case {
        const char* placeholder;
        std::int32_t type;
        std::string expected;
    };
    const Case cases[] = {
        {"local://$appsettings/logs/today.txt", kUrlFile, apps + "/logs/today.txt"},
        {"local://$APPSETTINGS/a/./b/../c.txt", kUrlFile, apps + "/a/c.txt"},
        {"local://$USERSETTINGS/sub", kUrlFolder, home() + "/.config/sub"},
        {"local://APPSETTINGS/x.txt", kUrlFile, "(false)"},
        {"local://$NOPE/x.txt", kUrlFile, "(false)"},
        {"local://$TEMP/../x", kUrlFile, "(false)"},
        {"local://$TEMP/a/../../x", kUrlFile, "(false)"},
    };
    for (const Case& entry : cases) {
        const Url placeholder(String(entry.placeholder), entry.type);
        Url url(String("file:///untouched"), kUrlFile);
        const bool resolved = information.resolveLocation(url, placeholder);
        EXPECT_EQ(resolved ? posix(url) : "(false)", entry.expected) << entry.placeholder;
        if (!resolved) {
            EXPECT_EQ(posix(url), "/untouched") << entry.placeholder;
        }
    }
}

class LocationObserver : public Object {
public:
    void notify(ISubject*, Message* message) override
    {
        if (message != nullptr)
            calls.emplace_back(message->identifier());
        if (message != nullptr && message->argCount() == 2)
            previous = message->arg(1).objectValue() != nullptr;
    }
    std::vector<std::string> calls;
    bool previous = false;
};

TEST_F(SystemInformationTest, ContentLocationSignalsOnlyAChange)
{
    Threads::registerMainThread();
    LocationObserver observer;
    information.addObserver(&observer);
    Url current;
    ASSERT_TRUE(information.getLocation(current, Location::userContent));
    EXPECT_TRUE(information.setLocation(Location::userContent, current));
    EXPECT_TRUE(observer.calls.empty());
    const Url moved(String("file:///scores/elsewhere/"), kUrlFolder);
    EXPECT_TRUE(information.setLocation(Location::userContent, moved));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"ContentLocationChanged"});
    EXPECT_TRUE(observer.previous);
    EXPECT_EQ(location(information, Location::userContent), "/scores/elsewhere");

    EXPECT_FALSE(information.setLocation(Location::userDocuments, moved));
    EXPECT_EQ(location(information, Location::userDocuments), home() + "/Documents");
    EXPECT_TRUE(information.setLocation(Location::deployment, moved));
    EXPECT_EQ(location(information, Location::deployment), "/scores/elsewhere");
    EXPECT_EQ(observer.calls.size(), 2u);
    information.removeObserver(&observer);
}

TEST_F(SystemInformationTest, TimesTakeUtcAsUtc)
{
    // 02:30 local happens twice that night; UTC has one 00:30.
    const DateTime utc{2023, 10, 29, 0, 30, 0, 0};
    EXPECT_EQ(information.convertUTCToUnixTime(utc), 1698539400);
    DateTime back;
    information.convertUnixTimeToUTC(back, 1698539400);
    EXPECT_EQ(DateTime::toSeconds(back), DateTime::toSeconds(utc));

    DateTime local;
    information.convertUTCToLocal(local, DateTime{2023, 7, 1, 12, 0, 0, 250});
    EXPECT_EQ(local.hour, 14);
    EXPECT_EQ(local.millisecond, 250);
    DateTime winter;
    information.convertLocalToUTC(winter, DateTime{2023, 12, 1, 12, 0, 0, 7});
    EXPECT_EQ(winter.hour, 11);
    EXPECT_EQ(winter.millisecond, 7);
    String name;
    information.getUserName(name);
    EXPECT_FALSE(name.isEmpty());
    information.getComputerName(name);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_GT(information.getNumberOfCPUs(), 0);
    EXPECT_EQ(information.getNumberOfCores(), information.getNumberOfCPUs());
    MemoryInfo memory;
    information.getMemoryInfo(memory);
    EXPECT_GT(memory.physicalMemory, 0u);
    EXPECT_GT(memory.availableVirtualMemory, 0u);
    EXPECT_LE(memory.availableVirtualMemory, memory.virtualMemory);
}

TEST(VersionNumberText, PartsAreTakenAsIntegers)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"2.5", "2.5.0.0"}, {"3.1.0.42", "3.1.0.42"}, {"x.7", "0.7.0.0"}, {"", "0.0.0.0"}};
    for (const Case& entry : cases) {
        const String text = VersionNumber::toString(VersionNumber::fromString(String(entry.text)));
        EXPECT_EQ(std::u16string(text.view()), std::u16string(String(entry.expected).view())) << entry.text;
    }
}

TEST_F(SystemInformationTest, ScriptsAskTheLocalTimeAndClonesShareTheLocations)
{
    Variant result;
    Message ask("getLocalTime");
    ASSERT_TRUE(information.invokeMethod(result, ask));
    auto* boxed = dynamic_cast<Boxed::DateTime*>(result.objectValue());
    ASSERT_NE(boxed, nullptr);
    DateTime time;
    boxed->get(time);
    EXPECT_GT(time.year, 2000);
    Message other("getUserName");
    EXPECT_FALSE(information.invokeMethod(result, other));

    information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
    const Url moved(String("file:///scores/"), kUrlFolder);
    information.setLocation(Location::userContent, moved);
    Object* copy = information.clone();
    ASSERT_NE(copy, nullptr);
    auto* portable = dynamic_cast<SystemInformation*>(copy);
    ASSERT_NE(portable, nullptr);
    EXPECT_EQ(dynamic_cast<LinuxSystemInformation*>(copy), nullptr);
    EXPECT_EQ(std::u16string(portable->applicationName().view()), u"Scrivo");
    EXPECT_EQ(portable->applicationVersion(), 5);
    EXPECT_EQ(location(*portable, Location::userContent), "/scores");
    copy->release();
}

TEST(PortableSystemInformation, DefaultsCopyAndKeep)
{
    SystemInformation portable;
    DateTime time{2001, 2, 3, 4, 5, 6, 7};
    DateTime copy;
    portable.convertLocalToUTC(copy, time);
    EXPECT_EQ(DateTime::toSeconds(copy), DateTime::toSeconds(time));
    portable.getLocalTime(time);
    EXPECT_EQ(time.year, 2001);
    EXPECT_EQ(portable.getNumberOfCPUs(), 1);
    Url url;
    EXPECT_FALSE(portable.getLocation(url, Location::userSettings));
}

}  // namespace system_information_test
