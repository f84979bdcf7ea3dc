// The score window and its document keeping the recovery files: numbers at
// opening, the saved copy at set-up, the deltas of edits, the copy of a
// save, the close; the first window's quiet update check.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/application/document_recovery.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"
#include "util/date_seed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One edit: a "Page text" packet first in the header; its recovery file is
// still queued when this returns.
void queueEdit(Score_model& model)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setBool(PROP_DELTA_EDIT_HEADER, true);
    Core_packet page(PACKET_PAGE_TEXT);
    page.setString(PROP_PAGE_TEXT, u"an edit");
    Core_packet_list delta;
    delta.pushBack(control);
    delta.pushBack(page);
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
}

// The edit with its recovery file on disk before the checks look.
void edit(Score_model& model)
{
    queueEdit(model);
    model.finishRecoveryWrites();
}

class WindowRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        userData = fs::path(toUtf8(support.root)) / "user";
        fs::create_directories(userData);
        support.userData = utf8StringToWide(userData.string());
    }
    fs::path folderOf(std::uint32_t number) const { return userData / "DocDelta" / std::to_string(number); }
    static bool isOpenMark(std::uint32_t number)
    {
        Core_packet_list list;
        loadDocumentRefs(list);
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            std::uint32_t found = 0;
            bool open = false;
            if (node->m_packet.getUInt32(PROP_DOCREF_LOCAL_ID, found) == 0 && found == number &&
                node->m_packet.getBool(PROP_DOCREF_IS_OPEN, open) == 0)
                return open;
        }
        return false;
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    fs::path userData;
};

}  // namespace

TEST_F(WindowRecoveryTest, OpenEditSaveAndCloseKeepTheFilesInStep)
{
    QelScoreWindow window;
    const ustring path = support.scratchCopy("etude-for-two.scrivo");
    ASSERT_TRUE(window.openDocument(path, false, false));
    const std::uint32_t number = window.document()->recoveryNumber();
    ASSERT_EQ(number, 1u);
    EXPECT_EQ(documentRefPath(number), path);
    EXPECT_TRUE(fs::is_regular_file(folderOf(number) / "saved.scrivo")) << "the set-up's copy";
    EXPECT_TRUE(isOpenMark(number));
    EXPECT_FALSE(hasRecoverableDocuments()) << "nothing changed yet";

    edit(window.document()->model());
    EXPECT_TRUE(fs::exists(folderOf(number) / "000000.sdelta"));
    EXPECT_TRUE(hasRecoverableDocuments());

    ustring error;
    ASSERT_TRUE(window.document()->saveScore(path, error)) << toUtf8(error);
    EXPECT_FALSE(hasRecoveryDeltas(number)) << "a save clears the deltas";
    EXPECT_EQ(bytesOf(folderOf(number) / "saved.scrivo"), bytesOf(toUtf8(path))) << "and copies the saved file";
    EXPECT_TRUE(isOpenMark(number));
    edit(window.document()->model());
    EXPECT_TRUE(hasRecoveryDeltas(number)) << "edits after the save write deltas again";

    // Closing without saving: the mark goes, and the deltas.
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    EXPECT_FALSE(isOpenMark(number));
    EXPECT_FALSE(hasRecoveryDeltas(number));
    EXPECT_FALSE(hasRecoverableDocuments());

    // The same path again gets the same number; a new document a new one.
    ASSERT_TRUE(window.openDocument(path, false, false));
    EXPECT_EQ(window.document()->recoveryNumber(), number);
    QelScoreWindow other;
    ASSERT_TRUE(other.openDocument(u"", false, false));
    EXPECT_EQ(other.document()->recoveryNumber(), 2u);
    EXPECT_TRUE(isOpenMark(2));
}

