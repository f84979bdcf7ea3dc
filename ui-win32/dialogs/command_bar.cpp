#include "ui-win32/dialogs/command_bar.h"

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <cmath>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr int kTitlePadding = 7;
constexpr int kDropDownPart = 14;

}  // namespace

CCommandBarXPCtrl::CCommandBarXPCtrl() = default;

CCommandBarXPCtrl::~CCommandBarXPCtrl() = default;

bool CCommandBarXPCtrl::create(win::Display& display, win::Window& owner, int width, const Menu_palette* given,
                               int bitsPerPixel)
{
    m_display = &display;
    if (given != nullptr) {
        setMenuPalette(*given);
        m_palette_given = true;
    } else {
        setMenuPalette(paletteFromSystemColors(systemColors(), bitsPerPixel));
    }
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &owner;
    options.frame = {0, 0, std::max(1, width), kBarHeight};
    m_window = display.createWindow(options, this);
    return m_window != nullptr;
}

void CCommandBarXPCtrl::settingChanged(int bitsPerPixel)
{
    if (!m_palette_given)
        setMenuPalette(paletteFromSystemColors(systemColors(), bitsPerPixel));
    if (m_window)
        m_window->invalidateAll();
}

void CCommandBarXPCtrl::setMenu(std::shared_ptr<Flat_menu> menuBar)
{
    m_menu = std::move(menuBar);
    std::vector<Button> tools;
    for (Button& b : m_buttons)
        if (!b.is_title)
            tools.push_back(b);
    m_buttons.clear();
    if (m_menu)
        for (const Flat_menu::Item& item : m_menu->items())
            m_buttons.push_back({item.text, item.command, item.submenu, true, {}});
    for (Button& b : tools)
        m_buttons.push_back(b);
    layoutButtons();
}

void CCommandBarXPCtrl::addToolbarButton(std::int32_t command, const ustring& text, std::shared_ptr<Flat_menu> dropDown)
{
    m_buttons.push_back({text, command, std::move(dropDown), false, {}});
    layoutButtons();
}

void CCommandBarXPCtrl::layoutButtons()
{
    int x = 0;
    for (Button& b : m_buttons) {
        int w = int(std::ceil(textWidth(withoutMnemonic(b.text)))) + 2 * kTitlePadding;
        if (!b.is_title && b.menu)
            w += kDropDownPart;
        b.rect = {x, 0, w, kBarHeight};
        x += w;
    }
    if (m_window)
        m_window->invalidateAll();
}

win::Rect CCommandBarXPCtrl::buttonRect(std::size_t index) const
{
    return index < m_buttons.size() ? m_buttons[index].rect : win::Rect{};
}

int CCommandBarXPCtrl::buttonAtRoot(int rootX, int rootY) const
{
    if (!m_window)
        return -1;
    const win::Point at = m_window->positionOnRoot();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].is_title && m_buttons[i].menu && contains(m_buttons[i].rect, rootX - at.x, rootY - at.y))
            return int(i);
    return -1;
}

void CCommandBarXPCtrl::pressButton(std::size_t index)
{
    if (index >= m_buttons.size() || m_tracking)
        return;
    const Button& b = m_buttons[index];
    if (!b.menu) {
        if (onCommand && b.command != 0)
            onCommand(b.command);
        return;
    }
    track(index);
}

bool CCommandBarXPCtrl::altKey(char16_t letter)
{
    if (letter >= u'A' && letter <= u'Z')
        letter = char16_t(letter - u'A' + u'a');
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].is_title && mnemonicOf(m_buttons[i].text) == letter) {
            pressButton(i);
            return true;
        }
    return false;
}

