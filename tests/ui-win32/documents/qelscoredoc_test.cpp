/*
 * Opens, names, saves and imports scores in scratch folders and checks what the document reports
 * afterwards. Most tests load a file through openScore(), change the model or the path, and then
 * compare the display name, the stored path, the name list in the model and the modified state.
 * Untitled names come from one counter shared by the whole process, so the tests take a number
 * from it first and reckon from there. Questions to the user are answered from a list that has to
 * be filled before the call that asks. The change count is kept by the caller beside the model's
 * own undo, and markSaved() is a separate step after a save.
 */
#include "ui-win32/documents/qelscoredoc.h"

#include "score_tools/score_text_helpers.h"
#include "ui/setup/ui_layout_styles.h"

#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives the name stored in the model, which is separate from the document's display name and can
// differ from it: an untitled score may show a number that this name lacks.
std::string names(const Score_model& model)
{
    const unit_vector& units = model.documentName();
    return toUtf8(ustring(units.begin(), units.end()));
}

// Opens the file, applies the change, writes it back in place.
template <typename Change>
void rewrite(const ustring& path, Change change)
{
    // A failed assertion here returns only from this helper; the calling test is marked as failed
    // but carries on.
    QelScoreDoc doc;
    ustring error;
    ASSERT_TRUE(doc.openScore(path, false, error)) << toUtf8(error);
    change(doc.model());
    Core_storage context;
    ASSERT_TRUE(writeScoreFile(context, path, 2, doc.model())) << toUtf8(context.errorText());
}

// The scratch files, scripted answers and fake app are members, so they outlive the documents that
// the tests create as locals.
class ScoreDocTest : public ::testing::Test {
protected:
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

}  // namespace

TEST_F(ScoreDocTest, UntitledNamesFollowOneCounterAcrossWindows)
{
    EXPECT_EQ(toUtf8(untitledName(0)), "Untitled");
    EXPECT_EQ(toUtf8(untitledName(2)), "Untitled 2");
    // Taking a number uses it up, so the three documents get the ones that follow: if this gives
    // 4, they are numbered 5, 6 and 7.
    const std::int32_t before = takeUntitledNumber();
    std::vector<ustring> taken(3);
    // Each thread is joined before the next one starts. That fixes the order of the numbers and
    // makes the name ready to read in the loop below.
    for (ustring& name : taken) {
        // Each document on a thread of its own, as each window has one.
        std::thread([&name] {
            QelScoreDoc doc;
            doc.nameUntitled();
            EXPECT_TRUE(doc.path().empty());
            name = doc.displayName();
        }).join();
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], untitledName(before + 1 + static_cast<std::int32_t>(i)));
}

TEST_F(ScoreDocTest, DisplayNameDropsOnlyTheLastExtension)
{
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char* display;
        const char* withExtension;
        const char* folder;
    };
    // A path wins the first row its folder; a bare name gives none, even when it contains one.
    // Only the last extension goes, so b.c.ext shows as b.c, and a new extension is added to that.
    // With neither path nor name the document is called File.
    const Case cases[] = {
        {u"/some/where/b.c.ext", nullptr, "b.c", "b.c.scrivo", "/some/where"},
        {nullptr, u"/x/Song.scrivo", "Song", "Song.scrivo", ""},
        {nullptr, nullptr, "File", "File.scrivo", ""},
    };
    for (const Case& c : cases) {
        QelScoreDoc doc;
        doc.setPath(c.path, c.name);
        EXPECT_EQ(toUtf8(doc.displayName()), c.display);
        EXPECT_EQ(toUtf8(doc.fileNameWithExtension(u"scrivo")), c.withExtension);
        EXPECT_EQ(toUtf8(doc.folder()), c.folder);
    }
}

TEST_F(ScoreDocTest, ExportsGoBesideTheFileElseToTheDesktopAsFile)
{
    QelScoreDoc untitled;
    // getenv returns null when HOME is not set, and a string must not be built from null, hence
    // the check in the next line.
    const char* home = std::getenv("HOME");
    EXPECT_EQ(toUtf8(untitled.exportFolder()), std::string(home != nullptr ? home : "") + "/Desktop");
    EXPECT_EQ(untitled.exportBaseName(), u"File");
    QelScoreDoc saved;
    saved.setPath(u"/music/scores/Song.scrivo", nullptr);
    EXPECT_EQ(saved.exportFolder(), u"/music/scores");
    EXPECT_EQ(saved.exportBaseName(), u"Song");
}

