#include "ui-win32/documents/window_documents.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "util/dialog_presenter.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The message boxes the window shows, recorded.
class Merge_message_presenter final : public Dialog_presenter {
public:
    Merge_message_presenter() { setDialogPresenter(this); }
    ~Merge_message_presenter() override { setDialogPresenter(nullptr); }
    void showMessageBox(Window_handle, ustring_view text, ustring_view) override { messages.emplace_back(text); }
    bool chooseOpenFile(const TFilter_spec*, ustring_view, std::filesystem::path&) override { return false; }
    bool chooseOpenFiles(const TFilter_spec*, ustring_view, std::vector<std::filesystem::path>&) override
    {
        return false;
    }
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path&) override { return false; }
    bool chooseSaveFile(const TFilter_spec*, const std::filesystem::path&, ustring_view, std::filesystem::path&,
                        std::int32_t&) override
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
        Score_model other = window.document()->model();
        unit_vector units(name.begin(), name.end());
        other.setDocumentName(units);
        return other;
    }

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
    const Core_packet_list fresh_measures = fresh.document()->model().metapart().packetList();
    EXPECT_FALSE(fresh.mergeScore(namedCopy(fresh, u"Other")));
    EXPECT_TRUE(fresh.document()->model().metapart().packetList() == fresh_measures);
    EXPECT_EQ(fresh.document()->changeCount(), 0);

    QelScoreWindow waiting;
    ASSERT_TRUE(waiting.openDocument(support.scratchCopy("Waiting.scrivo"), false, false));
    waiting.documents().setPendingOpenFlag(true);
    // The layout's refresh alone leaves the lists as they are after it.
    waiting.refreshLayoutAndView();
    const Core_packet_list waiting_measures = waiting.document()->model().metapart().packetList();
    EXPECT_FALSE(waiting.mergeScore(namedCopy(waiting, u"Other")));
    EXPECT_TRUE(waiting.document()->model().metapart().packetList() == waiting_measures);
    waiting.documents().setPendingOpenFlag(false);
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(ScoreWindowMergeTest, AReceivedScoreReplacesTheMusicAsAStepThatUndoes)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Target.scrivo"), false, false));
    Score_model& model = window.document()->model();
    const std::size_t parts = model.partCount();
    // The received score: the window's own with every note on one pitch, so
    // that the transfer visibly replaces the notes.
    Score_model other = namedCopy(window, u"Other");
    constexpr std::uint16_t kPitch = 5400;
    const auto notesOf = [](Score_model& score, bool only_received_pitch) {
        std::size_t count = 0;
        for (Score_part& part : score.partsVector())
            for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
                 node = node->m_next) {
                if (node->m_packet.type() != PACKET_NOTES)
                    continue;
                std::vector<std::uint16_t> pitches;
                node->m_packet.getUInt16Vector(PROP_PITCHES, pitches);
                count += !only_received_pitch || pitches == std::vector<std::uint16_t>{kPitch} ? 1 : 0;
            }
        return count;
    };
    for (Score_part& part : other.partsVector())
        for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next)
            if (node->m_packet.type() == PACKET_NOTES)
                node->m_packet.setUInt16Vector(PROP_PITCHES, {kPitch});
    const std::size_t notes = notesOf(model, false);
    ASSERT_GT(notes, 0u);
    ASSERT_LT(notesOf(model, true), notes);
    model.pushUndo(Core_packet_list());
    window.refreshLayoutAndView();
    const Score_document before = model;

    ASSERT_TRUE(window.mergeScore(other));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(window.document()->changeCount(), 1);
    EXPECT_EQ(toUtf8(window.caption()), "Target* - Scrivo");
    EXPECT_EQ(model.partCount(), parts) << "every part found its own by track uuid";
    EXPECT_EQ(notesOf(model, true), notes) << "the received music replaced the window's";
    EXPECT_EQ(notesOf(model, false), notes);
    ASSERT_EQ(model.undoCount(), 2u) << "the steps before stay; the paste is one more";
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model));
    ASSERT_NE(window.currentLayout(), nullptr);
}

TEST_F(ScoreWindowMergeTest, UnmatchedPartsAreAddedEachAsAStepBeforeThePaste)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Target.scrivo"), false, false));
    Score_model& model = window.document()->model();
    const std::size_t parts = model.partCount();
    ASSERT_GT(parts, 0u);
    Score_model other = namedCopy(window, u"Other");
    // Instruments of their own: no window part shares a uuid with them.
    for (Core_packet_node* node = other.headerPackets().firstNode(); node != other.headerPackets().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_INSTRUMENT)
            node->m_packet.setUInt8Vector(PROP_TRACK_UUID, std::vector<std::uint8_t>(16, 0x5a));
    window.refreshLayoutAndView();
    const Score_document before = model;

    ASSERT_TRUE(window.mergeScore(other));
    EXPECT_GT(model.partCount(), parts);
    const std::size_t added = model.partCount() - parts;
    ASSERT_EQ(model.undoCount(), added + 1);
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.partCount(), parts + added) << "the paste goes first";
    while (model.undoCount() > 0)
        ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.partCount(), parts);
    EXPECT_TRUE(delta_test::documentsEqual(before, model));
}
