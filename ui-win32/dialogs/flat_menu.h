#pragma once
// Flat menus: the palette shared by the command bar and its menus, the menu
// model (items with commands, checks, separators, submenus), the measuring
// and drawing of menu items, CFlatMenuWindow (a pop-up window showing one
// menu with a frame that joins the button that opened it) and the tracking
// of a menu and its submenus until the user chooses or leaves. Window
// threads; the palette and the opening button's width are process-wide,
// under one lock.

#include "platform/window/window.h"
#include "util/window_localization.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::gfx {
class Canvas;
class Image;
}  // namespace platform::gfx

using Argb = std::uint32_t;

struct Menu_palette {
    Argb menuFrame = 0, menuBackground = 0, barBackground = 0, iconColumn = 0, selectionBorder = 0, selectionFill = 0,
         checkedSelectedFill = 0, disabledText = 0, menuText = 0, selectedMenuText = 0, buttonText = 0,
         hotButtonText = 0, iconShadow = 0;
};

// The desktop colours the palette is computed from.
struct System_colors {
    Argb window = 0xFFFFFFFF, windowText = 0xFF000000, buttonFace = 0xFFF0F0F0, highlight = 0xFF3399FF,
         windowFrame = 0xFF646464, grayText = 0xFF6D6D6D, menuText = 0xFF000000, buttonText = 0xFF000000;
};
const System_colors& systemColors();

// Each of red, green and blue moved percent of the way from x toward y
// (integer division truncated toward zero); alpha stays x's.
Argb moveToward(Argb x, Argb y, int percent);
// The palette of the system colours for a screen of that depth; 8 bits a
// pixel or fewer get the simple palette. barBackground is the face colour.
Menu_palette paletteFromSystemColors(const System_colors& colors, int bitsPerPixel);

void setMenuPalette(const Menu_palette& palette);
Menu_palette menuPalette();
// The width of the button whose menu is opening; the first menu window made
// after it takes it and empties it.
void setOpeningButtonWidth(int width);
int takeOpeningButtonWidth();

class Flat_menu : public Localizable_menu {
public:
    struct Item {
        ustring text;  // "&Open\tCtrl+O"; empty for a separator
        std::int32_t command = 0;
        // The item's data word (pop-up menus read it back after a choice).
        std::intptr_t data = 0;
        bool separator = false;
        bool checked = false;
        bool grayed = false;
        bool is_default = false;
        std::shared_ptr<Flat_menu> submenu;
        std::shared_ptr<platform::gfx::Image> image;
    };

    Item& append(const ustring& text, std::int32_t command);
    Item& appendSeparator();
    Item& appendSubmenu(const ustring& text, std::shared_ptr<Flat_menu> submenu);
    std::vector<Item>& items() { return m_items; }
    // The menu's own data word: which pop-up it is.
    std::uint32_t menu_data = 0;
    const std::vector<Item>& items() const { return m_items; }

    std::size_t itemCount() const override { return m_items.size(); }
    ustring itemText(std::size_t position) const override { return m_items[position].text; }
    Localizable_menu* submenu(std::size_t position) override { return m_items[position].submenu.get(); }
    void setItemText(std::size_t position, ustring_view text) override { m_items[position].text.assign(text); }

private:
    std::vector<Item> m_items;
};

// The image's shape in one colour (its alpha kept): the shadow of a lifted
// icon and the whole of a disabled one.
std::shared_ptr<platform::gfx::Image> iconSilhouette(const platform::gfx::Image& image, Argb color);

// Button size (cx, cy) of the command bar, and the check-mark width.
struct Menu_metrics {
    int button_cx = 22;
    int button_cy = 20;
    int check_width = 13;
    double font_pixels = 8.0 * 96.0 / 72.0;
};
const Menu_metrics& menuMetrics();
inline constexpr int kMenuSeparatorHeight = 5;

// The item's text as it is measured: no mnemonic marks, the tab a gap.
ustring menuItemMeasuredText(ustring_view text);
platform::window::Size measureMenuItem(const Flat_menu::Item& item, const Menu_metrics& metrics);

// The top left of a pop-up menu of that size opened at the cursor: the
// monitor under the cursor is its room (the nearest one, with the cursor's x
// moved into it, when the cursor is on none; the root window without
// monitors); centred vertically on the cursor when asked; kept inside.
platform::window::Point popupMenuPlace(platform::window::Size menu, platform::window::Point cursor,
                                       const std::vector<platform::window::Rect>& monitors, platform::window::Size root,
                                       bool centreVertically);
