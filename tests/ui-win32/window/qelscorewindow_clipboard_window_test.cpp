// Paste Lyrics in the score window under a private X server: the text that
// another client holds on CLIPBOARD, invalid UTF-8 and all, reaches the
// score's lyrics through the menu command. Delete of a range made with the
// keys on the opened demo clears the current part's staff only.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "tests/platform/window/selection_owner.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Menu command ids handed straight to onCommand. The pasted syllables come out with "/1" for the
// first id and "/2" for the second.
constexpr std::int32_t kPasteLyricsVerse1 = 33634;
constexpr std::int32_t kPasteLyricsVerse2 = 33635;

class ScoreWindowClipboardXTest : public DialogWindowTest {
protected:
    Support_folder support;
    Fake_app app;
};

// The lyrics of the part as "text/verse", in list order.
std::vector<std::string> lyricsOf(const Score_part& part)
{
    std::vector<std::string> out;
    // endNode() is a sentinel and holds no lyric, so the walk stops before reading it. Other
    // packet types are skipped but keep no gap in the result.
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() != PACKET_LYRIC)
            continue;
        ustring text;
        node->m_packet.getString(PROP_LYRIC_TEXT, text);
        // Starts at 0 so that a packet whose verse read leaves it untouched shows up as "/0",
        // which matches none of the expected lists.
        std::uint32_t verse = 0;
        node->m_packet.getUInt32(PROP_LYRIC_VERSE_NUM, verse);
        out.push_back(toUtf8(text) + "/" + std::to_string(verse));
    }
    return out;
}

std::size_t clipboardTestPacketCount(const Score_part& part, std::int32_t type)
{
    std::size_t count = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        count += node->m_packet.type() == type ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(ScoreWindowClipboardXTest, KeyRangeOnTheOpenedDemoDeletesOnTheFirstPartOnly)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    Score_model& model = window.document()->model();
    ASSERT_EQ(model.partCount(), 2u);
    const Score_part& flute = *model.partAt(0);
    const Score_part& cello = *model.partAt(1);
    UI_state& state = window.uiState();
    // The cursor opens on the flute's staff, not on the metapart's row.
    EXPECT_EQ(state.selection().partId(), static_cast<std::int32_t>(flute.partId()));
    EXPECT_EQ(state.selection().staffNum(), 1);

    // The counts are taken before the range is made. The time signatures are in the metapart, so a
    // Delete that spread past the flute's staff would show there or in the cello's notes.
    const std::size_t signatures = clipboardTestPacketCount(model.metapart(), PACKET_TIME_SIGNATURE);
    const std::size_t fluteNotes = clipboardTestPacketCount(flute, PACKET_NOTES);
    const std::size_t celloNotes = clipboardTestPacketCount(cello, PACKET_NOTES);
    ASSERT_GT(signatures, 0u);
    // Shift+Right twice ("Select range right" by measure), then Delete.
    state.keys().setShift(true);
    window.performAction(18, true);
    window.performAction(18, true);
    // Shift has to be down while action 18 runs, since that is what makes it extend the range. It
    // is released before action 64 so that Delete runs as an unmodified key.
    state.keys().setShift(false);
    EXPECT_EQ(state.selection().staffs().size(), 1u);
    EXPECT_TRUE(state.selection().isStaffSelected(static_cast<std::int32_t>(flute.partId()), 1));
    // The start stays at the first marker while the end grows, and kMeasureEndCount as its count
    // means that the last measure is taken whole.
    EXPECT_EQ(state.selection().start().m_marker, model.metapart().firstMarker());
    EXPECT_EQ(state.selection().end().m_count, kMeasureEndCount);
    window.performAction(64, true);
    EXPECT_EQ(clipboardTestPacketCount(model.metapart(), PACKET_TIME_SIGNATURE), signatures);
    EXPECT_LT(clipboardTestPacketCount(flute, PACKET_NOTES), fluteNotes);
    EXPECT_EQ(clipboardTestPacketCount(cello, PACKET_NOTES), celloNotes);
    window.document()->markSaved();
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreWindowClipboardXTest, PasteLyricsTakesTheTextAnotherClientHolds)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    Score_model& model = window.document()->model();
    ASSERT_GT(model.partCount(), 0u);
    const Score_part& part = *model.partAt(0);
    UI_state& state = window.uiState();
    state.selection().setPartId(static_cast<std::int32_t>(part.partId()));
    state.selection().setStaffNum(1);
    state.selection().setStart(Score_pos(model.metapart().firstMarker(), 0, 1, 1));
    // End equal to start makes a caret and not a range. Both pastes begin from this spot, the
    // first measure of staff 1.
    state.selection().setEnd(state.selection().start());
    // The lists below are compared whole, so the part must hold no lyrics of its own beforehand.
    ASSERT_TRUE(lyricsOf(part).empty());

    {
        // "\xff" is no UTF-8: it reaches the score as "?".
        window_tests::OwnerThread owner(server->displayName(), platform::window::SelectionName::clipboard,
                                        "Glo-ri-a ex\xff-cel");
        // The command asks for the clipboard while it runs on this thread, so the owner must
        // already hold the selection and answer from its own thread. It stays alive until the
        // command has returned.
        ASSERT_TRUE(owner.owned());
        window.onCommand(kPasteLyricsVerse1);
    }
    // Hyphens and the space both split the text: "Glo-ri-a" gives three syllables and "ex?-cel"
    // two, five in all, in the order of the text.
    EXPECT_EQ(lyricsOf(part), (std::vector<std::string>{"Glo/1", "ri/1", "a/1", "ex?/1", "cel/1"}));
    EXPECT_TRUE(state.entry().pasteLyricsText().empty());

    {
        window_tests::OwnerThread owner(server->displayName(), platform::window::SelectionName::clipboard, "two");
        ASSERT_TRUE(owner.owned());
        window.onCommand(kPasteLyricsVerse2);
    }
    // "two" stands right after "Glo" because it goes to the same first position under verse 2. The
    // verse 1 syllables keep their text and order.
    EXPECT_EQ(lyricsOf(part), (std::vector<std::string>{"Glo/1", "two/2", "ri/1", "a/1", "ex?/1", "cel/1"}));
    // A single undo takes back the second paste and leaves the five syllables of the first.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(lyricsOf(part).size(), 5u);
    // Closing asks nothing once the changes count as saved.
    window.document()->markSaved();
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}
