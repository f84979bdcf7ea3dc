#pragma once
// Windows on an X display. A Display is one connection to the X server and
// one event loop; it and its windows belong to the thread that opened it
// (every window thread opens its own). Only MessagePort may be used from
// other threads. Events reach a window's WindowListener from the loop, one at
// a time, on that thread.

#include "platform/window/window_events.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {
class Canvas;
class RasterSurface;
}  // namespace platform::gfx

namespace platform::window {

class Display;
class Window;

// A pen device was attached on the last display that looked (any thread).
bool anyPenDevicePresent();

// What a paint hands the listener: a canvas over the window and the part of
// the window to repaint. The canvas is clipped to the damage; its device
// space is window pixels shifted by the window's paint offset.
struct PaintContext {
    gfx::Canvas& canvas;
    // In window pixels.
    Rect damage;
};

// Files dropped on a window: local paths in the sender's order, and where
// the drop landed, in window pixels.
struct FileDrop {
    std::vector<std::string> paths;  // UTF-8
    // Items of the drop that name no file of this machine (other hosts,
    // other schemes, data that could not be read): refused, never opened.
    std::size_t passed_over = 0;
    Point at;
};

// Window thread only. Every handler may change, create or destroy windows
// (its own too), and run a modal loop or end one.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onPaint(Window& window, PaintContext& paint);
    // The client area's new size, before the paint it brings.
    virtual void onResize(Window& window, Size size);
    virtual void onFocus(Window& window, bool focused);
    virtual void onPointer(Window& window, const PointerEvent& event);
    virtual void onWheel(Window& window, const WheelEvent& event);
    virtual void onKey(Window& window, const KeyEvent& event);
    // The user asked to close the window (its close box); the window stays
    // until its owner destroys it.
    virtual void onCloseRequest(Window& window);
    virtual void onTimer(Window& window, std::uint32_t timerId);
    virtual void onMessage(Window& window, const Message& message);
    // Files another program dropped on the window (acceptFileDrops).
    virtual void onFileDrop(Window& window, const FileDrop& drop);
    // Pen and touch input (setContactInput).
    virtual void onContact(Window& window, const ContactEvent& event);
    // A finger came down: the pan the window may make is configured now
    // (setPanConfig).
    virtual void onGestureNotify(Window& window);
    virtual void onPan(Window& window, const PanGesture& pan);
    // The screens changed (monitors, their sizes or resolutions).
    virtual void onScreensChanged(Window& window);
};

enum class WindowKind : std::uint8_t {
    normal,  // a top-level window the window manager decorates
    transient,  // a dialog or floating panel that stays over its parent
    popup,  // no decoration, placed and stacked by us (menus, tooltips)
    child  // inside its parent's client area
};

struct WindowOptions {
    WindowKind kind = WindowKind::normal;
    // Transient: the window it stays over; child: the window it lies in;
    // popup: optional, only for the stacking order.
    Window* parent = nullptr;
    std::string title;  // UTF-8
    // Position: in the parent for a child, on the root window otherwise.
    Rect frame{0, 0, 200, 150};
    // Size limits for the window manager; 0 means no limit on that axis.
    Size min_size;
    Size max_size;
    bool visible = true;
};

enum class Cursor : std::uint8_t {
    arrow,
    text,
    hand,
    crosshair,
    wait,
    resize_horizontal,
    resize_vertical,
    move,
    hidden
};

// A monitor of the display, on the root window's pixels.
struct ScreenInfo {
    Rect bounds;
    int width_mm = 0, height_mm = 0;
    bool primary = false;
    std::string name;
};

// Posts messages to a display's loop. Any thread; it outlives the display
// (posting then fails). Messages are delivered in the order they were posted.
class MessagePort {
public:
    virtual ~MessagePort() = default;
    // To a window of the display; window 0 is the display's own handler.
    // False when the display is closed. A message for a window that is gone
    // by the time it is delivered is dropped.
    virtual bool post(WindowId window, const Message& message) = 0;
    // Wakes the loop (timers are looked at again); false when closed.
    virtual bool wake() = 0;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId id() const;
    Display& display() const;
    WindowListener* listener() const;
    WindowKind kind() const;

    void setTitle(std::string_view utf8);
    void setSizeLimits(Size minimum, Size maximum);
    // Top-level windows: the least size, and the aspect the window manager
    // keeps while the user resizes, of the size less base (ICCCM hints).
    // They replace the limits of setSizeLimits.
    void setAspectHints(Size minimum, int aspectWidth, int aspectHeight, Size base);
    void show();
    void hide();
    bool visible() const;
    void raise();
    // The parent's coordinates for a child, the root window's otherwise.
    void moveTo(int x, int y);
    void resize(int width, int height);
    // The client size as last reported by the server.
    Size size() const;
    // The client area's top left on the root window.
    Point positionOnRoot() const;
    // Paints are drawn into memory the server reads the damage from, where
    // it can share memory with us, instead of being sent to it: for a window
    // whose paints cover all of their damage opaquely (what a paint leaves
    // undrawn shows what was drawn there before, not what another client
    // drew in the window). Off by default.
    void setPaintsInSharedMemory(bool on);
    // Where the last pointer event put the pointer in this window, without
    // asking the server; false when it is not known to be in it (it left,
    // or a window moved since).
    bool knownPointer(Point& client) const;
    void focus();
    void setCursor(Cursor cursor);
    // Full screen covers the monitor the window is on, without decoration
    // (the window manager is asked through _NET_WM_STATE); leaving it puts
    // the window back where it was, at its size.
    void setFullScreen(bool on);
    // Maximised by the window manager (its _NET_WM_STATE holds both maximised
    // states); the listener's onResize hears of each change.
    bool isMaximized() const;
    // Top-level windows that refuse minimising: the window manager is asked
    // for no minimise box or function, and a window it minimises anyway
    // (unmaps while we want it shown) is shown again.
    void setMinimizable(bool on);
    // Top-level windows: files dragged from other programs may be dropped
    // here (the XDND protocol); the listener's onFileDrop hears of them.
    void acceptFileDrops(bool accept);

