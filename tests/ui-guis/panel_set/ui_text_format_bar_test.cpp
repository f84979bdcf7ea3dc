// The text-format bar in the panel set: the font it shows for an object,
// what its controls send through command 304 onto the score, and when it
// goes away.
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-guis/panels/ui_text_format.h"
#include "ui/actions/ui_actions.h"
#include "ui/state/ui_mode_codes.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Builds a text object with a family, a size and a bold flag. Italic is left unset, so an italic
// read back later must have come from the bar.
Core_packet styledText(const char16_t* family, float size, bool bold)
{
    Core_packet text = placed(PACKET_TEXT, 0, 1);
    text.setString(PROP_SCORE_TEXT, u"words");
    text.setString(PROP_FONT_FAMILY, family);
    text.setFloat(PROP_FONT_SIZE, size);
    text.setBool(PROP_FONT_BOLD_OLD, bold);
    return text;
}

// Reads the font properties back from a score packet into the record type the bar uses, so that a
// test can compare what was sent field by field.
UI_font_record fontOf(const Core_packet& packet)
{
    UI_font_record font;
    packet.getString(PROP_FONT_FAMILY, font.m_family);
    packet.getFloat(PROP_FONT_SIZE, font.m_size);
    packet.getBool(PROP_FONT_BOLD_OLD, font.m_bold);
    packet.getBool(PROP_FONT_ITALIC_OLD, font.m_italic);
    return font;
}

// Each test takes a font from the score to the bar and back. showFor() loads the bar from a
// packet, a control is changed, and perform() runs the command the bar then asks for, with the set
// passed along so that the action can reach the bar. The result is read from the score again with
// fontOf().
class TextFormatBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_set.build(nullptr, &m_canvas);
        m_set.setSize(1000, 600);
        m_set.setViewTransform(0, 0, 1000, 600, 1);
        m_set.layout();
    }

    // The bar loaded from the packet and shown, as the view does.
    UI_text_format& showFor(Window& w, const Core_packet& packet)
    {
        UI_text_format& bar = *m_set.m_text_format;
        // The families are handed over before the font is loaded, so that the loaded family can be
        // matched to an entry. Entry values count from 0: Alpha 0, Beta 1, Gamma 2.
        bar.setFamilies({u"Alpha", u"Beta", u"Gamma"});
        bar.loadFont(w.layout, packet);
        m_set.showTextFormatBar(true);
        EXPECT_TRUE(bar.m_want_host_relayout);
        bar.rebuild(nullptr, &m_canvas);
        bar.clearRequests();
        return bar;
    }

    // A control's change performed as the window does: the command the bar
    // asked for, with the set as the actions' panels.
    bool perform(Window& w, UI_text_format& bar)
    {
        // Read before the requests are cleared. Clearing them here means that the next perform()
        // sees only the command of the next change.
        const std::int32_t command = bar.m_requested_command;
        bar.clearRequests();
        EXPECT_EQ(command, kCommandApplyFont);
        return performAction(*w.model, &w.layout, w.state, &m_set, std::uint32_t(command)).changed;
    }

    void clickBox(UI_text_format_checkbox& box) { box.onClick(); }

    Ui_test_canvas m_canvas;
    UI_interfaces m_set;
};

TEST_F(TextFormatBarFixture, ShowsTheObjectsFontAtTheViewsCorner)
{
    Window w({{styledText(u"Beta", 10.5f, true)}});
    UI_text_format& bar = showFor(w, packetOf(w.part(), PACKET_TEXT));
    EXPECT_FALSE(bar.m_hidden);
    // The bar sits in the upper right corner: 725 + 275 = 1000 across, and -80 + 80 = 0 at the
    // top.
    EXPECT_FLOAT_EQ(bar.m_origin_x, 1000 - 275);
    EXPECT_FLOAT_EQ(bar.m_origin_y, -80);
    EXPECT_FLOAT_EQ(bar.m_width, 275);
    EXPECT_FLOAT_EQ(bar.m_height, 80);
    EXPECT_EQ(bar.m_font_pulldown->selectedValue(), 1) << "Beta";
    EXPECT_EQ(bar.m_size_pulldown->selectedValue(), 10) << "10.5 shows as 10";
    // The record takes the listed size too, not just the pulldown: 10.5 becomes 10 in both.
    EXPECT_EQ(bar.m_font.m_size, 10.0f);
    EXPECT_EQ(bar.m_bold_checkbox->isChecked(), bar.m_font.m_bold);
    EXPECT_FALSE(bar.m_italic_checkbox->isChecked());

    // A mode change and Escape hide it.
    UI_state state;
    state.modes().setMode(kModeSelect);
    m_set.updateVisibility(state);
    EXPECT_TRUE(bar.m_hidden);
    // Shown again before each further way of hiding it, so that each check tests its own cause.
    m_set.showTextFormatBar(true);
    ASSERT_FALSE(bar.m_hidden);
    // Checked first, so that a bar left open below cannot be put down to a disabled action.
    ASSERT_TRUE(w.state.modes().isActionEnabled(6));
    performAction(*w.model, &w.layout, w.state, &m_set, 6);
    EXPECT_TRUE(bar.m_hidden) << "Escape";
    m_set.showTextFormatBar(true);
    // The set is told of action 64 directly, with an empty change set. No object is deleted; the
    // notice alone must hide the bar.
    m_set.onAction(w.state, 64, UI_change_set{});
    EXPECT_TRUE(bar.m_hidden) << "the selection deleted";
}

