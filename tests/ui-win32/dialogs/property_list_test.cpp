// The property list control without a window: its rows, its in-place editors,
// the divider drag and what it draws, driven by the events a dialog hands it.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/property_editors.h"
#include "ui-win32/dialogs/property_list_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform::window;

namespace {

constexpr std::int32_t kListId = 4002;

Dialog_template hostTemplate()
{
    Dialog_template t;
    t.id = 9400;
    t.width = 250;
    t.height = 151;
    return t;
}

// The class name decides which control makeControl builds. SetUp casts the result to
// CPropertyListCtrl without a check, so the kind and this name must keep leading to that type.
Control_template listTemplate()
{
    Control_template t;
    t.kind = Control_kind::custom;
    t.class_name = u"property-list";
    t.id = kListId;
    t.x = 106;
    t.y = 5;
    t.width = 139;
    t.height = 126;
    return t;
}

// Stands in for the owning dialog: it records each notice of the list in order of arrival and can
// refuse a change before it is made.
class Host final : public Dialog {
public:
    Host() : Dialog(hostTemplate()) {}
    std::vector<std::int32_t> notices;
    // A nonzero value is the answer to propertyNotifyChanging and refuses the commit; 0 lets it
    // through.
    std::intptr_t vetoChanging = 0;

protected:
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override
    {
        if (id != kListId)
            return 0;
        notices.push_back(code);
        return code == propertyNotifyChanging ? vetoChanging : 0;
    }
};

// valueText fills a string passed to it, so this wrapper lets a row's value stand directly inside
// an expectation.
ustring valueOf(IProperty* row)
{
    ustring text;
    row->valueText(text);
    return text;
}

class PropertyListTest : public testing::Test {
protected:
    void SetUp() override
    {
        list = &static_cast<CPropertyListCtrl&>(host.addControl(makeControl(host, listTemplate())));
        // The divider starts at 120 pixels inside the border. The second argument keeps it there
        // when the control is resized, as the resize test below shows.
        list->setSplit(120, true);
        host.setFocus(list);
    }
    // A point 20 pixels into the row is left of the divider at 120, so a press there selects the
    // row and does not start a divider drag.
    Point labelOf(std::int32_t index) const
    {
        const Rect r = list->rowRect(index);
        return {r.x + 20, r.y + r.height / 2};
    }
    // Sends a whole click, down and up. The click count travels on the down event, so a double
    // click is a single call with 2.
    void press(Point at, int clicks = 1)
    {
        PointerEvent e;
        e.action = PointerAction::down;
        e.button = Button::left;
        e.clicks = clicks;
        e.x = at.x;
        e.y = at.y;
        list->pointer(e);
        e.action = PointerAction::up;
        e.clicks = 0;
        list->pointer(e);
    }
    // A printable key carries both a keysym and a character. tap() leaves the character unset,
    // which suits Escape, Return and the arrows.
    void type(char32_t c)
    {
        KeyEvent e;
        e.keysym = std::uint32_t(c);
        e.character = c;
        list->key(e);
    }
    void tap(std::uint32_t keysym)
    {
        KeyEvent e;
        e.keysym = keysym;
        list->key(e);
    }
    Host host;
    CPropertyListCtrl* list = nullptr;
};

// Conversion reports failure rather than wrapping or cutting. 4294967296 is 2 to the power 32, one
// past the largest uint32, and 3000000000 is above the int32 limit of 2147483647. Blanks around a
// number are accepted, a trailing letter is not, and an empty value converts to no integer.
TEST(PropertyValueTest, ConvertsBetweenKindsAndRefusesWhatDoesNotFit)
{
    Property_value out;
    EXPECT_TRUE(Property_value::ofText(u" -12 ").convertTo(Property_value::Kind::int32, out));
    EXPECT_EQ(out.intValue(), -12);
    EXPECT_FALSE(Property_value::ofText(u"12a").convertTo(Property_value::Kind::int32, out));
    EXPECT_FALSE(Property_value::ofText(u"-1").convertTo(Property_value::Kind::uint32, out));
    EXPECT_FALSE(Property_value::ofText(u"4294967296").convertTo(Property_value::Kind::uint32, out));
    EXPECT_FALSE(Property_value::ofUnsigned(3000000000u).convertTo(Property_value::Kind::int32, out));
    EXPECT_TRUE(Property_value::ofInt(-7).convertTo(Property_value::Kind::text, out));
    EXPECT_EQ(out.textValue(), u"-7");
    EXPECT_FALSE(Property_value().convertTo(Property_value::Kind::int32, out));
}

TEST(PropertyRowsTest, TheFirstValueFixesTheKindAndListRowsPickByTextOrIndex)
{
    auto number = makeValueRow(u"Count", Property_value::ofInt(5), 7);
    EXPECT_EQ(number->rowKind(), kRowEdit);
    EXPECT_EQ(number->userData(), 7);
    // The row was made with an integer, so the text "42" is converted before it is stored. The
    // kind read back is still int32, not text.
    EXPECT_TRUE(number->assignValue(Property_value::ofText(u"42")));
    Property_value held;
    ASSERT_TRUE(number->copyValue(held));
    EXPECT_EQ(held.kind(), Property_value::Kind::int32);
    EXPECT_EQ(held.intValue(), 42);
    EXPECT_FALSE(number->assignValue(Property_value::ofText(u"x"))) << "letters are no integer";

    auto choice = makeListRow(u"Flag", {u"", u"True", u"False"}, 1, 3);
    EXPECT_EQ(choice->rowKind(), kRowList);
    EXPECT_EQ(valueOf(choice.get()), u"True");
    EXPECT_TRUE(choice->assignValue(Property_value::ofText(u"False")));
    EXPECT_EQ(valueOf(choice.get()), u"False");
    EXPECT_FALSE(choice->assignValue(Property_value::ofText(u"Maybe")));
    // Three options have the indexes 0 to 2, so 3 is past the end. Unlike the unknown text above,
    // this is accepted and selects option 0, whose text is empty.
    EXPECT_TRUE(choice->assignValue(Property_value::ofInt(3)));
    EXPECT_EQ(valueOf(choice.get()), u"") << "an index past the end becomes 0";
}

TEST_F(PropertyListTest, ADisabledRowGetsNoEditorAndIsDrawnGrey)
{
    auto row = makeTextRow(u"Locked", u"value", 1);
    // The row must be disabled before addRow takes ownership, because row is empty after the move.
    row->setEnabled(0);
    list->addRow(std::move(row));
    press(labelOf(0));
    EXPECT_EQ(list->selection(), 0);
    EXPECT_EQ(list->editor(), nullptr);
    // A disabled row can still be selected and clicked, and the host hears of both, the selection
    // first.
    const std::vector<std::int32_t> notices{propertyNotifySelected, propertyNotifyClick};
    EXPECT_EQ(host.notices, notices);
    type(U'x');
    EXPECT_EQ(list->editor(), nullptr) << "typing starts no editor either";

    const Rect f = list->frame();
    // An enabled row with the same texts is the reference: both rows are painted in one pass, so a
    // difference in darkness comes from their state.
    list->addRow(makeTextRow(u"Locked", u"value", 2));
    // The list paints at its position within the dialog, so the surface has to reach past the
    // frame's right and bottom edges, not just match its size.
    auto surface = platform::gfx::RasterSurface::create(f.right() + 4, f.bottom() + 4);
    list->paint(surface->canvas(), true);
    // The darkest red channel of a row's label and value: black text
    // reaches near 0, the disabled grey stays near its own 0x6D.
    const auto darkest = [&](std::int32_t index) {
        const Rect line = list->rowRect(index);
        unsigned least = 255;
        // Inside the focus rectangle of the selected row.
        for (int x = line.x + 1; x < line.right() - 1; ++x)
            for (int y = line.y + 1; y < line.bottom() - 2; ++y)
                least = std::min(least, unsigned((test_support::pixelAt(*surface, x, y) >> 16) & 0xFF));
        return least;
    };
    EXPECT_GE(darkest(0), 0x60u) << "label and value of the disabled row in grey";
    EXPECT_LT(darkest(1), 0x30u) << "an enabled row in black";
}

// One click opens an editor but leaves the keyboard focus with the list. The first typed letter
// moves the focus into the editor with all of its text selected, so "x" replaces "abc" instead of
// being added to it. The row itself changes at the commit.
TEST_F(PropertyListTest, ATypedLetterReplacesTheTextAndClickingAwayCommitsIt)
{
    list->addRow(makeTextRow(u"Name", u"abc", 1));
    list->addRow(makeTextRow(u"Other", u"def", 2));
    press(labelOf(0));
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_FALSE(list->editorFocused());
    type(U'x');
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_TRUE(list->editorFocused());
    EXPECT_EQ(list->editor()->text(), u"x") << "the whole text was selected and replaced";
    EXPECT_EQ(valueOf(list->row(0)), u"abc") << "nothing taken before the commit";

    // Drops the notices of the first press, so the list below holds just those caused by leaving
    // the row.
    host.notices.clear();
    press(labelOf(1));
    EXPECT_EQ(valueOf(list->row(0)), u"x");
    EXPECT_EQ(list->selection(), 1);
    const std::vector<std::int32_t> expected{propertyNotifyChanging, propertyNotifyChanged, propertyNotifySelected,
                                             propertyNotifyClick};
    EXPECT_EQ(host.notices, expected) << "the commit comes before the new selection";
}

// Two ways for an edit not to reach the row. Escape discards the text and leaves an unfocused
// editor showing the stored value. A refused commit keeps the editor and what was typed, so the
// user can correct it.
TEST_F(PropertyListTest, EscapeRestoresTheValueAndAVetoKeepsTheText)
{
    list->addRow(makeTextRow(u"Name", u"abc", 1));
    press(labelOf(0));
    type(U'q');
    tap(kKeyEscape);
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_FALSE(list->editorFocused());
    EXPECT_EQ(list->editor()->text(), u"abc") << "a fresh editor shows the row's value";
    EXPECT_EQ(valueOf(list->row(0)), u"abc");

    // Set only now, so that the Escape part above runs without a veto and the Return below meets
    // one.
    host.vetoChanging = 1;
    type(U'z');
    tap(kKeyReturn);
    EXPECT_EQ(valueOf(list->row(0)), u"abc") << "the veto leaves the row";
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_EQ(list->editor()->text(), u"z") << "and the editor keeps its text";
}

TEST_F(PropertyListTest, DoubleClickOnAListRowWrapsToTheFirstOption)
{
    list->addRow(makeListRow(u"Flag", {u"", u"True", u"False"}, 1, 1));
    press(labelOf(0));
    host.notices.clear();
    // Each double click moves one option on: index 1 "True" goes to 2 "False", and the next goes
    // from 2 round to 0, the empty text.
    press(labelOf(0), 2);
    EXPECT_EQ(valueOf(list->row(0)), u"False");
    press(labelOf(0), 2);
    EXPECT_EQ(valueOf(list->row(0)), u"") << "past the last option it wraps to the first";
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_EQ(list->editor()->text(), u"") << "the editor was reopened on the new value";
    int changed = 0;
    // Each comparison adds 1 or 0. The other notices of the two presses are passed over, leaving
    // one "changed" for each step.
    for (std::int32_t code : host.notices)
        changed += code == propertyNotifyChanged;
    EXPECT_EQ(changed, 2);
}

TEST_F(PropertyListTest, DropDownListsAreAsHighAsTheirOptionsUpTo140Pixels)
{
    list->addRow(makeListRow(u"Three", {u"a", u"b", u"c"}, 0, 1));
    std::vector<ustring> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(u"option " + ustring(1, char16_t(u'a' + i)));
    list->addRow(makeListRow(u"Twenty", many, 0, 2));
    press(labelOf(0));
    // The cast also checks the editor's type: a list row must open a drop field, and anything else
    // gives null here.
    auto* field = dynamic_cast<Property_drop_field*>(list->editor());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->popupHeight(), 41);
    press(labelOf(1));
    // Selecting another row replaces the editor, so the field has to be fetched again; the earlier
    // pointer must not be used after the press.
    field = dynamic_cast<Property_drop_field*>(list->editor());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->popupHeight(), 140);

    // Space opens it, Down and Enter take the next option.
    KeyEvent space;
    space.keysym = ' ';
    space.character = U' ';
    list->key(space);
    ASSERT_NE(list->popup(), nullptr);
    // Down moves the highlight from option 0 to 1. Return takes it, closes the popup and stores
    // the index in the row.
    tap(kKeyDown);
    tap(kKeyReturn);
    EXPECT_EQ(list->popup(), nullptr);
    EXPECT_EQ(static_cast<CPropertyListItem*>(list->row(1))->selectedIndex(), 1);
}

