#pragma once
// The score window's menus and commands: the menu bar and its run-time
// lists, the states of its items, the pop-up slot, a command id run through
// the command table, and the accelerator keys that send them. Window thread
// only.
#include "text/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace platform::window {
struct KeyEvent;
}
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

    // ---- guides, tutorials, lessons, web pages and About
    // (window_help_commands.cpp)
    void openQuickReference();
    void openUserGuide();
    void openShortcutsGuide();
    // kCommandTutorialComputerKeyboard or kCommandTutorialMidiKeyboard.
    void openTutorialScore(std::int32_t id);
    void openScoreLibrary();
    void openExpansionStore();
    // The Demo Files item's score, in a new window.
    void openDemoFile(std::int32_t id);
    // The listed score as the base of a new untitled document.
    void openScoresMenuItem(std::int32_t id);
    // A launch screen template (action 885 on): a template file of its name,
    // else the new-score template with the template's ensemble, untitled.
    void openLaunchTemplate(std::int32_t action);
    void openVideoLessons();
    // The product table's page of the index; an empty address is logged.
    void openProductLink(std::int32_t index);
    void startAudioWorkstation();
    void showAboutBox();
    // A path or web address to the desktop's handler, or to the opener put
    // in its place (tests record it); an empty opener: the handler again.
    using Shell_opener = std::function<void(const ustring&)>;
    void openWithShell(const ustring& target);
    void setShellOpener(Shell_opener open) { m_open_with_shell = std::move(open); }
    ustring interfaceLanguage() const;
    void openWebPage(const ustring& address, const char* what);

    // ---- the Debug menu (window_debug_commands.cpp)
    // kCommandRebuildScore: the stored pickles dropped, the layout redone; no undo step.
    void rebuildScoreCommand();
    // kCommandPickleLayoutView, kCommandUnpickleLayoutView: the first layout
    // view's pages and systems into its pickle packet, and read back from it.
    void pickleLayoutViewCommand();
    void unpickleLayoutViewCommand();
    // A switch of the Debug menu, then a repaint or a relayout.
    void toggleDebugFlagCommand(std::int32_t command);
    // kDebugSetAsDocumentDefault: the switches as the document's "Debugging flags",
    // one undo step.
    void storeDebugFlagsCommand();
    // ---- timing to video (window_video_timing.cpp)
    // Window action 256: a "Hitpoint" at the play time.
    void hitPointCommand();
    // "Fit In Time...": the selected range's tempo scaled to end on a frame.
    void fitInTimeCommand();

    // ---- the View menu's display settings and zoom
    // (window_view_commands.cpp). Written into the layout and its "Layout
    // control" packet: no undo step, no change counted.
    // kCommandPagesAcross, kCommandPagesDown and kCommandContinuous.
    void setPageModeCommand(std::int32_t id);
    // kCommandTransposed, kCommandConcertTuning and kCommandConcertPitch.
    void setTranspositionDisplayCommand(std::int32_t id);
    void toggleTabGridlinesCommand();
    void toggleHiddenItemsCommand();
    void toggleHideCutsCommand();
    // The dialog, then action 88 on "Show".
    void showRestingStavesCommand();
    // +1 in, -1 out, about the playing bar's corner or the pointer.
    void zoomStepCommand(std::int32_t direction);
    void zoomToCommand();
    // Dynamic Parts items: layout view id - kDynamicPartsFirst becomes current.
    void selectLayoutViewCommand(std::int32_t id);
    // The layout view the state names (a Dynamic Parts choice, score setup).
    void showCurrentLayout();

private:
    bool runCommandHandler(const Window_command& entry, std::int32_t id);
    // The pointer information at the context menu's point.
    bool runAtPoint();

    QelScoreWindow& m_window;
    std::unique_ptr<QelWindowMenus> m_menus;
    Shell_opener m_open_with_shell;
};

// The tutorial score of command kCommandTutorialComputerKeyboard or
// kCommandTutorialMidiKeyboard in the Support folder, with the document
// extension of the product variant.
ustring tutorialScorePath(const ustring& supportFolder, std::int32_t id, std::int32_t variant);
