#pragma once
// A tab control that shows one child dialog per tab: CDialogTabCtrl draws the
// tabs and owns a CDlgContainerCtrl, a child window over the tabs' display
// area that holds the pages, shows exactly one of them sized to its client
// area and passes the keyboard focus to it. The owning dialog hears the
// pair's notifications through onNotify with the tab control's id; a
// non-zero answer to kTabSelChanging keeps the shown page. Window thread of
// the dialog.

#include "ui-win32/dialogs/dialog_controls.h"

#include <cstdint>
#include <memory>
#include <vector>

class Dialog;

inline constexpr std::int32_t kTabSelChange = -551;
inline constexpr std::int32_t kTabSelChanging = -552;
inline constexpr std::int32_t kTabContainerCreated = -560;
inline constexpr std::int32_t kTabPageAdded = -561;

// What themed page backgrounds would ask for; pages here are drawn plain.
inline constexpr std::uint32_t kThemeTextureEnableTab = 6;
// The answer when the theming library is missing (ERROR_CALL_NOT_IMPLEMENTED).
inline constexpr std::int32_t kThemeNotImplemented = std::int32_t(0x80070078u);
std::int32_t enableThemeDialogTexture(Dialog& page, std::uint32_t flags);

class CDialogTabCtrl;

class CDlgContainerCtrl final : public platform::window::WindowListener {
public:
    explicit CDlgContainerCtrl(CDialogTabCtrl& tabs) : m_tabs(tabs) {}
    ~CDlgContainerCtrl() override;

    bool create(platform::window::Display& display, platform::window::Window& parent,
                const platform::window::Rect& frame);
    platform::window::Window* window() const { return m_window.get(); }
    void place(const platform::window::Rect& frame);

    void appendPage(Dialog& page);
    // False for an index outside the pages and when the owner forbids the
    // change; true otherwise, also when that page is already shown.
    bool setCurrentPage(std::int32_t index);
    std::int32_t current() const { return m_current; }
    Dialog* currentPage() const { return m_current_page; }
    const std::vector<Dialog*>& pages() const { return m_pages; }

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onFocus(platform::window::Window& window, bool focused) override;

private:
    CDialogTabCtrl& m_tabs;
    std::unique_ptr<platform::window::Window> m_window;
    std::vector<Dialog*> m_pages;
    std::int32_t m_current = -1;
    Dialog* m_current_page = nullptr;
};

class CDialogTabCtrl final : public Dialog_control {
public:
    CDialogTabCtrl(Dialog& dialog, const Control_template& t);
    ~CDialogTabCtrl() override;

    // Makes the container over the display area once the dialog's window
    // exists (the template's tab control); false when it could not.
    bool attach();
    // Inserts the tab and hands the page (a child of the container, made
    // with Dialog::createChild on container().window()) to the container.
    bool addPage(std::int32_t index, const ustring& text, Dialog& page);
    std::int32_t itemCount() const { return std::int32_t(m_tabs.size()); }
    std::int32_t currentSelection() const { return m_selection; }
    // Selects the tab without telling anyone (as the program's first
    // selection does before it sends the change itself).
    void setCurrentSelection(std::int32_t index);
    // The change notice the tab control reflects to itself: shows the page
    // of the selected tab.
    void selectionChanged();
    CDlgContainerCtrl& container() { return *m_container; }
    // The tab's display area in the dialog's pixels.
    platform::window::Rect displayArea() const;
    // The dialog's pixels of a tab, for clicks.
    platform::window::Rect tabRect(std::int32_t index) const;

    void frameChanged() override;
    bool focusable() const override { return m_visible && m_enabled; }
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;

    // From the container to the owning dialog.
    std::intptr_t tell(std::int32_t code) { return notify(code); }

private:
    void userSelect(std::int32_t index);

    std::vector<ustring> m_tabs;
    std::int32_t m_selection = -1;
    std::unique_ptr<CDlgContainerCtrl> m_container;
};
