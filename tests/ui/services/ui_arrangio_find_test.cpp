// The workstation's program file found in an in-memory hive: newest version
// first, the 32-bit view only for keys missing from the 64-bit one, versions
// compared as text, the icon's program taken up to its last ".exe".
#include "ui/services/ui_arrangio_find.h"

#include "platform/registry.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Both prefixes end in a space, so the version digit can be appended directly: k64 with '5' gives
// a key ending in "Korvanta Arrangio 5".
constexpr char16_t k64[] = u"Software/Microsoft/Windows/CurrentVersion/Uninstall/Korvanta Arrangio ";
constexpr char16_t k32[] = u"Software/WOW6432Node/Microsoft/Windows/CurrentVersion/Uninstall/Korvanta Arrangio ";

struct Install {
    const char16_t* view;
    char16_t version;  // the key's number: '5', '4' or '3'
    ustring displayVersion;
    ustring icon;
    platform::RegistryType versionType = platform::RegistryType::sz;
};

// The searches handed out point into this object: its hive by address, its files and its start
// record through the captured this. A Machine therefore has to stay alive and in place for as long
// as one of its searches is used.
struct Machine {
    explicit Machine(const std::vector<Install>& installs, std::set<ustring> files = {}) : files(std::move(files))
    {
        for (const Install& install : installs) {
            const ustring key = ustring(install.view) + install.version;
            hive.createKey(key);
            hive.setText(key, u"DisplayVersion", install.displayVersion, install.versionType);
            hive.setText(key, u"DisplayIcon", install.icon);
        }
    }
    Arrangio_search search()
    {
        Arrangio_search s;
        s.machine = &hive;
        // Matches the whole path exactly, so an icon's ",0" has to be cut off before the question
        // is asked.
        s.exists = [this](const ustring& path) { return files.count(path) != 0; };
        // Only records the path, so that a test can count the launches without starting a process.
        s.start = [this](const ustring& path) { started.push_back(path); };
        return s;
    }
    ustring find() { return findArrangioExecutable(kArrangioMinimumVersion, search()); }

    platform::RegistryHive hive;
    std::set<ustring> files;
    std::vector<ustring> started;
};

const ustring kFive = u"C:\\Arrangio5\\Arrangio.exe";
const ustring kFour = u"C:\\Arrangio4\\Arrangio.exe";
const ustring kThree = u"C:\\Arrangio3\\Arrangio.exe";

TEST(ArrangioFind, TheNewestQualifyingKeyWithAnExistingProgramWins)
{
    struct Case {
        const char* what;
        std::vector<Install> installs;
        std::set<ustring> files;
        ustring expected;
    };
    // In the "deleted" rows the key is still in the hive and just the program is missing, which
    // makes the search go on to the next lower version. In the row that is too old both programs
    // exist, so the empty result can come only from the 64-bit key hiding the 32-bit one.
    const std::vector<Case> cases{
        {"5 and 3", {{k64, '5', u"5.0.1", kFive + u",0"}, {k64, '3', u"3.4.0", kThree}}, {kFive, kThree}, kFive},
        {"5 deleted, 4 used",
         {{k64, '5', u"5.0.1", kFive}, {k64, '4', u"4.1", kFour}, {k64, '3', u"3.4.0", kThree}},
         {kFour, kThree},
         kFour},
        {"5 deleted, no 4, 3 used", {{k64, '5', u"5.0.1", kFive}, {k64, '3', u"3.4.0", kThree}}, {kThree}, kThree},
        {"only in the 32-bit view", {{k32, '4', u"4.0", kFour}}, {kFour}, kFour},
        {"a 64-bit key too old is not looked up in the 32-bit view",
         {{k64, '4', u"3.2.9", kFour}, {k32, '4', u"4.0", kFive}},
         {kFour, kFive},
         u""},
        {"nothing installed", {}, {}, u""},
    };
    for (const Case& c : cases) {
        Machine machine(c.installs, c.files);
        EXPECT_EQ(machine.find(), c.expected) << c.what;
    }
}

TEST(ArrangioFind, VersionsCompareAsTextAndOnlyShortPlainTextsCount)
{
    struct Case {
        ustring version;
        platform::RegistryType type;
        bool qualifies;
    };
    const ustring longVersion(128, u'4');  // 129 units with the terminator
    // As text "10.0" sorts below "3.3.0" because '1' comes before '3', and "3.3" sorts below it as
    // its shorter prefix. With the terminator, 127 digits make 128 units and pass, while 128
    // digits make 129 and do not.
    const std::vector<Case> cases{
        {u"3.3.0", platform::RegistryType::sz, true},
        {u"3.5.1", platform::RegistryType::sz, true},
        {u"4.0", platform::RegistryType::sz, true},
        {u"3.2.9", platform::RegistryType::sz, false},
        {u"3.3", platform::RegistryType::sz, false},
        {u"10.0", platform::RegistryType::sz, false},
        {u"4.0", platform::RegistryType::expandSz, false},
        {longVersion, platform::RegistryType::sz, false},
        {ustring(127, u'4'), platform::RegistryType::sz, true},
    };
    for (const Case& c : cases) {
        // The program exists in every row, so an empty result can only come from the version value
        // or its type.
        Machine machine({{k64, '4', c.version, kFour, c.type}}, {kFour});
        EXPECT_EQ(machine.find().empty(), !c.qualifies) << toUtf8(c.version);
    }
}

TEST(ArrangioFind, TheIconsProgramIsTakenUpToItsLastExe)
{
    struct Case {
        ustring icon;
        ustring program;
    };
    // In the second row, cutting at the first ".exe" would give "C:\a.exe", a folder of the real
    // path. The last row has 257 + 4 = 261 characters.
    const std::vector<Case> cases{
        {u"C:\\Apps\\Arrangio\\Arrangio.exe,0", u"C:\\Apps\\Arrangio\\Arrangio.exe"},
        {u"C:\\a.exe\\b.exe,1", u"C:\\a.exe\\b.exe"},
        {u"C:\\Apps\\icon.ico", u""},
        {ustring(257, u'x') + u".exe", u""},  // over 260 characters
    };
    for (const Case& c : cases) {
        // Whatever the icon names exists; only the text decides.
        Machine machine({{k64, '5', u"5.0", c.icon}, {k64, '3', u"3.3.0", kThree}}, {c.program, kThree});
        // An icon that yields no program does not end the search. The key of version 3 is tried
        // next, and that is why kThree is expected there and not an empty path.
        EXPECT_EQ(machine.find(), c.program.empty() ? kThree : c.program) << toUtf8(c.icon);
    }
}

TEST(ArrangioFind, LaunchStartsTheProgramFoundAndNothingWhenNoneIs)
{
    Machine none({});
    EXPECT_FALSE(isArrangioInstalled(none.search()));
    launchArrangio(none.search());
    EXPECT_TRUE(none.started.empty());

    Machine installed({{k64, '5', u"5.0", kFive}}, {kFive});
    EXPECT_TRUE(isArrangioInstalled(installed.search()));
    launchArrangio(installed.search());
    // Exactly one entry: asking whether the program is installed has started nothing.
    EXPECT_EQ(installed.started, std::vector<ustring>{kFive});
}

}  // namespace
