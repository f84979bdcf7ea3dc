#pragma once
// UI_view_host: puts a QelBaseInterfaceView on a platform window. It hears
// the window's events and hands them to the view, and gives the view what it
// asks of its window. Window thread only.

#include "platform/window/window.h"
#include "ui-interface/ui_interface_view.h"

#include <functional>
#include <memory>

class UI_view_host : public platform::window::WindowListener, public UI_view_window {
public:
    // The view is not owned; the window is set once it exists.
    explicit UI_view_host(QelBaseInterfaceView& view);
    ~UI_view_host() override;

    // Opens the window on the display for the view's panel, at its preferred
    // size times the view's scale, builds the panel and shows it. Pens and
    // fingers reach the view through the input extension when the server
    // has it.
    // The theme of interfaceInfo (the score view's resources), when given,
    // goes to the view once the window exists, before the build.
    std::unique_ptr<platform::window::Window> open(platform::window::Display& display,
                                                   const platform::window::WindowOptions& options,
                                                   const Canvas_resources* interfaceInfo = nullptr);
    void setWindow(platform::window::Window* window) { m_window = window; }
    platform::window::Window* window() const { return m_window; }

    // ---- WindowListener
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onWheel(platform::window::Window& window, const platform::window::WheelEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onCloseRequest(platform::window::Window& window) override;
    void onTimer(platform::window::Window& window, std::uint32_t timerId) override;
    void onContact(platform::window::Window& window, const platform::window::ContactEvent& event) override;
    void onGestureNotify(platform::window::Window& window) override;
    void onPan(platform::window::Window& window, const platform::window::PanGesture& pan) override;
    void onScreensChanged(platform::window::Window& window) override;

    // ---- UI_view_window
    void invalidateRect(const UI_pixel_rect& rect) override;
    void invalidateAll() override;
    void captureMouse(bool on) override;
    void trackLeave() override {}
    void drawNow(const std::function<void(platform::gfx::Canvas&)>& draw) override;
    UI_edit_field_font editFieldFont() const override;
    void openEditField(const UI_pixel_rect& box, const ustring& text, bool rightAligned) override;
    bool editFieldOpen() const override { return m_edit_open; }
    ustring editFieldText() const override { return m_edit_text; }
    void closeEditField() override;
    std::uint32_t windowId() const override;
    void setTimer(std::uint32_t timerId, std::uint32_t intervalMs) override;
    void killTimer(std::uint32_t timerId) override;
    void configurePan(bool on, bool horizontal, bool vertical) override;

    // The field as the view asked for it (the window layer has no native
    // edit control yet): its box and the text it holds.
    UI_pixel_rect editFieldBox() const { return m_edit_box; }
    void setEditFieldText(const ustring& text) { m_edit_text = text; }

    // The interface timer: 250 ms on the window.
    static constexpr std::uint32_t kInterfaceTimer = 1;
    static constexpr std::uint32_t kInterfaceTimerMs = 250;

protected:
    // Every event's handling runs through here; a host may guard it.
    virtual void runEvent(const std::function<void()>& handler) { handler(); }

private:
    void onPaintNow(platform::window::PaintContext& paint);
    void onPointerNow(const platform::window::PointerEvent& event);
    void onKeyNow(const platform::window::KeyEvent& event);
    void onContactNow(const platform::window::ContactEvent& event);

    QelBaseInterfaceView& m_view;
    platform::window::Window* m_window = nullptr;
    bool m_edit_open = false;
    UI_pixel_rect m_edit_box;
    ustring m_edit_text;
};