void CCommandBarXPCtrl::track(std::size_t index)
{
    if (!m_window || !m_display)
        return;
    m_tracking = true;
    std::size_t current = index;
    std::int32_t chosen = 0;
    for (;;) {
        const Button& b = m_buttons[current];
        m_open = int(current);
        if (b.is_title) {
            setOpeningButtonWidth(b.rect.width);
        } else {
            setOpeningButtonWidth(b.rect.width);
            setDropDownOpen(true);
        }
        m_window->invalidateAll();
        m_window->update();
        const win::Point at = m_window->positionOnRoot();
        Menu_tracker tracker(*m_display, m_window.get());
        tracker.barButtonAt = [&](int x, int y) {
            const int other = buttonAtRoot(x, y);
            return other == int(current) ? -1 : other;
        };
        tracker.barStep = [&](int step) {
            const int n = int(m_buttons.size());
            for (int i = 1; i < n; ++i) {
                const int candidate = (int(current) + step * i + n * n) % n;
                if (m_buttons[std::size_t(candidate)].is_title && m_buttons[std::size_t(candidate)].menu)
                    return candidate;
            }
            return -1;
        };
        chosen = tracker.run(*b.menu, at.x + b.rect.x, at.y + b.rect.bottom());
        if (chosen == kMenuSwitch && tracker.switchTarget() >= 0) {
            current = std::size_t(tracker.switchTarget());
            continue;
        }
        break;
    }
    setDropDownOpen(false);
    m_open = -1;
    m_tracking = false;
    if (m_window)
        m_window->invalidateAll();
    if (chosen > 0 && onCommand)
        onCommand(chosen);
}

void CCommandBarXPCtrl::drawButton(gfx::Canvas& canvas, const Button& b, std::size_t index)
{
    const Menu_palette p = menuPalette();
    const bool open = int(index) == m_open;
    const bool hot = int(index) == m_hot;
    const win::Rect r = b.rect;
    if (open || hot) {
        const bool dropDownLook = takeDropDownOpen() || (b.is_title && open);
        if (dropDownLook) {
            fillRect(canvas, r, p.iconColumn);
            fillRect(canvas, {r.x, r.y, 1, r.height}, p.menuFrame);
            fillRect(canvas, {r.x, r.y, r.width, 1}, p.menuFrame);
            fillRect(canvas, {r.right() - 1, r.y, 1, r.height}, p.menuFrame);
        } else {
            fillRect(canvas, r, p.barBackground);
            strokeRect(canvas, r, p.barBackground);
            if (!b.is_title && b.menu)
                strokeRect(canvas, {r.right() - kDropDownPart, r.y, kDropDownPart, r.height}, p.barBackground);
        }
    }
    win::Rect label = r;
    if (!b.is_title && b.menu) {
        const win::Rect arrow{r.right() - kDropDownPart, r.y, kDropDownPart, r.height};
        drawDownArrow(canvas, arrow, 5, 4, gfx::kOpaqueBlack);
        label.width -= kDropDownPart;
    }
    drawTextLine(canvas, withoutMnemonic(b.text), label, Text_align::centre, hot && !open ? p.hotButtonText : p.buttonText);
}

void CCommandBarXPCtrl::onPaint(win::Window& window, win::PaintContext& paint)
{
    const win::Size size = window.size();
    fillRect(paint.canvas, {0, 0, size.width, size.height}, menuPalette().barBackground);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        drawButton(paint.canvas, m_buttons[i], i);
}

void CCommandBarXPCtrl::onPointer(win::Window& window, const win::PointerEvent& event)
{
    int over = -1;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (contains(m_buttons[i].rect, event.x, event.y))
            over = int(i);
    if (event.action == win::PointerAction::leave)
        over = -1;
    if (over != m_hot) {
        m_hot = over;
        window.invalidateAll();
    }
    if (event.action == win::PointerAction::down && event.button == win::Button::left && over >= 0)
        pressButton(std::size_t(over));
}

void CCommandBarXPCtrl::onKey(win::Window&, const win::KeyEvent& event)
{
    if (event.down && (event.modifiers & win::kAlt) && event.character != 0 && event.character < 0x80)
        altKey(char16_t(event.character));
}
