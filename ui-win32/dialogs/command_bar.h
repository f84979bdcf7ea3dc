#pragma once
// CCommandBarXPCtrl: the score window's menu bar as a row of drawn buttons in
// a child window across the top of its owner, with the flat look: the
// palette's bar background, an opened menu-bar button in the icon-column
// colour joined to its menu. A press on a title opens its menu; moving to
// another title while one is open opens that one; a chosen item's command
// goes to onCommand. Buttons that do not fit the bar's width leave it for a
// chevron at its right, whose menu holds them. Mnemonic underlines show only
// while a menu is worked from the keyboard (Alt and a letter, F10). Window
// thread of the owner.

#include "ui-win32/dialogs/flat_menu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCommandBarXPCtrl final : public platform::window::WindowListener {
public:
    CCommandBarXPCtrl();
    ~CCommandBarXPCtrl() override;

    // A palette given here is kept; without one the bar computes it from the
    // system colours for the screen's depth.
    bool create(platform::window::Display& display, platform::window::Window& owner, int width,
                const Menu_palette* given = nullptr, int bitsPerPixel = 24);
    platform::window::Window* window() const { return m_window.get(); }
    bool paletteGiven() const { return m_palette_given; }

    // The owner localises the menu (localizeMenu, "MainMenu") before.
    void setMenu(std::shared_ptr<Flat_menu> menuBar);
    Flat_menu* menu() const { return m_menu.get(); }
    // A new width for the bar: buttons that no longer fit go to the chevron.
    void setWidth(int width);

    std::size_t buttonCount() const { return m_buttons.size(); }
    // The button whose menu is open, -1 for none.
    int openButton() const { return m_open; }
    // As a press on the button: opens its menu (tracked until closed).
    void pressButton(std::size_t index);
    // Alt and a letter, handed on by the owner: opens the title of that
    // mnemonic. False when no title has it.
    bool altKey(char16_t letter);
    // A key press or release the owner's window got: Alt and a letter as
    // altKey, F10 alone opens the first title, Alt pressed and released
    // alone toggles the mnemonic underlines of the titles. True when used.
    bool handleKey(const platform::window::KeyEvent& event);
    // Mnemonic underlines are shown (a menu opened from the keyboard).
    bool keyboardCues() const { return m_cues; }
    // Buttons shown on the bar; the rest are in the chevron's menu.
    std::size_t shownButtons() const { return m_shown; }
    bool chevronShown() const { return m_shown < m_buttons.size(); }
    platform::window::Rect chevronRect() const { return m_chevron; }
    // As a press on the chevron: a menu of the buttons that did not fit.
    void pressChevron();

    std::function<void(std::int32_t command)> onCommand;
    // Called with a menu, and each of its submenus, before it opens.
    std::function<void(Flat_menu& menu)> onInitMenuPopup;
    // A title's menu has closed, before its choice runs: the keys go back
    // where the owner wants them.
    std::function<void()> onMenuClosed;

    static constexpr int kBarHeight = 22;
    static constexpr int kChevronWidth = 13;
    static constexpr std::uint32_t kKeyF10 = 0xffc7;
    static constexpr std::uint32_t kKeyAltR = 0xffea;

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    // Keys reach the bar while the pointer is over it: Alt and a letter.
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;

private:
    friend struct CCommandBarXPCtrl_test_access;
    // A title of the menu bar.
    struct Button {
        ustring text;
        std::int32_t command = 0;
        std::shared_ptr<Flat_menu> menu;
        platform::window::Rect rect;
        bool enabled = true;
    };
    void layoutButtons();
    void track(std::size_t index, bool fromKeyboard);
    void drawButton(platform::gfx::Canvas& canvas, const Button& button, std::size_t index);
    int buttonAtRoot(int rootX, int rootY) const;

    platform::window::Display* m_display = nullptr;
    std::unique_ptr<platform::window::Window> m_window;
    std::shared_ptr<Flat_menu> m_menu;
    std::vector<Button> m_buttons;
    bool m_palette_given = false;
    int m_open = -1;
    int m_hot = -1;
    bool m_tracking = false;
    bool m_cues = false;
    bool m_alt_alone = false;
    int m_width = 1;
    std::size_t m_shown = 0;
    platform::window::Rect m_chevron;
};