TEST_F(ScoreDocTest, AScoreWithoutAFileIsOfferedUnderItsOwnTitle)
{
    struct Case {
        const char16_t* title;
        const char* offered;  // empty: the untitled name
    } const cases[] = {
        {u"Evening Tune", "Evening Tune.scrivo"},
        {u" Songs / Dances. ", "Songs   Dances.scrivo"},
        {u"Title", ""},
        {u"~Title", ""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.title));
        QelScoreDoc doc;
        ustring error;
        // A demo is used because it opens without a file, and only then does the title decide the
        // proposed name.
        ASSERT_TRUE(doc.openScore(support.demo, false, error)) << toUtf8(error);
        ASSERT_TRUE(doc.file().empty()) << "a demo opens untitled";
        ASSERT_TRUE(setPageTextByMetadata(doc.model(), kMetadataTitle, c.title));
        // Read anew for each document, since every one opened this way takes the next untitled
        // number.
        const std::string untitled = toUtf8(doc.displayName()) + ".scrivo";
        EXPECT_EQ(doc.proposedFile(u"scrivo").string(), *c.offered != 0 ? std::string(c.offered) : untitled);
    }
    // A score with a file keeps its own name whatever its title.
    QelScoreDoc saved;
    ustring error;
    ASSERT_TRUE(saved.openScore(support.scratchCopy("Song.scrivo"), false, error)) << toUtf8(error);
    setPageTextByMetadata(saved.model(), kMetadataTitle, u"Evening Tune");
    EXPECT_EQ(saved.proposedFile(u"scrivo").filename(), "Song.scrivo");
}

