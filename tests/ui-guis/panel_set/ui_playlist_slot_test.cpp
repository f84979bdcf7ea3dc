// The rehearsal playlist in the panel set's slot: its rows from the score's
// marks, its height, the rows its clicks name to the actions, and the slot
// drawn, routed and replaced.
#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-guis/panels/ui_playlist.h"
#include "ui/actions/ui_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds one rehearsal mark at the start of its measure, the position being the fraction 0/1. The
// cut flag is written only when it is true, so an uncut mark carries no such property and its
// readers have to take that as uncut.
Core_packet mark(const std::u16string& text, bool cut = false)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    packet.setString(PROP_SCORE_TEXT, text);
    if (cut)
        packet.setBool(PROP_REHEARSAL_IS_CUT, true);
    return packet;
}

// One measure per entry; an entry's marks stand at its start.
void fill(Score_model& model, const std::vector<std::vector<Core_packet>>& measures)
{
    Score_packets_builder builder(nullptr);
    // An empty entry still adds a measure, one without marks.
    for (const auto& packets : measures)
        builder.measure(packets);
    builder.addPart(u"Part", {}, 1, {});
    // Only the Score_document part of the model is replaced. The model object itself stays, so
    // pointers to it remain valid when a test fills it a second time.
    static_cast<Score_document&>(model) = builder.finish();
}

// The fixture keeps a built set and opens playlists in its slot. open() also does the host's
// rebuild, so the rows exist as controls before a test looks for them. click() leaves the command
// and its row value on the playlist for the test to read, and the set answers for the row last
// clicked.
class PlaylistSlotFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_set.build(nullptr, &m_canvas);
        m_set.setSize(1000, 600);
        m_set.setViewTransform(0, 0, 1000, 600, 1);
        m_set.layout();
    }

    UI_playlist& open(Score_model& model)
    {
        EXPECT_TRUE(m_set.openPlaylist(&model));
        // Fetched only after openPlaylist(), since each opening puts a new playlist in the slot. A
        // reference from an earlier call no longer names the playlist shown.
        UI_playlist& list = *m_set.m_playlist;
        if (list.m_want_host_relayout) {
            const float x = list.m_origin_x, y = list.m_origin_y, w = list.m_width, h = list.m_height;
            list.rebuild(nullptr, &m_canvas);
            list.setFrame(x, y, w, h);
            list.layout(&m_canvas);
        }
        list.clearRequests();
        return list;
    }

    // Press and release at an area's middle through the set (view points).
    void click(UI_playlist& list, const UI_interface_area& area)
    {
        UI_rect r;
        area.getBounds(r);
        float x = r.x + r.width / 2, y = r.y + r.height / 2;
        m_set.panelToView(x, y);
        list.clearRequests();
        // A failed ASSERT leaves this helper only, before any pointer event is sent; the calling
        // test runs on.
        ASSERT_TRUE(m_set.hitTest(x, y)) << "the slot takes the pointer ";
        m_set.pointerDown(x, y, 1, 0);
        m_set.pointerUp(x, y);
    }

    Ui_test_canvas m_canvas;
    UI_interfaces m_set;
};

TEST_F(PlaylistSlotFixture, NoMarksGiveAnEmptyPanelAndNoCut)
{
    Score_model model;
    fill(model, {{}, {}});
    // Without a model nothing is opened and the call returns false, whereas a model without marks
    // does open a panel, one with no rows.
    EXPECT_FALSE(m_set.openPlaylist(nullptr));
    UI_playlist& list = open(model);
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_FLOAT_EQ(list.m_height, 450);
    // The upper edge lies at the view's top, so the origin is the height negated.
    EXPECT_FLOAT_EQ(list.m_origin_y, -450);
    EXPECT_FLOAT_EQ(list.m_width, 450);
    std::uint32_t marker = 0;
    bool cut = false;
    EXPECT_FALSE(m_set.currentRehearsalCut(marker, cut)) << "250 finds nothing to cut";
    EXPECT_FALSE(m_set.markerOfCurrentRow(marker));
}

