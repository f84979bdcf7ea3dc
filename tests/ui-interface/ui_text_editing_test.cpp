// In-place editing records: each kind's conversion of the typed text into
// its area, what is left unchanged, and an edit that outlives its area's
// panel contents.
#include "ui-interface/ui_text_editing.h"

#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_interface_view.h"

#include "ui_view_fakes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A user range of -1000..1000; counts edits and text.
class Edited_area : public UI_interface_area {
public:
    Edited_area()
    {
        m_min_value = -1000;
        m_max_value = 1000;
        // Gives the same range on both sides, so a stored 3 also reads as the user value 3. That 3
        // is what the rejected inputs must leave behind.
        m_value_to_user = {-1000, 1000, -1000, 1000, 1, {}};
        setValue(3);
    }
    void onValueEdited() override { ++edited; }
    // Keeps the text in a list instead of applying it, so a test can tell how often it was set as
    // well as to what.
    void setText(const ustring& text) override { texts.push_back(text); }
    int edited = 0;
    std::vector<ustring> texts;
};

// Builds a new area on each buildContents call and counts the choices reported to it. The area is
// shared between this panel and its layout, so it is destroyed once both have let go of it.
class Choice_panel : public UI_interface {
public:
    Choice_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override
    {
        area = std::make_shared<Edited_area>();
        // The edit record is given just the area, so the area must know its panel for a commit to
        // show up in choices.
        area->m_ui_interface = this;
        m_layout.addArea(area);
    }
    void onPopupChoice() override { ++choices; }
    std::shared_ptr<Edited_area> area;
    int choices = 0;
};

// The changes flag decides three expectations at once: the choice count, the invalidated flag and,
// for decimals, the edit count.
struct Commit_case {
    std::int32_t kind;
    ustring typed;
    bool changes;
    float value;  // the user value afterwards
};

}  // namespace

TEST(UiTextEditing, CommitConvertsByKindAndDropsWhatDoesNotParse)
{
    // Whole numbers must fit 32 signed bits before the area's range applies. 2147483647 fits and
    // is then limited to 1000, whereas 2147483648 is one too large and is dropped, leaving 3.
    // Leading blanks, zeros and a trailing unit are accepted, but a leading letter is not.
    const Commit_case cases[] = {
        {kEditNumber, u"12.5 dB", true, 12.5f},
        {kEditNumber, u"dB", false, 3},
        {kEditNumber, u"", false, 3},
        {kEditWholeNumber, u"-7", true, -7},
        {kEditWholeNumber, u"2147483648", false, 3},
        {kEditWholeNumber, u"-2147483649", false, 3},
        {kEditWholeNumber, u"99999999999", false, 3},
        {kEditWholeNumber, u"2147483647", true, 1000},
        {kEditWholeNumber, u" -002147483648 Hz", true, -1000},
        {kEditWholeNumber, u"", false, 3},
        {kEditWholeNumber, u"x12", false, 3},
    };
    for (const Commit_case& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        Choice_panel panel;
        panel.buildContents(nullptr, nullptr);
        Edited_area& area = *panel.area;
        // Cleared after the build so that the flag checked below can come only from the commit.
        area.setInvalidated(false);
        UI_text_editing edit(0, 0, 16, 32, c.kind, &area);
        edit.commit(c.typed);
        EXPECT_FLOAT_EQ(area.userValue(), c.value);
        EXPECT_EQ(panel.choices, c.changes ? 1 : 0);
        EXPECT_EQ(area.isInvalidated(), c.changes);
        EXPECT_EQ(area.edited, c.changes && c.kind == kEditNumber ? 1 : 0) << "only decimals report the edit";
    }
}

