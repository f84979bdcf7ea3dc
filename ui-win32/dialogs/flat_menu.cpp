/*
 * Holds one process-wide palette and opening-button width, builds the menu model, and measures,
 * draws and tracks menus. Menu_tracker::run opens the first CFlatMenuWindow, grabs input to it and
 * blocks in the display's modal loop. The windows pass paint, pointer and key events back to the
 * tracker, which opens and closes submenus as a stack, innermost last, until finish ends the loop.
 * measureMenuItem and drawMenuItem must use the same metrics, since the rectangles laid out in a
 * window's constructor are the ones painted and hit-tested later.
 */
#include "ui-win32/dialogs/flat_menu.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_image.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

struct Menu_shared {
    std::mutex lock;
    // Until setMenuPalette is called, menus use the full-colour palette of a 24-bit screen.
    Menu_palette palette = paletteFromSystemColors(systemColors(), 24);
    int opening_width = 0;
};

// Built on first use, so a palette read during another file's static initialisation still finds it
// constructed. Callers take the lock themselves.
Menu_shared& shared()
{
    static Menu_shared s;
    return s;
}

// Computed in int because y may be below x: from 240 toward 255 by 20 percent gives 240 + 300 /
// 100 = 243, and from 255 toward 0 by 3 percent gives 255 - 7 = 248.
std::uint8_t movedChannel(std::uint8_t x, std::uint8_t y, int percent)
{
    return std::uint8_t(int(x) + (int(y) - int(x)) * percent / 100);
}

// A tab between an item's text and its shortcut measures as this gap.
constexpr char16_t kTabGap[] = u"      ";

void fillWithBorder(gfx::Canvas& canvas, const win::Rect& r, Argb border, Argb fill)
{
    fillRect(canvas, r, fill);
    strokeRect(canvas, r, border);
}

// Items with a submenu count as choosable here; callers that are about to return a command test
// for the submenu separately.
bool choosable(const Flat_menu::Item& item)
{
    return !item.separator && !item.grayed;
}

}  // namespace

// The image's shape in one colour (premultiplied by each pixel's alpha).
std::shared_ptr<gfx::Image> iconSilhouette(const gfx::Image& image, Argb color)
{
    std::vector<std::uint32_t> pixels = image.pixels();
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        // Adding 127 before dividing rounds to the nearest value: a channel of 200 at alpha 128
        // gives (25600 + 127) / 255 = 100. The alpha of color itself plays no part.
        const auto scaled = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (scaled(gfx::redOf(color)) << 16) | (scaled(gfx::greenOf(color)) << 8) |
            scaled(gfx::blueOf(color));
    }
    return gfx::Image::fromPixels(image.width(), image.height(), std::move(pixels));
}

const System_colors& systemColors()
{
    static const System_colors colors;
    return colors;
}

Argb moveToward(Argb x, Argb y, int percent)
{
    return gfx::makeArgb(gfx::alphaOf(x), movedChannel(gfx::redOf(x), gfx::redOf(y), percent),
                         movedChannel(gfx::greenOf(x), gfx::greenOf(y), percent),
                         movedChannel(gfx::blueOf(x), gfx::blueOf(y), percent));
}

// With 8 bits a pixel or fewer, blended shades are avoided and plain system colours stand in for
// them, so a selected item is then told apart by its border rather than its fill.
Menu_palette paletteFromSystemColors(const System_colors& c, int bitsPerPixel)
{
    Menu_palette p;
    const bool simple = bitsPerPixel <= 8;
    p.menuFrame = c.windowFrame;
    p.menuBackground = simple ? c.window : moveToward(c.window, c.windowText, 3);
    p.iconColumn = simple ? c.buttonFace : moveToward(c.buttonFace, c.window, 20);
    p.selectionBorder = c.highlight;
    p.selectionFill = simple ? c.window : moveToward(c.highlight, c.window, 70);
    p.checkedSelectedFill = simple ? c.window : moveToward(c.highlight, c.window, 60);
    p.disabledText = c.grayText;
    p.menuText = c.windowText;
    p.selectedMenuText = c.menuText;
    p.buttonText = c.buttonText;
    p.hotButtonText = c.menuText;
    p.iconShadow = simple ? c.grayText : moveToward(c.buttonFace, c.windowText, 35);
    p.barBackground = c.buttonFace;
    return p;
}

