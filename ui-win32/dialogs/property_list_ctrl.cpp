#include "ui-win32/dialogs/property_list_ctrl.h"

#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/property_editors.h"

#include <algorithm>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr int kBorder = 2;
constexpr std::uint32_t kKeyF2 = 0xffbf;
constexpr std::uint32_t kKeyPageUp = 0xff55;
constexpr std::uint32_t kKeyPageDown = 0xff56;
constexpr std::uint32_t kKeyHome = 0xff50;
constexpr std::uint32_t kKeyEnd = 0xff57;

}  // namespace

CPropertyListCtrl::CPropertyListCtrl(Dialog& dialog, const Control_template& t) : Dialog_control(dialog, t)
{
    m_split_x = (m_frame.width - 2 * kBorder) / 2;
}

CPropertyListCtrl::~CPropertyListCtrl()
{
    m_popup.reset();
    m_editor.reset();
}

std::int32_t CPropertyListCtrl::addRow(std::unique_ptr<IProperty> row)
{
    row->setOwner(this);
    m_rows.push_back(std::move(row));
    invalidate();
    return std::int32_t(m_rows.size() - 1);
}

void CPropertyListCtrl::clearRows()
{
    closeEditor();
    m_rows.clear();
    m_selection = -1;
    m_top = 0;
    m_notified_row = nullptr;
    invalidate();
}

IProperty* CPropertyListCtrl::row(std::int32_t index) const
{
    return index >= 0 && index < count() ? m_rows[std::size_t(index)].get() : nullptr;
}

win::Rect CPropertyListCtrl::rowRect(std::int32_t index) const
{
    return {m_frame.x + kBorder, m_frame.y + kBorder + (index - m_top) * rowHeight(), m_frame.width - 2 * kBorder,
            rowHeight()};
}

std::int32_t CPropertyListCtrl::hitTest(int x, int y) const
{
    const win::Rect area{m_frame.x + kBorder, m_frame.y + kBorder, m_frame.width - 2 * kBorder,
                         m_frame.height - 2 * kBorder};
    if (!contains(area, x, y))
        return -1;
    const std::int32_t index = m_top + (y - area.y) / rowHeight();
    return index < count() ? index : -1;
}

void CPropertyListCtrl::setStyle(std::uint32_t style)
{
    m_style = style;
    invalidate();
}

void CPropertyListCtrl::setSplit(int x, bool fixed)
{
    m_split_x = x;
    m_split_fixed = fixed;
    invalidate();
}

int CPropertyListCtrl::dividerX() const
{
    return m_split_x + ((m_style & kPropertyCategorized) ? kPropertyMargin : 0);
}

int CPropertyListCtrl::clampTrack(int x) const
{
    const int width = m_frame.width - 2 * kBorder;
    return std::clamp(x, kPropertyDividerInset, std::max(kPropertyDividerInset, width - kPropertyDividerInset));
}

void CPropertyListCtrl::frameChanged()
{
    closeEditor();
    if (!m_split_fixed)
        m_split_x = (m_frame.width - 2 * kBorder) / 2;
    selectionChanged();
}

void CPropertyListCtrl::userSelect(std::int32_t index)
{
    if (index < -1 || index >= count())
        return;
    if (index != m_selection) {
        closeEditor();
        m_selection = index;
        const int visible = std::max(1, (m_frame.height - 2 * kBorder) / rowHeight());
        if (index >= 0 && index < m_top)
            m_top = index;
        if (index >= m_top + visible)
            m_top = index - visible + 1;
    }
    invalidate();
    selectionChanged();
}

void CPropertyListCtrl::selectionChanged()
{
    IProperty* selected = row(m_selection);
    if (selected != nullptr && selected->rowKind() != kRowCategory && selected->isEnabled()) {
        openEditor(selected, m_selection);
        selected->activate(kActivateSelected, {});
        if ((m_style & kPropertySelectText) && selected->rowKind() == kRowEdit)
            selected->activate(kActivateDoubleClick, {});
    } else {
        closeEditor();
    }
    notifyRow(propertyNotifySelected, selected);
}

