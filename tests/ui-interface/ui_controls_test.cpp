// Controls: what each builds, the preference values the check box and the
// pull-down read and write, the button's label size, the slider's drag and
// reset zone, and the text box's display and in-place editing record.
#include "ui-interface/ui_controls.h"

#include "graphics/canvas_resources.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_text_editing.h"
#include "ui-interface/ui_toolkit_preferences.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

// All three strokes differ from each other and from the red fill set below, so a control that
// picks the wrong element or the fill fails the colour checks.
constexpr Canvas_color kLabel{0.1f, 0.2f, 0.3f, 1};
constexpr Canvas_color kLabelHover{0.9f, 0.8f, 0.7f, 1};
constexpr Canvas_color kField{0.4f, 0.5f, 0.6f, 1};

// The controls' three theme colours, as strokes (their fills differ).
struct Themed_canvas : Ui_test_canvas {
    Themed_canvas()
    {
        resources()->setThemeColors(kElementControlLabel, kLabel, {1, 0, 0, 1});
        resources()->setThemeColors(kElementControlLabelHover, kLabelHover, {1, 0, 0, 1});
        resources()->setThemeColors(kElementControlField, kField, {1, 0, 0, 1});
    }
};

class Controls_panel : public UI_interface {
public:
    Controls_panel() : UI_interface(false) {}
    // Builds nothing, so a panel holds just the areas a test adds to it.
    void buildContents(const void*, Canvas_output*) override {}
    // Counts the calls, which lets a test see that a committed edit reached the panel.
    void onPopupChoice() override { ++choices; }
    int choices = 0;
};

// Requires that the area's first item is an image: the cast is unchecked, while at() throws on an
// area with no items. The reference belongs to the area and must not outlive it.
const UI_item_image& imageItem(const UI_interface_area& area)
{
    return static_cast<const UI_item_image&>(*area.m_ui_items.at(0));
}

}  // namespace

TEST(UiControls, CheckBoxBuildsItsImagesAndLabel)
{
    Themed_canvas canvas;
    // The images are registered before the box is built, because the item already holds their
    // pointers when the constructor returns.
    const auto* off = canvas.addImage(u"UI/ui_checkbox_off.png", 16, 16);
    const auto* offHover = canvas.addImage(u"UI/ui_checkbox_off_hover.png", 16, 16);
    const auto* on = canvas.addImage(u"UI/ui_checkbox_on.png", 16, 16);
    const auto* onHover = canvas.addImage(u"UI/ui_checkbox_on_hover.png", 16, 16);
    UI_control_checkbox box(&canvas, 40, u"Show rulers");
    EXPECT_EQ(box.m_uicmd, kCommandControlClick);
    EXPECT_EQ(box.m_layout_mode, kAreaRows);
    EXPECT_EQ(box.m_layout_vertalign, 2);
    EXPECT_FALSE(box.m_draw_border);
    EXPECT_FALSE(box.m_draw_background);
    EXPECT_TRUE(box.m_no_auto_scale);
    EXPECT_FALSE(box.isSelectable()) << "a press never selects it by itself";
    ASSERT_EQ(box.m_ui_items.size(), 2u);
    const UI_item_image& image = imageItem(box);
    EXPECT_EQ(image.m_image, off);
    EXPECT_EQ(image.m_highlighted_image, offHover);
    EXPECT_EQ(image.m_selected_image, on);
    EXPECT_EQ(image.m_selected_highlighted_image, onHover);
    // The box and its image both opt out of automatic scaling, while the label further down does
    // not.
    EXPECT_TRUE(image.m_no_auto_scale);
    EXPECT_FALSE(image.m_selected_box_stroke || image.m_selected_box_fill || image.m_highlighted_box_stroke ||
                 image.m_highlighted_box_fill);
    const UI_item_text* label = box.firstTextItem();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->m_text, u"Show rulers");
    EXPECT_EQ(label->m_font.m_font_size, 12);
    EXPECT_EQ(label->m_text_color, kLabel) << "theme colours are the strokes";
    EXPECT_EQ(label->m_text_selected_color, kLabel);
    EXPECT_EQ(label->m_text_highlighted_color, kLabelHover);
    EXPECT_FALSE(label->m_shadow);
    EXPECT_FALSE(label->m_no_auto_scale) << "the label follows the panel's scale";
    EXPECT_EQ(label->m_shift_y, 2);
}