void setMenuPalette(const Menu_palette& palette)
{
    std::lock_guard<std::mutex> guard(shared().lock);
    shared().palette = palette;
}

// Returns a copy, so callers can paint with it after the lock is released.
Menu_palette menuPalette()
{
    std::lock_guard<std::mutex> guard(shared().lock);
    return shared().palette;
}

void setOpeningButtonWidth(int width)
{
    std::lock_guard<std::mutex> guard(shared().lock);
    shared().opening_width = width;
}

// Reading and clearing happen under one lock, so two threads opening menus cannot both get the
// same width.
int takeOpeningButtonWidth()
{
    std::lock_guard<std::mutex> guard(shared().lock);
    const int width = shared().opening_width;
    shared().opening_width = 0;
    return width;
}

// ---- the menu model

Flat_menu::Item& Flat_menu::append(const ustring& text, std::int32_t command)
{
    Item item;
    item.text = text;
    item.command = command;
    m_items.push_back(std::move(item));
    return m_items.back();
}

Flat_menu::Item& Flat_menu::appendSeparator()
{
    Item item;
    item.separator = true;
    m_items.push_back(std::move(item));
    return m_items.back();
}

// The command stays 0 because the tracker opens the submenu instead of returning a command. The
// shared pointer keeps the submenu alive as long as the item.
Flat_menu::Item& Flat_menu::appendSubmenu(const ustring& text, std::shared_ptr<Flat_menu> submenu)
{
    Item& item = append(text, 0);
    item.submenu = std::move(submenu);
    return item;
}

ustring menuItemMeasuredText(ustring_view text)
{
    ustring out;
    for (char16_t c : withoutMnemonic(text))
        if (c == u'\t')
            out += kTabGap;
        else
            out += c;
    return out;
}

const Menu_metrics& menuMetrics()
{
    static const Menu_metrics metrics;
    return metrics;
}

win::Size measureMenuItem(const Flat_menu::Item& item, const Menu_metrics& m)
{
    // Width 0 keeps a separator from influencing the width of the menu, which is that of its
    // widest item.
    if (item.separator)
        return {0, kMenuSeparatorHeight};
    const double width = textWidth(menuItemMeasuredText(item.text), m.font_pixels, item.is_default);
    const int fontHeight = int(std::lround(m.font_pixels));
    const int height = std::max(fontHeight + 10, m.button_cy + 2);
    // The check-mark width is taken off here and added back by the CFlatMenuWindow constructor.
    // With the default metrics a text 100 wide measures 100 + 44 + 14 - 13 = 145 and gets a row of
    // 158; the height is max(11 + 10, 20 + 2) = 22.
    return {int(std::ceil(width)) + 2 * m.button_cx + 14 - m.check_width, height};
}