std::intptr_t CPropertyListCtrl::notifyRow(std::int32_t code, IProperty* row)
{
    m_notified_row = row;
    return notify(code);
}

bool CPropertyListCtrl::openEditor(IProperty* target, std::int32_t index)
{
    closeEditor();
    if (target == nullptr || index != m_selection || !target->isEnabled())
        return false;
    win::Rect cell = rowRect(index);
    const int left = m_frame.x + kBorder + dividerX() + 1;
    cell.width = cell.right() - left;
    cell.x = left;
    cell.y += 1;
    cell.height -= 2;
    std::unique_ptr<Property_editor> made = target->createEditor(*this, cell);
    if (!made)
        return false;
    m_editor = std::move(made);
    m_edited_row = index;
    m_editor_focused = false;
    invalidate();
    return true;
}

void CPropertyListCtrl::closeEditor()
{
    if (!m_editor)
        return;
    closeDropPopup();
    if (m_editor_focused)
        focusList();
    if (m_editor)
        m_closed_editors.push_back(std::move(m_editor));
    m_edited_row = -1;
    m_editor_focused = false;
    invalidate();
}

void CPropertyListCtrl::focusList()
{
    if (!m_editor_focused)
        return;
    m_editor_focused = false;
    closeDropPopup();
    if (m_editor)
        m_editor->focusLost();
    invalidate();
}

void CPropertyListCtrl::focusEditor()
{
    if (!m_editor || m_editor_focused)
        return;
    if (m_dialog.focusedControl() != this)
        m_dialog.setFocus(this);
    m_editor_focused = true;
    m_editor->focusGained();
    invalidate();
}

bool CPropertyListCtrl::hasFocus() const
{
    return m_dialog.focusedControl() == this && !m_editor_focused;
}

void CPropertyListCtrl::commit()
{
    IProperty* edited = row(m_edited_row);
    if (!m_editor || edited == nullptr)
        return;
    const std::int32_t index = m_edited_row;
    if (notifyRow(propertyNotifyChanging, edited) != 0)
        return;
    if (!m_editor || m_edited_row != index)
        return;
    if (!edited->takeEditorText(*m_editor))
        Dialog::beep();
    notifyRow(propertyNotifyChanged, edited);
    invalidate();
    if (m_edited_row == index && row(index) == edited)
        openEditor(edited, index);
}

void CPropertyListCtrl::cancel()
{
    invalidate();
    if (IProperty* edited = row(m_edited_row))
        openEditor(edited, m_edited_row);
}

void CPropertyListCtrl::setValue(IProperty* target, const Property_value& value)
{
    if (notifyRow(propertyNotifyChanging, target) == 0) {
        if (!target->assignValue(value))
            Dialog::beep();
        notifyRow(propertyNotifyChanged, target);
    }
    invalidate();
    if (m_edited_row >= 0 && row(m_edited_row) == target)
        openEditor(target, m_edited_row);
}

void CPropertyListCtrl::navigate(std::uint32_t key)
{
    if (key != win::kKeyUp && key != win::kKeyDown)
        return;
    closeEditor();
    const std::int32_t next = m_selection + (key == win::kKeyUp ? -1 : 1);
    if (next >= 0 && next < count())
        userSelect(next);
    else
        selectionChanged();
}

std::intptr_t CPropertyListCtrl::message(std::uint32_t id, std::intptr_t first, std::intptr_t second)
{
    switch (id) {
    case propertyEditorCommit:
        commit();
        break;
    case propertyEditorCancel:
        cancel();
        break;
    case propertySetValue:
        if (first != 0 && second != 0)
            setValue(reinterpret_cast<IProperty*>(second), *reinterpret_cast<const Property_value*>(first));
        break;
    case propertyNavigate:
        navigate(std::uint32_t(first));
        break;
    default:
        break;
    }
    return 0;
}

void CPropertyListCtrl::post(std::uint32_t id, std::intptr_t first, std::intptr_t second)
{
    m_posted.push_back({id, first, second});
}

