#pragma once
// The picture area of a video window: a child window that owns the video
// session, reports to it as its player window and paints the film. The
// video thread; post and invalidate from any thread.

#include "platform/window/window.h"
#include "playback/video/player_window.h"

#include <functional>
#include <memory>

namespace video {
class VideoSession;
}

class QelVideoView final : public platform::window::WindowListener, public video::PlayerWindow {
public:
    // onReady: the first time a film turns ready after none was open.
    explicit QelVideoView(std::function<void()> onReady);
    ~QelVideoView() override;

    // Makes the child window in parent and the session through the engine;
    // false when the window cannot be made (a missing engine leaves no
    // session, and the area stays blank).
    bool create(platform::window::Window& parent, const platform::window::Rect& frame,
                std::function<void(const platform::window::KeyEvent&)> keys);
    // Closes and deletes the session, then the window.
    void destroy();

    platform::window::Window* window() const { return m_window.get(); }
    video::VideoSession* session() const { return m_session.get(); }

    // ---- video::PlayerWindow
    bool post(std::uint32_t message, std::intptr_t first, std::intptr_t second) override;
    void invalidate() override;

    // ---- WindowListener
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onMessage(platform::window::Window& window, const platform::window::Message& message) override;

private:
    std::function<void()> m_on_ready;
    std::function<void(const platform::window::KeyEvent&)> m_keys;
    std::unique_ptr<platform::window::Window> m_window;
    std::unique_ptr<video::VideoSession> m_session;
    std::shared_ptr<platform::window::MessagePort> m_port;
    platform::window::WindowId m_id = 0;
    int m_last_state = 1;
};