void drawMenuItem(gfx::Canvas& canvas, const win::Rect& r, const Flat_menu::Item& item, bool highlighted,
                  const Menu_palette& p, const Menu_metrics& m, bool keyboardCues)
{
    const int columnRight = r.x + m.button_cx + 1;
    // A grayed item or a separator can be the hot one, under the pointer for instance, but keeps
    // its normal look.
    const bool lit = highlighted && !item.grayed && !item.separator;
    if (lit) {
        fillWithBorder(canvas, r, p.selectionBorder, p.selectionFill);
    } else {
        fillRect(canvas, {r.x, r.y, columnRight - r.x, r.height}, p.iconColumn);
        fillRect(canvas, {columnRight, r.y, r.right() - columnRight, r.height}, p.menuBackground);
    }
    if (item.separator) {
        fillRect(canvas, {columnRight + 6, r.y + r.height / 2, r.right() - columnRight - 6, 1}, p.disabledText);
        return;
    }
    // Centres a button-sized box in the row: a row 22 high and a button 20 high leave one pixel
    // above and below.
    const win::Rect iconBox{r.x, r.y + (r.height - m.button_cy) / 2, m.button_cx, m.button_cy};
    // An image takes the place of the check mark, so checked shows only on items without one.
    if (!item.image) {
        if (item.checked) {
            const win::Rect box{iconBox.x + 3, iconBox.y + 3, iconBox.width - 6, iconBox.height - 6};
            fillWithBorder(canvas, box, p.selectionBorder, lit ? p.checkedSelectedFill : p.selectionFill);
            drawCheckMark(canvas, {box.x + 1 + 1, box.y + 1, box.width - 2, box.height - 2},
                          item.grayed ? p.disabledText : p.menuText);
        }
    } else {
        // A smaller image keeps its size and is centred on whole pixels; a larger one is reduced
        // to the box.
        const double w = std::min(iconBox.width, item.image->width());
        const double h = std::min(iconBox.height, item.image->height());
        const double x = iconBox.x + std::floor((iconBox.width - w) / 2);
        const double y = iconBox.y + std::floor((iconBox.height - h) / 2);
        if (item.grayed) {
            if (auto shadow = iconSilhouette(*item.image, p.iconShadow))
                canvas.drawImage(*shadow, x, y, w, h, gfx::Filter::fast);
        } else if (lit) {
            // A lifted icon: its shadow one pixel right and down, the image one left and up.
            if (auto shadow = iconSilhouette(*item.image, p.iconShadow))
                canvas.drawImage(*shadow, x + 1, y + 1, w, h, gfx::Filter::fast);
            canvas.drawImage(*item.image, x - 1, y - 1, w, h, gfx::Filter::fast);
        } else {
            canvas.drawImage(*item.image, x, y, w, h, gfx::Filter::fast);
        }
    }
    const Argb color = item.grayed ? p.disabledText : (lit ? p.selectedMenuText : p.menuText);
    // Starts 6 pixels past the icon column and leaves one button width free on the right. In a row
    // of 158 with the default metrics that is 158 - 29 - 22 = 107 pixels for a text measured at
    // 100.
    const win::Rect textRect{columnRight + 6, r.y, r.right() - columnRight - 6 - m.button_cx, r.height};
    // Without a tab, find gives npos and substr(0, npos) takes the whole text. With one, the head
    // is drawn from the left and the shortcut from the right of the same rectangle; the gap
    // counted in measuring keeps them apart.
    const std::size_t tab = item.text.find(u'\t');
    const ustring head = withoutMnemonic(ustring_view(item.text).substr(0, tab));
    drawTextLine(canvas, head, textRect, Text_align::left, color, m.font_pixels, item.is_default);
    if (keyboardCues)
        drawMnemonicUnderline(canvas, ustring_view(item.text).substr(0, tab), textRect, Text_align::left, color,
                              m.font_pixels, item.is_default);
    if (tab != ustring::npos)
        drawTextLine(canvas, ustring_view(item.text).substr(tab + 1), textRect, Text_align::right, color, m.font_pixels,
                     item.is_default);
}

// ---- CFlatMenuWindow

