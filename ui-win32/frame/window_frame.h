#pragma once
// The score window's frame: its window, the command bar, the score view and
// the toolbar laid out in it, full screen, placement, the screenshot it
// takes and its close. Window thread only.
#include "text/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::window {
class Display;
class Window;
struct Size;
}  // namespace platform::window
class CCommandBarXPCtrl;
class QelModelessBox;
class QelScoreView;
class QelScoreWindow;

class QelWindowFrame {
public:
    explicit QelWindowFrame(QelScoreWindow& window);
    ~QelWindowFrame();
    QelWindowFrame(const QelWindowFrame&) = delete;
    QelWindowFrame& operator=(const QelWindowFrame&) = delete;

    // The creation of the frame: hidden, with the command bar carrying the
    // menu bar and the score view "score-client" filling the rest. False
    // when the window cannot be made.
    bool onCreate(platform::window::Display& display);
    bool createCommandBar();
    bool createViews();
    // The toolbar under the menu bar: its view made with the frame, fed by
    // the set-up with the document, the volume and the theme.
    void createToolbar();
    // Command bar at the top, the toolbar under it, the score view below
    // to the bottom.
    void UpdateLayout();
    platform::window::Window* frameWindow() const;
    platform::window::Window* scoreClient() const;
    // The toolbar's child window while shown, else null.
    platform::window::Window* toolbarWindow() const;
    // The score view filling the frame below the command bar; without a
    // frame, the view a test gave (null unless given).
    QelScoreView* view() const;
    // The frame's display; null until the frame is made.
    platform::window::Display* display() const;
    void showFrame();
    // The frame's windows go; the thread's loop ends with 0.
    void destroyFrame();
    // The set-up's progress box over the frame: opened unless it is open,
    // its text (nothing without one), closed.
    void openProgressBox();
    void showProgressText(const ustring& text);
    void closeProgressBox();
    // Called with each text the progress box is given.
    void setProgressTextHandler(std::function<void(const ustring&)> handler)
    {
        m_on_progress_text = std::move(handler);
    }
    // The frame's title; the caption handler is called with it.
    void applyCaption(const ustring& caption);
    // Called with the new caption; the frame applies it to its window.
    void setCaptionHandler(std::function<void(const ustring&)> handler) { m_on_caption = std::move(handler); }
    // WM_USER+10: the frame raised and focused, then the handler called.
    void bringToFront();
    // Interface thread: called with WM_USER+10 when the window comes to front.
    void setBringToFrontHandler(std::function<void()> handler) { m_on_bring_to_front = std::move(handler); }
    // Serves the frame's messages for that long (sleeps without a frame).
    void serveMessages(std::uint32_t milliseconds);
    // Writes the frame's pixels to the requested screenshot file, then
    // drops the document unasked and closes the window.
    void takeScreenshot();
    // A screenshot run in which this window's document did not open: the
    // run fails (said on stderr, unless the open said why) and the window,
    // never shown, closes.
    void endUnopenedScreenshotRun(const ustring& path);
    void toggleFullScreen();
    bool isFullScreen() const { return m_full_screen; }
    // The frame's window went (the close that followed a closed document).
    bool frameDestroyed() const { return m_frame_destroyed; }
    // Places the frame as the application object says for "ScoreWindow".
    void restorePlacement();
    // Stores where the window lies under the placement name.
    void savePlacement(platform::window::Window& window, ustring_view name) const;
    // The preferences the window mirrors for its lifetime: into the editing
    // state at creation, back when the window closes without a document.
    void copySettingsFromPreferences();
    void copySettingsToPreferences() const;

private:
    friend struct QelWindowFrame_test_access;
    CCommandBarXPCtrl* commandBar() const;
    // The first window of a screenshot run takes it after the view's first
    // paint of a document.
    void armScreenshot();
    // True when the frame, its command bar and its view have the sizes the
    // frame's server size asks for; their collected damage is painted then.
    bool paintLaidOutFrame(platform::window::Size serverSize);

    struct Frame;
    QelScoreWindow& m_window;
    std::unique_ptr<Frame> m_frame;
    QelScoreView* m_frameless_view = nullptr;
    bool m_full_screen = false;
    bool m_frame_destroyed = false;
    // Set in the first window of a screenshot run until it is taken.
    std::string m_screenshot_path;
    int m_screenshot_waits = 0;
    std::unique_ptr<QelModelessBox> m_progress_box;
    std::function<void(const ustring&)> m_on_progress_text;
    std::function<void(const ustring&)> m_on_caption;
    std::function<void()> m_on_bring_to_front;
};
