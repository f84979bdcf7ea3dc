/*
 * Lists score files from a temporary support folder and checks which are taken, how they are
 * sorted and numbered, and what is logged on failure. The fixture points the fake application
 * services at that folder, tests fill it with touch, and the list functions derive their folders
 * from the services. Where a real disk cannot reliably produce an error or a certain order, a test
 * installs its own folder walk with setScoreFolderWalk. That walk and the crash log are shared by
 * the process, so the fixture resets the walk after each test and clears the log before it.
 */
#include "util/ui_score_list.h"

#include "desktop_fakes.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ScoreList : public testing::Test {
protected:
    void SetUp() override
    {
        m_support = fs::temp_directory_path() / ("scrivo-scorelist-" + std::to_string(getpid()) +
                                                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_support);
        fs::create_directories(m_support);
        m_services.support = utf8StringToWide(m_support.string());
        platform::CrashLog_test_access::clear();
    }
    void TearDown() override
    {
        // An installed walk would otherwise stay in force and feed its made-up names to the next
        // test.
        setScoreFolderWalk(nullptr);
        std::error_code ec;
        fs::remove_all(m_support, ec);
    }
    // Creates the folder even when no names are given, which the tests with their own walk use.
    // The content of the files plays no part.
    void touch(const char* folder, std::initializer_list<const char*> names)
    {
        fs::create_directories(m_support / folder);
        for (const char* name : names)
            std::ofstream(m_support / folder / name) << "x";
    }
    // Keeps the list's order, so comparing the result also checks the sorting.
    static std::vector<ustring> names(const UI_score_list& list)
    {
        std::vector<ustring> out;
        for (const UI_score_list_entry& entry : list.entries())
            out.push_back(entry.name);
        return out;
    }
    static std::vector<std::int32_t> numbers(const UI_score_list& list)
    {
        std::vector<std::int32_t> out;
        for (const UI_score_list_entry& entry : list.entries())
            out.push_back(entry.number);
        return out;
    }
    static std::vector<ustring> logTexts()
    {
        std::vector<ustring> out;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            out.push_back(entry.text);
        return out;
    }
    ustring folder(const char* name) const { return utf8StringToWide((m_support / name).string()); }

    fs::path m_support;
    Fake_app_services m_services;
};

TEST_F(ScoreList, FoldersLieInTheSupportFolder)
{
    EXPECT_EQ(scoresFolder(), folder("Scores"));
    EXPECT_EQ(templatesFolder(), folder("Templates"));
    EXPECT_EQ(drumLibraryFolder(), folder("DrumLibrary"));
    EXPECT_EQ(demosFolder(), folder("demo"));
    // A slash already at the end of the support folder is not doubled, and an empty support folder
    // leaves just the relative name.
    m_services.support = u"/data/";
    EXPECT_EQ(templatesFolder(), u"/data/Templates");
    m_services.support = u"";
    EXPECT_EQ(scoresFolder(), u"Scores");
}

// The user's scores are their own folder's, never the shipped Scores; with
// no user data folder nothing is listed (not a folder of that name in the
// current directory).
TEST_F(ScoreList, UserScoresComeFromTheUsersDataFolderOnly)
{
    touch("Scores", {"Shipped.scrivo"});
    touch("user/Scores", {"Mine.scrivo", "Yours.scrivo", "notes.txt"});
    UI_score_list list;
    EXPECT_FALSE(listUserScores(list));
    EXPECT_TRUE(list.entries().empty());
    EXPECT_EQ(userScoresFolder(), u"");

    // The same list object is filled once a user data folder is set; Shipped.scrivo and notes.txt
    // must not appear in it.
    m_services.userData = folder("user");
    EXPECT_EQ(userScoresFolder(), folder("user/Scores"));
    ASSERT_TRUE(listUserScores(list));
    EXPECT_EQ(names(list), (std::vector<ustring>{u"Mine", u"Yours"}));
    EXPECT_EQ(list.first().path, folder("user/Scores/Mine.scrivo"));
}