// Saving and closing clear the folder only once the queued files are on
// disk: none of them appears afterwards.
TEST_F(WindowRecoveryTest, SaveAndCloseClearTheDeltasStillQueued)
{
    constexpr int kEdits = 60;
    QelScoreWindow window;
    const ustring path = support.scratchCopy("etude-for-two.scrivo");
    ASSERT_TRUE(window.openDocument(path, false, false));
    const std::uint32_t number = window.document()->recoveryNumber();
    ASSERT_NE(number, 0u);
    for (int i = 0; i < kEdits; ++i)
        queueEdit(window.document()->model());
    ustring error;
    ASSERT_TRUE(window.document()->saveScore(path, error)) << toUtf8(error);
    window.document()->model().finishRecoveryWrites();
    EXPECT_FALSE(hasRecoveryDeltas(number)) << "a queued delta landed after the save";

    for (int i = 0; i < kEdits; ++i)
        queueEdit(window.document()->model());
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    if (window.document() != nullptr)
        window.document()->model().finishRecoveryWrites();
    EXPECT_FALSE(hasRecoveryDeltas(number)) << "a queued delta landed after the close";
}

TEST_F(WindowRecoveryTest, RecoveredDocumentIsAskedAboutAndKeepsItsFile)
{
    // A killed run's document with one edit, rebuilt as the main thread does.
    const ustring path = support.scratchCopy("etude-for-two.scrivo");
    {
        QelScoreWindow killed;
        ASSERT_TRUE(killed.openDocument(path, false, false));
        edit(killed.document()->model());
        killed.document()->m_model->setRecovery(0, ustring());  // as if the process ended here
    }
    std::vector<std::uint32_t> numbers;
    recoverableDocuments(numbers);
    ASSERT_EQ(numbers, std::vector<std::uint32_t>{1});
    setDocumentRefState(1, false, false);
    ustring rebuilt;
    ASSERT_TRUE(recoverDocument(1, rebuilt));

    QelScoreWindow discarded;
    prompts.answers = {QelAnswer::No};
    EXPECT_FALSE(discarded.openDocument(rebuilt, false, false));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0], u"recover " + path);
    // The window shows the launch screen over a new score, which takes the
    // next number: the discarded copy took none before it.
    ASSERT_TRUE(discarded.hasDocument());
    EXPECT_TRUE(discarded.document()->m_is_new);
    EXPECT_EQ(discarded.document()->recoveryNumber(), 2u) << "a discarded copy gets no number";
    EXPECT_FALSE(fs::exists(folderOf(3))) << "a discarded copy gets no number";

    QelScoreWindow recovered;
    prompts.answers = {QelAnswer::Yes};
    ASSERT_TRUE(recovered.openDocument(rebuilt, false, false));
    EXPECT_EQ(recovered.document()->recoveryNumber(), 1u) << "the file's own number";
    EXPECT_EQ(recovered.document()->path(), path) << "a recovered document keeps its file's path";
    // Marked for forced recovery: its saved copy holds the recovered edit.
    EXPECT_TRUE(hasRecoverableDocuments());
    numbers.clear();
    recoverableDocuments(numbers);
    EXPECT_EQ(numbers, std::vector<std::uint32_t>{1});
}

TEST_F(WindowRecoveryTest, FirstWindowChecksForUpdatesQuietlyOnceADay)
{
    struct Case {
        const char* what;
        bool wanted;
        bool recoverable;
        bool checkedToday;
        bool checks;
    } cases[] = {
        {"wanted", true, false, false, true},
        {"not wanted", false, false, false, false},
        {"a document waits for recovery", true, true, false, false},
        {"checked today already", true, false, true, false},
    };
    const QelAppPrefs kept = appPreferencesCopy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Locked_preferences prefs = lockedAppPreferences();
            prefs->m_check_for_updates = c.wanted;
            prefs->m_last_update = c.checkedToday ? static_cast<std::uint32_t>(todayAsNumber()) : 20000101;
        }
        app.recoverable = c.recoverable;
        app.updateChecks.clear();
        QelScoreWindow first;
        first.setFirstWindow(true);
        ASSERT_TRUE(first.openDocument(u"", false, false));
        EXPECT_EQ(app.updateChecks, c.checks ? std::vector<bool>{true} : std::vector<bool>{});
        // Later set-ups never check.
        ASSERT_TRUE(first.openDocument(u"", false, false));
        EXPECT_EQ(app.updateChecks.size(), c.checks ? 1u : 0u);
    }
    *lockedAppPreferences() = kept;
}
