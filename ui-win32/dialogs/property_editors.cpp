#include "ui-win32/dialogs/property_editors.h"

#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/property_list_ctrl.h"

#include <algorithm>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr std::uint32_t kKeyF2 = 0xffbf;
constexpr std::uint32_t kKeyF4 = 0xffc1;
constexpr int kFieldMargin = 2;

std::intptr_t self(const Property_editor* editor)
{
    return reinterpret_cast<std::intptr_t>(editor);
}

}  // namespace

// ---- Property_edit_field

Property_edit_field::Property_edit_field(CPropertyListCtrl& list, const win::Rect& cell, ustring_view text,
                                         bool digitsOnly)
    : Property_editor(list, cell), m_digits_only(digitsOnly)
{
    m_line.setText(text);
}

void Property_edit_field::paint(gfx::Canvas& canvas, bool focused)
{
    fillRect(canvas, m_cell, dialogColors().window);
    m_line.paint(canvas, {m_cell.x + kFieldMargin, m_cell.y, m_cell.width - kFieldMargin, m_cell.height}, focused,
                 true);
}

bool Property_edit_field::key(const win::KeyEvent& event)
{
    switch (event.keysym) {
    case win::kKeyEscape:
        m_cancelled = true;
        m_list.focusList();
        return true;
    case win::kKeyReturn:
    case win::kKeyKpEnter:
        m_list.focusList();
        return true;
    case win::kKeyTab:
    case win::kKeyIsoLeftTab:
    case win::kKeyUp:
    case win::kKeyDown:
        m_list.post(propertyNavigate, std::intptr_t(event.keysym), 0);
        return true;
    case win::kKeyLeft:
        if (m_line.caret() == 0 && !m_line.hasSelection()) {
            m_list.post(propertyNavigate, std::intptr_t(event.keysym), 0);
            return true;
        }
        break;
    case win::kKeyRight:
        if (m_line.caret() == m_line.text().size() && !m_line.hasSelection()) {
            m_list.post(propertyNavigate, std::intptr_t(event.keysym), 0);
            return true;
        }
        break;
    default:
        break;
    }
    if (m_digits_only && event.character >= 0x20 && (event.character < U'0' || event.character > U'9') &&
        (event.modifiers & (win::kControl | win::kAlt)) == 0) {
        Dialog::beep();
        return true;
    }
    const Edit_line::Key_result result = m_line.key(event);
    if (result == Edit_line::Key_result::changed)
        m_cancelled = false;
    m_list.invalidate();
    return result != Edit_line::Key_result::ignored;
}

void Property_edit_field::character(char32_t c)
{
    if (c == U'\r' || c == 0x1B)
        return;
    if (m_digits_only && (c < U'0' || c > U'9')) {
        Dialog::beep();
        return;
    }
    m_cancelled = false;
    const char16_t unit = char16_t(c);
    if (c < 0x10000)
        m_line.replaceSelection(ustring_view(&unit, 1));
    m_list.invalidate();
}

void Property_edit_field::pointer(const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down)
        m_line.pointerDown(event.x, (event.modifiers & win::kShift) != 0);
    else if (event.action == win::PointerAction::move)
        m_line.pointerDrag(event.x);
    m_list.invalidate();
}

void Property_edit_field::focusLost()
{
    m_list.message(m_cancelled ? propertyEditorCancel : propertyEditorCommit, 0, self(this));
}

// ---- Property_drop_field

Property_drop_field::Property_drop_field(CPropertyListCtrl& list, const win::Rect& cell, std::vector<ustring> options,
                                         std::int32_t selected)
    : Property_editor(list, cell), m_options(std::move(options)), m_hot(selected)
{
    if (selected >= 0 && selected < std::int32_t(m_options.size()))
        m_text = m_options[std::size_t(selected)];
}

Property_drop_field::~Property_drop_field() = default;

