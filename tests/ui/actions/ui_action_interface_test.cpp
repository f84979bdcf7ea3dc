// The panels' actions through a fake panel set: the parts control's hide
// and show as undo steps on the first layout's "Part hidden", the palette's
// new part at the control's gap, delete and move, the playlist's jump, and
// nothing without a panel set.
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/actions/ui_panel_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace action_test;

// Stands in for the real panels. Commands are written to m_calls as text, in the order they
// arrive, and queries answer from the public fields, which each test sets before it performs an
// action.
class Fake_panels : public UI_panel_set {
public:
    std::int32_t selectedGap() const override { return m_gap; }
    bool hasSelection() const override { return m_marked; }
    void deletePart(std::uint32_t part_id) override { m_calls.push_back("delete " + std::to_string(part_id)); }
    void deleteSelectedParts() override { m_calls.push_back("delete marked"); }
    void moveSelectedParts() override { m_calls.push_back("move"); }
    void requestHostRelayout() override { m_calls.push_back("relayout"); }
    bool addInstrumentPart(std::uint32_t entry, std::int32_t index) override
    {
        // Writes down the gap exactly as given, so that -1 for no gap shows up in the text as
        // well.
        m_calls.push_back("add " + std::to_string(entry) + " at " + std::to_string(index));
        return true;
    }
    bool textFormatFont(UI_font_record& font) const override
    {
        // The font is filled in even without a bar; only the return value tells the caller whether
        // it may be used.
        font = m_font;
        return m_has_bar;
    }
    bool currentRehearsalCut(std::uint32_t& marker, bool& cut) override
    {
        // Marker 0 means that there is no current row, as measures count from 1.
        marker = m_cut_marker;
        cut = m_cut;
        return m_cut_marker != 0;
    }
    bool markerOfCurrentRow(std::uint32_t& marker) const override
    {
        marker = m_row_marker;
        return m_row_marker != 0;
    }

    // -1 stands for no gap chosen in the parts control.
    std::int32_t m_gap = -1;
    bool m_marked = false;
    std::uint32_t m_row_marker = 0;
    bool m_has_bar = true;
    std::uint32_t m_cut_marker = 0;
    bool m_cut = true;
    UI_font_record m_font{u"Serif", u"Bold", 14.0f, true, false};
    // Tests compare the whole list, so an extra, missing or reordered call fails.
    std::vector<std::string> m_calls;
};

// Answers an empty list both when the property is missing and when it is there but empty. Tests
// that must tell these apart also ask hasHiddenProperty.
std::vector<std::uint32_t> hiddenParts(const Score_model& model)
{
    std::vector<std::uint32_t> hidden;
    const Core_packet* control = model.layoutControlPacket(0);
    if (control != nullptr && control->hasProperty(PROP_PART_HIDDEN))
        control->getUInt32Vector(PROP_PART_HIDDEN, hidden);
    return hidden;
}

bool hasHiddenProperty(const Score_model& model)
{
    return model.layoutControlPacket(0)->hasProperty(PROP_PART_HIDDEN);
}

// Action 881 hides and 882 shows the part whose number lies in the custom data. Showing the last
// hidden part must remove the property itself and not leave an empty list behind.
TEST(InterfaceActions, HideAndShowRecordAStepEachAndUndoByteForByte)
{
    const struct {
        const char* what;
        std::vector<std::uint32_t> before;
        std::uint32_t action;
        std::uint32_t part;
        std::vector<std::uint32_t> after;
        bool property;
    } cases[] = {
        {"hide a shown part", {}, 881, 1, {1}, true},   {"hide a hidden part", {1, 3}, 881, 3, {1, 3}, true},
        {"show one of two", {1, 3}, 882, 1, {3}, true}, {"show the last", {3}, 882, 3, {}, false},
        {"show a shown part", {}, 882, 2, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(std::vector<std::vector<Core_packet>>(1));
        // The starting list is written straight into the header.
        for (Core_packet_node* node = w.model->headerPackets().firstNode(); node != w.model->headerPackets().endNode();
             node = node->m_next)
            if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && !c.before.empty()) {
                // Set before the copy and outside any action, so the copy includes the list and
                // the undo count still starts at 0.
                node->m_packet.setUInt32Vector(PROP_PART_HIDDEN, c.before);
                break;
            }
        Fake_panels panels;
        w.state.entry().setCustomDataFromUi(c.part);
        // Copies the document part of the model only, without its undo history.
        const Score_document before = *w.model;
        ASSERT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, c.action));
        EXPECT_EQ(hiddenParts(*w.model), c.after);
        EXPECT_EQ(hasHiddenProperty(*w.model), c.property);
        EXPECT_EQ(panels.m_calls, std::vector<std::string>{"relayout"});
        ASSERT_EQ(w.model->undoCount(), 1u) << "a step also when nothing changed";
        ASSERT_TRUE(w.model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *w.model));
    }
}

