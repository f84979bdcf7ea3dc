#include "ui-win32/dialogs/property_rows.h"

#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/property_editors.h"
#include "ui-win32/dialogs/property_list_ctrl.h"

namespace win = platform::window;

namespace {

constexpr int kCellIndent = 2;

void drawCellText(Property_draw_context& context, ustring_view text, platform::gfx::Argb color, bool bold)
{
    const win::Rect& cell = context.cell;
    // Single line, ended with an ellipsis when it does not fit.
    const double room = cell.width - 2 * kCellIndent;
    ustring shown(text);
    if (textWidth(shown, kDialogFontPixels, bold) > room) {
        while (!shown.empty() && textWidth(shown + u"\u2026", kDialogFontPixels, bold) > room)
            shown.pop_back();
        shown += u"\u2026";
    }
    drawTextLine(context.canvas, shown, {cell.x + kCellIndent, cell.y, cell.width - kCellIndent, cell.height},
                 Text_align::left, color, kDialogFontPixels, bold);
}

}  // namespace

// ---- CProperty

void CProperty::drawLabel(Property_draw_context& context)
{
    platform::gfx::Argb text = context.colorText, back = context.colorBack;
    if (context.disabled) {
        text = context.colorDisabled;
    } else if (context.selected) {
        text = context.colorSelText;
        back = context.colorSelBack;
    }
    fillRect(context.canvas, context.cell, back);
    drawCellText(context, m_label, text, context.bold);
}

// ---- CPropertyItem

void CPropertyItem::drawValue(Property_draw_context& context)
{
    ustring text;
    if (!valueText(text))
        return;
    drawCellText(context, text, context.disabled ? context.colorDisabled : context.colorText, false);
}

bool CPropertyItem::valueText(ustring& out) const
{
    out = m_value.toText();
    return true;
}

std::size_t CPropertyItem::valueTextLength() const
{
    ustring text;
    return valueText(text) ? text.size() : 0;
}

bool CPropertyItem::copyValue(Property_value& out) const
{
    out = m_value;
    return true;
}

bool CPropertyItem::assignValue(const Property_value& value)
{
    m_value = value;
    return true;
}

// ---- CPropertyEditItem

std::unique_ptr<Property_editor> CPropertyEditItem::createEditor(CPropertyListCtrl& list, const win::Rect& cell)
{
    ustring text;
    valueText(text);
    return std::make_unique<Property_edit_field>(list, cell, text, m_value.kind() == Property_value::Kind::uint32);
}

bool CPropertyEditItem::activate(int reason, win::Point)
{
    if ((reason == kActivateDoubleClick || reason == kActivateTab || reason == kActivateKey) && m_owner != nullptr &&
        m_owner->editor() != nullptr) {
        m_owner->focusEditor();
        m_owner->editor()->selectAll();
    }
    return true;
}

bool CPropertyEditItem::takeEditorText(const Property_editor& editor)
{
    return assignValue(Property_value::ofText(editor.text()));
}

bool CPropertyEditItem::assignValue(const Property_value& value)
{
    if (m_value.empty())
        m_value = value;
    Property_value converted;
    if (!value.convertTo(m_value.kind(), converted))
        return false;
    m_value = converted;
    return true;
}

// ---- CPropertyListItem

CPropertyListItem::CPropertyListItem(ustring_view label) : CPropertyItem(label)
{
    m_value = Property_value::ofInt(-1);
}

void CPropertyListItem::setOptions(const std::vector<ustring>& texts)
{
    m_options = texts;
    if (m_value.intValue() == -1)
        m_value = Property_value::ofInt(0);
}

std::unique_ptr<Property_editor> CPropertyListItem::createEditor(CPropertyListCtrl& list, const win::Rect& cell)
{
    return std::make_unique<Property_drop_field>(list, cell, m_options, m_value.intValue());
}

bool CPropertyListItem::activate(int reason, win::Point)
{
    if (m_owner == nullptr)
        return true;
    if (reason == kActivateDoubleClick && isEnabled()) {
        const Property_value next = Property_value::ofInt(m_value.intValue() + 1);
        m_owner->message(propertySetValue, reinterpret_cast<std::intptr_t>(&next),
                         reinterpret_cast<std::intptr_t>(this));
    } else if (reason == kActivateKey) {
        if (auto* field = dynamic_cast<Property_drop_field*>(m_owner->editor()))
            field->openPopup();
    }
    return true;
}

bool CPropertyListItem::valueText(ustring& out) const
{
    const std::int32_t index = m_value.intValue();
    if (index < 0 || index >= std::int32_t(m_options.size()))
        return false;
    out = m_options[std::size_t(index)];
    return true;
}

std::size_t CPropertyListItem::valueTextLength() const
{
    ustring text;
    return valueText(text) ? text.size() : 0;
}

bool CPropertyListItem::takeEditorText(const Property_editor& editor)
{
    return assignValue(Property_value::ofText(editor.text()));
}

bool CPropertyListItem::assignValue(const Property_value& value)
{
    if (value.kind() == Property_value::Kind::text) {
        for (std::size_t i = 0; i < m_options.size(); ++i)
            if (m_options[i] == value.textValue()) {
                m_value = Property_value::ofInt(std::int32_t(i));
                return true;
            }
        return false;
    }
    Property_value index;
    if (!value.convertTo(Property_value::Kind::int32, index))
        return false;
    std::int32_t i = index.intValue();
    if (i >= std::int32_t(m_options.size()))
        i = 0;
    m_value = Property_value::ofInt(i);
    return true;
}

// ---- construction

std::unique_ptr<IProperty> makeListRow(ustring_view label, const std::vector<ustring>& texts, std::int32_t selected,
                                       std::intptr_t userData)
{
    auto row = std::make_unique<CPropertyListItem>(label);
    row->setOptions(texts);
    row->assignValue(Property_value::ofInt(selected));
    row->setUserData(userData);
    return row;
}

std::unique_ptr<IProperty> makeTextRow(ustring_view label, ustring_view text, std::intptr_t userData)
{
    return makeValueRow(label, Property_value::ofText(text), userData);
}

std::unique_ptr<IProperty> makeValueRow(ustring_view label, const Property_value& value, std::intptr_t userData)
{
    auto row = std::make_unique<CPropertyEditItem>(label);
    row->assignValue(value);
    row->setUserData(userData);
    return row;
}