win::Point popupMenuPlace(win::Size menu, win::Point cursor, const std::vector<win::Rect>& monitors, win::Size root,
                          bool centreVertically)
{
    win::Rect room{0, 0, root.width, root.height};
    // Negative means no monitor has been considered yet; real distances are squared and start at 0
    // for a monitor that contains the cursor.
    long best = -1;
    for (const win::Rect& m : monitors) {
        if (m.width <= 0 || m.height <= 0)
            continue;
        // Right and bottom edges are exclusive, hence the + 1: a cursor at x 1920 beside a monitor
        // spanning 0 to 1919 is 1 pixel away.
        const long dx = cursor.x < m.x ? m.x - cursor.x : cursor.x >= m.right() ? cursor.x - m.right() + 1 : 0;
        const long dy = cursor.y < m.y ? m.y - cursor.y : cursor.y >= m.bottom() ? cursor.y - m.bottom() + 1 : 0;
        const long distance = dx * dx + dy * dy;
        // On equal distances the earlier monitor in the list wins.
        if (best < 0 || distance < best) {
            best = distance;
            room = m;
        }
    }
    win::Point at = cursor;
    at.x = std::clamp(at.x, room.x, room.right() - 1);
    if (centreVertically)
        at.y -= menu.height / 2;
    // The outer max comes last, so a menu larger than the monitor keeps its top left corner
    // visible. For example, a menu 200 high centred on y 1000 of a 1080 high monitor moves from
    // 900 up to 880.
    at.x = std::max(room.x, std::min(at.x, room.right() - menu.width));
    at.y = std::max(room.y, std::min(at.y, room.bottom() - menu.height));
    return at;
}

// Keeps a reference to menu, which must outlive the window. Its items must not be added or removed
// meanwhile, because painting and tracking use the indices of m_items in it.
CFlatMenuWindow::CFlatMenuWindow(Menu_tracker& tracker, const Flat_menu& menu, int buttonWidth)
    : m_tracker(tracker), m_menu(menu), m_button_width(buttonWidth)
{
    const Menu_palette p = menuPalette();
    frame = p.menuFrame;
    background = p.menuBackground;
    column = p.iconColumn;
    int width = 0, y = kFrameHeight;
    std::vector<win::Size> sizes;
    // The system adds the check-mark width to what owner-drawn items measure.
    for (const Flat_menu::Item& item : menu.items()) {
        sizes.push_back(measureMenuItem(item, menuMetrics()));
        width = std::max(width, sizes.back().width + menuMetrics().check_width);
    }
    // A second pass, since each row gets the width of the widest item. Rows of 22, 5 and 22 start
    // at y 3, 25 and 30, and the window is 52 + 3 = 55 high.
    for (const win::Size& s : sizes) {
        m_items.push_back({kFrameWidth, y, width, s.height});
        y += s.height;
    }
    m_size = {width + 2 * kFrameWidth, y + kFrameHeight};
}

CFlatMenuWindow::~CFlatMenuWindow() = default;

// Returns false when no window could be created; window() is then null. The position is clamped to
// the root window, and the inner max keeps std::clamp's upper bound from falling below 0 for a
// menu larger than the screen.
bool CFlatMenuWindow::open(win::Display& display, win::Window* owner, int rootX, int rootY)
{
    const win::Size root = display.rootSize();
    win::WindowOptions options;
    options.kind = win::WindowKind::popup;
    options.parent = owner;
    options.frame = {std::clamp(rootX, 0, std::max(0, root.width - m_size.width)),
                     std::clamp(rootY, 0, std::max(0, root.height - m_size.height)), m_size.width, m_size.height};
    m_window = display.createWindow(options, this);
    if (!m_window)
        return false;
    m_window->show();
    m_window->raise();
    return true;
}

win::Rect CFlatMenuWindow::itemRect(std::size_t index) const
{
    return index < m_items.size() ? m_items[index] : win::Rect{};
}

// Points on the frame around the rows belong to no item and give -1.
int CFlatMenuWindow::itemAt(int x, int y) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (contains(m_items[i], x, y))
            return int(i);
    return -1;
}

void CFlatMenuWindow::setHot(int index)
{
    // Pointer moves within one item arrive here repeatedly; returning early saves a repaint of the
    // whole window for each.
    if (index == m_hot)
        return;
    m_hot = index;
    if (m_window)
        m_window->invalidateAll();
}

