/*
 * Turns a menu into a row of titles and runs the menus that open from them. setMenu copies the
 * top-level items into buttons, and layoutButtons places them and sets m_shown, the count that
 * painting, hit testing and the chevron all rely on. Pointer presses, Alt letters and F10 lead to
 * track, which stays in a loop until the menu closes and then reports the choice through
 * onCommand. While m_tracking is set, no second menu can be started.
 */
#include "ui-win32/dialogs/command_bar.h"

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <cmath>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

// Added on both sides of a title: a text 30.2 wide is rounded up to 31 and gives a button of 45.
constexpr int kTitlePadding = 7;

}  // namespace

CCommandBarXPCtrl::CCommandBarXPCtrl() = default;

CCommandBarXPCtrl::~CCommandBarXPCtrl() = default;

bool CCommandBarXPCtrl::create(win::Display& display, win::Window& owner, int width, const Menu_palette* given,
                               int bitsPerPixel)
{
    m_display = &display;
    if (given != nullptr) {
        // The palette is not kept in the bar: it goes to the shared menu palette, which drawButton
        // and onPaint read back each time they draw.
        setMenuPalette(*given);
        m_palette_given = true;
    } else {
        setMenuPalette(paletteFromSystemColors(systemColors(), bitsPerPixel));
    }
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &owner;
    // At least 1, so the window is never created with an empty or negative width; setWidth keeps
    // the same limit.
    m_width = std::max(1, width);
    options.frame = {0, 0, m_width, kBarHeight};
    m_window = display.createWindow(options, this);
    layoutButtons();
    return m_window != nullptr;
}

// Text, command and enabled state are copied, so a later change to a top-level item shows only
// after another setMenu. Submenus are shared, so changes inside them are seen when they open. A
// null menu leaves the bar empty.
void CCommandBarXPCtrl::setMenu(std::shared_ptr<Flat_menu> menuBar)
{
    m_menu = std::move(menuBar);
    m_buttons.clear();
    if (m_menu)
        for (const Flat_menu::Item& item : m_menu->items())
            m_buttons.push_back({item.text, item.command, item.submenu, {}, !item.grayed});
    layoutButtons();
}

void CCommandBarXPCtrl::setWidth(int width)
{
    m_width = std::max(1, width);
    if (m_window)
        m_window->resize(m_width, kBarHeight);
    layoutButtons();
}

void CCommandBarXPCtrl::layoutButtons()
{
    int x = 0;
    for (Button& b : m_buttons) {
        // An item without text gets no width and takes no room on the bar.
        const int w = b.text.empty() ? 0 : int(std::ceil(textWidth(withoutMnemonic(b.text)))) + 2 * kTitlePadding;
        b.rect = {x, 0, w, kBarHeight};
        x += w;
    }
    // What does not fit goes to the chevron's menu.
    m_shown = m_buttons.size();
    m_chevron = {};
    if (x > m_width) {
        m_shown = 0;
        // The chevron's width is reserved first. On a bar 200 wide with titles ending at 60, 120,
        // 195 and 250, the limit is 187, so two are shown; the third goes to the chevron although
        // it ends within 200. Counting stops at the first title that does not fit, so the hidden
        // ones are always the tail of the list.
        while (m_shown < m_buttons.size() && m_buttons[m_shown].rect.right() <= m_width - kChevronWidth)
            ++m_shown;
        m_chevron = {m_width - kChevronWidth, 0, kChevronWidth, kBarHeight};
    }
    if (m_window)
        m_window->invalidateAll();
}

int CCommandBarXPCtrl::buttonAtRoot(int rootX, int rootY) const
{
    if (!m_window)
        return -1;
    const win::Point at = m_window->positionOnRoot();
    for (std::size_t i = 0; i < m_shown; ++i)
        if (m_buttons[i].menu && contains(m_buttons[i].rect, rootX - at.x, rootY - at.y))
            return int(i);
    return -1;
}

void CCommandBarXPCtrl::pressButton(std::size_t index)
{
    // Events can still arrive while a menu is being tracked, so a press during that time is
    // ignored.
    if (index >= m_buttons.size() || m_tracking || !m_buttons[index].enabled)
        return;
    const Button& b = m_buttons[index];
    if (!b.menu) {
        if (onCommand && b.command != 0)
            onCommand(b.command);
        return;
    }
    track(index, false);
}

