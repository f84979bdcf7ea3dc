// The check box, the push button and the pull-down list, and what the
// controls share: their area set-up, image and label items, theme colours.

#include "ui-interface/ui_controls.h"

#include "graphics/canvas_resources.h"
#include "ui-interface/ui_control_parts.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_toolkit_preferences.h"

namespace {

constexpr float kButtonSmallLabelMaxWidth = 83;
constexpr float kButtonSmallLabelSize = 11;
// What a pull-down shows from its construction until update finds a selected entry.
constexpr char16_t kMissingEntryText[] = u"MISSING";

// kButtonSmall with hover gives "UI/ui_sm_button_hover.png"; an unknown kind gives the unprefixed
// "UI/ui_button.png".
ustring buttonImageName(std::int32_t sizeKind, bool hover)
{
    ustring prefix;
    switch (sizeKind) {
    case kButtonLong:
        prefix = u"long_";
        break;
    case kButtonSmall:
        prefix = u"sm_";
        break;
    case kButtonSmallMedium:
        prefix = u"sm_medium_";
        break;
    case kButtonSmallLong:
        prefix = u"sm_long_";
        break;
    case kButtonRecord:
        prefix = u"specific_rec_";
        break;
    default:
        break;
    }
    return u"UI/ui_" + prefix + (hover ? u"button_hover.png" : u"button.png");
}

}  // namespace

namespace ui_controls {

// The null result is passed straight to the items' image setters, so a control can be built
// without a canvas or with an image that cannot be loaded.
const Canvas_image_record* imageOf(Canvas_output* canvas, const ustring& name)
{
    return canvas && !name.empty() ? canvas->imageNamed(name) : nullptr;
}

Canvas_color themeStroke(Canvas_output* canvas, std::int32_t element)
{
    if (!canvas)
        return {0, 0, 0, 0};
    return canvas->themeColorsForId(element).m_stroke;
}

Canvas_fontspec controlFont(float size)
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = size;
    return font;
}

// Controls call this first and then change what differs, as the text box does with its background.
// A false centred or middle leaves that alignment as it was; it does not reset it.
void setUpControlArea(UI_interface_area& area, std::int32_t command, std::int32_t layoutMode, bool centred, bool middle)
{
    area.m_uicmd = command;
    area.m_layout_mode = layoutMode;
    if (centred)
        area.m_layout_align = 2;
    if (middle)
        area.m_layout_vertalign = 2;
    area.m_draw_border = false;
    area.m_draw_background = false;
    area.m_no_auto_scale = true;
}

void boxesOff(UI_item& item)
{
    item.m_selected_box_stroke = item.m_selected_box_fill = false;
    item.m_highlighted_box_stroke = item.m_highlighted_box_fill = false;
    // The colours are filled in although the boxes are off, so switching a flag on later gives a
    // dark grey outline or a white fill.
    item.m_selected_box_stroke_color = item.m_highlighted_box_stroke_color = {0.2f, 0.2f, 0.2f, 1.0f};
    item.m_selected_box_fill_color = item.m_highlighted_box_fill_color = {1.0f, 1.0f, 1.0f, 1.0f};
}

std::shared_ptr<UI_item_image> makeImageItem(Canvas_output* canvas)
{
    auto image = std::make_shared<UI_item_image>(canvas);
    boxesOff(*image);
    image->m_no_auto_scale = true;
    return image;
}

std::shared_ptr<UI_item_text> makeTextItem(Canvas_output* canvas)
{
    auto text = std::make_shared<UI_item_text>(canvas);
    boxesOff(*text);
    // Stored, not drawn.
    text->m_shadow = false;
    text->m_shadow_offset = 0.8f;
    text->m_shadow_color = {0, 0, 0, 0.15f};
    // The line is as high as the font.
    text->m_height_from_font = true;
    return text;
}

}  // namespace ui_controls

void writeControlToModel(UI_interface_area& area, UI_preferences& preferences)
{
    // Areas that are not controls are passed over, so the caller can hand in any area without
    // checking its type.
    if (auto* control = dynamic_cast<UI_control*>(&area))
        control->writeToModel(preferences);
}

// ---- check box