TEST(UiControls, UnthemedElementsGiveClearLabelsAndAnEntry)
{
    // This canvas has no theme colours set by the test, so building the box has to cope with
    // missing elements. It ends up with transparent black and leaves an entry behind for later
    // lookups.
    Ui_test_canvas canvas;
    const UI_control_checkbox box(&canvas, 40, u"Snap");
    EXPECT_EQ(box.firstTextItem()->m_text_color, (Canvas_color{0, 0, 0, 0}));
    const Canvas_theme_colors* entry = canvas.resources()->findThemeColors(kElementControlLabelHover);
    ASSERT_TRUE(entry) << "the element is added";
    EXPECT_EQ(entry->m_stroke, (Canvas_color{0, 0, 0, 0}));
    EXPECT_EQ(entry->m_fill, (Canvas_color{0, 0, 0, 0}));
    EXPECT_EQ(box.firstTextItem()->m_font.m_font_family, uiFontForLanguage());
}

TEST(UiControls, CheckBoxReadsAbsentIdsUncheckedAndWritingAddsThem)
{
    UI_control_checkbox box(nullptr, 40, u"Snap");
    UI_preferences preferences;
    // A neighbouring id is set and the box starts out checked, so the read passes only if it looks
    // up id 40 itself and overwrites the old state with false.
    preferences.setFlag(41, true);
    box.setChecked(true);
    box.readFromModel(preferences);
    EXPECT_FALSE(box.isChecked()) << "an absent id reads false";
    box.setChecked(true);
    box.writeToModel(preferences);
    // The entry is counted as well as read, since flag() gives false both for a stored false and
    // for an absent id.
    EXPECT_EQ(preferences.flags().count(40), 1u);
    EXPECT_TRUE(preferences.flag(40));
    preferences.setFlag(40, false);
    box.readFromModel(preferences);
    EXPECT_FALSE(box.isChecked());
}

TEST(UiControls, CheckBoxClickTogglesAndInvalidatesEachTime)
{
    UI_control_checkbox box(nullptr, 40, u"Snap");
    for (const bool expected : {true, false}) {
        // Cleared before each click, so the second pass cannot succeed on the invalidation left by
        // the first. The two clicks take the box from unchecked to checked and back.
        box.setInvalidated(false);
        box.onClick();
        EXPECT_EQ(box.isChecked(), expected);
        EXPECT_TRUE(box.isInvalidated());
    }
}

TEST(UiControls, ReleaseOverACheckBoxTogglesItAndWritesThePreference)
{
    Controls_panel panel;
    auto box = std::make_shared<UI_control_checkbox>(nullptr, 40, u"Snap");
    box->setBounds(nullptr, {0, 0, 60, 20});
    // Box and frame both cover x 0 to 60 and y -20 to 0, so the pointer at (10, -10) is well
    // inside. The layout call has to come before the pointer events, which need the box in its
    // place.
    box->setFixedPosition(0, -20);
    panel.m_layout.m_layout_mode = kLayoutFixed;
    panel.m_layout.addArea(box);
    panel.setFrame(0, -20, 60, 20);
    panel.layout(nullptr);
    panel.onPointerDown(10, -10, 1, 0);
    EXPECT_FALSE(box->isChecked()) << "the press does not select";
    panel.onPointerUp(10, -10, 1);
    EXPECT_TRUE(box->isChecked());
    // The release toggles the box and raises this request; the preference is written by the
    // applyToState call below.
    EXPECT_TRUE(panel.m_want_apply_state);
    UI_preferences preferences;
    panel.applyToState(nullptr, &preferences);
    EXPECT_TRUE(preferences.flag(40));
}

