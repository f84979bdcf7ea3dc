#pragma once
// The frame of one open score: its document, its editing state, its floating
// panels, and how a document is opened into it, saved from it and closed.
// Built and used on its own window thread; other threads reach it through
// the application object's posted messages.
#include "platform/window/window_events.h"
#include "text/ustring.h"
#include "ui/actions/ui_action_result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace platform::window {
class Display;
class Window;
}  // namespace platform::window
class Flat_menu;
class UI_edit_command;
class QelAppWindow;
class QelMenu;
class QelDockedInterfaceView;
class QelWindowInterfaces;
class Canvas_output;
struct Score_pos;
struct Score_selection;
class QelModelessBox;
class QelScoreDoc;
class QelScoreView;
class QelWindowFrame;
class QelWindowPlayback;
class QelWindowPanels;
class QelWindowDialogs;
class QelWindowPopups;
class QelWindowCommands;
class QelWindowDocuments;
class QelWindowInput;
class UI_interface;
class Score_layout;
class Score_model;
class UI_state;
enum class Window_action : std::uint8_t;

class QelScoreWindow {
public:
    QelScoreWindow();
    virtual ~QelScoreWindow();
    QelScoreWindow(const QelScoreWindow&) = delete;
    QelScoreWindow& operator=(const QelScoreWindow&) = delete;

    void setFirstWindow(bool first) { m_first_window = first; }
    bool isFirstWindow() const { return m_first_window; }
    // path may be empty: a new score (or, with takePending, the
    // application's pending document).
    bool openDocument(const std::filesystem::path& path, bool takePending, bool asTemplate);
    // A window left without a document shows the launch screen over a new
    // score; false (the window stays empty) when that score does not open.
    bool showLaunchScreen();
    bool finishWindowSetup();
    // The playback of the document: its samples, waited for while the
    // window's messages are served.
    void loadDocumentPlayback();
    bool mergeScore(const Score_model& other);

    Score_layout* currentLayout() const;
    bool hasDocument() const { return m_doc != nullptr; }
    // The open document, or null; the window's editing state.
    QelScoreDoc* document() const { return m_doc; }
    UI_state& uiState() const { return *m_ui_state; }
    // The docked toolbar's view and the panel set; null until made.
    QelDockedInterfaceView* toolbarView() const { return m_toolbar_view; }
    QelWindowInterfaces* interfaces() const { return m_interfaces.get(); }
    bool hasPristineDocument() const;

    bool saveDocument(bool saveAs, bool& saved, bool& cancelled, ustring& errorText);
    // True when the window will close.
    bool closeDocument(int mode);
    void resetForReopen();
    void updateWindowTitle();
    void updateToolbarTitle();

    // ---- the floating panels (panels/window_panels.h)
    QelWindowPanels& panels() const { return *m_panels; }
    // ---- the dialogs' runs (window_dialogs/window_dialogs.h)
    QelWindowDialogs& dialogs() const { return *m_dialogs; }

    // ---- the frame, its layout, placement and screenshot (frame/window_frame.h)
    QelWindowFrame& frame() const { return *m_frame; }
    bool onCreate(platform::window::Display& display);
    // Builds the panel set and hands it to the view.
    void setUpInterfaces();
    void loadTheme();
    void setUpToolbar();
    // Menu commands of the frame.
    void onCommand(std::int32_t command);
    platform::window::Window* frameWindow() const;
    platform::window::Window* scoreClient() const;
    // The score view filling the frame below the command bar; without a
    // frame, the view a test gave (null unless given).
    QelScoreView* view() const;

    // The caption of the frame as last set.
    const ustring& caption() const { return m_caption; }
    const ustring& toolbarTitle() const { return m_toolbar_title; }
    bool isVisible() const { return m_visible; }
    bool closePosted() const { return m_close_posted; }

