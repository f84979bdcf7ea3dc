/*
 * Runs the installer for .rezu packs on real folders in a fresh temporary directory, and checks
 * its dialog texts and its queue of files. The fixture makes a downloads and a library folder; its
 * tests put files there, install, and compare the bytes, names and error texts that result. One
 * test lowers the file size limit of the whole process and has to put it back before its checks.
 * The queue belongs to the program and not to the fixture, so its test needs it to be empty at the
 * start.
 */
#include "ui/services/ui_rezu.h"

#include "tests/support/unprivileged_user.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The four bytes these tests put at the start of a pack. The array also holds a closing zero, so
// it is five long.
constexpr char kMagic[] = "rezu";

ustring wide(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// Missing parent folders are made first, and the content of an existing file is replaced whole.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string. It can never equal packBytes, which is at
// least four bytes long, so a missing pack fails the comparison.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string packBytes(const std::string& body)
{
    // The length of 4 keeps the closing zero of kMagic out of the file.
    return std::string(kMagic, 4) + body;
}

class RezuInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen letters over the X's, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "scrivo-rezu-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // mkdtemp opens the folder to its owner alone. Others get read and search rights too, or
        // the unprivileged user of ExpansionFolderCheck could not get through to the library.
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        m_downloads = m_root / "downloads";
        m_library = m_root / "library";
        fs::create_directories(m_downloads);
        fs::create_directories(m_library);
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw out of TearDown. TearDown also runs when
        // SetUp stopped at mkdtemp, and m_root is then still empty.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path pack(const std::string& name, const std::string& body = "samples")
    {
        const fs::path path = m_downloads / name;
        writeFile(path, packBytes(body));
        return path;
    }

    bool install(const fs::path& path, ustring& error) { return installRezuFile(wide(path), wide(m_library), error); }

    std::vector<std::string> entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no set order, so they are sorted for comparing.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    fs::path m_downloads;
    fs::path m_library;
};

TEST(RezuTexts, ExtensionCaseAndDialogTexts)
{
    EXPECT_TRUE(isRezuFile(u"/home/a/x.rezu"));
    // The ending alone is enough, while the same letters without the dot are refused below.
    EXPECT_TRUE(isRezuFile(u".rezu"));
    EXPECT_FALSE(isRezuFile(u"/home/a/x.REZU"));
    EXPECT_FALSE(isRezuFile(u"/home/a/x.rezu.part"));
    EXPECT_FALSE(isRezuFile(u"rezu"));
    EXPECT_EQ(rezuInstallQuestion(u"/tmp/Choir.rezu"), u"Do you want to install the sound file Choir.rezu?\n\n"
                                                       u"Please be patient as the install may take a few minutes.");
    EXPECT_EQ(rezuInstallingText(u"/tmp/Choir.rezu"), u"Installing Choir.rezu. Please wait...");
    EXPECT_EQ(rezuInstalledText(u"/tmp/Choir.rezu"), u"Choir.rezu was installed.");
    EXPECT_FALSE(needsElevation());
}

TEST_F(RezuInstall, NameChoosesTheSubfolder)
{
    // A leading "S2" in either case is tried before "Expansion", which must have its capital; the
    // rest goes to Bundled. So "S2 Expansion.rezu" matches both and lands in S2, while "strings
    // expansion.rezu" matches neither.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"s2 Choir.rezu", "S2"},
        {"Strings Expansion.rezu", "Expansion"},
        {"strings expansion.rezu", "Bundled"},
        {"S2 Expansion.rezu", "S2"},
        {"Piano.rezu", "Bundled"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The name also serves as the body, so a pack copied under the wrong name would show in
        // its bytes.
        const fs::path source = pack(entry.name, entry.name);
        ustring error;
        ASSERT_TRUE(install(source, error)) << toUtf8(error);
        EXPECT_EQ(readFile(m_library / entry.folder / entry.name), packBytes(entry.name));
        EXPECT_TRUE(fs::exists(source)) << "the downloaded pack stays";
    }
    // The sort goes by character code, which puts the capital S before the small one.
    EXPECT_EQ(entries(m_library / "S2"), (std::vector<std::string>{"S2 Expansion.rezu", "s2 Choir.rezu"}));
    EXPECT_EQ(entries(m_library / "Bundled"), (std::vector<std::string>{"Piano.rezu", "strings expansion.rezu"}));
}

TEST_F(RezuInstall, AlreadyInstalledComparesWholeFolders)
{
    // The library folder spelt in another case still holds the pack.
    writeFile(m_library / "Bundled" / "Piano.rezu", packBytes("old"));
    ustring error;
    // Source and destination are the same file here, and the installer refuses it before any
    // copying.
    EXPECT_FALSE(installRezuFile(wide(m_library / "Bundled" / "Piano.rezu"), wide(m_library), error));
    EXPECT_EQ(error, u"This sound file is already installed.");

    // Where the file system tells case apart, LIBRARY is a second folder with a pack of its own.
    // It still counts as the library, because folders are compared without regard to case.
    fs::create_directories(m_root / "LIBRARY" / "Bundled");
    writeFile(m_root / "LIBRARY" / "Bundled" / "Organ.rezu", packBytes("organ"));
    error.clear();
    EXPECT_FALSE(installRezuFile(wide(m_root / "LIBRARY" / "Bundled" / "Organ.rezu"), wide(m_library), error));
    EXPECT_EQ(error, u"This sound file is already installed.");

    // A sibling folder whose name begins with "Bundled" is another folder.
    const fs::path sibling = m_library / "Bundled2" / "Harp.rezu";
    writeFile(sibling, packBytes("harp"));
    error.clear();
    // A comparison of beginnings alone would refuse this pack, since "Bundled2" starts with
    // "Bundled".
    ASSERT_TRUE(installRezuFile(wide(sibling), wide(m_library), error)) << toUtf8(error);
    EXPECT_EQ(readFile(m_library / "Bundled" / "Harp.rezu"), packBytes("harp"));
}