TEST(UiTextEditing, TextKindSetsTheTextUnlessEmpty)
{
    Choice_panel panel;
    panel.buildContents(nullptr, nullptr);
    UI_text_editing edit(0, 0, 16, 32, kEditText, panel.area.get());
    // An empty commit comes first, while the counters are still at zero, so any effect of it would
    // show.
    edit.commit(u"");
    EXPECT_TRUE(panel.area->texts.empty());
    EXPECT_EQ(panel.choices, 0);
    edit.commit(u"Fl\u00fbte 1");
    EXPECT_EQ(panel.area->texts, (std::vector<ustring>{u"Fl\u00fbte 1"}));
    EXPECT_EQ(panel.choices, 1);
    EXPECT_FLOAT_EQ(panel.area->userValue(), 3) << "the value is not touched";
}

TEST(UiTextEditing, InitialValuesOnlyForTheirKind)
{
    // No area is needed here, since the setters write to the record alone. Note the argument
    // order: the third number is the height and the fourth the width.
    UI_text_editing whole(1, 2, 16, 32, kEditWholeNumber, nullptr);
    EXPECT_EQ(whole.m_width, 32);
    EXPECT_EQ(whole.m_height, 16);
    EXPECT_FALSE(whole.m_show_sign);
    EXPECT_FALSE(whole.setFloatValue(4.5f));
    EXPECT_EQ(whole.m_float_value, 0) << "a refused value changes nothing";
    EXPECT_FALSE(whole.setText(u"x"));
    EXPECT_TRUE(whole.m_text.empty());
    EXPECT_TRUE(whole.setIntValue(9));
    EXPECT_EQ(whole.m_int_value, 9);

    UI_text_editing number(1, 2, 16, 32, kEditNumber, nullptr);
    EXPECT_FALSE(number.setIntValue(9));
    EXPECT_TRUE(number.setFloatValue(4.5f));
    UI_text_editing text(1, 2, 16, 32, kEditText, nullptr);
    EXPECT_FALSE(text.setFloatValue(4.5f));
    EXPECT_TRUE(text.setText(u"x"));
    text.commit(u"no area");  // nothing to write into
}

// The record's area belongs to the panel's layout: a rebuild destroys it, so
// the rebuild drops the edit and the host closes its field; the field's
// later commit then reaches nothing (without the fix the sanitizer build
// stops at the freed area's call).
TEST(UiTextEditing, RebuildDropsTheEditAndItsFieldBeforeACommit)
{
    // The view takes ownership below, so the panel is reached through a reference that is good for
    // as long as the view lives.
    auto owned = std::make_unique<Choice_panel>();
    Choice_panel& panel = *owned;
    Fake_view_window window;
    Fake_view_owner owner;
    // Declared after the window and the owner, so it is destroyed before the two objects it points
    // to.
    QelBaseInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    view.setWindow(&window);
    view.buildPanel();
    // A weak pointer, so that the test itself does not keep the old area alive and expired() can
    // prove that it was destroyed.
    std::weak_ptr<Edited_area> first = panel.area;
    // The record holds a plain pointer to the area and does not keep it alive. It must be in place
    // before the start command is processed, as the field is opened for it.
    panel.m_text_edit = std::make_shared<UI_text_editing>(0, 0, 16, 32, kEditNumber, panel.area.get());
    panel.m_text_edit->setFloatValue(3);
    panel.requestCommand(kCommandEditBoxStart);
    view.processRequests();
    ASSERT_TRUE(window.edit_open);

    panel.requestHostRelayout();
    view.processRequests();
    EXPECT_TRUE(first.expired()) << "the rebuild made new areas";
    EXPECT_FALSE(panel.m_text_edit) << "reset drops the edit";
    EXPECT_FALSE(window.edit_open) << "the host closes the field with it";

    // Forces the state the rebuild has just ended, so the quit command finds an open field with
    // text. If "12" still reached an area, choices would be 1.
    window.edit_open = true;  // a field the window still shows
    window.edit_text = u"12";
    panel.requestCommand(kCommandEditBoxQuit);
    view.processRequests();
    EXPECT_EQ(panel.choices, 0) << "a commit without an edit does nothing";
    // This is the new area, still at the 3 its constructor sets.
    EXPECT_FLOAT_EQ(panel.area->userValue(), 3);
}