void CPropertyListCtrl::runPosted()
{
    if (m_running_posted)
        return;
    m_running_posted = true;
    while (!m_posted.empty()) {
        const Posted next = m_posted.front();
        m_posted.erase(m_posted.begin());
        message(next.id, next.first, next.second);
    }
    m_running_posted = false;
}

void CPropertyListCtrl::openDropPopup(Property_drop_field& field, int height)
{
    closeDropPopup();
    m_popup = std::make_unique<Property_drop_popup>(field);
    if (m_dialog.window() != nullptr && m_dialog.display() != nullptr) {
        const win::Point at = m_dialog.window()->positionOnRoot();
        const win::Rect& cell = field.cell();
        m_popup->open(*m_dialog.display(), *m_dialog.window(),
                      {at.x + cell.x, at.y + cell.bottom(), cell.width, height});
    }
    if (m_dialog.focusedControl() != this)
        m_dialog.setFocus(this);
    m_editor_focused = true;
}

void CPropertyListCtrl::closeDropPopup()
{
    if (!m_popup)
        return;
    m_popup->hide();
    m_closed_popups.push_back(std::move(m_popup));
    invalidate();
}

void CPropertyListCtrl::invalidatePopup()
{
    if (m_popup)
        m_popup->invalidate();
}

void CPropertyListCtrl::focusChanged(bool focused)
{
    if (!focused)
        focusList();
    invalidate();
}

void CPropertyListCtrl::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, colors.window);
    drawSunkenFrame(canvas, m_frame);
    const win::Rect area{m_frame.x + kBorder, m_frame.y + kBorder, m_frame.width - 2 * kBorder,
                         m_frame.height - 2 * kBorder};
    canvas.save();
    canvas.clipRect(area.x, area.y, area.width, area.height);
    const bool listFocused = focused && !m_editor_focused;
    for (std::int32_t i = m_top; i < count(); ++i) {
        const win::Rect line = rowRect(i);
        if (line.y >= area.bottom())
            break;
        IProperty& r = *m_rows[std::size_t(i)];
        bool selected = i == m_selection;
        if (!(m_style & kPropertyKeepSelection) && !focused)
            selected = false;
        const int x = line.x + ((m_style & kPropertyCategorized) ? kPropertyMargin : 0);
        if (m_style & kPropertyCategorized)
            fillRect(canvas, {line.x, line.y, kPropertyMargin, line.height},
                     (m_style & kPropertyFlat) ? colors.face : colors.window);
        Property_draw_context context{canvas,
                                      {x, line.y, m_split_x, line.height - 1},
                                      selected,
                                      !r.isEnabled(),
                                      r.isBold(),
                                      !r.isBold() && r.isItalic(),
                                      colors.text,
                                      colors.window,
                                      colors.highlightText,
                                      colors.highlight,
                                      colors.grayText};
        r.drawLabel(context);
        if (i != m_edited_row) {
            context.cell = {x + m_split_x + 1, line.y, line.right() - (x + m_split_x + 1), line.height - 1};
            fillRect(canvas, context.cell, colors.window);
            context.bold = false;
            r.drawValue(context);
        }
        fillRect(canvas, {x, line.bottom() - 1, line.right() - x, 1}, colors.face);
        fillRect(canvas, {x + m_split_x, line.y, 1, line.height - 1}, colors.face);
    }
    if (m_editor)
        m_editor->paint(canvas, focused && m_editor_focused);
    if (listFocused && m_selection >= 0 && m_edited_row != m_selection)
        drawFocusRect(canvas, rowRect(m_selection));
    canvas.restore();
    if (m_track_x != 0) {
        // Two pixels wide in alternating dots, over the list's height.
        const int x = area.x + m_track_x;
        for (int y = m_frame.y; y < m_frame.bottom(); ++y)
            fillRect(canvas, {x + (y & 1), y, 1, 1}, colors.text);
    }
}

