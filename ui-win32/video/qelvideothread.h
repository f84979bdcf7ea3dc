#pragma once
// The video thread: one thread with its own display connection whose loop
// hosts every video window. Score windows hand it window objects to make
// (WM_USER+32) and to destroy (WM_USER+34) as thread messages; it ends,
// with its windows closed, when the shut-down stops it.

#include "platform/threads.h"
#include "platform/window/window.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QelVideoWindow;

// A window object on its way to the thread, kept alive until the thread
// has taken it (or the asker gave up). Any thread.
void offerVideoWindow(const std::shared_ptr<QelVideoWindow>& window);
void withdrawVideoWindow(const QelVideoWindow* window);

// The video thread's message filter. Video thread only.
class QelVideoThreadListener {
public:
    explicit QelVideoThreadListener(platform::window::Display& display) : m_display(display) {}
    ~QelVideoThreadListener();
    QelVideoThreadListener(const QelVideoThreadListener&) = delete;
    QelVideoThreadListener& operator=(const QelVideoThreadListener&) = delete;

    // WM_USER+32 makes the offered window, WM_USER+34 destroys one; true
    // when handled. Other messages have no effect.
    bool filterMessage(const platform::window::Message& message);
    // Destroys every window the thread made.
    void closeAll();
    std::size_t windowCount() const { return m_windows.size(); }

private:
    platform::window::Display& m_display;
    std::vector<std::shared_ptr<QelVideoWindow>> m_windows;
};

class QelVideoThread {
public:
    QelVideoThread() = default;
    ~QelVideoThread();
    QelVideoThread(const QelVideoThread&) = delete;
    QelVideoThread& operator=(const QelVideoThread&) = delete;

    // Starts the thread and opens its display (displayName null: $DISPLAY);
    // false when either fails. The calling thread.
    bool start(const char* displayName = nullptr);
    // Any thread: false when the thread does not run.
    bool post(std::uint32_t message, std::intptr_t first, std::intptr_t second);
    // Closes the thread's windows, ends its loop and waits for it. The
    // thread that started it.
    void stop();
    bool running() const;

private:
    std::uint32_t videoThreadMain(const char* displayName);

    platform::Thread m_thread;
    mutable std::mutex m_lock;
    std::shared_ptr<platform::window::MessagePort> m_port;
    platform::Event m_started{platform::EventReset::manual};
    bool m_start_failed = false;
};
