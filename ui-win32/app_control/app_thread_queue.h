#pragma once
// The main thread's queue: thread messages, and the paths second instances
// handed over, which kMsgOpenHandedOffPath messages stand for.

#include "platform/threads.h"
#include "text/ustring.h"
#include "ui-win32/application/app_messages.h"

#include <deque>
#include <mutex>

class App_thread_queue {
public:
    // Any thread.
    void post(const QelThreadMessage& message);
    void pushHandedPath(ustring path);
    // Main thread: the oldest message; false when none waits.
    bool take(QelThreadMessage& out);
    // The oldest handed-over path not yet read; empty when none waits.
    ustring takeHandedPath();
    // Set whenever a message is queued; the main loop waits on it.
    platform::Event& signal() { return m_signal; }

private:
    std::mutex m_lock;
    std::deque<QelThreadMessage> m_messages;
    std::deque<ustring> m_handed_paths;
    platform::Event m_signal;
};
