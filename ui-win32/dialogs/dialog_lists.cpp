// List boxes, list views and combo boxes with their drop-down lists.
#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <algorithm>
#include <cmath>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr int kListRowHeight = 16;
constexpr int kCheckBox = 11;
constexpr int kDragDistance = 4;
constexpr int kComboButtonWidth = 17;
constexpr int kComboMaxRows = 8;

char32_t foldedLetter(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// The item a typed character picks: with the selection already on an item
// that starts with it, the next such item (round to the first); otherwise
// the item that is that character alone ("G" before "G flat"), else the
// first that starts with it. -1 for none.
std::int32_t typedItem(const std::vector<List_item>& items, std::int32_t selection, char32_t typed)
{
    const char32_t wanted = foldedLetter(typed);
    const auto startsWith = [&](std::size_t i) {
        return !items[i].text.empty() && foldedLetter(char32_t(items[i].text[0])) == wanted;
    };
    const std::size_t n = items.size();
    if (selection >= 0 && std::size_t(selection) < n && startsWith(std::size_t(selection))) {
        for (std::size_t step = 1; step < n; ++step) {
            const std::size_t i = (std::size_t(selection) + step) % n;
            if (startsWith(i))
                return std::int32_t(i);
        }
        return selection;
    }
    std::int32_t first = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (!startsWith(i))
            continue;
        if (items[i].text.size() == 1)
            return std::int32_t(i);
        if (first < 0)
            first = std::int32_t(i);
    }
    return first;
}

}  // namespace

// ---- List_control

List_control::List_control(Dialog& dialog, const Control_template& t)
    : Dialog_control(dialog, t), m_list_view(t.kind == Control_kind::list_view), m_check_boxes(t.check_boxes),
      m_multiple(t.multiple)
{}

std::int32_t List_control::addItem(const ustring& text, std::intptr_t data)
{
    m_items.push_back({text, {}, data, false});
    invalidate();
    return std::int32_t(m_items.size() - 1);
}

void List_control::clear()
{
    m_items.clear();
    m_selection = -1;
    m_top = 0;
    invalidate();
}

List_item* List_control::item(std::int32_t index)
{
    return index >= 0 && index < count() ? &m_items[std::size_t(index)] : nullptr;
}

void List_control::setSelection(std::int32_t index)
{
    m_selection = index >= 0 && index < count() ? index : -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i].selected = std::int32_t(i) == m_selection;
    scrollIntoView();
    invalidate();
}

bool List_control::isSelected(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return false;
    return m_multiple ? m_items[std::size_t(index)].selected : index == m_selection;
}

void List_control::setItemSelected(std::int32_t index, bool on)
{
    if (index < 0 || index >= count())
        return;
    if (!m_multiple) {
        if (on)
            setSelection(index);
        else if (index == m_selection)
            setSelection(-1);
    } else {
        m_items[std::size_t(index)].selected = on;
        if (on)
            m_selection = index;
        else if (index == m_selection)
            m_selection = -1;
        invalidate();
    }
    selectionNotice();
}

std::vector<std::int32_t> List_control::selectedRows() const
{
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 0; i < count(); ++i)
        if (isSelected(i))
            rows.push_back(i);
    return rows;
}

std::int32_t List_control::insertItem(std::int32_t index, List_item row)
{
    if (index < 0 || index > count())
        index = count();
    if (!m_multiple)
        row.selected = false;
    m_items.insert(m_items.begin() + index, std::move(row));
    if (m_selection >= index)
        ++m_selection;
    invalidate();
    notify(kListViewItemChanged);
    return index;
}

void List_control::removeItem(std::int32_t index)
{
    if (index < 0 || index >= count())
        return;
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    m_top = std::max(0, std::min(m_top, count() - 1));
    invalidate();
    notify(kListViewItemChanged);
}

void List_control::ensureVisible(std::int32_t index)
{
    const int visible = std::max(1, rowsArea().height / rowHeight());
    if (index < 0 || index >= count())
        return;
    if (index < m_top)
        m_top = index;
    if (index >= m_top + visible)
        m_top = index - visible + 1;
    invalidate();
}