UI_control_checkbox::UI_control_checkbox(Canvas_output* canvas, std::int32_t prefId, const ustring& label)
    : UI_control(canvas), m_pref_id(prefId), m_label(label)
{
    ui_controls::setUpControlArea(*this, kCommandControlClick, kAreaRows, false, true);
    auto image = ui_controls::makeImageItem(canvas);
    // Four images cover the combinations of checked and hovered, so toggling just changes the
    // selected mark and never has to swap images.
    image->setImage(ui_controls::imageOf(canvas, u"UI/ui_checkbox_off.png"));
    image->setHighlightedImage(ui_controls::imageOf(canvas, u"UI/ui_checkbox_off_hover.png"));
    image->setSelectedImage(ui_controls::imageOf(canvas, u"UI/ui_checkbox_on.png"));
    image->setSelectedHighlightedImage(ui_controls::imageOf(canvas, u"UI/ui_checkbox_on_hover.png"));
    addItem(image);
    auto text = ui_controls::makeTextItem(canvas);
    const Canvas_color normal = ui_controls::themeStroke(canvas, kElementControlLabel);
    // The first and last colours are the same, so checking the box does not recolour its label;
    // hovering does.
    text->setText(canvas, ui_controls::controlFont(ui_controls::kControlFontSize), normal,
                  ui_controls::themeStroke(canvas, kElementControlLabelHover), normal, m_label);
    text->setShift(0, 2);
    addItem(text);
    setSelectableAll(false);
}

void UI_control_checkbox::readFromModel(const UI_preferences& preferences)
{
    // The mark on the items is the only store of the checked state; m_pref_id says which flag it
    // is read from and written to.
    setChecked(preferences.flag(m_pref_id));
}

void UI_control_checkbox::writeToModel(UI_preferences& preferences)
{
    preferences.setFlag(m_pref_id, isChecked());
}

// Changes the box alone. The preference keeps its old value until writeToModel runs.
void UI_control_checkbox::onClick()
{
    if (isSelected())
        deselectAll();
    else
        selectAll();
    setInvalidatedWithMargin(0, true);
}

// Unlike onClick, this does not invalidate the area, so a caller that changes a visible box has to
// see to the redraw.
void UI_control_checkbox::setChecked(bool checked)
{
    if (checked)
        selectAll();
    else
        deselectAll();
}

bool UI_control_checkbox::isChecked() const
{
    return isSelected();
}

// ---- button

UI_control_button::UI_control_button(Canvas_output* canvas, std::int32_t command, const ustring& label,
                                     const ustring& image, const ustring& highlightedImage,
                                     const Canvas_color& labelColor)
    : UI_control(canvas)
{
    build(canvas, command, label, image, highlightedImage, labelColor, 0);
}

UI_control_button::UI_control_button(Canvas_output* canvas, std::int32_t command, const ustring& label,
                                     std::int32_t sizeKind, float labelShiftX)
    : UI_control(canvas)
{
    // Both image names come from the same size kind, so the normal and the hover picture match in
    // size prefix.
    build(canvas, command, label, buttonImageName(sizeKind, false), buttonImageName(sizeKind, true),
          ui_controls::themeStroke(canvas, kElementControlLabel), labelShiftX);
}

void UI_control_button::build(Canvas_output* canvas, std::int32_t command, const ustring& label, const ustring& image,
                              const ustring& highlightedImage, const Canvas_color& labelColor, float labelShiftX)
{
    ui_controls::setUpControlArea(*this, command, kAreaStacked, true, true);
    auto picture = ui_controls::makeImageItem(canvas);
    picture->setImage(ui_controls::imageOf(canvas, image));
    picture->setHighlightedImage(ui_controls::imageOf(canvas, highlightedImage));
    addItem(picture);
    // The label size depends on the width of the loaded picture, not on the size kind: a width of
    // 83 or less gives size 11 and 84 gives 12. Without a picture the normal size 12 is used.
    const Canvas_image_record* normal = picture->m_image;
    const float size =
        normal && normal->m_width <= kButtonSmallLabelMaxWidth ? kButtonSmallLabelSize : ui_controls::kControlFontSize;
    auto text = ui_controls::makeTextItem(canvas);
    // One colour serves all three states, so hovering shows in the picture and not in the label.
    text->setText(canvas, ui_controls::controlFont(size), labelColor, labelColor, labelColor, label);
    text->setShift(labelShiftX, 1);
    addItem(text);
    setSelectableAll(false);
}

// ---- pull-down list

UI_control_pulldown::UI_control_pulldown(Canvas_output* canvas, std::int32_t prefId, bool wide)
    : UI_control(canvas), m_pref_id(prefId), m_wide(wide)
{
    if (wide)
        build(canvas, u"UI/ui_pulldown_wide.png", u"UI/ui_pulldown_hover_wide.png");
    else
        build(canvas, u"UI/ui_pulldown.png", u"UI/ui_pulldown_hover.png");
}

