/*
 * Checks where settings files lie, what they contain, how sections are found and what survives a
 * refused, failed or killed write. The fixture gives each test a home folder of its own and swaps
 * the global system information and file system, which together decide the paths. Most tests fill
 * an XmlSettings, flush it, and then read the file as text or restore it into a second object of
 * the same name, which finds the same file. The look-up tests compare findSection with a plain
 * scan of the section list, the answer it must always match.
 */
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/io/url.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"

#include "tests/cloud/cloud_files.h"

#include "tests/cloud/cloud_text.h"
#include "tests/support/unprivileged_user.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace settings_test {

using namespace Zyn;
using cloud_test::exists;
using cloud_test::narrow;
using cloud_test::readFile;
using cloud_test::writeFile;
namespace fs = std::filesystem;

// The system information is a member of the fixture and is installed globally by pointer, so
// TearDown must put the previous one back before the fixture is destroyed.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into this array, so it has to be a writable copy and not
        // a pointer to the literal.
        char pattern[] = "/tmp/cloud-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        set("HOME", root + "/home");
        set("XDG_CONFIG_HOME", std::nullopt);
        // With XDG_CONFIG_HOME unset the settings fall back to .config below HOME, which is the
        // path apps() spells out.
        fs::create_directories(root + "/home/.config");
        // These three values make up the folder "Korvanta Music/Scrivo 5"; apps() has to change
        // along with them.
        information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
        m_previousInformation = getSystemInformation();
        setSystemInformation(&information);
        m_previousFileSystem = getFileSystem();
        setFileSystem(&NativeFileSystem::instance());
        ClassList& classes = Kernel::instance().classList();
        // The kernel's class list outlasts a single test, so the record is added only when no
        // earlier test has done it.
        if (classes.findByName("Section") == nullptr)
            classes.add(Settings::Section::metaClassRecord());
    }
    void TearDown() override
    {
        setFileSystem(m_previousFileSystem);
        setSystemInformation(m_previousInformation);
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // The error_code forms do not throw, so a failed clean-up does not turn into a test
        // failure.
        std::error_code error;
        fs::permissions(root, fs::perms::owner_all, error);
        fs::remove_all(root, error);
    }
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        // The value from before the first change is the one to restore; later changes of the same
        // name must not overwrite it. An empty optional records that the variable was unset.
        if (m_saved.find(name) == m_saved.end()) {
            const char* old = getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::string apps() const { return root + "/home/.config/Korvanta Music/Scrivo 5"; }
    static std::string pathOf(const XmlSettings& settings) { return settings.fileUrl().getPosixPathString(); }

    std::string root;
    LinuxSystemInformation information;

private:
    std::map<std::string, std::optional<std::string>> m_saved;
    ISystemInformation* m_previousInformation = nullptr;
    IFileSystem* m_previousFileSystem = nullptr;
};

TEST_F(SettingsTest, FilesLieInTheSettingsFolders)
{
    // An empty name becomes UserSettings, characters unfit for a file name become underscores
    // ("a:b?" gives "a_b_"), and the platform flag adds a folder level. With empty folder names
    // the files go to the application's folder.
    const struct {
        const char* name;
        std::int32_t flags;
        const char* first;
        const char* second;
        std::string expected;
    } cases[] = {
        {"TransferManager", 3, "", "", "/TransferManager.settings"},
        {"", 3, "", "", "/UserSettings.settings"},
        {"a:b?", 3, "", "", "/a_b_.settings"},
        {"Plugins", 3 | kSettingsPlatformFolder, "", "", "/x64/Plugins.settings"},
    };
    for (const auto& entry : cases) {
        XmlSettings settings{String(entry.name)};
        settings.setFlags(entry.flags);
        settings.setFolderNames(String(entry.first), String(entry.second));
        // The path is worked out from the name, flags and folder names, so those are set first.
        settings.updatePath(String());
        EXPECT_EQ(pathOf(settings), apps() + entry.expected) << entry.name;
    }
    XmlSettings own{String("Own")};
    // Given folder names replace the application's company and product folders, and no version
    // number is added to them.
    own.setFolderNames(String("Company"), String("Tool"));
    own.updatePath(String());
    EXPECT_EQ(pathOf(own), root + "/home/.config/Company/Tool/Own.settings");
}