TEST_F(PlaylistSlotFixture, RowsNameTheirMarksAcrossAGap)
{
    Score_model model;
    // Ten characters over the 60 that a row's button shows.
    const std::u16string longName(70, u'L');
    fill(model, {{mark(u"A")}, {mark(u"")}, {mark(u"C", true)}, {mark(longName)}});
    UI_playlist& list = open(model);
    // The nameless mark counts as a row although nothing is drawn for it: 4 rows, but 3 boxes and
    // 3 buttons.
    ASSERT_EQ(list.rowCount(), 4u);
    // Three rows drawn: the nameless entry keeps its number.
    ASSERT_EQ(list.m_cut_boxes.size(), 3u);
    // Row numbers start at 1 and follow the marks, not the drawn order, so the second box belongs
    // to row 3.
    EXPECT_EQ(list.m_cut_boxes[0]->m_row, 1);
    EXPECT_EQ(list.m_cut_boxes[1]->m_row, 3);
    EXPECT_EQ(list.m_cut_boxes[2]->m_row, 4);
    EXPECT_FALSE(list.m_cut_boxes[0]->isChecked());
    EXPECT_TRUE(list.m_cut_boxes[1]->isChecked()) << "the mark's cut flag";

    std::vector<UI_control_button*> buttons;
    for (auto& area : list.m_panes.at(0).m_areas)
        if (auto* button = dynamic_cast<UI_control_button*>(area.get()))
            buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 3u);
    ASSERT_NE(buttons[2]->firstTextItem(), nullptr);
    EXPECT_EQ(buttons[2]->firstTextItem()->m_text, std::u16string(60, u'L')) << "cut at 60";

    // buttons[1] is the second row drawn, and the value it sends is 3, its mark's number.
    click(list, *buttons[1]);
    EXPECT_EQ(list.m_requested_command, kCommandJumpRehearsal);
    EXPECT_EQ(list.m_command_value, 3);
    std::uint32_t marker = 0;
    ASSERT_TRUE(m_set.markerOfCurrentRow(marker));
    EXPECT_EQ(marker, 3u) << "the row after the gap finds its own mark";

    // The box of row 3 restores the section: 250 with the row, unchecked.
    click(list, *list.m_cut_boxes[1]);
    EXPECT_EQ(list.m_requested_command, kCommandCutRehearsal);
    EXPECT_EQ(list.m_command_value, 3);
    // Starts as true so that the false expected below must have been written by the call. The box
    // was checked by the mark's flag, and the click unchecked it.
    bool cut = true;
    ASSERT_TRUE(m_set.currentRehearsalCut(marker, cut));
    EXPECT_EQ(marker, 3u);
    EXPECT_FALSE(cut);
    // The opposite case: the box of row 1 was unchecked, so the click asks for a cut, and the
    // current row moves from 3 to 1.
    click(list, *list.m_cut_boxes[0]);
    ASSERT_TRUE(m_set.currentRehearsalCut(marker, cut));
    EXPECT_EQ(marker, 1u);
    EXPECT_TRUE(cut);
}

TEST_F(PlaylistSlotFixture, TheSlotIsReplacedReloadedAndSizedByRows)
{
    Score_model model;
    fill(model, {{mark(u"A")}});
    UI_playlist& first = open(model);
    // Both counts are taken with one playlist open. If the second opening added a panel instead of
    // replacing the first, they would grow by one.
    const std::size_t panels = m_set.m_panels.size();
    const std::size_t routed = m_set.m_pointer_panels.size();
    EXPECT_EQ(std::count(m_set.m_pointer_panels.begin(), m_set.m_pointer_panels.end(), &first), 1);

    std::vector<std::vector<Core_packet>> twenty;
    // Twenty distinct names, Ma to Mt, enough rows to take the panel beyond its 450 height.
    for (int i = 0; i < 20; ++i)
        twenty.push_back({mark(u"M" + std::u16string(1, char16_t(u'a' + i)))});
    fill(model, twenty);
    UI_playlist& second = open(model);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(m_set.m_panels.size(), panels) << "the new playlist takes the old one's place";
    EXPECT_EQ(m_set.m_pointer_panels.size(), routed);
    EXPECT_FLOAT_EQ(second.m_height, 560);
    // The panel grows downwards: with 560 in place of 450 its upper edge is still at 0.
    EXPECT_FLOAT_EQ(second.m_origin_y, -560);

    // The marks change: the open playlist reloads and is rebuilt.
    fill(model, {{mark(u"A")}, {mark(u"B")}});
    // Unlike openPlaylist(), this keeps the playlist object, so second stays usable. Row count and
    // height change at once, while the controls wait for the host to serve the rebuild request.
    ASSERT_TRUE(m_set.reloadPlaylist(&model));
    EXPECT_EQ(second.rowCount(), 2u);
    EXPECT_TRUE(second.m_want_host_relayout);
    EXPECT_FLOAT_EQ(second.m_height, 450);

    // The set draws the slot.
    second.rebuild(nullptr, &m_canvas);
    second.layout(&m_canvas);
    // The call log is emptied before each drawing, so each size counts one pass. The passes differ
    // only in the playlist being hidden.
    m_canvas.m_calls.clear();
    m_set.drawPanels(&m_canvas, {0, 0, 1000, 600}, false);
    const std::size_t withPlaylist = m_canvas.m_calls.size();
    m_canvas.m_calls.clear();
    second.hide();
    m_set.drawPanels(&m_canvas, {0, 0, 1000, 600}, false);
    EXPECT_LT(m_canvas.m_calls.size(), withPlaylist) << "the slot is drawn with the other panels";
}