void List_control::setTopIndex(std::int32_t index)
{
    m_top = std::clamp(index, 0, std::max(0, count() - 1));
    invalidate();
}

int List_control::rowHeight() const
{
    return kListRowHeight;
}

int List_control::headerHeight() const
{
    return m_list_view && m_header_visible && !m_columns.empty() ? 18 : 0;
}

win::Rect List_control::rowsArea() const
{
    const int header = headerHeight();
    return {m_frame.x + 2, m_frame.y + 2 + header, m_frame.width - 4, m_frame.height - 4 - header};
}

void List_control::scrollIntoView()
{
    const int visible = std::max(1, rowsArea().height / rowHeight());
    if (m_selection < 0)
        return;
    if (m_selection < m_top)
        m_top = m_selection;
    if (m_selection >= m_top + visible)
        m_top = m_selection - visible + 1;
}

std::int32_t List_control::hitTest(int x, int y) const
{
    const win::Rect area = rowsArea();
    if (!contains(area, x, y))
        return -1;
    const std::int32_t row = m_top + (y - area.y) / rowHeight();
    return row < std::int32_t(m_items.size()) ? row : -1;
}

void List_control::userSelect(std::int32_t index)
{
    if (index == m_selection && (!m_multiple || selectedRows().size() == (index >= 0 ? 1u : 0u)))
        return;
    setSelection(index);
    if (m_list_view)
        notify(kListViewItemChanged);
    else
        command(kSelectionChanged);
}

void List_control::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, colors.window);
    drawSunkenFrame(canvas, m_frame);
    if (headerHeight() > 0) {
        int x = m_frame.x + 2;
        for (const auto& [title, width] : m_columns) {
            const win::Rect cell{x, m_frame.y + 2, width, headerHeight()};
            fillRect(canvas, cell, colors.face);
            drawRaisedFrame(canvas, cell, false);
            drawTextLine(canvas, title, {cell.x + 4, cell.y, cell.width - 8, cell.height}, Text_align::left,
                         colors.text);
            x += width;
        }
    }
    const win::Rect area = rowsArea();
    canvas.save();
    canvas.clipRect(area.x, area.y, area.width, area.height);
    int y = area.y;
    for (std::size_t i = std::size_t(std::max(0, m_top)); i < m_items.size() && y < area.bottom(); ++i) {
        const List_item& row = m_items[i];
        const bool selected = isSelected(std::int32_t(i));
        const win::Rect line{area.x, y, area.width, rowHeight()};
        if (selected)
            fillRect(canvas, line, focused ? colors.highlight : colors.face);
        const gfx::Argb textColor = selected && focused ? colors.highlightText : colors.text;
        int x = area.x + 2;
        if (m_check_boxes) {
            const win::Rect box{x, y + (rowHeight() - kCheckBox) / 2, kCheckBox, kCheckBox};
            fillRect(canvas, box, colors.window);
            strokeRect(canvas, box, colors.frame);
            if (row.checked)
                drawCheckMark(canvas, box, colors.text);
            x += kCheckBox + 4;
        }
        if (m_columns.empty()) {
            drawTextLine(canvas, row.text, {x, y, area.right() - x, rowHeight()}, Text_align::left, textColor);
        } else {
            int column = area.x + 2;
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                const int left = c == 0 ? x : column + 4;
                const int right = column + m_columns[c].second;
                const ustring& cell = c == 0 ? row.text : (c - 1 < row.sub_texts.size() ? row.sub_texts[c - 1] : u"");
                drawTextLine(canvas, cell, {left, y, right - left - 2, rowHeight()}, Text_align::left, textColor);
                column = right;
            }
        }
        if (selected && focused)
            drawFocusRect(canvas, line);
        y += rowHeight();
    }
    canvas.restore();
}