win::Rect Property_drop_field::buttonRect() const
{
    const int side = m_cell.height;
    return {m_cell.right() - side, m_cell.y - 1, side, side + 1};
}

int Property_drop_field::popupHeight()
{
    if (m_popup_height < 0)
        m_popup_height =
            std::min(kPropertyDropMaxHeight, kPropertyTextHeight * int(m_options.size()) + 2 * kPropertyDropBorder);
    return m_popup_height;
}

void Property_drop_field::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_cell, colors.window);
    const win::Rect button = buttonRect();
    drawTextLine(canvas, m_text, {m_cell.x + kFieldMargin, m_cell.y, button.x - m_cell.x - kFieldMargin, m_cell.height},
                 Text_align::left, colors.text);
    fillRect(canvas, button, colors.face);
    drawRaisedFrame(canvas, button, m_pressed || popupOpen());
    drawDownArrow(canvas, button, 7, 4, colors.text);
    if (focused)
        drawFocusRect(canvas, {button.x + 2, button.y + 2, button.width - 4, button.height - 4});
}

bool Property_drop_field::popupOpen() const
{
    return m_list.popup() != nullptr && &m_list.popup()->field() == this;
}

void Property_drop_field::openPopup()
{
    if (popupOpen())
        return;
    m_list.openDropPopup(*this, popupHeight());
    m_list.invalidate();
}

bool Property_drop_field::key(const win::KeyEvent& event)
{
    if (Property_drop_popup* open = m_list.popup(); open != nullptr && &open->field() == this)
        return open->key(event);
    switch (event.keysym) {
    case win::kKeyEscape:
        m_list.post(propertyEditorCommit, 0, self(this));
        return true;
    case ' ':
    case kKeyF2:
    case kKeyF4:
        openPopup();
        return true;
    case win::kKeyUp:
    case win::kKeyDown:
        m_list.post(propertyNavigate, std::intptr_t(event.keysym), 0);
        return true;
    default:
        break;
    }
    if (event.character > U' ' && (event.modifiers & (win::kControl | win::kAlt)) == 0) {
        character(event.character);
        return true;
    }
    return false;
}

void Property_drop_field::character(char32_t c)
{
    const auto lower = [](char32_t x) { return x >= U'A' && x <= U'Z' ? x - U'A' + U'a' : x; };
    if (popupOpen()) {
        for (std::size_t i = 0; i < m_options.size(); ++i)
            if (!m_options[i].empty() && lower(m_options[i][0]) == lower(c)) {
                m_hot = std::int32_t(i);
                m_list.invalidatePopup();
                return;
            }
        return;
    }
    for (std::size_t i = 0; i < m_options.size(); ++i)
        if (!m_options[i].empty() && lower(m_options[i][0]) == lower(c)) {
            m_hot = std::int32_t(i);
            takeHot();
            return;
        }
}

void Property_drop_field::pointer(const win::PointerEvent& event)
{
    const win::Rect button = buttonRect();
    if (event.action == win::PointerAction::down && event.button == win::Button::left &&
        contains(button, event.x, event.y)) {
        m_pressed = true;
        if (popupOpen())
            m_list.closeDropPopup();
        else
            openPopup();
    } else if (event.action == win::PointerAction::up) {
        m_pressed = false;
    }
    m_list.invalidate();
}

void Property_drop_field::takeHot()
{
    m_list.closeDropPopup();
    if (m_hot >= 0 && m_hot < std::int32_t(m_options.size())) {
        m_text = m_options[std::size_t(m_hot)];
        m_list.message(propertyEditorCommit, 0, self(this));
    }
    m_list.focusList();
}

void Property_drop_field::cancelPopup()
{
    m_list.closeDropPopup();
    m_list.message(propertyEditorCancel, 0, self(this));
    m_list.focusList();
}

// ---- Property_drop_popup

Property_drop_popup::~Property_drop_popup()
{
    if (m_window)
        m_window->releaseInput();
}

