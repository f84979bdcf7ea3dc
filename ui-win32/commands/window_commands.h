#pragma once
// The score window's menus and commands: the menu bar and its run-time
// lists, the states of its items, the pop-up slot, a command id run through
// the command table, and the accelerator keys that send them. Window thread
// only.
#include "text/ustring.h"

#include <cstdint>
#include <memory>

namespace platform::window {
struct KeyEvent;
}
class Command_states;
class Flat_menu;
class QelMenu;
class QelScoreWindow;
struct Popup_slot;
struct QelWindowMenus;
struct Window_command;
struct Window_key_event;

class QelWindowCommands {
public:
    explicit QelWindowCommands(QelScoreWindow& window);
    ~QelWindowCommands();
    QelWindowCommands(const QelWindowCommands&) = delete;
    QelWindowCommands& operator=(const QelWindowCommands&) = delete;

    // ---- the menu bar (window_menu_bar.cpp)
    // From the resource, with the run-time lists, localized, the document's
    // commands disabled.
    void setUpMainMenu();
    // The command bar's menu, or null before the frame has one.
    Flat_menu* windowMenu() const;
    void setWindowMenu(std::shared_ptr<Flat_menu> menu);
    Command_states& commandStates();
    // The bar, its states, the run-time lists' files and the pop-up slot.
    QelWindowMenus& menus() const { return *m_menus; }
    void enableDocumentCommands(bool enable);
    void localizeMainMenu();
    void fillTemplateMenu();
    // The File menu as the recent list edits it; null without a menu bar.
    QelMenu* fileMenuEditor();
    void fillDemoMenu();
    void buildDynamicPartsMenu();
    void checkDynamicPartsMenu();
    void resetDynamicPartsMenu();
    // WM_INITMENUPOPUP: the states of the menu's items from the document,
    // the layout and the editing state (the window applies them).
    void onInitMenuPopup(Flat_menu& menu);
    bool updateCommandState(std::int32_t id);
    // The file of a run-time list item; empty when it has none.
    ustring menuItemPath(std::int32_t id) const;
    // The slot the pop-up menus are built in.
    Popup_slot& popupSlot();

    // ---- commands (window_command_dispatch.cpp)
    // WM_COMMAND: true when the id is in the command table (run, or passed
    // over while the set-up runs or without the document it needs).
    bool dispatchCommand(std::int32_t id, std::int32_t source);

    // ---- accelerators (window_accelerators.cpp)
    // The key map's accelerator steps for a press (qelscorewindow_keys.h):
    // true when the key ran a command and goes no further.
    bool takeAccelerator(const Window_key_event& event);
    // takeAccelerator of a key as the platform delivers it (the packet
    // editor's and the video window's own keys).
    bool translateAccelerators(const platform::window::KeyEvent& event);

private:
    bool runCommandHandler(const Window_command& entry, std::int32_t id);
    // The pointer information at the context menu's point.
    bool runAtPoint();

    QelScoreWindow& m_window;
    std::unique_ptr<QelWindowMenus> m_menus;
};