TEST(UiControls, PullDownSelectsTheFirstEqualValueAndKeepsItsIndexOtherwise)
{
    Themed_canvas canvas;
    UI_control_pulldown pulldown(&canvas, 7, true);
    EXPECT_EQ(pulldown.m_uicmd, kCommandControlPopupClick);
    EXPECT_EQ(pulldown.m_text_color, kField);
    ASSERT_TRUE(pulldown.firstTextItem());
    EXPECT_EQ(pulldown.firstTextItem()->m_text, u"MISSING");
    pulldown.addEntry(u"Small", 1);
    // The three-argument form takes the entry's own text, the text shown once it is chosen, and
    // the value. The update below therefore shows "Medium" without the "(default)".
    pulldown.addEntry(u"Medium (default)", u"Medium", 2);
    // Repeats the value 2 on purpose: selecting 2 must stop at index 1 and not go on to this entry
    // at index 2.
    pulldown.addEntry(u"Also medium", 2);
    pulldown.selectValue(2);
    EXPECT_EQ(pulldown.m_selected_index, 1u) << "the first of two equal values";
    pulldown.selectValue(99);
    EXPECT_EQ(pulldown.m_selected_index, 1u) << "no entry of the value keeps the index";

    UI_preferences preferences;
    pulldown.readFromModel(preferences);
    // Reading from empty preferences looks for 0, finds no such entry among 1, 2 and 2, and leaves
    // the earlier choice alone.
    EXPECT_EQ(pulldown.m_selected_index, 1u) << "an absent id reads 0, which no entry has";
    preferences.setInteger(7, 1);
    pulldown.readFromModel(preferences);
    EXPECT_EQ(pulldown.m_selected_index, 0u);
    pulldown.selectValue(2);
    pulldown.writeToModel(preferences);
    EXPECT_EQ(preferences.integer(7), 2);

    // Selecting and reading only move the index; update() brings the label in line with it and
    // marks the control for redrawing. The flag is cleared first so that the check below sees this
    // update's own effect.
    pulldown.setInvalidated(false);
    pulldown.update(&canvas);
    EXPECT_EQ(pulldown.firstTextItem()->m_text, u"Medium") << "the shown text";
    EXPECT_EQ(pulldown.firstTextItem()->m_text_align, 2);
    EXPECT_TRUE(pulldown.isInvalidated());
}

TEST(UiControls, PullDownOutOfRangeWritesAndShowsNothing)
{
    UI_control_pulldown pulldown(nullptr, 7, ustring());
    UI_preferences preferences;
    // With no entries there is nothing to write, and the preference stays absent; a stored 0 would
    // look like a real choice.
    pulldown.writeToModel(preferences);
    EXPECT_TRUE(preferences.integers().empty());
    pulldown.update(nullptr);
    EXPECT_EQ(pulldown.firstTextItem()->m_text, u"MISSING");
    EXPECT_FALSE(pulldown.isInvalidated());
    EXPECT_FALSE(pulldown.m_wide);
}

TEST(UiControls, PullDownTruncationKeepsTheFirstUnits)
{
    struct Case {
        ustring shown;
        ustring expected;
    };
    // The limit is 8 units: "Eighteen" has exactly 8 and stays whole, "Nineteens" has 9 and loses
    // its last, and "Short" is not padded.
    const Case cases[] = {{u"Eighteen", u"Eighteen"}, {u"Nineteens", u"Nineteen"}, {u"Short", u"Short"}};
    for (const Case& c : cases) {
        UI_control_pulldown pulldown(nullptr, 7, false);
        pulldown.setTruncation(true, 8);
        pulldown.addEntry(c.shown, 1);
        pulldown.update(nullptr);
        EXPECT_EQ(pulldown.firstTextItem()->m_text, c.expected);
    }
}

