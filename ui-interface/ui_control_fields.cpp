// The text box.

#include "ui-interface/ui_controls.h"

#include "text/text_convert.h"
#include "ui-interface/ui_control_parts.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_text_editing.h"

#include <cmath>
#include <sstream>

namespace {

// Up to six significant digits, no trailing zeros (default stream notation).
ustring shortNumberText(float v)
{
    // Large values switch to exponent form: 0.5 gives "0.5", but 1234567 gives "1.23457e+06".
    std::ostringstream out;
    out << v;
    return utf8StringToWide(out.str());
}

}  // namespace

// ---- text box

UI_text_box::UI_text_box(Canvas_output* canvas, UI_interface* panel) : UI_control(canvas), m_edit_mode(kEditText)
{
    ui_controls::setUpControlArea(*this, kCommandTextBoxClick, kAreaRows, false, true);
    // Has to follow setUpControlArea, which switches the background off.
    m_draw_background = true;
    m_fill_color.fill({1, 1, 1, 1});
    auto text = ui_controls::makeTextItem(canvas);
    text->setPaddings(5, 4, 3, 3);
    m_text_item = text.get();
    addItem(text);
    m_font = ui_controls::controlFont(ui_controls::kControlFontSize);
    setEditable(panel, {});
}

UI_text_box::~UI_text_box()
{
    if (m_ui_interface)
        m_ui_interface->m_text_edit.reset();
}

void UI_text_box::setText(const ustring& text)
{
    m_text = text;
    if (!m_text_item)
        return;
    // Font and colours are handed over with the first text; later calls replace the text alone. A
    // colour or font changed after that therefore needs setStyle to reach the item.
    if (m_text_set_up) {
        m_text_item->setBoxTextOnly(text);
        return;
    }
    m_text_item->setColors(m_text_color);
    m_text_item->setBoxFontAndText(m_font, text, ui_controls::kTextLeft);
    m_text_set_up = true;
}

void UI_text_box::setStyle(Canvas_output* canvas, const Canvas_fontspec& font, const Canvas_color& color,
                           const ustring& text, const ustring& sizingText)
{
    m_font = font;
    m_text_color = color;
    m_text = text;
    if (!m_text_item)
        return;
    m_text_item->measureText(canvas, font, sizingText, ui_controls::kTextLeft);
    m_text_item->setColors(color);
    m_text_item->setBoxText(font, color, color, color, text, ui_controls::kTextLeft);
    m_text_set_up = true;
}

// Clears any point table, because userValue would prefer it to the range set here. The current
// value is neither clamped nor shown again until the next setValue.
void UI_text_box::setValueRange(float minimum, float maximum, float step, std::int32_t mode)
{
    m_edit_mode = mode;
    m_min_value = minimum;
    m_max_value = maximum;
    m_value_adjustment = step;
    m_value_adjustment_in_user = false;
    m_value_to_user.m_input_lo = minimum;
    m_value_to_user.m_input_hi = maximum;
    m_value_to_user.m_points.clear();
    setUserRange(minimum, maximum, 1);
}

void UI_text_box::setValue(float v)
{
    // The base call comes first because it clamps and stores the value that userValue then reads.
    // With a raw range of 0 to 1, a user range of 0 to 100 and the suffix " ms", 0.25 shows as "25
    // ms". In text mode the shown text stays as it is.
    UI_interface_area::setValue(v);
    if (m_edit_mode == kEditWholeNumber || m_edit_mode == kEditNumber)
        setText(shortNumberText(userValue()) + m_unit_suffix);
}

void UI_text_box::onDoubleClick(float, float)
{
    const UI_rect outer = outerBounds(false);
    // The scale comes from the virtual manualScale, so an override counts here, while
    // manualOuterWidth reads the field directly. The snapping steps are the same in both.
    const float s = manualScale();
    const float width = snap(snap(m_width + m_padding_left + m_padding_right + m_margin_left + m_margin_right) * s);
    const float height = snap(snap(m_height + m_padding_top + m_padding_bottom + m_margin_top + m_margin_bottom) * s);
    // The width goes into the record's width and the height into its height,
    // as a value area hands them.
    auto edit = std::make_shared<UI_text_editing>(outer.x, outer.y, height, width, m_edit_mode, this);
    edit->setUnitSuffix(m_unit_suffix);
    // Stays false for a mode that is none of the three, so no editing starts then.
    bool accepted = false;
    if (m_edit_mode == kEditText)
        accepted = edit->setText(m_text);
    else if (m_edit_mode == kEditNumber)
        accepted = edit->setFloatValue(userValue());
    else if (m_edit_mode == kEditWholeNumber)
        accepted = edit->setIntValue(std::int32_t(std::lround(userValue())));
    // Leaving here drops the new record and keeps whatever edit the panel already holds.
    if (!accepted || !m_ui_interface)
        return;
    // The record is stored before the command is requested, so that it is in place when the
    // command is handled.
    m_ui_interface->m_text_edit = std::move(edit);
    m_ui_interface->requestCommand(kCommandEditBoxStart);
}