TEST_F(PropertyListTest, TheDividerStopsTenPixelsFromTheEdge)
{
    list->addRow(makeTextRow(u"Name", u"abc", 1));
    const Rect f = list->frame();
    // The border takes 2 pixels on each side. Divider positions count from inside it, which is why
    // the pointer positions below add 2 to f.x.
    const int inner = f.width - 4;
    PointerEvent e;
    e.action = PointerAction::down;
    e.button = Button::left;
    e.clicks = 1;
    e.x = f.x + 2 + 120;
    e.y = f.y + 40;
    list->pointer(e);
    ASSERT_TRUE(list->dragging());
    e.action = PointerAction::move;
    e.buttons = buttonBit(Button::left);
    // The pointer goes far beyond the control. The tracked position stops at inner - 10, and
    // releasing the button turns that position into the split.
    e.x = f.right() + 300;
    list->pointer(e);
    EXPECT_EQ(list->trackX(), inner - 10);
    e.action = PointerAction::up;
    list->pointer(e);
    EXPECT_FALSE(list->dragging());
    EXPECT_EQ(list->splitX(), inner - 10);

    list->setStyle(kPropertyFixedDivider);
    e.action = PointerAction::down;
    // The press must land on the divider's new place, or it would miss and prove nothing about the
    // style.
    e.x = f.x + 2 + list->splitX();
    list->pointer(e);
    EXPECT_FALSE(list->dragging()) << "style 0x20 fixes the divider";
}