TEST_F(ScoreList, TemplatesAreSortedByNameAndNumbered)
{
    // Sorting and the extension test ignore case, so A comes before b and c.PLEK counts. Templates
    // take neither .txt nor .svo.
    touch("Templates", {"b.scrivo", "A.scrivo", "c.PLEK", "notes.txt", "d.cond", "e.svo"});
    UI_score_list list;
    ASSERT_TRUE(list.listTemplates());
    EXPECT_EQ(names(list), (std::vector<ustring>{u"A", u"b", u"c", u"d"}));
    // Numbers start at 1 and follow the sorted order, not the order in which the files were found.
    EXPECT_EQ(numbers(list), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.first().path, folder("Templates") + u"/A.scrivo");

    const UI_score_list_entry second = list.entryByNumber(2);
    EXPECT_EQ(second.name, u"b");
    EXPECT_EQ(second.path, folder("Templates") + u"/b.scrivo");
    // Just outside the range 1 to 4: the answer is a blank entry with number 0, not an error.
    for (std::int32_t missing : {0, 5, -1}) {
        const UI_score_list_entry none = list.entryByNumber(missing);
        EXPECT_EQ(none.number, 0);
        EXPECT_TRUE(none.name.empty() && none.path.empty()) << missing;
    }
    list.removeByNumber(2);
    // No entry has number 9, so this removal must leave the list as it is.
    list.removeByNumber(9);
    EXPECT_EQ(names(list), (std::vector<ustring>{u"A", u"c", u"d"}));
    EXPECT_EQ(list.count(), 3u);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    // Asking an empty list for its first entry is allowed and gives a blank one.
    const UI_score_list_entry empty = list.first();
    EXPECT_EQ(empty.number, 0);
    EXPECT_TRUE(empty.name.empty() && empty.path.empty());
}

TEST_F(ScoreList, EachFolderHasItsOwnFileTest)
{
    touch("Scores", {"x.sc", ".scrivo", "x.scrivo", "y.SVO", "z.scri", "w.vrt", "v.stt.bak", "u.Sp1"});
    fs::create_directories(m_support / "Scores" / "Folder.cond");  // names alone decide
    // A demo's twin in the XML storage format is the same score, listed once;
    // a name with ".xml" and no twin is a score of its own.
    touch("demo", {"Demo.cond", "Demo2.svo", "Etude.scrivo", "Etude.XML.scrivo", "Only.xml.scrivo", "x-header.tpk"});
    touch("DrumLibrary", {"Rock.scrivo", "Jazz.plek", ".scrivo"});
    struct Case {
        const char* name;
        // A plain function pointer; the lambdas below capture nothing and so convert to it, which
        // lets free functions and members share one table.
        bool (*list)(UI_score_list&);
        std::vector<ustring> listed;
    };
    // Scores take y.SVO, w.vrt and u.Sp1, but not z.scri or v.stt.bak. Demos leave out Demo2.svo
    // and drop Etude.XML.scrivo because Etude.scrivo is there. Drums accept .scrivo but not .plek,
    // and a file named just ".scrivo" gives an empty name, which sorts first.
    const Case cases[] = {
        {"scores", [](UI_score_list& l) { return listTemplateScores(l); }, {u"Folder", u"u", u"w", u"x", u"y"}},
        {"demos", [](UI_score_list& l) { return l.listDemos(); }, {u"Demo", u"Etude", u"Only.xml"}},
        {"drums", [](UI_score_list& l) { return l.listDrumLibrary(); }, {u"", u"Rock"}},
    };
    for (const Case& c : cases) {
        UI_score_list list;
        EXPECT_TRUE(c.list(list)) << c.name;
        EXPECT_EQ(names(list), c.listed) << c.name;
    }
}

TEST_F(ScoreList, ScoresFollowTheVariantsPatterns)
{
    touch("Scores", {"a.scrivo", "b.plek", "c.cond"});
    // The patterns replace the usual choice of extensions, so a.scrivo is no longer listed.
    m_services.patterns = u"*.plek;*.cond";
    UI_score_list list;
    ASSERT_TRUE(listTemplateScores(list));
    EXPECT_EQ(names(list), (std::vector<ustring>{u"b", u"c"}));
}