TEST(UiControls, PullDownImages)
{
    Ui_test_canvas canvas;
    const auto* narrow = canvas.addImage(u"UI/ui_pulldown.png", 80, 20);
    const auto* narrowHover = canvas.addImage(u"UI/ui_pulldown_hover.png", 80, 20);
    const auto* wide = canvas.addImage(u"UI/ui_pulldown_wide.png", 160, 20);
    const auto* own = canvas.addImage(u"UI/own.png", 50, 20);
    // The temporary control lives until the end of the full expression, so reading the pointer
    // through it is valid here; keeping the item reference for a later statement would not be.
    EXPECT_EQ(imageItem(UI_control_pulldown(&canvas, 1, false)).m_image, narrow);
    EXPECT_EQ(imageItem(UI_control_pulldown(&canvas, 1, false)).m_highlighted_image, narrowHover);
    EXPECT_EQ(imageItem(UI_control_pulldown(&canvas, 1, true)).m_image, wide);
    // A pull-down given an image name uses that image in place of the narrow and wide ones, and
    // here it has no hover image.
    const UI_control_pulldown named(&canvas, 1, u"UI/own.png");
    EXPECT_EQ(imageItem(named).m_image, own);
    EXPECT_EQ(imageItem(named).m_highlighted_image, nullptr);
}

TEST(UiControls, ButtonLabelIsSmallerOnNarrowImages)
{
    struct Case {
        float image_width;  // 0: no image
        float label_size;
    };
    // The label drops to 11 for images narrower than 84: 83 and 40 give 11, while 84 gives 12.
    // Having no image counts as the normal case and gives 12, although its width is listed as 0.
    const Case cases[] = {{83, 11}, {84, 12}, {40, 11}, {0, 12}};
    for (const Case& c : cases) {
        // A new canvas for each case keeps an image of an earlier width from being found in the
        // case that has none.
        Themed_canvas canvas;
        if (c.image_width > 0)
            canvas.addImage(u"UI/ui_sm_button.png", c.image_width, 22);
        // The final argument shifts the label sideways, which the m_shift_x check below confirms.
        const UI_control_button button(&canvas, 620, u"Play", kButtonSmall, 3);
        EXPECT_EQ(button.firstTextItem()->m_font.m_font_size, c.label_size) << c.image_width;
        EXPECT_EQ(button.m_uicmd, 620);
        EXPECT_EQ(button.firstTextItem()->m_text_color, kLabel);
        EXPECT_EQ(button.firstTextItem()->m_shift_x, 3);
    }
}

TEST(UiControls, ButtonImagesBySizeKindOrByName)
{
    // Kind 0 stands for the plain button image; the other kinds each have a file of their own.
    const std::pair<std::int32_t, ustring> kinds[] = {{kButtonLong, u"UI/ui_long_button.png"},
                                                      {kButtonSmall, u"UI/ui_sm_button.png"},
                                                      {kButtonSmallMedium, u"UI/ui_sm_medium_button.png"},
                                                      {kButtonSmallLong, u"UI/ui_sm_long_button.png"},
                                                      {kButtonRecord, u"UI/ui_specific_rec_button.png"},
                                                      {0, u"UI/ui_button.png"}};
    for (const auto& [kind, name] : kinds) {
        Ui_test_canvas canvas;
        const auto* normal = canvas.addImage(name, 100, 20);
        // Cuts the four characters of ".png" and appends the hover ending, so
        // "UI/ui_sm_button.png" becomes "UI/ui_sm_button_hover.png".
        const auto* hover = canvas.addImage(name.substr(0, name.size() - 4) + u"_hover.png", 100, 20);
        const UI_control_button button(&canvas, 620, u"Go", kind, 0);
        EXPECT_EQ(imageItem(button).m_image, normal) << kind;
        EXPECT_EQ(imageItem(button).m_highlighted_image, hover) << kind;
    }
    Ui_test_canvas canvas;
    const auto* plain = canvas.addImage(u"UI/a.png", 90, 20);
    // Only a.png is registered, so the hover image resolves to null instead of falling back to the
    // normal one.
    const UI_control_button named(&canvas, 621, u"Stop", u"UI/a.png", u"UI/b.png", kField);
    EXPECT_EQ(imageItem(named).m_image, plain);
    EXPECT_EQ(imageItem(named).m_highlighted_image, nullptr) << "an image the canvas lacks";
    EXPECT_EQ(named.firstTextItem()->m_text_highlighted_color, kField);
    EXPECT_EQ(named.firstTextItem()->m_shift_y, 1);
    EXPECT_EQ(named.m_layout_mode, kAreaStacked);
}

