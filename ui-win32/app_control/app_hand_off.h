#pragma once
// The first instance's side of the hand-over: its listener, published at
// start-up, and the thread that sleeps on it while the main loop runs.

#include "platform/threads.h"
#include "text/ustring.h"
#include "ui-win32/app_control/instance_handoff.h"

#include <functional>
#include <memory>

class App_hand_off {
public:
    App_hand_off() = default;
    ~App_hand_off();
    App_hand_off(const App_hand_off&) = delete;
    App_hand_off& operator=(const App_hand_off&) = delete;

    // Main thread: publishes this instance's listener; false when none could be.
    bool publish(ustring_view product, ustring_view major);
    // Null before publish() and after close().
    const Hand_off_listener* listener() const { return m_listener.get(); }
    // What second instances sent, each message to received; nothing when
    // unpublished. The hand-over thread while it runs.
    void poll(const std::function<void(Hand_off_message&&)>& received);
    // Main thread: starts the thread that runs activity() whenever there is
    // something to poll; nothing when unpublished or already started.
    void startThread(std::function<void()> activity);
    // Main thread: ends and joins the thread, when it runs.
    void stopThread();
    // Main thread: withdraws the listener (the thread stopped first).
    void close();

private:
    std::unique_ptr<Hand_off_listener> m_listener;
    platform::Thread m_thread;
};
