/*
 * Drives QelScoreWindow::mergeScore and checks three outcomes: a refusal without a message, a
 * successful append, and a refusal that tells the user why. The source is a renamed copy of the
 * window's own model, so its parts pair with the target's unless a test alters them. Message boxes
 * land in a recording presenter, which separates a silent refusal from a reported one. Where a
 * list must stay unchanged, the layout is refreshed before the metapart's packets are copied, so
 * that an effect of the refresh is not taken for one of the merge.
 */
#include "ui-win32/qelscorewindow.h"

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-win32/qelscoredoc.h"
#include "util/dialog_presenter.h"
#include "tests/ui-win32/window_fakes.h"

#include <gtest/gtest.h>

namespace {

// The message boxes the window shows, recorded.
class Merge_message_presenter final : public Dialog_presenter {
public:
    // The recorder is the presenter in use for exactly as long as it lives. The destructor sets
    // null and does not put back an earlier presenter.
    Merge_message_presenter() { setDialogPresenter(this); }
    ~Merge_message_presenter() override { setDialogPresenter(nullptr); }
    void showMessageBox(Window_handle, ustring_view text, ustring_view) override { messages.emplace_back(text); }
    bool chooseOpenFile(const TFilter_spec*, ustring_view, ustring&) override { return false; }
    bool chooseOpenFiles(const TFilter_spec*, ustring_view, std::vector<ustring>&) override { return false; }
    bool chooseFolder(ustring_view, ustring_view, ustring&) override { return false; }
    bool chooseSaveFile(const TFilter_spec*, ustring_view, ustring_view, ustring&, std::int32_t&) override
    {
        return false;
    }
    std::vector<ustring> messages;
};

class ScoreWindowMergeTest : public ::testing::Test {
protected:
    void SetUp() override { resetLaunchScreenShown(true); }

    // A copy of the window's own score, named as a received score is.
    static Score_model namedCopy(const QelScoreWindow& window, const std::u16string& name)
    {
        Score_model other = window.m_doc->model();
        unit_vector units(name.begin(), name.end());
        other.setDocumentName(units);
        return other;
    }

    // Counts the rehearsal packets of the metapart whose text equals the name. For other packet
    // types the text stays empty, so an empty name would count those too; pass a real name.
    static std::size_t rehearsalsNamed(const Score_model& model, const ustring& name)
    {
        std::size_t count = 0;
        const Core_packet_list& list = model.metapart().packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            ustring text;
            if (node->m_packet.type() == PACKET_REHEARSAL)
                node->m_packet.getString(PROP_SCORE_TEXT, text);
            count += text == name ? 1 : 0;
        }
        return count;
    }

    // Windows are locals of the test bodies, so they are destroyed before these members. Among the
    // members the presenter goes first, being declared last.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Merge_message_presenter presenter;
};

}  // namespace

TEST_F(ScoreWindowMergeTest, RefusedWithoutADocumentWhileAnOpenWaitsAndForAnUntouchedNewScore)
{
    QelScoreWindow empty;
    EXPECT_FALSE(empty.mergeScore(Score_model()));

    QelScoreWindow fresh;
    ASSERT_TRUE(fresh.openDocument(u"", false, false));
    ASSERT_TRUE(fresh.hasPristineDocument());
    fresh.refreshLayoutAndView();
    // Held by value, since a reference would follow the live list and the comparison after the
    // call would prove nothing.
    const Core_packet_list fresh_measures = fresh.m_doc->model().metapart().packetList();
    EXPECT_FALSE(fresh.mergeScore(namedCopy(fresh, u"Other")));
    EXPECT_TRUE(fresh.m_doc->model().metapart().packetList() == fresh_measures);
    EXPECT_EQ(fresh.m_doc->changeCount(), 0);

    QelScoreWindow waiting;
    ASSERT_TRUE(waiting.openDocument(support.scratchCopy("Waiting.scrivo"), false, false));
    waiting.m_pending_open_flag = true;
    // The layout's refresh alone leaves the lists as they are after it.
    waiting.refreshLayoutAndView();
    const Core_packet_list waiting_measures = waiting.m_doc->model().metapart().packetList();
    EXPECT_FALSE(waiting.mergeScore(namedCopy(waiting, u"Other")));
    EXPECT_TRUE(waiting.m_doc->model().metapart().packetList() == waiting_measures);
    waiting.m_pending_open_flag = false;
    // The presenter lives through the whole test, so this one check covers all three refusals.
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(ScoreWindowMergeTest, AMergedScoreIsAppendedAndCountsAChange)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Target.scrivo"), false, false));
    Score_model& model = window.m_doc->model();
    // Read before the merge, because model refers to the live score and its last marker moves.
    const std::uint32_t last = model.metapart().lastMarker();
    const std::size_t parts = model.partCount();
    const Score_model other = namedCopy(window, u"Other");
    // Gives the merge an undo step to drop. Without it the count of 0 checked at the end would
    // hold even if the merge left the undo list alone.
    model.pushUndo(Core_packet_list());
    ASSERT_EQ(model.undoCount(), 1u);

    ASSERT_TRUE(window.mergeScore(other)) << (presenter.messages.empty() ? "" : toUtf8(presenter.messages[0]));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(window.m_doc->changeCount(), 1);
    EXPECT_EQ(toUtf8(window.caption()), "Target* - Scrivo");
    EXPECT_EQ(model.partCount(), parts);
    // The integer division rounds down to a thousand before one more thousand is added: a last
    // marker of 12345 gives 12000 + 1000 = 13000. The new last marker must lie beyond that.
    EXPECT_GT(model.metapart().lastMarker(), last / 1000 * 1000 + 1000) << "the source's measures follow the join";
    EXPECT_EQ(rehearsalsNamed(model, u"Other"), 1u);
    EXPECT_TRUE(validateMarkers(model));
    std::size_t ends = 0;
    const Core_packet_list& measures = model.metapart().packetList();
    // End markers are counted, not just looked for: keeping those of both scores would give 2,
    // losing them 0.
    for (const Core_packet_node* node = measures.firstNode(); node != measures.endNode(); node = node->m_next)
        ends += node->m_packet.type() == PACKET_END_MARKER ? 1 : 0;
    EXPECT_EQ(ends, 1u) << "the repair ends the metapart again";
    EXPECT_EQ(model.undoCount(), 0u) << "steps recorded before the merge no longer fit the lists";
    ASSERT_NE(window.currentLayout(), nullptr);
}

TEST_F(ScoreWindowMergeTest, AScoreWhosePartsDoNotPairShowsWhyAndChangesNothing)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Target.scrivo"), false, false));
    Score_model other = namedCopy(window, u"Other");
    ASSERT_GT(other.partCount(), 0u);
    // Renames part 0 in the source alone. The target has no part of that name, so the pairing
    // fails, and the expected message quotes the new name.
    Core_packet_list& list = other.partAt(0)->packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setString(PROP_PART_NAME, u"Nobody");
    window.refreshLayoutAndView();
    const Core_packet_list measures = window.m_doc->model().metapart().packetList();

    EXPECT_FALSE(window.mergeScore(other));
    ASSERT_EQ(presenter.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows
    // "with: " is left unchecked.
    EXPECT_EQ(toUtf8(presenter.messages[0]).rfind("Parts in \"Other\" could not be matched:\n\nNobody part with: ", 0),
              0u)
        << toUtf8(presenter.messages[0]);
    EXPECT_TRUE(window.m_doc->model().metapart().packetList() == measures);
    EXPECT_EQ(window.m_doc->changeCount(), 0);
    EXPECT_EQ(toUtf8(window.caption()), "Target - Scrivo");
}
