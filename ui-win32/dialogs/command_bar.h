#pragma once
// CCommandBarXPCtrl: the score window's menu bar as a row of drawn buttons in
// a child window across the top of its owner, with the flat look: the
// palette's bar background, an opened menu-bar button in the icon-column
// colour joined to its menu, flat toolbar buttons (drop-down buttons among
// them) after the menu titles. A press on a title opens its menu; moving to
// another title while one is open opens that one; a chosen item's command
// goes to onCommand. Window thread of the owner.

#include "ui-win32/dialogs/flat_menu.h"

#include <functional>
#include <memory>
#include <vector>

class CCommandBarXPCtrl final : public platform::window::WindowListener {
public:
    CCommandBarXPCtrl();
    ~CCommandBarXPCtrl() override;

    // A palette given here is kept; without one the bar computes it from the
    // system colours for the screen's depth, now and on every setting change.
    bool create(platform::window::Display& display, platform::window::Window& owner, int width,
                const Menu_palette* given = nullptr, int bitsPerPixel = 24);
    platform::window::Window* window() const { return m_window.get(); }
    bool paletteGiven() const { return m_palette_given; }
    void settingChanged(int bitsPerPixel = 24);

    // The owner localises the menu (localizeMenu, "MainMenu") before.
    void setMenu(std::shared_ptr<Flat_menu> menuBar);
    Flat_menu* menu() const { return m_menu.get(); }
    // A toolbar button after the titles; a drop-down one opens its menu.
    void addToolbarButton(std::int32_t command, const ustring& text, std::shared_ptr<Flat_menu> dropDown = nullptr);

    std::size_t buttonCount() const { return m_buttons.size(); }
    platform::window::Rect buttonRect(std::size_t index) const;
    // The button whose menu is open, -1 for none.
    int openButton() const { return m_open; }
    // As a press on the button: opens its menu (tracked until closed).
    void pressButton(std::size_t index);
    // Alt and a letter, handed on by the owner: opens the title of that
    // mnemonic. False when no title has it.
    bool altKey(char16_t letter);

    std::function<void(std::int32_t command)> onCommand;

    static constexpr int kBarHeight = 22;

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    // Keys reach the bar while the pointer is over it: Alt and a letter.
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;

private:
    struct Button {
        ustring text;
        std::int32_t command = 0;
        std::shared_ptr<Flat_menu> menu;
        bool is_title = false;
        platform::window::Rect rect;
    };
    void layoutButtons();
    void track(std::size_t index);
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
};