void List_control::pointer(const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down && event.button == win::Button::left) {
        const std::int32_t row = hitTest(event.x, event.y);
        m_press_row = row;
        m_press_x = event.x;
        m_press_y = event.y;
        m_drag_sent = false;
        m_select_on_release = false;
        if (row < 0)
            return;
        const bool onBox = m_check_boxes && event.x < rowsArea().x + 2 + kCheckBox + 2;
        if (onBox) {
            m_items[std::size_t(row)].checked = !m_items[std::size_t(row)].checked;
            invalidate();
            notify(kListViewItemChanged);
        }
        if (m_multiple && (event.modifiers & win::kControl)) {
            setItemSelected(row, !isSelected(row));
        } else if (m_multiple && (event.modifiers & win::kShift) && m_selection >= 0) {
            const std::int32_t from = std::min(m_selection, row), to = std::max(m_selection, row);
            for (std::int32_t i = 0; i < count(); ++i)
                m_items[std::size_t(i)].selected = i >= from && i <= to;
            invalidate();
            selectionNotice();
        } else if (m_multiple && isSelected(row) && selectedRows().size() > 1 && !onBox) {
            m_select_on_release = true;
        } else {
            userSelect(row);
        }
        if (event.clicks == 2) {
            if (m_list_view)
                notify(kNotifyDoubleClick);
            else
                command(kListDoubleClick);
        } else if (m_list_view) {
            notify(kNotifyClick);
        }
    } else if (event.action == win::PointerAction::move && m_press_row >= 0 && !m_drag_sent && m_list_view &&
               (event.buttons & buttonBit(win::Button::left)) &&
               (std::abs(event.x - m_press_x) > kDragDistance || std::abs(event.y - m_press_y) > kDragDistance)) {
        m_drag_sent = true;
        m_select_on_release = false;
        m_drag_x = event.x;
        m_drag_y = event.y;
        notify(kListViewBeginDrag);
    } else if (event.action == win::PointerAction::move && m_drag_sent) {
        m_drag_x = event.x;
        m_drag_y = event.y;
        notify(kListViewDragMove);
    } else if (event.action == win::PointerAction::up) {
        const std::int32_t pressed = m_press_row;
        m_press_row = -1;
        if (m_drag_sent) {
            m_drag_sent = false;
            m_drag_x = event.x;
            m_drag_y = event.y;
            notify(kListViewDragEnd);
        } else if (m_select_on_release) {
            m_select_on_release = false;
            if (pressed >= 0 && pressed < count()) {
                setSelection(pressed);
                selectionNotice();
            }
        }
    }
}

bool List_control::key(const win::KeyEvent& event)
{
    const int page = std::max(1, rowsArea().height / rowHeight());
    std::int32_t next = m_selection;
    switch (event.keysym) {
    case win::kKeyUp:
        next = std::max(0, m_selection - 1);
        break;
    case win::kKeyDown:
        next = std::min(count() - 1, m_selection + 1);
        break;
    case 0xff55:
        next = std::max(0, m_selection - page);
        break;
    case 0xff56:
        next = std::min(count() - 1, m_selection + page);
        break;
    case 0xff50:
        next = 0;
        break;
    case 0xff57:
        next = count() - 1;
        break;
    case ' ':
        if (m_check_boxes && m_selection >= 0) {
            m_items[std::size_t(m_selection)].checked = !m_items[std::size_t(m_selection)].checked;
            invalidate();
            notify(kListViewItemChanged);
            return true;
        }
        [[fallthrough]];
    default:
        m_notice_key = event.keysym;
        return notify(kListKeyNotice) != 0;
    }
    if (count() > 0)
        userSelect(next);
    return true;
}

void List_control::selectionNotice()
{
    if (m_list_view)
        notify(kListViewItemChanged);
    else
        command(kSelectionChanged);
}

void List_control::activate()
{
    m_dialog.setFocus(this);
}

// ---- the combo box's drop-down list

class Combo_popup final : public win::WindowListener {
public:
    explicit Combo_popup(Combo_control& combo) : m_combo(combo) {}

    bool open(win::Display& display, win::Window& owner)
    {
        const win::Rect field = m_combo.frame();
        const win::Point at = owner.positionOnRoot();
        const int rows = std::clamp(m_combo.count(), 1, kComboMaxRows);
        win::WindowOptions options;
        options.kind = win::WindowKind::popup;
        options.parent = &owner;
        options.frame = {at.x + field.x, at.y + field.bottom(), field.width, rows * kListRowHeight + 2};
        m_hot = m_combo.selection();
        m_window = display.createWindow(options, this);
        if (!m_window)
            return false;
        m_window->show();
        m_window->grabInput();
        return true;
    }
    ~Combo_popup() override
    {
        if (m_window)
            m_window->releaseInput();
    }
    win::Window* window() const { return m_window.get(); }
    std::int32_t hot() const { return m_hot; }