TEST_F(ScoreList, MissingFolderGivesFalseSilently)
{
    touch("Templates", {"a.scrivo"});
    UI_score_list list;
    ASSERT_TRUE(list.listTemplates());
    // Removed after a successful listing, so the failed second call must also empty the list
    // instead of leaving the old entry.
    fs::remove_all(m_support / "Templates");
    EXPECT_FALSE(list.listTemplates());
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(listTemplateScores(list));
    touch("demo", {"notes.txt"});
    EXPECT_FALSE(list.listDemos());  // no score in it
    // A missing folder, or one without scores, is an ordinary state and leaves no log entry.
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(ScoreList, FolderThatIsAFileIsLogged)
{
    // A plain file where the folder should be is a real error, unlike a missing folder, and is
    // logged with the system's reason.
    std::ofstream(m_support / "Templates") << "not a folder";
    UI_score_list list;
    EXPECT_FALSE(list.listTemplates());
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(logTexts(),
              std::vector<ustring>{u"UI: error accessing directory '" + folder("Templates") + u"' (Not a directory)"});
}

// Acts like a walk that breaks off part way: some names are already delivered when it reports
// failure.
bool walkThenFail(const ustring&, std::vector<ustring>& names, ustring& errorText)
{
    names = {u"b.scrivo", u"notes.txt", u"a.scrivo"};
    errorText = u"Permission denied";
    return false;
}

// Three names differ only in case and extension, so that the sort has ties to settle.
bool walkEqualNames(const ustring&, std::vector<ustring>& names, ustring&)
{
    names = {u"b.plek", u"Same.cond", u"a.scrivo", u"same.scrivo", u"SAME.plek"};
    return true;
}

TEST_F(ScoreList, ErrorPartWayKeepsWhatWasListedUnnumbered)
{
    touch("Templates", {});
    setScoreFolderWalk(&walkThenFail);
    UI_score_list list;
    EXPECT_FALSE(list.listTemplates());
    // Sorting and numbering come only after a complete walk, so the names stay in walk order, b
    // before a, with number 0. The extension test still applies and drops notes.txt.
    EXPECT_EQ(names(list), (std::vector<ustring>{u"b", u"a"}));
    EXPECT_EQ(numbers(list), (std::vector<std::int32_t>{0, 0}));
    // After a failure every entry has number 0, so looking up 0 finds the first one; in a complete
    // list it finds nothing.
    EXPECT_EQ(list.entryByNumber(0).name, u"b");
    EXPECT_EQ(logTexts(), std::vector<ustring>{u"UI: error accessing directory '" + folder("Templates") +
                                               u"' (Permission denied)"});
}

TEST_F(ScoreList, EqualNamesKeepTheirWalkOrder)
{
    touch("Templates", {});
    setScoreFolderWalk(&walkEqualNames);
    UI_score_list list;
    ASSERT_TRUE(list.listTemplates());
    std::vector<ustring> paths;
    // Compares file names with their extensions, cut off after the last slash, so the check covers
    // which file each entry came from.
    for (const UI_score_list_entry& entry : list.entries())
        paths.push_back(entry.path.substr(entry.path.rfind(u'/') + 1));
    // The three equal names must come out as they went in, .cond, .scrivo, .plek; a sort that is
    // not stable could swap them.
    EXPECT_EQ(paths, (std::vector<ustring>{u"a.scrivo", u"b.plek", u"Same.cond", u"same.scrivo", u"SAME.plek"}));
}

TEST(ScoreListEntry, LessByNameIgnoresCaseAndPutsPrefixesFirst)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        bool less;
    };
    // "Song" and "song" are not less in either direction, so they count as equal. "_" (0x5F) sorts
    // before "a" (0x61) though it follows "A" (0x41), so letters compare as lower case. "z" before
    // "é" shows order by character code, not by language rules.
    const Case cases[] = {
        {u"A", u"b", true},        {u"b", u"A", false},        {u"Song", u"song", false},
        {u"song", u"Song", false}, {u"Song", u"Song 2", true}, {u"Song 2", u"Song", false},
        {u"", u"a", true},         {u"z", u"\u00e9", true},    {u"_", u"a", true},
    };
    for (const Case& c : cases) {
        UI_score_list_entry left;
        left.name = c.left;
        UI_score_list_entry right;
        right.name = c.right;
        EXPECT_EQ(left.lessByName(right), c.less) << toUtf8(c.left) << " < " << toUtf8(c.right);
    }
}

}  // namespace