void CFlatMenuWindow::onPaint(win::Window&, win::PaintContext& paint)
{
    gfx::Canvas& canvas = paint.canvas;
    const win::Rect all{0, 0, m_size.width, m_size.height};
    fillWithBorder(canvas, all, frame, background);
    // Starts at x 1 so the outermost pixel keeps the border colour while the icon column runs
    // through the rest of the left frame.
    fillRect(canvas, {1, kFrameHeight, kFrameWidth - 1, m_size.height - 2 * kFrameHeight}, column);
    // Paints over the top border from x 1 up to the button's width, joining menu and button.
    // Submenus are made with width 0 and keep the line.
    if (m_button_width > 0)
        fillRect(canvas, {1, 0, m_button_width - 1, 1}, column);
    const Menu_palette p = menuPalette();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        drawMenuItem(canvas, m_items[i], m_menu.items()[i], int(i) == m_hot, p, menuMetrics(), m_tracker.keyboardCues);
    m_tracker.menuPainted(*this);
}

void CFlatMenuWindow::onPointer(win::Window&, const win::PointerEvent& event)
{
    m_tracker.pointer(*this, event);
}

void CFlatMenuWindow::onKey(win::Window&, const win::KeyEvent& event)
{
    m_tracker.key(event);
}

// ---- Menu_tracker

std::function<void(Menu_tracker&)>& Menu_tracker::shownHook()
{
    static std::function<void(Menu_tracker&)> hook;
    return hook;
}

// Acts once per run, on the first menu only. The flag is set before the hook is called, so a
// repaint caused by the hook does not call it again.
void Menu_tracker::menuPainted(const CFlatMenuWindow& menu)
{
    if (m_shown || m_menus.empty() || m_menus.front().get() != &menu)
        return;
    m_shown = true;
    if (shownHook())
        shownHook()(*this);
}

Menu_tracker::Menu_tracker(win::Display& display, win::Window* owner) : m_display(display), m_owner(owner) {}

// run releases the grab and empties the list itself; this covers a tracker destroyed while menus
// are still open.
Menu_tracker::~Menu_tracker()
{
    if (!m_menus.empty() && m_menus.front()->window())
        m_menus.front()->window()->releaseInput();
}

std::int32_t Menu_tracker::run(const Flat_menu& menu, int rootX, int rootY)
{
    // Clears what the previous run left, so switchTarget, chosenMenu and chosenPosition describe
    // this run alone.
    m_switch = -1;
    m_chosen_menu = nullptr;
    m_chosen_position = -1;
    m_pressed_inside = false;
    m_shown = false;
    auto first = std::make_unique<CFlatMenuWindow>(*this, menu, takeOpeningButtonWidth());
    if (centreVertically) {
        std::vector<win::Rect> monitors;
        for (const win::ScreenInfo& screen : m_display.screens())
            monitors.push_back(screen.bounds);
        // Done before open, which clamps only to the whole root window and knows nothing of single
        // monitors.
        const win::Point at = popupMenuPlace(first->size(), {rootX, rootY}, monitors, m_display.rootSize(), true);
        rootX = at.x;
        rootY = at.y;
    }
    if (!first->open(m_display, m_owner, rootX, rootY))
        return 0;
    if (highlightFirst)
        for (std::size_t i = 0; i < menu.items().size(); ++i)
            if (choosable(menu.items()[i])) {
                first->setHot(int(i));
                break;
            }
    // The menu must be in the list before events are handled: menuPainted, pointer and key all
    // look it up there.
    m_menus.push_back(std::move(first));
    win::Window* window = m_menus.front()->window();
    m_display.sync();
    // With the grab on the first window, clicks and moves outside the menus are reported too,
    // which is how the tracker notices the user leaving.
    window->grabInput();
    m_running = true;
    const int result = m_display.runModal(window);
    m_running = false;
    window->releaseInput();
    m_menus.clear();
    return result;
}

// Ends the modal loop at most once per run: m_running is cleared first, so later calls do nothing
// and the first result stands.
void Menu_tracker::finish(std::int32_t result)
{
    if (!m_running)
        return;
    m_running = false;
    m_display.endModal(result);
}