TEST_F(ScoreDocTest, OpeningNamesTheDocumentByWhereTheFileLies)
{
    const ustring plain = support.scratchCopy("Song.scrivo");
    const ustring marked = support.scratchCopy("Marked.scrivo");
    // Writes the template mark into the file itself, so that opening it can be compared with
    // opening a plain file as a template.
    rewrite(marked, [](Score_model& model) { model.setIsTemplate(true); });
    struct Case {
        const char* what;
        ustring path;
        bool asTemplate;
        bool untitled;  // named by the untitled counter
        bool keepsPath;
        const char* name;  // when not untitled
        const char* nameList;
        bool keepsFolder;
    };
    // The folder or the caller's flag makes a score untitled; the mark inside the file does not,
    // so the last row keeps its name and path. Untitled scores also lose their folder, and their
    // stored name is plain "Untitled" without the number.
    const Case cases[] = {
        {"plain file", plain, false, false, true, "Song", "Song", true},
        {"in Templates", support.templ, false, true, false, "", "Untitled", false},
        {"among the demos", support.demo, false, true, false, "", "Untitled", false},
        {"as template", plain, true, true, false, "", "Untitled", false},
        {"marked as template", marked, false, false, false, "Marked", "Marked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QelScoreDoc doc;
        ustring error;
        // Uses up one number so that the one openScore() may take is known beforehand. Rows that
        // are not untitled ignore it.
        const std::int32_t next = takeUntitledNumber() + 1;
        ASSERT_TRUE(doc.openScore(c.path, c.asTemplate, error)) << toUtf8(error);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(doc.path().empty(), !c.keepsPath);
        const std::string expected = c.untitled ? toUtf8(untitledName(next)) : c.name;
        EXPECT_EQ(toUtf8(doc.displayName()), expected);
        EXPECT_EQ(names(doc.model()), c.nameList);
        EXPECT_EQ(doc.model().filePath().empty(), !c.keepsFolder);
        // Giving the document a name or dropping its path while opening must not count as a change
        // by the user.
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(doc.changeCount(), 0);
    }
}

TEST_F(ScoreDocTest, UnreadableFileGivesTheOpenErrorText)
{
    const ustring path = support.scratch + u"/missing.scrivo";
    QelScoreDoc doc;
    ustring error;
    EXPECT_FALSE(doc.openScore(path, false, error));
    const std::string text = toUtf8(error);
    // Searching backwards from position 0 can match only at the start, so this checks the opening
    // words. The reason that follows the blank line is left open.
    EXPECT_EQ(text.rfind("The file " + toUtf8(path) + " could not be opened.\r\n\r\n", 0), 0u) << text;
}

TEST_F(ScoreDocTest, OpeningAScoreRemovesWhatAKilledSaveLeft)
{
    const ustring path = support.scratchCopy("Song.scrivo");
    const fs::path target(toUtf8(path));
    // The names beside the target differ from it in the last letter of the extension: a tilde for
    // the half-written file, an underscore for the backup.
    const fs::path temp = target.parent_path() / "Song.scriv~";
    const fs::path backup = target.parent_path() / "Song.scriv_";
    std::ofstream(temp, std::ios::binary) << "<?xml version=\"1.0\" enc";
    // A hard link is a second name for the same file, so removing the backup must leave the target
    // whole, as checked below.
    fs::create_hard_link(target, backup);
    QelScoreDoc doc;
    ustring error;
    ASSERT_TRUE(doc.openScore(path, false, error)) << toUtf8(error);
    // symlink_status does not follow links, so even a dangling link left under this name would
    // count as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
    EXPECT_TRUE(fs::is_regular_file(target));

    // A target that does not open keeps what lies beside it: it may be the
    // only good copy.
    std::ofstream(temp, std::ios::binary) << "kept";
    // This has to be a real copy. Through a hard link, truncating the target in the next line
    // would damage the backup as well.
    fs::copy_file(target, backup);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "damaged beyond reading";
    QelScoreDoc damaged;
    EXPECT_FALSE(damaged.openScore(path, false, error));
    EXPECT_TRUE(fs::is_regular_file(temp));
    EXPECT_TRUE(fs::is_regular_file(backup));
}

TEST_F(ScoreDocTest, RecoveryCopyIsRecoveredOrDiscarded)
{
    const ustring copy = support.scratchCopy("Copy.scrivo");
    // The path recorded here is what makes opening the copy ask whether to recover it.
    rewrite(copy, [](Score_model& model) { model.setRecoveredFrom(u"/home/u/Lost.scrivo"); });
    {
        QelScoreDoc doc;
        ustring error;
        prompts.answers = {QelAnswer::No};
        // Answering No makes the open fail with an empty error text, so a caller can tell a
        // refusal from a file that could not be read.
        EXPECT_FALSE(doc.openScore(copy, false, error));
        EXPECT_TRUE(error.empty());
    }
    QelScoreDoc doc;
    ustring error;
    prompts.answers = {QelAnswer::Yes};
    // The same file opens again, so the No above did not delete it.
    ASSERT_TRUE(doc.openScore(copy, false, error));
    // The prompts belong to the fixture and gather over both openings: index 0 is the refused one,
    // index 1 this one.
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(toUtf8(prompts.asked[1]), "recover /home/u/Lost.scrivo");
    EXPECT_EQ(toUtf8(doc.path()), "/home/u/Lost.scrivo") << "under the file's own path";
    EXPECT_EQ(names(doc.model()), "Lost");
    // The recovered content is not yet in the file at that path, so the document counts as
    // modified from the start.
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.isPristineUntitled());
}

