#pragma once
// The dialog layer: a dialog is a window of the window layer made from a
// template, holding drawn controls. It runs modally (a nested loop on the
// window thread that ends with an id) or modeless, or as a child page inside
// another window. Its message map is a set of virtual handlers: the start
// (onInitDialog), commands from controls, notifications, user messages,
// timer ticks and the final message after the window is gone. Every handler
// runs inside the crash guard (crash_guard.h). Keyboard: Tab and Shift+Tab
// move the focus, Enter presses the focused push button or else the default
// button (IDOK when there is none), Esc sends IDCANCEL, Alt and a letter
// press the control with that mnemonic.
//
// Window thread only: the thread of the display the dialog is made on.

#include "platform/window/window.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "util/window_localization.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Size_grip;

// How a control of a resizable dialog follows the window's lower right
// corner: moved and/or grown on each axis by what the window gained.
enum Resize_follow : std::uint8_t { kFollowMoveX = 1, kFollowMoveY = 2, kFollowGrowX = 4, kFollowGrowY = 8 };
struct Resize_rule {
    std::int32_t id = 0;
    std::uint8_t follow = 0;
};

inline constexpr std::int32_t kIdOk = 1;
inline constexpr std::int32_t kIdCancel = 2;
// runModal's answer when no window could be made.
inline constexpr int kDialogFailed = -1;

class Dialog : public platform::window::WindowListener, public Localizable_window {
public:
    // The template is looked up when the window is made.
    explicit Dialog(std::int32_t templateId);
    // A template given by the caller (dialogs built in code, tests).
    explicit Dialog(const Dialog_template& given);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    std::int32_t templateId() const { return m_template.id; }

    // Modal over parent (null: over nothing): the result given to
    // endDialog, or kDialogFailed when no window could be made.
    int runModal(platform::window::Display& display, platform::window::Window* parent);
    // runModal on the thread's display over its active window (dialog_thread.h).
    int runModalOverActive();
    // Modeless over parent (shown unless asked not to); false when no
    // window could be made.
    bool create(platform::window::Display& display, platform::window::Window* parent, bool show = true);
    // A page inside parent, at frame (parent pixels), hidden until shown.
    bool createChild(platform::window::Display& display, platform::window::Window& parent,
                     const platform::window::Rect& frame, Dialog* owner);
    // Destroys the window; the final message follows (which may delete
    // this object, so nothing of it may be used after the call).
    void destroyWindow();
    // Ends a modal run with the result.
    void endDialog(int result);
    bool modalRunning() const { return m_modal_running; }
    // The window has been painted once since it was made.
    bool painted() const { return m_shown; }
    // The dialog's window holds the keyboard focus.
    bool keyboardFocus() const { return m_window_focused; }
    platform::window::Window* window() const { return m_window.get(); }
    platform::window::Display* display() const { return m_display; }
    Dialog* ownerDialog() const { return m_owner; }
    // The window given to runModal or create.
    platform::window::Window* parentWindow() const { return m_parent; }

    // ---- controls
    Dialog_control* control(std::int32_t id) const;
    template <class C>
    C* controlAs(std::int32_t id) const
    {
        return dynamic_cast<C*>(control(id));
    }
    const std::vector<std::unique_ptr<Dialog_control>>& controls() const { return m_controls; }
    Dialog_control& addControl(std::unique_ptr<Dialog_control> control);
    // False when the dialog has no control of that id.
    bool setItemText(std::int32_t id, ustring_view text);
    ustring itemText(std::int32_t id) const;
    void setDefaultId(std::int32_t id) { m_default_id = id; }
    std::int32_t defaultId() const { return m_default_id; }
    Dialog_control* focusedControl() const { return m_focus; }
    // Null clears the focus.
    void setFocus(Dialog_control* control);
    void focusControl(std::int32_t id) { setFocus(control(id)); }
    // The first focusable control in tab order, or null.
    Dialog_control* firstTabStop() const;
    void focusNext(bool backwards);