TEST_F(SettingsTest, SectionsKeepTheirOrderCaseAndValueTypes)
{
    XmlSettings settings{String("Prefs")};
    settings.getAttributes(String("A")).setString("code", String("007"));
    settings.getAttributes(String("a")).setString("plain", String("7"));
    settings.getAttributes(String("A")).setInt("count", 3);
    settings.getAttributes(String("Later"));
    ASSERT_EQ(settings.sections().size(), 3u) << "\"A\" and \"a\" are two sections";
    ASSERT_TRUE(settings.flush());
    const std::string text = readFile(pathOf(settings));
    // "007" read as a number would lose its zeros, so the text is written behind the character
    // U+FFF9, which marks it as a string. The literal is split because the hexadecimal escape
    // would otherwise swallow the digits after it.
    EXPECT_NE(text.find("code=\"\xEF\xBF\xB9"
                        "007\""),
              std::string::npos)
        << text;
    EXPECT_LT(text.find("path=\"a\""), text.find("path=\"Later\"")) << "a new section is written last";

    // Same name, so the same file. Order, case and types are now checked as they come from the
    // disk.
    XmlSettings back{String("Prefs")};
    ASSERT_TRUE(back.restore());
    ASSERT_EQ(back.sections().size(), 3u);
    EXPECT_EQ(narrow(back.sections()[0]->path()), "A");
    EXPECT_EQ(narrow(back.sections()[1]->path()), "a");
    EXPECT_EQ(narrow(back.sections()[2]->path()), "Later");
    Variant value;
    ASSERT_TRUE(back.getAttributes(String("A")).getAttribute(value, "code"));
    EXPECT_EQ(value.kind(), Variant::kString);
    EXPECT_EQ(narrow(value.asString()), "007");
    ASSERT_TRUE(back.getAttributes(String("a")).getAttribute(value, "plain"));
    EXPECT_EQ(value.kind(), Variant::kInt) << "\"7\" reads back as the number";
    EXPECT_EQ(back.getAttributes(String("A")).getInt("count"), 3);
    EXPECT_TRUE(back.removeSection(String("a")));
    EXPECT_FALSE(back.removeSection(String("a")));
}

// The first listed section whose path compares equal, one at a time.
Settings::Section* listedSection(const Settings& settings, const String& path)
{
    // Deliberately uses no index, so it can serve as the reference for findSection. With equal
    // paths the first in list order wins, and null means none.
    for (Settings::Section* section : settings.sections()) {
        if (section->path().compare(path) == 0)
            return section;
    }
    return nullptr;
}

TEST_F(SettingsTest, SectionLookUpsAnswerAsAScanOfTheListInItsOrder)
{
    // Collation order is not code-unit order ("a" < "A" < "a b" < "a-b" <
    // "ab"), and "e" with a combining acute is the same path as "é".
    const char* const names[] = {"b", "A",         "a", "ab", "a-b", "a b",      "Z9",      "z10",
                                 "é", "e\xCC\x81", "E", "",   "-",   "\xC3\x89", "Plugins", "plugins"};
    Settings settings{String("Index")};
    // Sections are added by turns at the end and at their sorted place, so the look-up is tested
    // on a list that is neither in sorted order nor purely in order of arrival.
    bool sorted = false;
    for (const char* name : names) {
        const String path(name, kEncodingUtf8);
        // Looked up before the insertion: if an equal path is already listed, the insertion has to
        // come back to that very section. This happens for the second form of "é", which arrives
        // through insertSectionSorted.
        Settings::Section* before = listedSection(settings, path);
        if (sorted)
            settings.insertSectionSorted(path);
        else
            settings.getAttributes(path);
        sorted = !sorted;
        Settings::Section* after = listedSection(settings, path);
        ASSERT_NE(after, nullptr) << name;
        if (before != nullptr) {
            EXPECT_EQ(after, before) << name << ": an equal path finds its section, never a new one";
        }
    }
    // 16 names with one equal pair make 15 sections.
    EXPECT_EQ(settings.sections().size(), std::size(names) - 1) << "the two forms of \"é\" are one section";
    std::vector<const char*> probes(std::begin(names), std::end(names));
    // Near misses of listed paths: a doubled space, a shortened word, a bare letter and another
    // accent. Both look-ups must answer null for them.
    for (const char* absent : {"c", "a  b", "Plugin", "e", "\xC3\xA8"})
        probes.push_back(absent);
    for (const char* probe : probes) {
        const String path(probe, kEncodingUtf8);
        EXPECT_EQ(settings.findSection(path), listedSection(settings, path)) << probe;
    }
}