// Counts the transport's stop and start requests.
class Counting_control : public Quiet_control {
public:
    void requestStop() override { ++m_stops; }
    void requestPlay(const Score_pos&, const Score_pos&) override { ++m_plays; }
    // Reports success without compiling anything, so the test needs no real playback data.
    bool compileScore(Score_document&, Ply_play_options&) override { return true; }
    int m_stops = 0, m_plays = 0;
};

// Tells whether rehearsal mark n, counted from 0, is cut. Other packets are passed over. The
// result is false for an uncut mark and also when the score has no mark n, so a false alone does
// not prove that the mark exists.
bool cutFlagOf(const Score_model& model, std::size_t n)
{
    std::size_t seen = 0;
    const Core_packet_list& list = model.metapart().packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        // The count moves only on rehearsal packets, because the right side of the || is not
        // evaluated for others. For n = 1 the first mark compares 0 with 1 and is skipped; the
        // second compares 1 with 1 and is read.
        if (node->m_packet.type() != PACKET_REHEARSAL || seen++ != n)
            continue;
        bool cut = false;
        node->m_packet.getBool(PROP_REHEARSAL_IS_CUT, cut);
        return cut;
    }
    return false;
}

// A box clicked while playing: playback stops, the mark is cut, playback
// starts again; undo restores the flag.
TEST_F(PlaylistSlotFixture, ACutWhilePlayingRestartsPlaybackAndUndoes)
{
    action_test::Window w(std::vector<std::vector<Core_packet>>(1));
    Score_packets_builder builder(nullptr);
    builder.measure({mark(u"A")});
    builder.measure({mark(u"B")});
    builder.measure();
    builder.addPart(u"Part", {}, 1, {});
    // The window starts with one empty measure; its document is exchanged here while the model
    // object, which the rest of the window works with, stays the same.
    static_cast<Score_document&>(*w.model) = builder.finish();
    UI_playlist& list = open(*w.model);
    ASSERT_EQ(list.m_cut_boxes.size(), 2u);
    // The click only records the command and the row. The cut itself is made by performAction()
    // below, which is given the same set.
    click(list, *list.m_cut_boxes[1]);
    ASSERT_EQ(list.m_requested_command, kCommandCutRehearsal);

    Counting_control control;
    registerDispatcher(&control);
    w.state.modes().setPlaying(true);
    performAction(*w.model, &w.layout, w.state, &m_set, kCommandCutRehearsal);
    // The control is a local object, so it is unregistered as soon as the action is done and the
    // dispatcher keeps no pointer to it.
    registerDispatcher(nullptr);
    EXPECT_EQ(control.m_stops, 1) << "stopped first";
    EXPECT_EQ(control.m_plays, 1) << "and started again";
    EXPECT_FALSE(cutFlagOf(*w.model, 0));
    EXPECT_TRUE(cutFlagOf(*w.model, 1));
    // Stopping and restarting playback add no undo step; the cut is the only one.
    ASSERT_EQ(w.model->undoCount(), 1u);
    ASSERT_TRUE(w.model->undo());
    EXPECT_FALSE(cutFlagOf(*w.model, 1)) << "undo restores the section";
}

}  // namespace
