/*
 * Tests the listing of files by extension in a real temporary folder, the look-ups by name and id
 * on the resulting list, and the building of a path from a listed name. The fixture creates the
 * folder anew for each test and deletes it afterwards. The path cases need no files, since they
 * compare text alone.
 */
#include "util/util_listed_file.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ListedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time apart; the removal below clears what an
        // earlier process with the same id may have left.
        m_dir = fs::temp_directory_path() / ("scrivo-listed-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void touch(const char* name) { std::ofstream(m_dir / name) << "x"; }
    ustring folder() const { return utf8StringToWide(m_dir.string()); }

    fs::path m_dir;
};

TEST_F(ListedFileTest, ListsMatchingFilesWithLowerCasedExtension)
{
    // Two of the five files qualify: "Dark.tpk", and "Notes.TPK" because its extension is compared
    // in lower case. ".tpk" and "..tpk" give no entry, and "Readme.txt" has another extension.
    for (const char* name : {"Dark.tpk", "Notes.TPK", ".tpk", "..tpk", "Readme.txt"})
        touch(name);
    // A folder whose name matches must not be listed.
    fs::create_directory(m_dir / "Old.tpk");

    std::vector<Util_listed_file> list;
    ASSERT_TRUE(listFilesByExtension(list, folder(), u".tpk", "ui_preferences.cpp"));
    ASSERT_EQ(list.size(), 2u);
    std::vector<ustring> names = {list[0].name, list[1].name};
    // The order of a directory walk is up to the file system, so the names are sorted before
    // comparing, while the checks on ids use the unsorted list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<ustring>{u"Dark", u"Notes"}));
    // Ids follow walk order within the call; display names are translated names.
    EXPECT_EQ(list[0].id, 0);
    EXPECT_EQ(list[1].id, 1);
    for (const Util_listed_file& entry : list) {
        EXPECT_EQ(entry.display_name, entry.name);
        EXPECT_EQ(entry.path.substr(0, folder().size()), folder());
    }

    EXPECT_EQ(findIdByName(list, u"dark"), -1);  // case-sensitive
    EXPECT_EQ(findIdByName(list, list[1].name), 1);
    EXPECT_EQ(Util_listed_file::nameAt(list, 1), list[1].name);
    // An id past the end gives an empty name, not an error.
    EXPECT_EQ(Util_listed_file::nameAt(list, 2), u"");
}

TEST_F(ListedFileTest, MissingFolderOrFileIsRefusedWithoutLogging)
{
    touch("plain.tpk");
    // The log is shared by the process, so entries from earlier tests have to go before checking
    // that this one adds none.
    platform::CrashLog_test_access::clear();
    std::vector<Util_listed_file> list;
    EXPECT_FALSE(listFilesByExtension(list, folder() + u"/absent", u".tpk", "x.cpp"));
    // A path that exists but is a plain file is refused like an absent folder.
    EXPECT_FALSE(listFilesByExtension(list, folder() + u"/plain.tpk", u".tpk", "x.cpp"));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(platform::CrashLog::instance().entries().empty());
}

TEST(ListedFile, DefaultEntryIsEmpty)
{
    Util_listed_file entry;
    // Equal to the id of the first listed file, so the id alone does not tell an empty entry from
    // a real one.
    EXPECT_EQ(entry.id, 0);
    EXPECT_TRUE(entry.path.empty() && entry.name.empty() && entry.display_name.empty());
}

TEST(ListedFile, NamesThatLeaveTheFolderCountAsMissing)
{
    struct Case {
        // Held as a string with its own length, so that the last case can carry a zero in the
        // middle; a plain pointer would end at "Da".
        ustring name;
        const char16_t* path;  // empty: missing
    };
    // A single dot is allowed, so "a.b" gives "a.b.tpk". Two dots in a row are refused anywhere,
    // even in "x..y", which would not leave the folder. Slashes, backslashes and an embedded zero
    // are refused as well.
    const Case cases[] = {
        {u"Dark", u"/data/Themes/Dark.tpk"},
        {u"English (US) Shortcuts", u"/data/Themes/English (US) Shortcuts.tpk"},
        {u"a.b", u"/data/Themes/a.b.tpk"},
        {u"", u""},
        {u"../secret", u""},
        {u"..", u""},
        {u"x..y", u""},
        {u"sub/Dark", u""},
        {u"/etc/passwd", u""},
        {u"..\\Dark", u""},
        {u"C:\\Dark", u""},
        {ustring(u"Da\0rk", 5), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedFilePath(u"/data/Themes", c.name, u".tpk"), c.path) << toUtf8(c.name);
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(listedFilePath(u"/data/Themes/", u"Dark", u".tpk"), u"/data/Themes/Dark.tpk");
}

}  // namespace