    // ---- window
    std::uint32_t setTimer(std::uint32_t id, std::uint32_t intervalMs);
    void killTimer(std::uint32_t id);
    // Posts the message to the dialog's window, so that it runs after what
    // the loop holds; at once (sendMessage) without a window.
    void postMessage(std::uint32_t number, std::intptr_t first = 0, std::intptr_t second = 0);
    // Runs the message through the guarded map at once.
    std::intptr_t sendMessage(std::uint32_t number, std::intptr_t first = 0, std::intptr_t second = 0);
    // Over parent's window, or over the primary screen without one.
    void centerOver(platform::window::Window* parent);
    void setCaption(ustring_view caption);
    // A top-level resizable dialog: the size grip in its lower right corner
    // (size_grip.h); the window is held at least at its template size; the
    // controls named in rules follow the corner from where they are now.
    void enableSizeGrip(const std::vector<Resize_rule>& rules = {});
    Size_grip* sizeGrip() const { return m_size_grip; }
    // The template's size in pixels.
    platform::window::Size templateSize() const;
    const ustring& caption() const { return m_caption; }
    void invalidate();
    // Paints what is pending now.
    void updateNow();
    // The default beep (counted; the window layer has no bell).
    static void beep();

    // ---- Localizable_window: the caption, then the controls.
    ustring text() const override { return m_caption; }
    void setText(ustring_view text) override { setCaption(text); }
    std::size_t childCount() const override { return m_controls.size(); }
    Localizable_window* child(std::size_t index) override { return m_controls[index].get(); }

    // ---- from the controls
    void controlCommand(Dialog_control& control, std::int32_t code);
    std::intptr_t controlNotify(Dialog_control& control, std::int32_t code);
    void invalidateControl(const Dialog_control& control);

    // Keys the focused control left: the dialog's own keys. A page hands
    // them to its owner. True when used.
    bool dialogKey(const platform::window::KeyEvent& event);

    // ---- WindowListener
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onFocus(platform::window::Window& window, bool focused) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onCloseRequest(platform::window::Window& window) override;
    void onTimer(platform::window::Window& window, std::uint32_t timerId) override;
    void onMessage(platform::window::Window& window, const platform::window::Message& message) override;

protected:
    // ---- the message map
    // WM_INITDIALOG. True lets the dialog layer focus the first tab stop.
    virtual bool onInitDialog() { return true; }
    virtual void onCommand(std::int32_t id, std::int32_t code);
    virtual std::intptr_t onNotify(std::int32_t, std::int32_t) { return 0; }
    // Messages from platform::window::kUserMessage on; true when handled.
    virtual bool onUserMessage(const platform::window::Message&, std::intptr_t&) { return false; }
    virtual void onTimerTick(std::uint32_t) {}
    virtual void onSizeChanged(platform::window::Size) {}
    // After the controls, in the dialog's pixels.
    virtual void paintExtra(platform::gfx::Canvas&) {}
    // After the window is gone; may delete this.
    virtual void onFinalMessage() {}

    // The template after loading, for subclasses that adjust it before the
    // window is made (makeWindow's hook).
    virtual void adjustTemplate(Dialog_template&) {}

private:
    friend struct Dialog_test_access;
    // Called once after each dialog's first paint, when set.
    static std::function<void(Dialog&)>& shownHook();
    static std::atomic<int>& beepCounter();
    bool makeWindow(platform::window::Display& display, platform::window::Window* parent, bool child,
                    const platform::window::Rect* frame);
    void initDialog();
    Dialog_control* controlAt(int x, int y) const;
    bool pressMnemonic(char16_t letter);

    Dialog_template m_template;
    bool m_template_given = false;
    ustring m_caption;
    platform::window::Display* m_display = nullptr;
    std::unique_ptr<platform::window::Window> m_window;
    Dialog* m_owner = nullptr;
    platform::window::Window* m_parent = nullptr;
    std::vector<std::unique_ptr<Dialog_control>> m_controls;
    Dialog_control* m_focus = nullptr;
    Size_grip* m_size_grip = nullptr;
    struct Resize_entry {
        std::int32_t id;
        std::uint8_t follow;
        platform::window::Rect frame;
    };
    std::vector<Resize_entry> m_resize_entries;
    platform::window::Size m_resize_base;
    Dialog_control* m_pointer_target = nullptr;
    std::int32_t m_default_id = kIdOk;
    bool m_modal_running = false;
    bool m_shown = false;
    bool m_window_focused = false;
};

// The base of the program's dialog classes: the dialog layer with the crash
// guard around every handler (Dialog does that for all of them).
template <class T>
class QelDialogImpl : public Dialog {
public:
    using Dialog::Dialog;
};