bool CCommandBarXPCtrl::altKey(char16_t letter)
{
    if (letter >= u'A' && letter <= u'Z')
        letter = char16_t(letter - u'A' + u'a');
    // The search covers all buttons, including those behind the chevron. A match while a menu is
    // already open counts as used but opens nothing.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].menu && m_buttons[i].enabled && mnemonicOf(m_buttons[i].text) == letter) {
            if (!m_tracking)
                track(i, true);
            return true;
        }
    return false;
}

bool CCommandBarXPCtrl::handleKey(const win::KeyEvent& event)
{
    const bool alt = event.keysym == win::kKeyAltL || event.keysym == kKeyAltR;
    if (!event.down) {
        // Only the release of an Alt that was pressed with no other key in between toggles the
        // underlines.
        if (!alt || !m_alt_alone)
            return false;
        m_alt_alone = false;
        m_cues = !m_cues;
        if (m_window)
            m_window->invalidateAll();
        return true;
    }
    // Any other key press clears the flag, so Alt and a letter does not toggle the underlines on
    // release. A repeat of a held Alt clears it too.
    m_alt_alone = alt && !event.repeat;
    if (alt)
        return false;
    if (event.keysym == kKeyF10 && (event.modifiers & (win::kShift | win::kControl | win::kAlt)) == 0) {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i].menu && m_buttons[i].enabled) {
                if (!m_tracking)
                    track(i, true);
                return true;
            }
        return false;
    }
    if ((event.modifiers & win::kAlt) && event.character != 0 && event.character < 0x80)
        return altKey(char16_t(event.character));
    return false;
}

void CCommandBarXPCtrl::pressChevron()
{
    if (!m_window || !m_display || m_tracking || !chevronShown())
        return;
    // A temporary menu for this one press. It refers to the same submenus as the bar's buttons,
    // and the disabled state is carried over item by item.
    Flat_menu hidden;
    for (std::size_t i = m_shown; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        Flat_menu::Item& item = b.menu ? hidden.appendSubmenu(b.text, b.menu) : hidden.append(b.text, b.command);
        item.grayed = !b.enabled;
    }
    m_tracking = true;
    // A chevron's menu does not join its button.
    setOpeningButtonWidth(0);
    const win::Point at = m_window->positionOnRoot();
    Menu_tracker tracker(*m_display, m_window.get());
    const std::int32_t chosen = tracker.run(hidden, at.x + m_chevron.x, at.y + m_chevron.bottom());
    // Cleared before the command runs, so that the command may itself open a menu from the bar.
    m_tracking = false;
    if (chosen > 0 && onCommand)
        onCommand(chosen);
}

// Each pass of the loop runs one title's menu. When the tracker ends with a switch, the loop goes
// on with the title it names; any other result ends it.
void CCommandBarXPCtrl::track(std::size_t index, bool fromKeyboard)
{
    if (!m_window || !m_display)
        return;
    m_tracking = true;
    m_cues = fromKeyboard;
    std::size_t current = index;
    std::int32_t chosen = 0;
    for (;;) {
        const Button& b = m_buttons[current];
        m_open = int(current);
        setOpeningButtonWidth(b.rect.width);
        m_window->invalidateAll();
        m_window->update();
        const win::Point at = m_window->positionOnRoot();
        Menu_tracker tracker(*m_display, m_window.get());
        tracker.keyboardCues = m_cues;
        tracker.highlightFirst = fromKeyboard;
        tracker.barButtonAt = [&](int x, int y) {
            const int other = buttonAtRoot(x, y);
            // The title already open is reported as none, so resting the pointer on it does not
            // restart its menu.
            return other == int(current) ? -1 : other;
        };
        tracker.barStep = [&](int step) {
            const int n = int(m_shown);
            for (int i = 1; i < n; ++i) {
                // Adding n * n keeps the sum from going negative, since i stays below n. With five
                // titles, a step of -1 from title 0 gives (0 - 1 + 25) % 5 = 4, the last one.
                // Titles that are disabled or have no menu are passed over.
                const int candidate = (int(current) + step * i + n * n) % n;
                const Button& c = m_buttons[std::size_t(candidate)];
                if (c.menu && c.enabled)
                    return candidate;
            }
            return -1;
        };
        if (onInitMenuPopup) {
            // The top menu is prepared here, before it runs; the tracker gets the same callback
            // for the submenus it opens.
            onInitMenuPopup(*b.menu);
            tracker.onInitPopup = onInitMenuPopup;
        }
        chosen = tracker.run(*b.menu, at.x + b.rect.x, at.y + b.rect.bottom());
        if (chosen == kMenuSwitch && tracker.switchTarget() >= 0) {
            current = std::size_t(tracker.switchTarget());
            continue;
        }
        break;
    }
    // All tracking state is reset before the callbacks, so they find the bar idle. onMenuClosed
    // runs even when nothing was chosen, and before onCommand, so the command has the last word on
    // the focus.
    m_open = -1;
    m_tracking = false;
    m_cues = false;
    if (m_window)
        m_window->invalidateAll();
    if (onMenuClosed)
        onMenuClosed();
    if (chosen > 0 && onCommand)
        onCommand(chosen);
}