void CPropertyListCtrl::pointer(const win::PointerEvent& event)
{
    m_closed_editors.clear();
    m_closed_popups.clear();
    const int x = event.x - (m_frame.x + kBorder);
    if (event.action == win::PointerAction::down && event.button == win::Button::left) {
        if (m_editor && contains(m_editor->cell(), event.x, event.y) && event.clicks < 2) {
            focusEditor();
            m_editor->pointer(event);
            runPosted();
            return;
        }
        if (m_dialog.focusedControl() != this)
            m_dialog.setFocus(this);
        focusList();
        const std::int32_t hit = hitTest(event.x, event.y);
        if (hit >= 0 && hit != m_selection)
            userSelect(hit);
        m_drag_start_x = 0;
        m_track_x = 0;
        if (!(m_style & kPropertyFixedDivider) && x == dividerX())
            m_drag_start_x = x;
        IProperty* selected = row(m_selection);
        if (hit >= 0 && selected != nullptr) {
            const std::int32_t code = event.clicks == 2 ? propertyNotifyDoubleClick : propertyNotifyClick;
            if (notifyRow(code, selected) == 0 && selected->isEnabled()) {
                if (event.clicks == 2)
                    selected->activate(kActivateDoubleClick, {event.x, event.y});
                else if ((m_style & kPropertyCategorized) && x < kPropertyMargin)
                    selected->activate(kActivateMargin, {event.x, event.y});
                else
                    selected->activate(kActivateClick, {event.x, event.y});
            }
        }
    } else if (event.action == win::PointerAction::move) {
        if (m_editor && m_editor_focused && (event.buttons & buttonBit(win::Button::left)) && m_drag_start_x == 0)
            m_editor->pointer(event);
        if (m_drag_start_x != 0) {
            const int track = clampTrack(x);
            if (track != m_track_x) {
                m_track_x = track;
                invalidate();
            }
        }
    } else if (event.action == win::PointerAction::up && event.button == win::Button::left) {
        if (m_editor && m_editor_focused)
            m_editor->pointer(event);
        if (m_drag_start_x != 0) {
            const int end = clampTrack(x);
            closeEditor();
            m_split_x += end - m_drag_start_x;
            invalidate();
            selectionChanged();
        }
        m_drag_start_x = 0;
        m_track_x = 0;
    }
    runPosted();
}

bool CPropertyListCtrl::key(const win::KeyEvent& event)
{
    m_closed_editors.clear();
    m_closed_popups.clear();
    bool used = false;
    if (m_popup) {
        used = m_popup->key(event);
    } else if (m_editor && m_editor_focused) {
        used = m_editor->key(event);
    } else {
        IProperty* selected = row(m_selection);
        const char32_t c = event.character;
        const bool plain = (event.modifiers & (win::kControl | win::kAlt)) == 0;
        std::int32_t next = -2;
        const int page = std::max(1, (m_frame.height - 2 * kBorder) / rowHeight());
        switch (event.keysym) {
        case win::kKeyTab:
            if (selected != nullptr)
                selected->activate(kActivateTab, {});
            used = true;
            break;
        case kKeyF2:
            if (selected != nullptr && selected->isEnabled())
                selected->activate(kActivateKey, {});
            used = true;
            break;
        case win::kKeyUp:
            next = std::max(0, m_selection - 1);
            break;
        case win::kKeyDown:
            next = std::min(count() - 1, m_selection + 1);
            break;
        case kKeyPageUp:
            next = std::max(0, m_selection - page);
            break;
        case kKeyPageDown:
            next = std::min(count() - 1, m_selection + page);
            break;
        case kKeyHome:
            next = 0;
            break;
        case kKeyEnd:
            next = count() - 1;
            break;
        default:
            if (plain && c == U' ') {
                if (selected != nullptr && selected->isEnabled())
                    selected->activate(kActivateKey, {});
                used = true;
            } else if (plain && c > U' ' && c != 0x7F) {
                if (selected != nullptr && selected->isEnabled() && openEditor(selected, m_selection)) {
                    selected->activate(kActivateKey, {});
                    if (m_editor)
                        m_editor->character(c);
                }
                used = true;
            }
            break;
        }
        if (next != -2 && count() > 0) {
            userSelect(next);
            used = true;
        }
        if (!used) {
            m_notice_key = event.keysym;
            used = notify(propertyNotifyKey) != 0;
        }
    }
    runPosted();
    return used;
}