TEST(UiControls, TextBoxShowsNumbersShortWithTheirSuffix)
{
    // The panel is declared before the box so that it is destroyed after it: a text box reaches
    // into its panel when it goes away.
    Controls_panel panel;
    UI_text_box box(nullptr, &panel);
    EXPECT_EQ(box.m_uicmd, kCommandTextBoxClick);
    EXPECT_TRUE(box.m_draw_background);
    EXPECT_EQ(box.m_fill_color[3], (Canvas_color{1, 1, 1, 1}));
    EXPECT_TRUE(box.m_editable);
    EXPECT_EQ(box.m_edit_mode, kEditText);
    ASSERT_EQ(box.m_ui_items.size(), 1u);
    // m_text_item is a plain pointer to the item that the area's list owns, so it is valid only
    // while that item stays in the list.
    EXPECT_EQ(box.m_text_item, box.m_ui_items[0].get());
    EXPECT_EQ(box.m_text_item->m_padding_left, 5);
    EXPECT_EQ(box.m_text_item->m_padding_top, 4);

    box.m_min_value = 0;
    box.m_max_value = 1000;
    // Raw and user ranges are the same here, so the number shown equals the number set and only
    // the formatting is under test.
    box.m_value_to_user = {0, 1000, 0, 1000, 1, {}};
    box.setText(u"kept");
    box.setValue(0.5f);
    EXPECT_EQ(box.m_text, u"kept") << "text mode: setValue leaves the text";

    box.m_edit_mode = kEditNumber;
    box.setUnitSuffix(u"%");
    // Numbers are shown without trailing zeros, and the suffix follows directly: 120 gives "120%",
    // not "120.00%", while 12.25 keeps both decimals.
    const std::pair<float, ustring> cases[] = {{0.5f, u"0.5%"}, {120, u"120%"}, {12.25f, u"12.25%"}};
    for (const auto& [value, text] : cases) {
        box.setValue(value);
        EXPECT_EQ(box.m_text, text);
        EXPECT_EQ(box.m_text_item->m_text, text) << "only the item's text is replaced";
    }
}

TEST(UiControls, TextBoxDoubleClickOpensAnEditOfItsSize)
{
    Controls_panel panel;
    auto box = std::make_shared<UI_text_box>(nullptr, &panel);
    box->setBounds(nullptr, {10, -30, 90, 18});
    // At a manual scale of 1 the edit's size can be worked out from the width, height and paddings
    // alone.
    box->setManualScale(1);
    box->m_width = 90;
    box->m_height = 18;
    box->setPaddings(2, 1, 2, 1);
    box->setText(u"Title");
    box->onDoubleClick(20, -20);
    ASSERT_TRUE(panel.m_text_edit);
    EXPECT_EQ(panel.m_requested_command, kCommandEditBoxStart);
    const UI_text_editing& edit = *panel.m_text_edit;
    EXPECT_EQ(edit.m_area, box.get());
    EXPECT_EQ(edit.m_kind, kEditText);
    EXPECT_EQ(edit.m_text, u"Title");
    // 90 plus paddings of 2 on either side is 94, and the height is 18 plus 1 above and 1 below,
    // 20.
    EXPECT_EQ(edit.m_width, 94) << "the width goes into the width";
    EXPECT_EQ(edit.m_height, 20);
    EXPECT_EQ(edit.m_x, box->outerBounds(false).x);
    EXPECT_EQ(edit.m_y, box->outerBounds(false).y);

    // Committing writes the text back to the box that opened the edit and notifies the panel once.
    panel.m_text_edit->commit(u"New title");
    EXPECT_EQ(box->m_text, u"New title");
    EXPECT_EQ(panel.choices, 1);

    box->m_edit_mode = kEditWholeNumber;
    box->m_min_value = 0;
    box->m_max_value = 100;
    box->m_value_to_user = {0, 100, 0, 100, 1, {}};
    box->setValue(41.6f);
    // A second double click opens a new edit in the box's current mode, so the edit now carries
    // 42, the rounding of 41.6.
    box->onDoubleClick(20, -20);
    EXPECT_EQ(panel.m_text_edit->m_int_value, 42) << "rounded to a whole number";
    panel.m_text_edit->commit(u"17");
    EXPECT_EQ(box->m_text, u"17");
}

