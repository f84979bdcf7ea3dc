/*
 * Holds the state of one in-place edit and, on commit, parses the typed text by kind, writes it
 * into the area and then tells the panel. The setters store values in the record alone; commit
 * works from the text it is given and does not read them.
 */
#include "ui-interface/ui_text_editing.h"

#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_interface_area.h"

#include <algorithm>
#include <limits>

namespace {

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The whole-number conversion saturates at the 32-bit limits: a number read
// as a limit stands for itself only when its digits are the limit's own.
bool beyondInt32(const ustring& text, std::int32_t v)
{
    // Any other value cannot come from saturation, so the digits need no check.
    if (v != std::numeric_limits<std::int32_t>::max() && v != std::numeric_limits<std::int32_t>::min())
        return false;
    auto first = std::find_if(text.begin(), text.end(), isDecimalDigit);
    const auto last = std::find_if_not(first, text.end(), isDecimalDigit);
    // Leading zeros are dropped but one digit stays, so "0002147483647" still matches the limit.
    while (last - first > 1 && *first == u'0')
        ++first;
    const ustring digits(first, last);
    // "2147483648" read as 2147483647 differs from the limit's digits and is rejected, while
    // "-2147483648" matches and passes.
    return digits != (v > 0 ? u"2147483647" : u"2147483648");
}

}  // namespace

// Height comes before width in the parameters.
UI_text_editing::UI_text_editing(float x, float y, float height, float width, std::int32_t kind,
                                 UI_interface_area* area)
    : m_area(area), m_width(width), m_height(height), m_x(x), m_y(y), m_kind(kind)
{}

bool UI_text_editing::setIntValue(std::int32_t v)
{
    if (m_kind != kEditWholeNumber)
        return false;
    m_int_value = v;
    return true;
}

bool UI_text_editing::setFloatValue(float v)
{
    if (m_kind != kEditNumber)
        return false;
    m_float_value = v;
    return true;
}

bool UI_text_editing::setText(const ustring& text)
{
    if (m_kind != kEditText)
        return false;
    m_text = text;
    return true;
}

void UI_text_editing::commit(const ustring& text)
{
    if (!m_area || text.empty())
        return;
    // Fetched before the area is changed, so the final call needs nothing more from the area.
    UI_interface* panel = m_area->m_ui_interface;
    if (m_kind == kEditNumber || m_kind == kEditWholeNumber) {
        if (m_kind == kEditNumber) {
            float number = 0;
            if (!parseFloat(text, number))
                return;
            m_area->setUserValue(number);
            m_area->onValueEdited();
        } else {
            std::int32_t number = 0;
            // Text that fails to parse or lies out of range returns before the area is touched,
            // and the panel is not told.
            if (!parseIntInRange(text, number, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()) ||
                beyondInt32(text, number))
                return;
            m_area->setUserValue(float(number));
        }
        m_area->setInvalidatedWithMargin(0, true);
    } else if (m_kind == kEditText) {
        m_area->setText(text);
    } else {
        return;
    }
    if (panel)
        panel->onPopupChoice();
}