// These actions hand the work to the panels, so what counts is which calls arrive, in which order,
// and that the relayout comes last.
TEST(InterfaceActions, PaletteAndPartsControlCallsTheirPanels)
{
    const struct {
        const char* what;
        std::uint32_t action;
        std::int32_t gap;
        bool marked;
        std::vector<std::string> calls;
    } cases[] = {
        {"a new part at no gap", 864, -1, false, {"add 7 at -1", "relayout"}},
        {"a new part at gap 2", 864, 2, false, {"add 7 at 2", "relayout"}},
        {"delete the clicked part", 878, -1, false, {"delete 7", "relayout"}},
        {"delete the marked rows", 878, -1, true, {"delete marked", "relayout"}},
        {"move", 879, -1, false, {"move", "relayout"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(std::vector<std::vector<Core_packet>>(1));
        Fake_panels panels;
        panels.m_gap = c.gap;
        panels.m_marked = c.marked;
        w.state.entry().setCustomDataFromUi(7);
        EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, c.action));
        EXPECT_EQ(panels.m_calls, c.calls);
        // The fake changes no document, so a step here could only come from the action itself.
        EXPECT_EQ(w.model->undoCount(), 0u);
    }
}

// Each action must refuse before it touches the model, even those such as 881 and 882 that change
// the document themselves.
TEST(InterfaceActions, WithoutAPanelSetNothingHappens)
{
    Window w(std::vector<std::vector<Core_packet>>(2));
    w.state.entry().setCustomDataFromUi(1);
    for (std::uint32_t action : {205u, 864u, 878u, 879u, 881u, 882u}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(performAction(*w.model, &w.layout, w.state, nullptr, action));
    }
    EXPECT_EQ(w.model->undoCount(), 0u);
    EXPECT_FALSE(hasHiddenProperty(*w.model));

    // The other panel numbers answer false with a set too.
    Fake_panels panels;
    // Asks the interface routine directly, so the false is its own answer and not that of another
    // group of actions.
    for (std::uint32_t action : {865u, 876u, 877u, 880u, 883u})
        EXPECT_FALSE(performInterfaceAction(*w.model, &w.layout, w.state, &panels, action)) << action;
}

// The action counts as handled even when no row gives a marker; the play position then simply
// stays at measure 1.
TEST(InterfaceActions, TheJumpFollowsThePlaylistRow)
{
    Window w(std::vector<std::vector<Core_packet>>(3));
    Fake_panels panels;
    EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, 205));
    EXPECT_EQ(w.state.modes().playPos().m_marker, 1u) << "no row: no move";
    panels.m_row_marker = 3;
    EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, 205));
    EXPECT_EQ(w.state.modes().playPos().m_marker, 3u);
}

TEST(InterfaceActions, ThePlaylistsCutMarksTheMeasuresRehearsal)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    // The rehearsal mark opens the second measure, so it belongs to marker 2.
    builder.measure({placed(PACKET_REHEARSAL, 0, 1)});
    builder.addPart(u"Part", {}, 1, {});
    Window w(std::vector<std::vector<Core_packet>>(1));
    // Replaces the document inside the window's model through its base type, leaving the rest of
    // the model as it was.
    static_cast<Score_document&>(*w.model) = builder.finish();
    Fake_panels panels;
    // An empty table: nothing.
    EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, 250));
    EXPECT_EQ(w.model->undoCount(), 0u);
    EXPECT_FALSE(w.layout.m_hide_cuts);

    panels.m_cut_marker = 2;
    const Score_document before = *w.model;
    EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, 250));
    // Starts as false, so a true below must have been read from the packet.
    bool cut = false;
    packetOf(w.model->metapart(), PACKET_REHEARSAL).getBool(PROP_REHEARSAL_IS_CUT, cut);
    EXPECT_TRUE(cut);
    // Marking a cut also switches the layout to hiding cuts. This flag belongs to the layout and
    // not to the document compared after the undo.
    EXPECT_TRUE(w.layout.m_hide_cuts);
    ASSERT_EQ(w.model->undoCount(), 1u);
    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *w.model));
}

// The font goes only onto a selected text object, and only while the bar answers; every other
// selection is refused without a step.
TEST(InterfaceActions, TheTextFormatBarsFontGoesOntoTheSelectedText)
{
    Window w({{chord(1, 1, {u"C4"}), placed(PACKET_TEXT, 0, 1)}});
    Fake_panels panels;
    // A note is no text object.
    w.selectObject(PACKET_NOTES);
    EXPECT_FALSE(performAction(*w.model, &w.layout, w.state, &panels, 304));
    w.state.clearSelection();
    w.selectObject(PACKET_TEXT);
    // Taken after the refused call, just before the one that changes the text.
    const Score_document before = *w.model;
    ASSERT_TRUE(performAction(*w.model, &w.layout, w.state, &panels, 304));
    const Core_packet& text = packetOf(w.part(), PACKET_TEXT);
    ustring family;
    float size = 0.0f;
    bool bold = false;
    text.getString(PROP_FONT_FAMILY, family);
    text.getFloat(PROP_FONT_SIZE, size);
    text.getBool(PROP_FONT_BOLD_OLD, bold);
    EXPECT_EQ(family, u"Serif");
    EXPECT_EQ(size, 14.0f);
    EXPECT_TRUE(bold);
    ASSERT_EQ(w.model->undoCount(), 1u);
    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *w.model));

    // A range, or no bar: nothing.
    w.state.clearSelection();
    w.selectRange(1, 1);
    EXPECT_FALSE(performAction(*w.model, &w.layout, w.state, &panels, 304));
    w.state.clearSelection();
    w.selectObject(PACKET_TEXT);
    panels.m_has_bar = false;
    EXPECT_FALSE(performAction(*w.model, &w.layout, w.state, &panels, 304));
    // The one recorded step was undone above, so 0 shows that neither refused call added another.
    EXPECT_EQ(w.model->undoCount(), 0u);
}

}  // namespace