TEST_F(SettingsTest, SectionLookUpsFollowAddsRemovalsRenamesAndRestores)
{
    Settings settings{String("Index")};
    settings.getAttributes(String("one")).setInt("n", 1);
    settings.getAttributes(String("two")).setInt("n", 2);
    // The miss comes first on purpose: whatever the look-up remembers of it must not hide the
    // section added next.
    EXPECT_EQ(settings.findSection(String("three")), nullptr);
    settings.getAttributes(String("three")).setInt("n", 3);
    ASSERT_NE(settings.findSection(String("three")), nullptr) << "added after a look-up that missed";
    EXPECT_EQ(settings.findSection(String("three"))->attributes().getInt("n"), 3);

    ASSERT_NE(settings.findSection(String("one")), nullptr);
    EXPECT_TRUE(settings.removeSection(String("one")));
    EXPECT_EQ(settings.findSection(String("one")), nullptr) << "removed after a look-up that found it";
    // getAttributes creates a section that is not there, and getInt answers 0 for a value that is
    // not set. The old value 1 would mean that the removed section came back.
    EXPECT_EQ(settings.getAttributes(String("one")).getInt("n"), 0) << "made anew, empty";
    ASSERT_EQ(settings.sections().size(), 3u);
    EXPECT_EQ(narrow(settings.sections()[2]->path()), "one") << "and listed last";

    // A listed section loaded under another path is found by that path only,
    // in this settings and in another that lists it too.
    Settings::Section* two = settings.findSection(String("two"));
    ASSERT_NE(two, nullptr);
    Settings other{String("Index")};
    {
        // Saving into attributes and loading from them makes the second settings list the same
        // section objects, not copies, as the comparison after this block confirms.
        Attributes stored;
        Storage out(stored);
        ASSERT_TRUE(settings.save(out));
        Storage in(stored);
        ASSERT_TRUE(other.load(in));
    }
    ASSERT_EQ(other.findSection(String("two")), two);
    Attributes renamed;
    renamed.setString("path", String("deux"));
    Storage storage(renamed);
    // Loading changes the section's path without going through either settings, so both must
    // notice it by themselves: "two" has to vanish and "deux" to appear in each.
    ASSERT_TRUE(two->load(storage));
    for (const Settings* lister : {&settings, &other}) {
        EXPECT_EQ(lister->findSection(String("two")), nullptr) << (lister == &other ? "other" : "first");
        EXPECT_EQ(lister->findSection(String("deux")), two) << (lister == &other ? "other" : "first");
    }
    EXPECT_TRUE(settings.removeSection(String("deux")));
    EXPECT_EQ(settings.findSection(String("deux")), nullptr);
    EXPECT_EQ(other.findSection(String("deux")), two) << "still listed by the other";

    // A file may list a path twice: the first answers until it is removed,
    // then the second.
    XmlSettings restored{String("Twice")};
    // Nothing has been flushed, so the path is worked out here and the folder created by hand
    // before the file is written.
    restored.updatePath(String());
    fs::create_directories(fs::path(pathOf(restored)).parent_path());
    writeFile(pathOf(restored), "<Settings name=\"Twice\" version=\"1\">\r\n"
                                "\t<Section path=\"dup\">\r\n\t\t<Attributes n=\"1\"/>\r\n\t</Section>\r\n"
                                "\t<Section path=\"solo\">\r\n\t\t<Attributes n=\"9\"/>\r\n\t</Section>\r\n"
                                "\t<Section path=\"dup\">\r\n\t\t<Attributes n=\"2\"/>\r\n\t</Section>\r\n"
                                "</Settings>\r\n");
    // This value must not survive: the restore swaps in the file's sections, and "dup" then
    // answers 1, not 7.
    restored.getAttributes(String("dup")).setInt("n", 7);
    ASSERT_TRUE(restored.restore());
    ASSERT_EQ(restored.sections().size(), 3u);
    EXPECT_EQ(restored.getAttributes(String("dup")).getInt("n"), 1) << "the restore replaced the earlier sections";
    // Removes the first "dup" only. The second, with n = 2, then answers, the next removal takes
    // that one, and a third finds nothing.
    EXPECT_TRUE(restored.removeSection(String("dup")));
    ASSERT_NE(restored.findSection(String("dup")), nullptr);
    EXPECT_EQ(restored.findSection(String("dup"))->attributes().getInt("n"), 2);
    EXPECT_EQ(restored.findSection(String("solo"))->attributes().getInt("n"), 9);
    EXPECT_TRUE(restored.removeSection(String("dup")));
    EXPECT_EQ(restored.findSection(String("dup")), nullptr);
    EXPECT_FALSE(restored.removeSection(String("dup")));
}