TEST_F(RezuInstall, RefusesWhatIsNoPack)
{
    fs::create_directories(m_downloads / "Folder.rezu");
    writeFile(m_downloads / "Text.rezu", "not a sound pack at all");
    // Three bytes are fewer than the four of the mark, so the short read has to be refused like a
    // wrong mark.
    writeFile(m_downloads / "Short.rezu", "rez");
    const struct {
        const char* name;
        const char16_t* expected;
    } cases[] = {
        {"Missing.rezu", u"The sound file 'Missing.rezu' could not be installed because it could not be found."},
        {"Folder.rezu", u"The sound file 'Folder.rezu' could not be installed because it is not a regular file."},
        {"Text.rezu", u"The sound file 'Text.rezu' could not be installed because it is not a sound pack."},
        {"Short.rezu", u"The sound file 'Short.rezu' could not be installed because it is not a sound pack."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ustring error;
        EXPECT_FALSE(install(m_downloads / entry.name, error));
        EXPECT_EQ(error, entry.expected);
    }
    // A refused file must not leave a copy behind either.
    EXPECT_FALSE(fs::exists(m_library / "Bundled" / "Text.rezu"));
}

TEST_F(RezuInstall, ReplacesAnInstalledPackWhole)
{
    writeFile(m_library / "Bundled" / "Piano.rezu", packBytes("old"));
    ustring error;
    ASSERT_TRUE(install(pack("Piano.rezu", "new and longer"), error)) << toUtf8(error);
    EXPECT_EQ(readFile(m_library / "Bundled" / "Piano.rezu"), packBytes("new and longer"));
    // One name in the folder shows that replacing leaves no second file beside the pack.
    EXPECT_EQ(entries(m_library / "Bundled"), std::vector<std::string>{"Piano.rezu"});
}

TEST_F(RezuInstall, FailedCopyKeepsTheInstalledPack)
{
    writeFile(m_library / "Bundled" / "Piano.rezu", packBytes("old"));
    // The body is 3,145,728 bytes, three times the limit set below, so the copy starts well and
    // then fails.
    const fs::path source = pack("Piano.rezu", std::string(3 << 20, 'x'));
    // Writing beyond 1 MiB fails with EFBIG partway through the copy.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. When it is ignored, the write returns an error that the
    // installer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    ustring error;
    const bool installed = install(source, error);
    // Nothing between setting the limit and this line can leave the test early, so later tests get
    // the old limit back. The signal handler follows once the limit is gone.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(installed);
    // Only the beginning is compared, as the system's own error text follows it.
    EXPECT_EQ(error.rfind(u"The sound file 'Piano.rezu' could not be installed: ", 0), 0u) << toUtf8(error);
    EXPECT_EQ(readFile(m_library / "Bundled" / "Piano.rezu"), packBytes("old"));
    EXPECT_EQ(entries(m_library / "Bundled"), std::vector<std::string>{"Piano.rezu"}) << "no temporary file left";
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(RezuInstall, InvalidInstallationPath)
{
    // With a file of that name in the way, the Bundled folder cannot be made.
    writeFile(m_library / "Bundled", "a file where the folder should be");
    ustring error;
    EXPECT_FALSE(install(pack("Piano.rezu"), error));
    EXPECT_EQ(error, u"The sound file 'Piano.rezu' could not be installed because the installation path is not valid.");
}

// The check as a user without root's rights sees it: root may write anywhere.
TEST_F(RezuInstall, ExpansionFolderCheck)
{
    const fs::path expansion = m_library / "Expansion";
    const auto expect = [&](const char* step, bool usable, const ustring& message) {
        // Ownership is handed over anew at each step, because the Expansion folder or file made
        // since the last step belongs to the user running the test.
        test_support::giveToUnprivileged(m_library);
        test_support::runAsUnprivileged([&] {
            ustring error;
            EXPECT_EQ(checkExpansionFolder(wide(m_library), error), usable) << step << ": " << toUtf8(error);
            EXPECT_EQ(error, message) << step;
        });
    };
    expect("missing", false, u"The expansion folder was not found.");

    fs::create_directories(expansion);
    // Nobody gets the write right, not even the owner, so the unprivileged user is refused
    // although the folder is his.
    fs::permissions(expansion, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    expect("read-only", false, u"You do not have permission to write to the expansion folder.");

    fs::permissions(expansion, fs::perms::owner_all);
    expect("writable", true, u"");

    // remove takes away only an empty folder; the steps before have put nothing into it.
    fs::remove(expansion);
    writeFile(expansion, "a file");
    expect("a file", false, u"There is an error accessing the expansion folder.");
}

TEST(RezuQueue, KeepsTheOrderAndEmpties)
{
    // The list starts with an entry to show that taking appends and does not replace.
    std::vector<ustring> taken{u"earlier"};
    takeQueuedRezuFiles(taken);
    ASSERT_EQ(taken.size(), 1u);
    queueRezuFile(u"/a/b.rezu");
    queueRezuFile(u"/a/a.rezu");
    queueRezuFile(u"/a/c.rezu");
    takeQueuedRezuFiles(taken);
    // The order is that of queuing: b, a, c, not sorted.
    EXPECT_EQ(taken, (std::vector<ustring>{u"earlier", u"/a/b.rezu", u"/a/a.rezu", u"/a/c.rezu"}));
    std::vector<ustring> again;
    takeQueuedRezuFiles(again);
    EXPECT_TRUE(again.empty());
}

}  // namespace