bool Property_drop_popup::open(win::Display& display, win::Window& owner, const win::Rect& frame)
{
    win::WindowOptions options;
    options.kind = win::WindowKind::popup;
    options.parent = &owner;
    options.frame = frame;
    m_window = display.createWindow(options, this);
    if (!m_window)
        return false;
    m_window->show();
    m_window->grabInput();
    return true;
}

void Property_drop_popup::invalidate()
{
    if (m_window)
        m_window->invalidateAll();
}

void Property_drop_popup::onPaint(win::Window& window, win::PaintContext& paint)
{
    const Dialog_colors& colors = dialogColors();
    const win::Size size = window.size();
    fillRect(paint.canvas, {0, 0, size.width, size.height}, colors.window);
    strokeRect(paint.canvas, {0, 0, size.width, size.height}, colors.text);
    const auto& options = m_field.options();
    for (std::int32_t i = m_top; i < std::int32_t(options.size()); ++i) {
        const int y = kPropertyDropBorder + (i - m_top) * kPropertyTextHeight;
        if (y >= size.height)
            break;
        const bool hot = i == m_field.hot();
        if (hot)
            fillRect(paint.canvas, {1, y, size.width - 2, kPropertyTextHeight}, colors.highlight);
        drawTextLine(paint.canvas, options[std::size_t(i)], {3, y, size.width - 6, kPropertyTextHeight},
                     Text_align::left, hot ? colors.highlightText : colors.text);
    }
}

bool Property_drop_popup::key(const win::KeyEvent& event)
{
    const std::int32_t count = std::int32_t(m_field.options().size());
    const int visible =
        std::max(1, (m_window ? m_window->size().height : kPropertyDropMaxHeight) / kPropertyTextHeight);
    switch (event.keysym) {
    case win::kKeyReturn:
    case win::kKeyKpEnter:
        m_field.takeHot();
        return true;
    case win::kKeyEscape:
        m_field.cancelPopup();
        return true;
    case win::kKeyUp:
    case win::kKeyDown: {
        const std::int32_t step = event.keysym == win::kKeyDown ? 1 : -1;
        m_field.setHot(std::clamp(m_field.hot() + step, 0, std::max(0, count - 1)));
        if (m_field.hot() < m_top)
            m_top = m_field.hot();
        if (m_field.hot() >= m_top + visible)
            m_top = m_field.hot() - visible + 1;
        invalidate();
        return true;
    }
    default:
        break;
    }
    if (event.character > U' ') {
        m_field.character(event.character);
        return true;
    }
    return false;
}

void Property_drop_popup::onPointer(win::Window& window, const win::PointerEvent& event)
{
    const win::Size size = window.size();
    const bool inside = event.x >= 0 && event.y >= 0 && event.x < size.width && event.y < size.height;
    const std::int32_t row = inside ? m_top + (event.y - kPropertyDropBorder) / kPropertyTextHeight : -1;
    const std::int32_t count = std::int32_t(m_field.options().size());
    CPropertyListCtrl& list = m_field.list();
    if (event.action == win::PointerAction::move && inside && row != m_field.hot() && row < count) {
        m_field.setHot(row);
        invalidate();
    } else if (event.action == win::PointerAction::up && event.button == win::Button::left && m_armed) {
        if (inside && row < count) {
            m_field.setHot(row);
            m_field.takeHot();
        } else if (!inside) {
            list.closeDropPopup();
        }
    } else if (event.action == win::PointerAction::down) {
        m_armed = true;
        if (!inside)
            list.closeDropPopup();
    }
    list.runPosted();
}

void Property_drop_popup::onKey(win::Window&, const win::KeyEvent& event)
{
    if (!event.down)
        return;
    CPropertyListCtrl& list = m_field.list();
    key(event);
    list.runPosted();
}

void Property_drop_popup::onFocus(win::Window&, bool focused)
{
    if (!focused && m_window && m_window->visible())
        m_field.list().closeDropPopup();
}
