#pragma once
// The frame of one open score: its document, its editing state, its floating
// panels, and how a document is opened into it, saved from it and closed.
// Built and used on its own window thread; other threads reach it through
// the application object's posted messages.
#include "text/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace platform::window {
class Display;
class Window;
}  // namespace platform::window
class CCommandBarXPCtrl;
class QelModelessBox;
class QelScoreDoc;
class UI_interface;
class Score_layout;
class Score_model;
class UI_state;

// Menu commands the frame answers itself.
inline constexpr std::int32_t kCommandQuit = 32799;
inline constexpr std::int32_t kCommandClose = 32805;
// The close message the frame posts to itself once its document is closed.
inline constexpr std::uint32_t kMsgFrameClose = 0x0010;
// The score view's colour until it paints a score.
inline constexpr std::uint32_t kScoreClientBackground = 0xFF1E1E1E;

// Close modes (wParam of the close message).
inline constexpr int kCloseWindow = 1;
inline constexpr int kCloseKeepWindow = 2;
inline constexpr int kCloseKeepLastWindow = 3;

// A floating panel as the window tracks it: the panel's own window goes
// through destroy, which ends in the window's onPanelClosed.
class QelPanelView {
public:
    virtual ~QelPanelView() = default;
    virtual void destroy() = 0;
    // The panel's window while it has one.
    virtual platform::window::Window* window() const { return nullptr; }
};

// What closing a document asks of the playback dispatcher. The engine's
// side installs it; without one nothing plays.
class QelDocumentPlayback {
public:
    virtual ~QelDocumentPlayback() = default;
    virtual bool isPlaying(std::int32_t documentId) = 0;
    virtual void stopNow() = 0;
    virtual void releaseDocument(std::int32_t documentId) = 0;
    // Starts loading the document's samples; isLoadingSamples answers true
    // until the loader is done.
    virtual void loadDocumentSamples(std::int32_t documentId) { (void)documentId; }
    virtual bool isLoadingSamples() { return false; }
};

class QelScoreWindow {
public:
    QelScoreWindow();
    virtual ~QelScoreWindow();
    QelScoreWindow(const QelScoreWindow&) = delete;
    QelScoreWindow& operator=(const QelScoreWindow&) = delete;

    void setFirstWindow(bool first) { m_first_window = first; }
    // path may be empty: a new score (or, with takePending, the
    // application's pending document).
    bool openDocument(const ustring& path, bool takePending, bool asTemplate);
    bool openDefaultTemplate();
    bool finishWindowSetup();
    // The playback of the document: its samples, waited for while the
    // window's messages are served.
    void loadDocumentPlayback();
    // The text in the set-up's progress box; nothing without one.
    void showProgressText(const ustring& text);
    bool mergeScore(const Score_model& other);

    Score_layout* currentLayout() const;
    bool hasDocument() const { return m_doc != nullptr; }
    bool hasPendingOpen() const { return !m_pending_open_path.empty() || m_pending_open_flag; }
    bool hasPristineDocument() const;

    bool saveDocument(bool saveAs, bool& saved, bool& cancelled, ustring& errorText);
    // True when the window will close.
    bool closeDocument(int mode);
    void resetForReopen();
    void updateWindowTitle();
    void updateToolbarTitle();

    // A floating window hosting the panel: sized from the panel's preferred,
    // minimum and maximum sizes times the window's scale (no sizing when
    // minimum equals maximum), titled with the panel's title, centred over
    // the frame when asked, over the frame when owned. Null without a frame.
    QelPanelView* openPanel(std::unique_ptr<UI_interface> panel, bool centre, bool exclusive, bool owned);

    // Panels: exclusive ones replace m_tool_panel, others join m_panels.
    void addPanel(QelPanelView* panel, bool exclusive);
    void closeToolPanel();
    void closePanel(QelPanelView* panel);
    void onPanelClosed(QelPanelView* panel);

    // The creation of the frame: hidden, with the command bar carrying the
    // menu bar and the score view "score-client" filling the rest. False
    // when the window cannot be made.
    bool onCreate(platform::window::Display& display);
    void setUpMainMenu();
    bool createCommandBar();
    bool createViews();
    void loadTheme();
    // Command bar at the top, the score view below it to the bottom.
    void UpdateLayout();
    // Menu commands of the frame.
    void onCommand(std::int32_t command);
    platform::window::Window* frameWindow() const;
    platform::window::Window* scoreClient() const;
    CCommandBarXPCtrl* commandBar() const;
    // The frame's window went (the close that followed a closed document).
    bool frameDestroyed() const { return m_frame_destroyed; }

    // The caption of the frame and of the packet editor as last set.
    const ustring& caption() const { return m_caption; }
    const ustring& packetEditorCaption() const { return m_packet_editor_caption; }
    const ustring& toolbarTitle() const { return m_toolbar_title; }
    bool isVisible() const { return m_visible; }
    bool closePosted() const { return m_close_posted; }

    QelScoreDoc* m_doc = nullptr;
    UI_state* m_ui_state = nullptr;
    QelPanelView* m_tool_panel = nullptr;
    QelPanelView* m_mixer_view = nullptr;
    std::set<QelPanelView*> m_panels;
    std::set<QelPanelView*> m_rules_editors;
    bool m_first_window = false;
    bool m_setup_pending = true;
    bool m_has_packet_editor = false;
    ustring m_pending_open_path;
    bool m_pending_open_flag = false;
    bool m_timers_running = false;

    // Called with the new caption; the frame applies it to its window.
    std::function<void(const ustring&)> m_on_caption;
    // Posts the close message to the frame.
    std::function<void()> m_on_post_close;

private:
    void releaseDocument();
    // The editing state's debug switches from the document's stored word.
    void applyDebuggingFlags();
    void applyCaption();
    void showFrame();
    void postClose();
    // Serves the frame's messages for that long (sleeps without a frame).
    void serveMessages(std::uint32_t milliseconds);
    void openProgressBox();
    void closeProgressBox();

    struct Frame;
    std::unique_ptr<Frame> m_frame;
    bool m_frame_destroyed = false;
    // Set-up runs: a close asked for meanwhile waits until it ends.
    bool m_in_setup = false;
    bool m_close_deferred = false;
    std::unique_ptr<QelModelessBox> m_progress_box;

    ustring m_caption;
    ustring m_packet_editor_caption;
    ustring m_toolbar_title;
    bool m_visible = false;
    bool m_close_posted = false;
};

// The dispatcher side of closing; nullptr for none.
void setDocumentPlayback(QelDocumentPlayback* playback);
QelDocumentPlayback* documentPlayback();
// The product title captions show.
ustring productTitle();
// Whether the launch screen was shown to a new score of this process.
void resetLaunchScreenShown(bool shown);