    // Repaints: the damage collects (as one bounding rectangle, in window
    // pixels) and is painted once the loop has handled the events that have
    // arrived.
    void invalidate(const Rect& rect);
    void invalidateAll();
    // Paints the collected damage now.
    void update();
    // Draws into the window at once, outside a paint; the drawing reaches
    // the server before this returns.
    void drawNow(const std::function<void(gfx::Canvas&)>& draw);
    // The device origin of the paint and direct-draw canvases: canvas point
    // (x, y) lands on window pixel (x - dx, y - dy). Starts at (0, 0).
    void setPaintOffset(int dx, int dy);

    // A repeating timer; setting an id again restarts it. Intervals below
    // kMinTimerIntervalMs are raised to it. The loop checks timers against
    // platform::millisecondClock.
    static constexpr std::uint32_t kMinTimerIntervalMs = 10;
    void setTimer(std::uint32_t timerId, std::uint32_t intervalMs);
    // The same, but the timer stops while the display rests: no event or
    // message for kTimerRestAfterMs, no button or key held, no
    // keepTimersAwake. The next event or message fires it at once.
    static constexpr std::uint32_t kTimerRestAfterMs = 3000;
    void setRestingTimer(std::uint32_t timerId, std::uint32_t intervalMs);
    // Counts as activity for the resting timers of this window's display.
    void keepTimersAwake();
    void killTimer(std::uint32_t timerId);

    // Presses grab the pointer for the window until the last button is
    // released. These grab pointer and keyboard for a pop-up: every press,
    // move and key, on any window, reaches this one, in its coordinates;
    // false when the server refused.
    bool grabInput();
    void releaseInput();
    // Moves the pointer to a point of the window.
    void warpPointer(int x, int y);

    // Mouse, pen and touch through the input extension (XInput2) when the
    // server has it: pens and fingers reach onContact, only real mouse
    // input onPointer. False (mouse input only) without the extension.
    bool setContactInput(bool on);
    // The one-finger pan of a touch: off, or along the axes named.
    void setPanConfig(bool on, bool horizontal, bool vertical);

    // The window's pixels as the server holds them (opaque), or null when
    // the window is not viewable.
    std::unique_ptr<gfx::RasterSurface> readPixels();

    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    Impl& impl() const { return *m_impl; }

private:
    void addTimer(std::uint32_t timerId, std::uint32_t intervalMs, bool rests);
    void changeWmState(bool on, std::uint32_t first, std::uint32_t second, const Rect& target);
    std::unique_ptr<Impl> m_impl;
};

class Display {
public:
    // Opens a connection to the named display (nullptr: $DISPLAY). Null with
    // a reason in error when there is no display to reach.
    static std::unique_ptr<Display> open(const char* name, std::string& error);
    // Windows still open become inert: their operations do nothing.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    std::unique_ptr<Window> createWindow(const WindowOptions& options, WindowListener* listener);
    // The window of that id on this display, or null.
    Window* findWindow(WindowId id) const;

    std::shared_ptr<MessagePort> messagePort();
    // Receives messages posted to window 0.
    void setThreadMessageHandler(std::function<void(const Message&)> handler);

    // Idle work, as a message loop's idle handlers: they run when run() or
    // runUntil() has handled all that arrived and is about to wait, and
    // again after the next events; one that answers true (more to do) runs
    // again before the loop waits. Modal loops run none, and a handler's own
    // loop runs none either. Ids are never 0.
    std::uint32_t addIdleHandler(std::function<bool()> handler);
    void removeIdleHandler(std::uint32_t id);

    // Runs the loop until quit; answers quit's code.
    int run();
    void quit(int code);
    // A loop inside a handler, until endModal; answers endModal's result.
    // While it runs, pointer and key input reaches only the modal window and
    // its pop-ups (every window when modal is null). Loops nest; endModal
    // ends the innermost.
    int runModal(Window* modal);
    void endModal(int result);
    // Handles what has arrived and any due timer, then waits up to timeoutMs
    // for more; false when the connection is lost.
    bool dispatch(std::uint32_t timeoutMs);
    // Dispatches until done answers true (true) or timeoutMs of the
    // monotonic clock pass (false).
    bool runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);
    // Waits until the server has handled every request sent so far.
    void sync();

    std::vector<ScreenInfo> screens() const;
    // Size of the root window.
    Size rootSize() const;
    Point pointerOnRoot() const;
    // The keyboard modifiers held now (Shift, Ctrl, Alt, Caps Lock); none
    // when the server does not answer.
    Modifiers modifiersNow() const;

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    explicit Display(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::window