// Records the item as well as its command, since an item whose command is 0 would otherwise look
// the same as leaving the menu.
void Menu_tracker::choose(const Flat_menu& menu, std::size_t position)
{
    m_chosen_menu = &menu;
    m_chosen_position = int(position);
    finish(menu.items()[position].command);
}

// Keeps levels 0 to level. Popping from the back closes the innermost submenu first.
void Menu_tracker::closeAbove(std::size_t level)
{
    while (m_menus.size() > level + 1)
        m_menus.pop_back();
}

void Menu_tracker::openSubmenu(std::size_t level, int index)
{
    // Deeper menus go first, so even when nothing opens below, no submenu of another item is left
    // showing.
    closeAbove(level);
    CFlatMenuWindow& parent = *m_menus[level];
    const Flat_menu::Item& item = parent.menu().items()[std::size_t(index)];
    if (!item.submenu || item.grayed || !parent.window())
        return;
    // Must run before the window is constructed, because the constructor measures the items and
    // fixes their rows.
    if (onInitPopup)
        onInitPopup(*item.submenu);
    const win::Rect r = parent.itemRect(std::size_t(index));
    const win::Point at = parent.window()->positionOnRoot();
    // Submenus get a closed top edge.
    auto menu = std::make_unique<CFlatMenuWindow>(*this, *item.submenu, 0);
    // Raised by the frame height so the submenu's first row lines up with the parent item: for an
    // item at screen y 125 the window opens at 122 and its first row starts at 125. Near a screen
    // edge open moves it back inside, possibly over its parent.
    if (menu->open(m_display, m_menus.front()->window(), at.x + r.right(), at.y + r.y - CFlatMenuWindow::kFrameHeight))
        m_menus.push_back(std::move(menu));
}

void Menu_tracker::pointer(CFlatMenuWindow&, const win::PointerEvent& event)
{
    // Every pointer event reaches the first menu (it holds the grab); find
    // the open menu under the point, the innermost first.
    int level = -1, index = -1;
    for (int l = int(m_menus.size()) - 1; l >= 0; --l) {
        win::Window* w = m_menus[std::size_t(l)]->window();
        if (w == nullptr)
            continue;
        const win::Point at = w->positionOnRoot();
        // The event's own window coordinates are relative to the grabbing window, so the point is
        // recomputed from the screen position for each menu.
        const int x = event.root_x - at.x, y = event.root_y - at.y;
        const win::Size size = m_menus[std::size_t(l)]->size();
        if (x >= 0 && y >= 0 && x < size.width && y < size.height) {
            level = l;
            index = m_menus[std::size_t(l)]->itemAt(x, y);
            break;
        }
    }
    if (event.action == win::PointerAction::move) {
        if (level < 0) {
            const int other = barButtonAt ? barButtonAt(event.root_x, event.root_y) : -1;
            if (other >= 0) {
                m_switch = other;
                finish(kMenuSwitch);
            }
            return;
        }
        CFlatMenuWindow& menu = *m_menus[std::size_t(level)];
        menu.setHot(index);
        if (index >= 0 && menu.menu().items()[std::size_t(index)].submenu) {
            // Compares the next open menu with this item's submenu, so moving within the item does
            // not close and reopen it.
            const bool open =
                std::size_t(level) + 1 < m_menus.size() &&
                &m_menus[std::size_t(level) + 1]->menu() == menu.menu().items()[std::size_t(index)].submenu.get();
            if (!open)
                openSubmenu(std::size_t(level), index);
        } else if (index >= 0) {
            // A plain item or a separator closes deeper submenus. On the frame, index is -1 and
            // they stay open.
            closeAbove(std::size_t(level));
        }
        return;
    }
    if (event.action == win::PointerAction::down) {
        if (level < 0) {
            const int other = barButtonAt ? barButtonAt(event.root_x, event.root_y) : -1;
            if (other >= 0) {
                m_switch = other;
                finish(kMenuSwitch);
            } else {
                finish(0);
            }
            return;
        }
        // A press on a menu chooses nothing yet; the choice is made on release.
        m_pressed_inside = true;
        return;
    }
    // A release outside the menus is ignored, so letting go of the button that opened the menu
    // does not close it.
    if (event.action == win::PointerAction::up && level >= 0 && index >= 0) {
        const Flat_menu& from = m_menus[std::size_t(level)]->menu();
        const Flat_menu::Item& item = from.items()[std::size_t(index)];
        if (choosable(item) && !item.submenu)
            choose(from, std::size_t(index));
    }
}