void CCommandBarXPCtrl::drawButton(gfx::Canvas& canvas, const Button& b, std::size_t index)
{
    const Menu_palette p = menuPalette();
    const bool open = int(index) == m_open;
    const bool hot = int(index) == m_hot && b.enabled;
    const win::Rect r = b.rect;
    if (b.enabled && open) {
        // The opened look, joined to the menu below.
        fillRect(canvas, r, p.iconColumn);
        // Left, top and right edges only: the missing bottom edge lets the title run into its
        // menu.
        fillRect(canvas, {r.x, r.y, 1, r.height}, p.menuFrame);
        fillRect(canvas, {r.x, r.y, r.width, 1}, p.menuFrame);
        fillRect(canvas, {r.right() - 1, r.y, 1, r.height}, p.menuFrame);
    } else if (hot) {
        fillRect(canvas, r, p.barBackground);
        strokeRect(canvas, r, p.barBackground);
    }
    const ustring shown = withoutMnemonic(b.text);
    if (shown.empty())
        return;
    // Disabled wins over the other states, and an open title keeps the normal text colour even
    // under the pointer.
    const Argb color = !b.enabled ? p.disabledText : hot && !open ? p.hotButtonText : p.buttonText;
    drawTextLine(canvas, shown, r, Text_align::centre, color);
    if (m_cues)
        drawMnemonicUnderline(canvas, b.text, r, Text_align::centre, color);
}

void CCommandBarXPCtrl::onPaint(win::Window& window, win::PaintContext& paint)
{
    const win::Size size = window.size();
    const Menu_palette p = menuPalette();
    fillRect(paint.canvas, {0, 0, size.width, size.height}, p.barBackground);
    for (std::size_t i = 0; i < m_shown; ++i)
        drawButton(paint.canvas, m_buttons[i], i);
    if (chevronShown()) {
        // Two small arrows pointing right.
        const int cx = m_chevron.x + 3, cy = m_chevron.y + m_chevron.height / 2 - 3;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j) {
                // Each arrow is two strokes that meet at their third pixel: j = 0 fills rows 0 and
                // 4, j = 1 rows 1 and 3, j = 2 row 2 twice. The second arrow stands 4 pixels to
                // the right.
                fillRect(paint.canvas, {cx + 4 * k + j, cy + j, 1, 1}, p.buttonText);
                fillRect(paint.canvas, {cx + 4 * k + j, cy + 4 - j, 1, 1}, p.buttonText);
            }
    }
}

void CCommandBarXPCtrl::onPointer(win::Window& window, const win::PointerEvent& event)
{
    int over = -1;
    for (std::size_t i = 0; i < m_shown; ++i)
        if (contains(m_buttons[i].rect, event.x, event.y))
            over = int(i);
    // A leave event may still carry a position inside a title, so the highlight is dropped
    // explicitly.
    if (event.action == win::PointerAction::leave)
        over = -1;
    if (over != m_hot) {
        m_hot = over;
        window.invalidateAll();
    }
    if (event.action != win::PointerAction::down || event.button != win::Button::left)
        return;
    // A click means the mouse has taken over, so the underlines go before any menu opens.
    if (m_cues) {
        m_cues = false;
        window.invalidateAll();
    }
    if (over >= 0)
        pressButton(std::size_t(over));
    else if (chevronShown() && contains(m_chevron, event.x, event.y))
        pressChevron();
}

void CCommandBarXPCtrl::onKey(win::Window&, const win::KeyEvent& event)
{
    handleKey(event);
}