TEST_F(SettingsTest, TheDocumentIsTheArchivesForm)
{
    XmlSettings settings{String("Weblinks")};
    settings.getAttributes(String("AppLinks")).setString("home", String("https://example.org/x"));
    ASSERT_TRUE(settings.flush());
    // The comparison is byte for byte, so the byte order mark, the CRLF line ends, the tabs and
    // the order of the attributes are all part of the format.
    EXPECT_EQ(readFile(pathOf(settings)),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<Settings xmlns:x=\"http://www.korvanta.example/xmlns/zyn/archive\" name=\"Weblinks\" version=\"1\">\r\n"
              "\t<Section path=\"AppLinks\">\r\n"
              "\t\t<Attributes home=\"https://example.org/x\"/>\r\n"
              "\t</Section>\r\n"
              "</Settings>\r\n");
}

TEST_F(SettingsTest, RefusedAndDamagedFilesRestoreNothing)
{
    XmlSettings written{String("S")};
    written.setVersion(2);
    written.getAttributes(String("x")).setInt("v", 1);
    ASSERT_TRUE(written.flush());
    const std::string good = readFile(pathOf(written));

    // A new object has version 1, so the file of version 2 is refused, and the section it already
    // had must still be there.
    XmlSettings older{String("S")};
    older.getAttributes(String("kept"));
    EXPECT_FALSE(older.restore()) << "version 2 into 1 with the version check";
    ASSERT_EQ(older.sections().size(), 1u);
    EXPECT_EQ(narrow(older.sections()[0]->path()), "kept");

    // A document cut off halfway, a malformed tag, and a well-formed document with the wrong root
    // element.
    for (const std::string& damaged : {good.substr(0, good.size() / 2), std::string("<Settings name=\"S\" ver<<"),
                                       std::string("<Other name=\"S\" version=\"2\"/>")}) {
        std::ofstream(pathOf(written), std::ios::binary | std::ios::trunc) << damaged;
        XmlSettings reader{String("S")};
        // Matches the version of the file, so that the damage and not the version check is what
        // refuses it.
        reader.setVersion(2);
        reader.getAttributes(String("kept"));
        EXPECT_FALSE(reader.restore()) << damaged;
        ASSERT_EQ(reader.sections().size(), 1u) << damaged;
    }
    XmlSettings missing{String("Nobody")};
    EXPECT_TRUE(missing.restore()) << "no file is no error";
}