    // ---- the message map (qelscorewindow_message_map.cpp). Map id 0 is
    // the only map; true when handled, with the result in result.
    virtual bool ProcessWindowMessage(std::uint32_t window, std::uint32_t message, std::intptr_t wParam,
                                      std::intptr_t lParam, std::intptr_t& result, std::uint32_t mapId = 0);
    // A menu about to open and a menu's chosen item, handled as the map
    // handles a message: the handled flag kept across, a failure logged.
    // The opening menu then shows the update-UI states.
    void runInitMenuPopup(Flat_menu& menu);
    void runMenuCommand(std::size_t position, const Flat_menu& menu);
    // An accelerator key's command through the command table (source 1),
    // with the handled flag kept across and a failure logged.
    void runKeyCommand(std::int32_t command);
    // Brings the menu bar's states up to date; no further idle work (false)
    // (qelscorewindow_frame.cpp).
    bool OnIdle();
    // ---- actions (qelscorewindow_actions.cpp). refresh: the action comes
    // from the user (menu, key, palette) and what it changed is shown at once
    // (applyResult); else its changes stay recorded for the next refresh.
    // The result's changed: the action dispatcher reported a change.
    virtual Action_result performAction(std::int32_t action, bool refresh);
    // An edit the view made (a drop), performed and shown as an action is.
    Action_result performAction(const Edit_action& action);
    // The same, with what the view's edit changed of the editing state
    // beyond what the state records itself (the cursor, the view drawn).
    Action_result performAction(const Edit_action& action, UI_change_set changes);
    // The window-level actions; true when the window handled it.
    bool performWindowAction(std::int32_t action);
    // Runs the edit command with the current layout; true when it changed
    // something (counted, title updated, refreshed when asked).
    virtual bool applyEditCommand(UI_edit_command& command, bool refresh = true);
    // The view or a dialog changed the document.
    void documentChanged();
    // False for the transport actions that leave the score alone.
    static bool actionAffectsScore(std::int32_t action);

    // ---- undo and redo (qelscorewindow_undo.cpp)
    void undoCommand();
    void redoCommand();

    // ---- the one way out (qelscorewindow_refresh.cpp)
    // Turns what changed into damage, once: lays out again what the result
    // asks, serves the changes it carries and those the state records
    // meanwhile (selection, panels, play position, the view drawn again),
    // then tells the panels of the result's action. Answers the changes it
    // served; the others (the cursor, the play time) stay recorded.
    UI_change_set applyResult(const Action_result& result);
    // applyResult of what the state recorded outside an action.
    void updateFromState();
    void updateToolbarFromState();
    // The current layout pasted up from scratch, then as refreshLayoutAndView.
    void relayoutAndRedraw();
    // Lays out what the last change left dirty, then serves the changes.
    void refreshLayoutAndView();

    // ---- MIDI entry and the pointer (qelscorewindow_view_commands.cpp)
    // The pointer on the screen; false when it cannot be read.
    virtual bool pointerOnScreen(platform::window::Point& point) const;

    // ---- scrolling (qelscorewindow_refresh.cpp)
    // Scrolls the view so that the position can be seen.
    void scrollToPosition(const Score_pos& position, bool force);

    // ---- the docked panels' requests (qelscorewindow_panel_requests.cpp)
    void serviceInterfaces();
    // A 40 by 40 pixel measuring canvas at the view's zoom; the caller owns it.
    std::unique_ptr<Canvas_output> makeMeasuringCanvas();

    // ---- MIDI and handwriting (input/window_input.h)
    QelWindowInput& input() const { return *m_input; }

    // ---- playback (playback/window_playback.h)
    QelWindowPlayback& playback() const { return *m_playback; }
    bool showsDocument(std::int32_t documentId) const;

    // ---- menus and commands (commands/window_commands.h)
    QelWindowCommands& commands() const { return *m_commands; }
    // The File menu as the recent list edits it; null without a menu bar.
    QelMenu* fileMenuEditor();

    // ---- pop-up menus (popups/window_popups.h)
    QelWindowPopups& popups() const { return *m_popups; }

    // ---- the document's file work (documents/window_documents.h)
    QelWindowDocuments& documents() const { return *m_documents; }

    // In launch mode the launch screen takes the recent documents.
    void setUpLaunchScreen();

    // Messages from the application object, from other threads and from the
    // frame itself (WM_CLOSE, WM_USER+7, +16). True when handled.
    bool onWindowMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
    // Shows the frame when no document has shown it.
    void showEmptyFrame();