TEST_F(TextFormatBarFixture, AnUnlistedFamilyAndAnOddSizeAreKeptAndSent)
{
    Window w({{styledText(u"Unlisted", 120.0f, false)}});
    // The command works on the selection, so a target is selected before anything is sent.
    w.selectObject(PACKET_TEXT);
    UI_text_format& bar = showFor(w, packetOf(w.part(), PACKET_TEXT));
    // The list points at Alpha while the record holds Unlisted. What is sent must come from the
    // record, or switching italic on would also change the family to Alpha.
    EXPECT_EQ(bar.m_font_pulldown->m_selected_index, 0u) << "the list stays at its first entry";
    EXPECT_EQ(bar.m_font.m_size, 120.0f) << "no entry has 120: kept";
    EXPECT_EQ(bar.m_font.m_family, u"Unlisted");
    clickBox(*bar.m_italic_checkbox);
    ASSERT_TRUE(perform(w, bar));
    UI_font_record sent = fontOf(packetOf(w.part(), PACKET_TEXT));
    EXPECT_EQ(sent.m_family, u"Unlisted");
    EXPECT_EQ(sent.m_size, 120.0f);
    EXPECT_TRUE(sent.m_italic);

    // A size from the list: the value, the family still the object's own.
    bar.m_size_pulldown->selectValue(14);
    ASSERT_TRUE(perform(w, bar));
    sent = fontOf(packetOf(w.part(), PACKET_TEXT));
    EXPECT_EQ(sent.m_size, 14.0f);
    EXPECT_EQ(sent.m_family, u"Unlisted");
    // Once an entry is chosen, the list does decide the family: value 2 is Gamma.
    bar.m_font_pulldown->selectValue(2);
    ASSERT_TRUE(perform(w, bar));
    EXPECT_EQ(fontOf(packetOf(w.part(), PACKET_TEXT)).m_family, u"Gamma");
}

TEST_F(TextFormatBarFixture, BoldTwiceRestoresInTwoUndoStepsOnTheFirstTargetOnly)
{
    Window w({{styledText(u"Alpha", 12.0f, false), styledText(u"Alpha", 12.0f, false)}});
    w.selectObject(PACKET_TEXT, 0);
    // Both objects are selected but the bar is loaded from the first, so the second shows whether
    // the command goes beyond its first target.
    w.selectObject(PACKET_TEXT, 1);
    UI_text_format& bar = showFor(w, packetOf(w.part(), PACKET_TEXT, 0));
    clickBox(*bar.m_bold_checkbox);
    ASSERT_TRUE(perform(w, bar));
    EXPECT_TRUE(fontOf(packetOf(w.part(), PACKET_TEXT, 0)).m_bold);
    EXPECT_FALSE(fontOf(packetOf(w.part(), PACKET_TEXT, 1)).m_bold) << "only the first target";
    // The bar is not loaded again between the clicks; the box goes from on to off by its own
    // state.
    clickBox(*bar.m_bold_checkbox);
    ASSERT_TRUE(perform(w, bar));
    EXPECT_FALSE(fontOf(packetOf(w.part(), PACKET_TEXT, 0)).m_bold);
    EXPECT_EQ(w.model->undoCount(), 2u) << "each toggle its own step";
    // One undo takes back the second toggle only, so the text is bold again and not yet as it was
    // at the start.
    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(fontOf(packetOf(w.part(), PACKET_TEXT, 0)).m_bold);
}

}  // namespace

// The bar is wide enough for its controls at the sizes of their pictures:
// the size list, right of the font list, ends inside the bar, and the bar
// inside the view.
TEST_F(TextFormatBarFixture, EveryControlLiesInsideTheBarAndTheBarInsideTheView)
{
    // The two pulldown pictures side by side take 200 + 120 = 320, more than the 275 the bar
    // measures in the first test, so here the bar has to grow to hold them.
    m_canvas.addImage(u"UI/ui_pulldown_wide.png", 200, 22);
    m_canvas.addImage(u"UI/ui_pulldown.png", 120, 22);
    m_canvas.addImage(u"UI/ui_checkbox.png", 14, 14);
    // SetUp() built the set before the pictures were known to the canvas, so the build and the
    // steps after it are repeated.
    m_set.build(nullptr, &m_canvas);
    m_set.setSize(1000, 600);
    m_set.setViewTransform(0, 0, 1000, 600, 1);
    m_set.layout();
    Window w({{styledText(u"Beta", 12.0f, false)}});
    UI_text_format& bar = showFor(w, packetOf(w.part(), PACKET_TEXT));
    // showFor() rebuilds the bar but does not lay it out; the bounds read below need the layout.
    bar.layout(&m_canvas);
    EXPECT_FLOAT_EQ(bar.m_origin_x + bar.m_width, 1000) << "at the view's right edge";
    EXPECT_GE(bar.m_width, 275);
    const UI_interface_area* controls[] = {bar.m_font_pulldown, bar.m_size_pulldown, bar.m_bold_checkbox,
                                           bar.m_italic_checkbox};
    for (const UI_interface_area* control : controls) {
        const UI_rect r = control->outerBounds(false);
        EXPECT_GE(r.x, bar.m_origin_x);
        EXPECT_LE(r.x + r.width, bar.m_origin_x + bar.m_width) << "a control past the bar's right edge";
    }
    // Equal y puts both lists in one row, so the bar cannot pass the width check by stacking them.
    EXPECT_EQ(bar.m_size_pulldown->outerBounds(false).y, bar.m_font_pulldown->outerBounds(false).y)
        << "the size list beside the font list";
}
