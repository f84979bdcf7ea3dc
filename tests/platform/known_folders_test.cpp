/*
 * Checks how the program finds its folders from the environment, the user's password entry and the
 * desktop's user-dirs.dirs file. The tests change variables of the running process through the
 * fixture's set(), which remembers the first value it meets, and TearDown() puts these back so
 * that one test does not disturb the next. A variable changed with plain setenv() would stay
 * changed. Most expected paths lie below made-up homes and are only compared as names, so those
 * folders need not exist.
 */
#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

// Sets environment variables for one test and puts them back afterwards.
class KnownFolders : public testing::Test {
protected:
    // GoogleTest runs this after a failed assertion or a skip too, so the environment is restored
    // on those ways out as well.
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A null value removes the variable, which is a different case from setting it to an empty
    // string.
    void set(const std::string& name, const char* value)
    {
        // Only the first change is recorded. A test that sets XDG_DATA_HOME three times would
        // otherwise save its own second value and put that back at the end.
        if (saved.find(name) == saved.end()) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied because the pointer from getenv() may no longer hold it once
            // setenv() has run.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    // An empty optional means the variable was not set before the test.
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(KnownFolders, SupportFoldersLieUnderXdgDataHome)
{
    set("XDG_DATA_HOME", "/tmp/xdg-data");
    EXPECT_EQ(platform::dataHomeFolder(), "/tmp/xdg-data");
    EXPECT_EQ(platform::userDataFolder(), "/tmp/xdg-data/Scrivo Music");
    EXPECT_EQ(platform::supportFolder(), "/tmp/xdg-data/Scrivo Music/Support");
    EXPECT_EQ(platform::localizationFolder(), "/tmp/xdg-data/Scrivo Music/Support/Localization");
}

TEST_F(KnownFolders, DataHomeDefaultsToLocalShare)
{
    set("HOME", "/home/someone");
    // Unset, empty and relative values all lead to the same default. The cast gives the list one
    // element type; a bare nullptr beside string literals would not compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        set("XDG_DATA_HOME", value);
        EXPECT_EQ(platform::dataHomeFolder(), "/home/someone/.local/share") << (value ? value : "(unset)");
    }
    EXPECT_EQ(platform::localizationFolder(), "/home/someone/.local/share/Scrivo Music/Support/Localization");
}

TEST_F(KnownFolders, HomeComesFromThePasswordEntryWithoutHome)
{
    const passwd* entry = getpwuid(geteuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/')
        GTEST_SKIP() << "this user's password entry has no absolute home folder";
    // Copied into a path at once, since getpwuid() may reuse its storage on a later call.
    const std::filesystem::path expected = entry->pw_dir;

    set("HOME", nullptr);
    const std::filesystem::path home = platform::homeFolder();
    EXPECT_TRUE(home.is_absolute()) << home;
    EXPECT_EQ(home, expected);
    // HOME counts only when it holds an absolute path; these two values are passed over just as a
    // missing HOME is.
    for (const char* ignored : {"", "not-absolute"}) {
        set("HOME", ignored);
        EXPECT_EQ(platform::homeFolder(), expected) << "HOME=\"" << ignored << "\"";
    }
}

TEST_F(KnownFolders, ExecutableFolderHoldsTheTestProgram)
{
    const std::filesystem::path folder = platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Tied to the name of the test binary, so renaming that target means changing this line.
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_tests"));
}

TEST_F(KnownFolders, UserFoldersComeFromUserDirsWithFallbacks)
{
    // The process id keeps test runs going on at the same time apart, and the remove_all() below
    // clears what an earlier run with the same id may have left.
    const std::filesystem::path scratch =
        std::filesystem::path(testing::TempDir()) / ("known_folders_user_dirs_" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "config");
    set("HOME", "/home/someone");
    set("XDG_CONFIG_HOME", (scratch / "config").c_str());

    // No file: the usual names below home; downloads go to the documents.
    EXPECT_EQ(platform::userFolder(platform::UserFolder::desktop), "/home/someone/Desktop");
    EXPECT_EQ(platform::userFolder(platform::UserFolder::documents), "/home/someone/Documents");
    EXPECT_EQ(platform::userFolder(platform::UserFolder::music), "/home/someone/Music");
    EXPECT_EQ(platform::userFolder(platform::UserFolder::downloads), "/home/someone/Documents");

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup. The same folders were asked for just before, so an answer kept from then would
    // fail the checks below.
    std::ofstream(scratch / "config" / "user-dirs.dirs") << "# written by the desktop\n"
                                                            "XDG_DESKTOP_DIR=\"/data/Schreibtisch\"\n"
                                                            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                            "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                                            "XDG_DOWNLOAD_DIR=\"relative/Downloads\"\n"
                                                            "XDG_MUSIC_DIRX=\"/wrong\"\n";
    EXPECT_EQ(platform::userFolder(platform::UserFolder::desktop), "/data/Schreibtisch");
    EXPECT_EQ(platform::userFolder(platform::UserFolder::documents), "/home/someone/Dokumente");
    // The key has to match whole: XDG_MUSIC_DIRX further down the file must not replace this entry
    // with "/wrong".
    EXPECT_EQ(platform::userFolder(platform::UserFolder::music), "/home/someone/Musik");
    // Asking for a folder only names it; the fallback returned earlier must not have been created.
    EXPECT_FALSE(std::filesystem::exists("/home/someone/Music"));
    // A relative entry is not taken: the documents folder again.
    EXPECT_EQ(platform::userFolder(platform::UserFolder::downloads), "/home/someone/Dokumente");
    std::filesystem::remove_all(scratch);
}

}  // namespace