TEST_F(ScoreDocTest, FailedSaveKeepsTheRecoveredCopyModified)
{
    const ustring copy = support.scratchCopy("Copy.scrivo");
    // Both marks are set so that the test can see a failed save keep them and a good one clear
    // them.
    rewrite(copy, [](Score_model& model) {
        model.setRecoveredFrom(u"/home/u/Lost.scrivo");
        model.setIsTemplate(true);
    });
    QelScoreDoc doc;
    ustring error;
    prompts.answers = {QelAnswer::Yes};
    ASSERT_TRUE(doc.openScore(copy, false, error));
    const ustring name = doc.displayName();

    // The folder does not exist, so the write fails. Everything a successful save would change has
    // to stay: both marks, the modified state, the name and the path.
    EXPECT_FALSE(doc.saveScore(support.root + u"/no such folder/Out.scrivo", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(doc.model().hasRecoveredFrom());
    EXPECT_TRUE(doc.model().isTemplate());
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.displayName(), name);
    EXPECT_EQ(toUtf8(doc.path()), "/home/u/Lost.scrivo");

    ustring unchanged = u"unchanged";
    // An empty path also returns false but leaves the error text untouched, so there is no message
    // to show.
    EXPECT_FALSE(doc.saveScore(u"", unchanged));
    EXPECT_EQ(toUtf8(unchanged), "unchanged");

    const ustring target = support.scratch + u"/Saved.scrivo";
    // After a good save and markSaved() the document takes the name and folder of the new file and
    // is no longer tied to the lost one.
    ASSERT_TRUE(doc.saveScore(target, error)) << toUtf8(error);
    doc.markSaved();
    EXPECT_FALSE(doc.model().hasRecoveredFrom());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(names(doc.model()), "Saved");
    EXPECT_EQ(toUtf8(doc.model().filePath()), toUtf8(support.scratch));

    // Reading the file again shows that the marks are gone from what was written, not just from
    // the model in memory.
    QelScoreDoc reread;
    ASSERT_TRUE(reread.openScore(target, false, error)) << toUtf8(error);
    EXPECT_FALSE(reread.model().isTemplate());
    EXPECT_FALSE(reread.model().hasRecoveredFrom());
    EXPECT_EQ(toUtf8(reread.path()), toUtf8(target));
}

TEST_F(ScoreDocTest, EditAfterUndoPastTheSaveCountsAsModified)
{
    QelScoreDoc doc;
    ustring error;
    ASSERT_TRUE(doc.openScore(support.scratchCopy("Song.scrivo"), false, error));
    // The flags serve as a simple edit that can be undone. The model does not count for the
    // document, so countChange() has to follow each edit by hand.
    for (std::uint32_t flags = 1; flags <= 5; ++flags) {
        ASSERT_TRUE(doc.model().setDebuggingFlags(flags));
        doc.countChange();
    }
    doc.markSaved();
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(doc.model().undo());
    doc.uncountChange();
    EXPECT_TRUE(doc.isModified());
    // The count goes 5 at the save, 4 after the undo and 5 again here, yet the content differs:
    // the flags are 99 where the saved file has 5. Comparing counts alone would call this
    // unmodified.
    ASSERT_TRUE(doc.model().setDebuggingFlags(99));
    doc.countChange();
    EXPECT_EQ(doc.changeCount(), 5);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(ScoreDocTest, ImportRefusesAnUnknownExtension)
{
    Score_model model;
    ustring error;
    // The test creates no such file, so the message speaks of the extension and not of a missing
    // file. It repeats the extension in the case it was given.
    EXPECT_FALSE(importScoreFile(support.scratch + u"/tune.Xyz", model, error));
    EXPECT_EQ(toUtf8(error), "The file extension .Xyz can not be imported.");
}

TEST_F(ScoreDocTest, ImportReadsMusicXmlUnderTheReadersName)
{
    // The resources folder comes in as a macro, and the path is converted from UTF-8 because the
    // importer takes wide text.
    const fs::path source = fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "etude-for-two.musicxml";
    Score_model model;
    ustring error;
    ASSERT_TRUE(importScoreFile(utf8StringToWide(source.string()), model, error)) << toUtf8(error);
    // The model is named after the file without its extension, although no document is involved.
    EXPECT_EQ(names(model), "etude-for-two");
    EXPECT_GT(model.partCount(), 0u);
}

TEST_F(ScoreDocTest, SavedFileGoesToTheRecentList)
{
    QelScoreDoc doc;
    ustring error;
    const ustring path = support.scratchCopy("Recent.scrivo");
    ASSERT_TRUE(doc.openScore(path, false, error));
    doc.addToRecentFiles();
    // Opening the score alone does not touch the list: the count is 1 after both the open and this
    // call.
    EXPECT_EQ(app.recentRebuilds, 1);
    QelScoreDoc untitled;
    untitled.nameUntitled();
    untitled.addToRecentFiles();
    // An untitled document has no path to list, so the call does nothing and the menu is not
    // rebuilt a second time.
    EXPECT_EQ(app.recentRebuilds, 1);
}