UI_control_pulldown::UI_control_pulldown(Canvas_output* canvas, std::int32_t prefId, const ustring& image)
    : UI_control(canvas), m_pref_id(prefId), m_wide(false)
{
    // A custom image comes without a hover variant, while the default pair has one.
    if (image.empty())
        build(canvas, u"UI/ui_pulldown.png", u"UI/ui_pulldown_hover.png");
    else
        build(canvas, image, {});
}

void UI_control_pulldown::build(Canvas_output* canvas, const ustring& image, const ustring& highlightedImage)
{
    ui_controls::setUpControlArea(*this, kCommandControlPopupClick, kAreaStacked, true, true);
    // Font and colour are kept in members because update sets the text anew each time and needs
    // them again.
    m_font = ui_controls::controlFont(ui_controls::kControlFontSize);
    m_text_color = ui_controls::themeStroke(canvas, kElementControlField);
    auto picture = ui_controls::makeImageItem(canvas);
    picture->setImage(ui_controls::imageOf(canvas, image));
    picture->setHighlightedImage(ui_controls::imageOf(canvas, highlightedImage));
    addItem(picture);
    auto text = ui_controls::makeTextItem(canvas);
    text->m_text_align = ui_controls::kTextCentre;
    text->setText(canvas, m_font, m_text_color, m_text_color, m_text_color, kMissingEntryText);
    // The line stands on its baseline, centred on the image: raised a little
    // its ink is centred too (lowered it would sit on the lower edge).
    text->setShift(-7, 2);
    addItem(text);
    setSelectableAll(false);
}

// The same text serves the open list and the closed control. The overload with two texts allows a
// longer wording in the list than on the control.
void UI_control_pulldown::addEntry(const ustring& text, std::int32_t value)
{
    m_entries.push_back({text, text, value});
}

void UI_control_pulldown::addEntry(const ustring& listText, const ustring& shownText, std::int32_t value)
{
    m_entries.push_back({listText, shownText, value});
}

// Stores the settings without touching the shown text; they take effect at the next update.
void UI_control_pulldown::setTruncation(bool on, std::int32_t maxChars)
{
    m_truncate = on;
    m_max_chars = maxChars;
}

// Entries have to be added before a value is selected or read from the preferences: on an empty
// list nothing matches and the index stays 0, which later means the first entry added. The shown
// text follows at the next update.
void UI_control_pulldown::selectValue(std::int32_t value)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_value == value) {
            m_selected_index = std::uint32_t(i);
            return;
        }
    }
}

std::int32_t UI_control_pulldown::selectedValue() const
{
    // An entry may itself have the value 0, so this result cannot tell "nothing selected" from
    // such an entry.
    return m_selected_index < m_entries.size() ? m_entries[m_selected_index].m_value : 0;
}

void UI_control_pulldown::readFromModel(const UI_preferences& preferences)
{
    selectValue(preferences.integer(m_pref_id));
}

void UI_control_pulldown::writeToModel(UI_preferences& preferences)
{
    // Tests the index itself instead of using selectedValue, whose fallback of 0 would overwrite
    // the stored preference when the list is empty.
    if (m_selected_index < m_entries.size())
        preferences.setInteger(m_pref_id, m_entries[m_selected_index].m_value);
}

void UI_control_pulldown::update(Canvas_output* canvas)
{
    // Returns before invalidating, so the previous text, at first the placeholder, remains.
    if (m_selected_index >= m_entries.size())
        return;
    // A copy, so that shortening it leaves the entry's full text intact for later updates.
    ustring shown = m_entries[m_selected_index].m_shown_text;
    // A negative limit means no cut. With a limit of 8, "Quarter note" is shown as "Quarter ", the
    // space being the eighth unit.
    if (m_truncate && m_max_chars >= 0 && shown.size() > std::size_t(m_max_chars))
        shown.resize(std::size_t(m_max_chars));
    // The text is set with the current m_font, which is how a font given through setFont reaches
    // the item.
    if (UI_item_text* text = firstTextItem()) {
        text->m_text_align = ui_controls::kTextCentre;
        text->setText(canvas, m_font, m_text_color, m_text_color, m_text_color, shown);
    }
    setInvalidatedWithMargin(0, true);
}