// Mnemonic underlines only with keyboardCues.
void drawMenuItem(platform::gfx::Canvas& canvas, const platform::window::Rect& rcItem, const Flat_menu::Item& item,
                  bool highlighted, const Menu_palette& palette, const Menu_metrics& metrics,
                  bool keyboardCues = false);

class Menu_tracker;

// One open menu. Frame: the palette's frame colour around, the icon column
// continued in the left frame, and the top edge left open over the opening
// button's width.
class CFlatMenuWindow final : public platform::window::WindowListener {
public:
    CFlatMenuWindow(Menu_tracker& tracker, const Flat_menu& menu, int buttonWidth);
    ~CFlatMenuWindow() override;
    bool open(platform::window::Display& display, platform::window::Window* owner, int rootX, int rootY);
    platform::window::Window* window() const { return m_window.get(); }
    const Flat_menu& menu() const { return m_menu; }
    int buttonWidth() const { return m_button_width; }
    // Client rectangle of an item, in the window's pixels.
    platform::window::Rect itemRect(std::size_t index) const;
    // The item under a point of the window, -1 for none.
    int itemAt(int x, int y) const;
    int hot() const { return m_hot; }
    void setHot(int index);
    platform::window::Size size() const { return m_size; }

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;

    static constexpr int kFrameWidth = 3;
    static constexpr int kFrameHeight = 3;
    Argb frame = 0, background = 0, column = 0;

private:
    Menu_tracker& m_tracker;
    const Flat_menu& m_menu;
    int m_button_width;
    std::vector<platform::window::Rect> m_items;
    platform::window::Size m_size;
    std::unique_ptr<platform::window::Window> m_window;
    int m_hot = -1;
};

// Runs a menu from a point until the user chooses an item (its command),
// leaves it (0), or, from a menu bar, moves to another bar button (the
// switch callback answers the index, and run returns kMenuSwitch).
inline constexpr std::int32_t kMenuSwitch = -1;

class Menu_tracker {
public:
    Menu_tracker(platform::window::Display& display, platform::window::Window* owner);
    ~Menu_tracker();
    // rootX, rootY: the top left of the menu on the screen. The first menu
    // takes the opening button's width (setOpeningButtonWidth).
    std::int32_t run(const Flat_menu& menu, int rootX, int rootY);
    // A point of the screen over the menu bar: which bar button other than
    // the open one lies there (-1 none); set by the command bar.
    std::function<int(int rootX, int rootY)> barButtonAt;
    // Left and Right at the first menu: the bar button one step (-1, +1)
    // away, or -1 to stay.
    std::function<int(int step)> barStep;
    int switchTarget() const { return m_switch; }
    // The menu and position of the item chosen by the last run; null and -1
    // when it ended without a choice.
    const Flat_menu* chosenMenu() const { return m_chosen_menu; }
    int chosenPosition() const { return m_chosen_position; }
    // Called with each submenu before it opens (its items' states may change).
    std::function<void(Flat_menu&)> onInitPopup;
    // Mnemonic underlines in the menus (a menu opened from the keyboard).
    bool keyboardCues = false;
    // The first menu opens with its first choosable item highlighted.
    bool highlightFirst = false;
    // The first menu centred vertically on the point run is given, and kept
    // on the monitor (popupMenuPlace).
    bool centreVertically = false;

    const std::vector<std::unique_ptr<CFlatMenuWindow>>& openMenus() const { return m_menus; }

    void menuPainted(const CFlatMenuWindow& menu);

    // From the menu windows.
    void pointer(CFlatMenuWindow& from, const platform::window::PointerEvent& event);
    void key(const platform::window::KeyEvent& event);

private:
    friend struct Menu_tracker_test_access;
    // Called once a tracking's first menu has been painted, when set.
    static std::function<void(Menu_tracker&)>& shownHook();
    void openSubmenu(std::size_t level, int index);
    void closeAbove(std::size_t level);
    void finish(std::int32_t result);
    void choose(const Flat_menu& menu, std::size_t position);
    void stepBar(int step);

    platform::window::Display& m_display;
    platform::window::Window* m_owner;
    std::vector<std::unique_ptr<CFlatMenuWindow>> m_menus;
    bool m_running = false;
    bool m_pressed_inside = false;
    int m_switch = -1;
    const Flat_menu* m_chosen_menu = nullptr;
    int m_chosen_position = -1;
    bool m_shown = false;
};