    void onPaint(win::Window& window, win::PaintContext& paint) override
    {
        const Dialog_colors& colors = dialogColors();
        const win::Size size = window.size();
        fillRect(paint.canvas, {0, 0, size.width, size.height}, colors.window);
        strokeRect(paint.canvas, {0, 0, size.width, size.height}, colors.text);
        for (std::int32_t i = m_top; i < m_combo.count(); ++i) {
            const int y = 1 + (i - m_top) * kListRowHeight;
            if (y >= size.height)
                break;
            const bool hot = i == m_hot;
            if (hot)
                fillRect(paint.canvas, {1, y, size.width - 2, kListRowHeight}, colors.highlight);
            drawTextLine(paint.canvas, m_combo.item(i)->text, {4, y, size.width - 8, kListRowHeight}, Text_align::left,
                         hot ? colors.highlightText : colors.text);
        }
    }
    void onPointer(win::Window& window, const win::PointerEvent& event) override
    {
        const win::Size size = window.size();
        const bool inside = event.x >= 0 && event.y >= 0 && event.x < size.width && event.y < size.height;
        const std::int32_t row = inside ? m_top + (event.y - 1) / kListRowHeight : -1;
        if (event.action == win::PointerAction::move && inside && row != m_hot && row < m_combo.count()) {
            m_hot = row;
            window.invalidateAll();
        } else if (event.action == win::PointerAction::up && event.button == win::Button::left && m_armed) {
            if (inside && row < m_combo.count())
                m_combo.choose(row);  // destroys this popup
            else if (!inside)
                m_combo.closePopup();
        } else if (event.action == win::PointerAction::down) {
            m_armed = true;
            if (!inside)
                m_combo.closePopup();
        }
    }
    void onKey(win::Window& window, const win::KeyEvent& event) override
    {
        if (!event.down)
            return;
        if (event.keysym == win::kKeyEscape) {
            m_combo.closePopup();
        } else if (event.keysym == win::kKeyReturn) {
            if (m_hot >= 0)
                m_combo.choose(m_hot);
            else
                m_combo.closePopup();
        } else if (event.keysym == win::kKeyDown || event.keysym == win::kKeyUp) {
            const std::int32_t step = event.keysym == win::kKeyDown ? 1 : -1;
            m_hot = std::clamp(m_hot + step, 0, std::max(0, m_combo.count() - 1));
            if (m_hot < m_top)
                m_top = m_hot;
            if (m_hot >= m_top + kComboMaxRows)
                m_top = m_hot - kComboMaxRows + 1;
            window.invalidateAll();
        }
    }

private:
    Combo_control& m_combo;
    std::unique_ptr<win::Window> m_window;
    std::int32_t m_hot = -1;
    std::int32_t m_top = 0;
    // The release of the press that opened the list does not choose.
    bool m_armed = false;
};

// ---- Combo_control

Combo_control::Combo_control(Dialog& dialog, const Control_template& t)
    : Dialog_control(dialog, t), m_editable(t.editable)
{
    // A combo box's template height includes its list; the field is one line.
    m_frame.height = std::min(m_frame.height, 21);
}

Combo_control::~Combo_control() = default;

std::int32_t Combo_control::addItem(const ustring& text, std::intptr_t data)
{
    m_items.push_back({text, {}, data, false});
    return std::int32_t(m_items.size() - 1);
}

void Combo_control::clear()
{
    closePopup();
    m_items.clear();
    m_selection = -1;
    m_line.setText(u"");
    invalidate();
}

const List_item* Combo_control::item(std::int32_t index) const
{
    return index >= 0 && index < count() ? &m_items[std::size_t(index)] : nullptr;
}