// Callers check that barStep is set before coming here. A negative target leaves the current menu
// open.
void Menu_tracker::stepBar(int step)
{
    const int target = barStep(step);
    if (target >= 0) {
        m_switch = target;
        finish(kMenuSwitch);
    }
}

void Menu_tracker::key(const win::KeyEvent& event)
{
    if (!event.down || m_menus.empty())
        return;
    // Keys go to the innermost open menu. The reference stays good while submenus are added, since
    // the list holds pointers, but not once this menu is popped.
    CFlatMenuWindow& menu = *m_menus.back();
    const auto& items = menu.menu().items();
    const auto moveHot = [&](int step) {
        const int n = int(items.size());
        int i = menu.hot();
        for (int tries = 0; tries < n; ++tries) {
            // With nothing hot, Down starts at the first item and Up at the last. Otherwise it
            // wraps: among 4 items, Down from 3 gives (3 + 1 + 4) % 4 = 0 and Up from 0 gives 3.
            // Separators are skipped, grayed items are not, and the count of tries ends the search
            // in a menu of separators only.
            i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
            if (!items[std::size_t(i)].separator) {
                menu.setHot(i);
                return;
            }
        }
    };
    switch (event.keysym) {
    case win::kKeyEscape:
        // Escape leaves one level at a time and ends the run only at the first menu. The pop
        // destroys menu, so nothing may use it afterwards.
        if (m_menus.size() > 1)
            m_menus.pop_back();
        else
            finish(0);
        return;
    case win::kKeyDown:
        moveHot(1);
        return;
    case win::kKeyUp:
        moveHot(-1);
        return;
    case win::kKeyRight:
        if (menu.hot() >= 0 && items[std::size_t(menu.hot())].submenu) {
            openSubmenu(m_menus.size() - 1, menu.hot());
            // The last menu differs from this one only if the submenu really opened; a grayed item
            // leaves the list as it was.
            if (m_menus.back().get() != &menu)
                m_menus.back()->setHot(0);
        } else if (barStep) {
            stepBar(1);
        }
        return;
    case win::kKeyLeft:
        if (m_menus.size() > 1)
            m_menus.pop_back();
        else if (barStep)
            stepBar(-1);
        return;
    case win::kKeyReturn:
        if (menu.hot() >= 0) {
            const Flat_menu::Item& item = items[std::size_t(menu.hot())];
            if (item.submenu)
                openSubmenu(m_menus.size() - 1, menu.hot());
            else if (choosable(item))
                choose(menu.menu(), std::size_t(menu.hot()));
        }
        return;
    default:
        break;
    }
    // Only ASCII characters are matched as mnemonics, with capitals lowered first. The first
    // choosable item with the letter is taken at once, even if a later one shares it.
    if (event.character != 0 && event.character < 0x80) {
        char16_t letter = char16_t(event.character);
        if (letter >= u'A' && letter <= u'Z')
            letter = char16_t(letter - u'A' + u'a');
        for (std::size_t i = 0; i < items.size(); ++i)
            if (choosable(items[i]) && mnemonicOf(items[i].text) == letter) {
                if (items[i].submenu)
                    openSubmenu(m_menus.size() - 1, int(i));
                else
                    choose(menu.menu(), i);
                return;
            }
    }
}