    // The Please-wait box of action 250 is up.
    bool actionBoxShown() const { return m_action_box_shown; }

    // Opens the view's edit box on the record's text; true when it opened.
    virtual bool startTextInplaceEditing(const Score_selection& record);
    // The application object names this window its main one.
    virtual bool isMainWindow() const;
    // The action dispatcher's run of one action, what it changed taken from
    // the state (tests record it).
    virtual Action_result dispatchAction(std::int32_t action);
    // The window's own handler of an action; true when it handled it (tests
    // record it).
    virtual bool runWindowAction(Window_action handler, std::int32_t action);
    // The whole score view (erasing) and one score rectangle.
    virtual void invalidateView();
    virtual void invalidateViewRect(float x, float y, float width, float height);
    // A modeless box over the frame with the text; none without a frame.
    virtual std::unique_ptr<QelModelessBox> openModelessBox(const ustring& text, std::function<bool()> stillNeeded);

    // ---- what callers and tests reach of the window's own state
    void setToolbarView(QelDockedInterfaceView* view) { m_toolbar_view = view; }
    // Repaints flash the painted area (a debug switch).
    bool flashUpdates() const { return m_flash_updates; }
    void setFlashUpdates(bool flash) { m_flash_updates = flash; }
    void setProductVariant(std::int32_t variant) { m_product_variant = variant; }
    // The set-up is running; commands wait.
    bool inSetup() const { return m_in_setup; }
    void setAppWindow(QelAppWindow* window) { m_app_window = window; }

private:
    friend struct QelScoreWindow_test_access;
    // What an action leaves after its refresh (the selected staff checked after a layout reset, the panels told of
    // the action); or, deferred, after its result was kept in the record for the next refresh.
    void finishAction(const Action_result& result);
    void deferResult(Action_result& result);
    // The current layout laid out as the view shows it.
    void layOutCurrent();
    bool m_flash_updates = false;
    // The window as the application object's set holds it, or null.
    QelAppWindow* m_app_window = nullptr;
    QelScoreDoc* m_doc = nullptr;
    UI_state* m_ui_state = nullptr;
    // Owned; none until the panel issues build them.
    std::unique_ptr<QelWindowInterfaces> m_interfaces;
    // Not owned; each goes with its own window.
    QelDockedInterfaceView* m_toolbar_view = nullptr;
    // The shell's product variant; 7 shows "Please wait..." over action 250.
    std::int32_t m_product_variant = 1;
    // The model's revision counters as the last updateFromState saw them.
    struct Seen_revisions {
        std::int32_t layout = 0;
        std::int32_t view = 0;
        std::int32_t parts = 0;
        std::int32_t instruments = 0;
        std::int32_t playlist = 0;
        std::int32_t tunings = 0;
    } m_seen;
    bool m_first_window = false;
    bool m_setup_pending = true;
    void releaseDocument();
    void undoOrRedo(bool undo);
    // The docked set's panel rectangle in score units.
    void panelRectToView(const UI_interface* panel, float& x, float& y, float& width, float& height) const;
    bool m_action_box_shown = false;
    std::unique_ptr<QelWindowPlayback> m_playback;
    std::unique_ptr<QelWindowPanels> m_panels;
    std::unique_ptr<QelWindowDialogs> m_dialogs;
    std::unique_ptr<QelWindowPopups> m_popups;
    std::unique_ptr<QelWindowInput> m_input;
    // The editing state's debug switches from the document's stored word.
    void applyDebuggingFlags();
    void postClose();

    std::unique_ptr<QelWindowFrame> m_frame;
    std::unique_ptr<QelWindowCommands> m_commands;
    std::unique_ptr<QelWindowDocuments> m_documents;
    std::uint32_t m_msg_handled = 1;
    // Set-up runs: a close asked for meanwhile waits until it ends.
    bool m_in_setup = false;
    bool m_close_deferred = false;
    bool m_launch_requested = false;  // the new score opens under the launch screen

    ustring m_caption;
    ustring m_toolbar_title;
    bool m_visible = false;
    bool m_close_posted = false;
};

// The product title captions show.
ustring productTitle();
// Whether the launch screen was shown to a new score of this process.
void resetLaunchScreenShown(bool shown);