void Combo_control::setSelection(std::int32_t index)
{
    m_selection = index >= 0 && index < count() ? index : -1;
    m_line.setText(m_selection >= 0 ? m_items[std::size_t(m_selection)].text : ustring());
    if (m_editable)
        m_line.selectAll();
    invalidate();
}

std::intptr_t Combo_control::selectedData(std::intptr_t fallback) const
{
    return m_selection >= 0 ? m_items[std::size_t(m_selection)].data : fallback;
}

void Combo_control::selectData(std::intptr_t value)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].data == value) {
            setSelection(std::int32_t(i));
            return;
        }
    setSelection(-1);
}

ustring Combo_control::text() const
{
    return m_line.text();
}

void Combo_control::setText(ustring_view text)
{
    m_line.setText(text);
    invalidate();
}

win::Rect Combo_control::fieldRect() const
{
    return {m_frame.x + 2, m_frame.y + 2, m_frame.width - 4 - kComboButtonWidth, m_frame.height - 4};
}

void Combo_control::closePopup()
{
    m_popup.reset();
    invalidate();
}

void Combo_control::choose(std::int32_t index)
{
    m_popup.reset();
    const bool changed = index != m_selection;
    setSelection(index);
    m_dialog.setFocus(this);
    if (changed)
        command(kSelectionChanged);
}

void Combo_control::openPopup()
{
    if (m_popup || m_dialog.window() == nullptr || m_dialog.display() == nullptr)
        return;
    m_popup = std::make_unique<Combo_popup>(*this);
    if (!m_popup->open(*m_dialog.display(), *m_dialog.window()))
        m_popup.reset();
    invalidate();
}

void Combo_control::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, m_enabled ? colors.window : colors.face);
    drawSunkenFrame(canvas, m_frame);
    const win::Rect field = fieldRect();
    if (m_editable) {
        m_line.paint(canvas, field, focused, m_enabled);
    } else {
        if (focused)
            fillRect(canvas, field, colors.highlight);
        drawTextLine(canvas, m_line.text(), {field.x + 2, field.y, field.width - 4, field.height}, Text_align::left,
                     focused ? colors.highlightText : (m_enabled ? colors.text : colors.grayText));
    }
    const win::Rect button{field.right(), m_frame.y + 2, kComboButtonWidth, m_frame.height - 4};
    fillRect(canvas, button, colors.face);
    drawRaisedFrame(canvas, button, m_popup != nullptr);
    drawDownArrow(canvas, button, 7, 4, m_enabled ? colors.text : colors.grayText);
}

void Combo_control::pointer(const win::PointerEvent& event)
{
    if (event.action != win::PointerAction::down || event.button != win::Button::left)
        return;
    if (m_editable && contains(fieldRect(), event.x, event.y)) {
        m_line.pointerDown(event.x, false);
        invalidate();
        return;
    }
    if (m_popup)
        closePopup();
    else
        openPopup();
}

bool Combo_control::key(const win::KeyEvent& event)
{
    if (event.keysym == win::kKeyDown && (event.modifiers & win::kAlt)) {
        openPopup();
        return true;
    }
    if (event.keysym == win::kKeyDown || event.keysym == win::kKeyUp) {
        const std::int32_t next =
            std::clamp(m_selection + (event.keysym == win::kKeyDown ? 1 : -1), 0, std::max(0, count() - 1));
        if (count() > 0 && next != m_selection) {
            setSelection(next);
            command(kSelectionChanged);
        }
        return true;
    }
    if (!m_editable) {
        // A drop-down list takes type-ahead: a letter picks the item it starts.
        if (event.character <= U' ' || (event.modifiers & (win::kControl | win::kAlt)) != 0)
            return false;
        const std::int32_t typed = typedItem(m_items, m_selection, event.character);
        if (typed < 0)
            return false;
        if (typed != m_selection) {
            setSelection(typed);
            command(kSelectionChanged);
        }
        return true;
    }
    const Edit_line::Key_result result = m_line.key(event);
    if (result == Edit_line::Key_result::ignored)
        return false;
    invalidate();
    if (result == Edit_line::Key_result::changed) {
        m_selection = -1;
        command(kComboEditChange);
    }
    return true;
}