TEST(UiControls, DestroyedTextBoxDropsThePanelsEdit)
{
    Controls_panel panel;
    auto other = std::make_shared<UI_text_box>(nullptr, &panel);
    {
        // This box never opens an edit. Its destruction at the end of the scope still clears the
        // one opened by the other box, because the panel holds a single edit and the destructor
        // does not check whose it is.
        auto box = std::make_shared<UI_text_box>(nullptr, &panel);
        other->onDoubleClick(0, 0);
        ASSERT_TRUE(panel.m_text_edit);
    }
    EXPECT_FALSE(panel.m_text_edit) << "whichever box opened it";
}

TEST(UiControls, TextBoxStyleSizesTheBoxToItsSizingText)
{
    Ui_test_canvas canvas;
    Controls_panel panel;
    UI_text_box box(&canvas, &panel);
    Canvas_fontspec font;
    font.m_font_family = u"DejaVu Sans";
    font.m_font_size = 10;
    // The last two arguments are the text to show and the text to measure. The width comes from
    // the six zeros, not from the single "7".
    box.setStyle(&canvas, font, kField, u"7", u"000000");
    const float sized = box.m_text_item->m_width;
    EXPECT_GT(sized, 0);
    EXPECT_EQ(box.m_text, u"7");
    EXPECT_EQ(box.m_text_item->m_text, u"7");
    EXPECT_EQ(box.m_text_item->m_text_color, kField);
    EXPECT_EQ(box.m_text_item->m_font.m_font_size, 10);
    // Nine digits are longer than the six that were measured, so a box that measured its text
    // again would change width here.
    box.setText(u"123456789");
    EXPECT_EQ(box.m_text_item->m_text, u"123456789");
    EXPECT_EQ(box.m_text_item->m_width, sized) << "the box keeps the sizing text's width";
    EXPECT_EQ(box.m_text_item->m_text_align, 1);
}

TEST(UiControls, PullDownSelectedValueIsTheChosenEntrysOrNone)
{
    UI_control_pulldown pulldown(nullptr, 0, true);
    // The result 0 also means that nothing is selected, so a caller cannot tell that state from an
    // entry whose value is 0.
    EXPECT_EQ(pulldown.selectedValue(), 0) << "no entries";
    pulldown.addEntry(u"a", 5);
    pulldown.addEntry(u"b", 9);
    // The index starts at 0, so the first entry added counts as selected without any call to
    // selectValue.
    EXPECT_EQ(pulldown.selectedValue(), 5);
    pulldown.selectValue(9);
    EXPECT_EQ(pulldown.selectedValue(), 9);
    // The index is a public field and is not checked when set; with two entries, 2 is the first
    // index out of range, and selectedValue has to test for it.
    pulldown.m_selected_index = 2;
    EXPECT_EQ(pulldown.selectedValue(), 0) << "an index past the entries selects nothing";
}

TEST(UiControls, TextBoxValueRangeMapsRawOntoUserAndClamps)
{
    Controls_panel panel;
    UI_text_box box(nullptr, &panel);
    box.setValueRange(0, 10, 1, kEditNumber);
    EXPECT_EQ(box.m_edit_mode, kEditNumber);
    EXPECT_EQ(box.m_value_adjustment, 1);
    box.setValue(12);
    EXPECT_EQ(box.value(), 10) << "clamped to the raw range";
    EXPECT_EQ(box.userValue(), 10) << "the user range starts equal";
    // Changes only the user side; the raw range stays 0 to 10. A user value of 150 out of 1000 is
    // then 0.15 of the range, or 1.5 raw, and the text shows the user value with its suffix.
    box.setUserRange(0, 1000, 1);
    box.setUnitSuffix(u"%");
    box.setUserValue(150);
    EXPECT_FLOAT_EQ(box.value(), 1.5f);
    EXPECT_EQ(box.m_text, u"150%");
}