TEST_F(SettingsTest, AFailedFlushKeepsTheOldFileAndLeavesNoTemporary)
{
    XmlSettings settings{String("Kept")};
    settings.getAttributes(String("s")).setInt("v", 1);
    ASSERT_TRUE(settings.flush());
    const std::string before = readFile(pathOf(settings));
    const fs::path folder = fs::path(pathOf(settings)).parent_path();

    // A folder path that runs through a file cannot be written by anyone.
    XmlSettings blocked{String("Blocked")};
    // The parent of the target is a regular file, so no folder can be made there, whatever the
    // user's rights.
    std::ofstream(root + "/plain-file") << "x";
    Url through;
    through.fromPosixPath((root + "/plain-file/Blocked.settings").c_str(), kUrlFile);
    blocked.setFileUrl(through);
    EXPECT_FALSE(blocked.flush());

    // A read-only folder stops everyone but root: the flush runs as nobody then.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    test_support::giveToUnprivileged(root);
    test_support::runAsUnprivileged([&] {
        settings.getAttributes(String("s")).setInt("v", 2);
        EXPECT_FALSE(settings.flush());
    });
    // TearDown opens up the root folder only, so this one must be writable again here or its
    // content could not be deleted.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(pathOf(settings)), before);
    // Counts everything in the folder, so a leftover under any name would show.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Kept.settings"}) << "no temporary file stays";
}

TEST_F(SettingsTest, AKilledFlushLeavesTheOldFileOrTheNew)
{
    XmlSettings settings{String("Loop")};
    settings.getAttributes(String("s")).setString("text", String(std::string(20000, 'a').c_str()));
    // A complete file has to exist before the first kill can happen, or there would be no old
    // version to fall back on.
    ASSERT_TRUE(settings.flush());
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The child never returns into the test framework: it loops until it is killed or _exit
        // ends it. Leaving normally would run the fixture's clean-up in the child and delete the
        // parent's folder.
        for (int round = 0;; ++round) {
            // Each round writes one repeated letter, with letter and length changing: round 8
            // writes 20001 times "i". Any mix of two versions can then be recognised.
            settings.getAttributes(String("s"))
                .setString("text", String(std::string(20000 + round % 7, static_cast<char>('a' + round % 26)).c_str()));
            settings.flush();
            // One byte after each flush tells the parent how far the child has come.
            const char tick = 1;
            if (::write(pipe_fds[1], &tick, 1) != 1)
                ::_exit(0);
        }
    }
    ::close(pipe_fds[1]);
    // Kill it in the middle of its flushes, after it has done a few.
    char ticks[25];
    std::size_t got = 0;
    // A read may bring fewer bytes than asked for, so the loop collects all 25. The parent has
    // closed its own writing end, so a child that dies early ends the loop instead of blocking it.
    while (got < sizeof ticks) {
        const ssize_t n = ::read(pipe_fds[0], ticks + got, sizeof ticks - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipe_fds[0]);
    // Checked only after the child is killed and reaped, so that a failure here leaves no process
    // behind.
    ASSERT_EQ(got, sizeof ticks);

    XmlSettings back{String("Loop")};
    ASSERT_TRUE(back.restore());
    const std::string text = narrow(back.getAttributes(String("s")).getString("text"));
    // Every version has at least 20000 characters, so a shorter text would be a truncated one.
    EXPECT_GE(text.size(), 20000u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "one whole version";
}

TEST_F(SettingsTest, RemoveFilesTakesEveryLanguageInBothPlatformFolders)
{
    for (const char* platform : {"x86", "x64"}) {
        fs::create_directories(apps() + "/" + platform);
        for (const char* name : {"Plugins-de.settings", "Plugins-en.settings", "Plugins.settings", "Other-de.settings"})
            std::ofstream(apps() + "/" + platform + "/" + name) << "x";
    }
    // With true only the files with a language suffix go. "Plugins.settings" has none and stays,
    // as does "Other-de.settings", which belongs to another name.
    Settings::removeFiles(String("Plugins"), true);
    for (const char* platform : {"x86", "x64"}) {
        const std::string folder = apps() + "/" + platform;
        EXPECT_FALSE(fs::exists(folder + "/Plugins-de.settings"));
        EXPECT_FALSE(fs::exists(folder + "/Plugins-en.settings"));
        EXPECT_TRUE(fs::exists(folder + "/Plugins.settings"));
        EXPECT_TRUE(fs::exists(folder + "/Other-de.settings"));
    }
    // With false it is the plain file that goes, again from both platform folders and not just
    // from that of the running program.
    Settings::removeFiles(String("Plugins"), false);
    EXPECT_FALSE(fs::exists(apps() + "/x86/Plugins.settings"));
    EXPECT_FALSE(fs::exists(apps() + "/x64/Plugins.settings"));
}

}  // namespace settings_test
