#pragma once
// A score window as the application object's set holds it: any thread posts
// to the window's display, or runs a call on the window's thread and waits
// for it. The link outlives its window (the application object keeps it), so
// a caller that took it from the set just before the window went gets a
// refusal, never a window that is gone. Shell sources only.

#include "ui-win32/application/qelappctl.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Event;
}
namespace platform::window {
class Display;
class MessagePort;
}  // namespace platform::window
class QelScoreWindow;

class Score_window_link final : public QelAppWindow {
public:
    // Window thread: the display the window lives on.
    Score_window_link(QelScoreWindow& window, platform::window::Display& display);
    ~Score_window_link() override;
    Score_window_link(const Score_window_link&) = delete;
    Score_window_link& operator=(const Score_window_link&) = delete;

    // Window thread: once the frame exists; and when the window goes.
    void attachFrame();
    void detach();

    void postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    void sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    void handOverOpen(const std::filesystem::path& path, bool takePending) override;
    bool isOccupied() const override;
    Window_handle frameWindow() const override;
    bool bringToFront() override;
    QelMenu* fileMenu() override;
    void updateFileMenu(std::function<void(QelMenu&)> work) override;
    QelWindowState windowState() const override;
    bool mergeScore(const Score_model& other) override;

    // The window's progress box shows the text when this is its thread.
    void showProgressText(const ustring& text);
    bool onWindowThread() const;

    // Any thread: runs work on the window's thread (at once on it) and waits;
    // false when the window is gone.
    bool call(const std::function<void(QelScoreWindow&)>& work) const;
    // Any thread: the same without waiting (at once on the window's thread).
    void callLater(std::function<void(QelScoreWindow&)> work) const;

private:
    struct Call {
        std::uint64_t id = 0;
        std::function<void(QelScoreWindow&)> work;
        std::shared_ptr<platform::Event> done;  // null: nobody waits
    };
    void runCalls();
    void forgetCall(std::uint64_t id) const;

    // Window thread only, and null once detached.
    QelScoreWindow* m_window;
    std::shared_ptr<platform::window::MessagePort> m_port;
    const std::uint32_t m_thread;
    std::atomic<std::uint32_t> m_frame{0};
    mutable std::mutex m_calls_lock;
    mutable std::deque<Call> m_calls;
    mutable std::uint64_t m_last_call = 0;
};