TEST_F(PropertyListTest, AResizeHalvesAFreeDividerAndKeepsAFixedOne)
{
    // Moved as the dialog's resize rules move it: through the control's base.
    Dialog_control& control = *list;
    Rect f = list->frame();
    f.width = 300;
    control.setFrame(f);
    EXPECT_EQ(list->splitX(), 120) << "a fixed divider stays";
    // Passing false frees the divider, so the next resize recentres it: 404 less the 4 border
    // pixels is 400, and half of that is 200.
    list->setSplit(120, false);
    f.width = 404;
    control.setFrame(f);
    EXPECT_EQ(list->splitX(), 200) << "half of the width inside the border";
}

TEST_F(PropertyListTest, StyleBit8KeepsTheSelectionColoursWithoutTheFocus)
{
    list->addRow(makeTextRow(u"Name", u"abc", 1));
    press(labelOf(0));
    const Rect f = list->frame();
    const Rect line = list->rowRect(0);
    const auto labelBackground = [&](std::uint32_t style) {
        list->setStyle(style);
        auto surface = platform::gfx::RasterSurface::create(f.right() + 4, f.bottom() + 4);
        list->paint(surface->canvas(), false);
        // The sample lies right of the short label "Name" and left of the divider at 120, so it
        // meets background and not text. The mask drops the alpha byte before the colours are
        // compared.
        return test_support::pixelAt(*surface, line.x + 100, line.y + 2) & 0xFFFFFF;
    };
    EXPECT_EQ(labelBackground(kPropertyKeepSelection), dialogColors().highlight & 0xFFFFFF);
    EXPECT_EQ(labelBackground(0), dialogColors().window & 0xFFFFFF);
}

}  // namespace
