#pragma once
// The score windows' threads as the main loop waits on them, the body they
// run, and the windows' links to their threads.

#include "platform/threads.h"
#include "ui-win32/application/app_messages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Score_window_link;

// One running window thread: the thread sets ended as the last thing it does.
struct Window_thread_slot {
    std::unique_ptr<platform::Thread> thread;
    std::shared_ptr<platform::Event> ended;
};

using Window_thread_body = std::function<std::uint32_t(const Window_thread_request&)>;

class App_window_threads {
public:
    App_window_threads();
    ~App_window_threads();
    App_window_threads(const App_window_threads&) = delete;
    App_window_threads& operator=(const App_window_threads&) = delete;

    // Main thread only: the threads the main loop waits on.
    std::size_t size() const { return m_slots.size(); }
    bool full() const { return m_slots.size() >= kMaxWindowThreads; }
    void add(Window_thread_slot slot);
    // Each thread's end event, in slot order, after what out holds.
    void appendEndEvents(std::vector<platform::Event*>& out) const;
    // Joins the thread of the slot and drops the slot (the last one takes
    // its place).
    void removeEnded(std::size_t index);
    void joinAll();

    // Main thread: the body new threads run; empty for the window's own.
    const Window_thread_body& body() const { return m_body; }
    void setBody(Window_thread_body body) { m_body = std::move(body); }

    // Any thread. Links are kept until the object goes, so that a link taken
    // from the window set just before its window closed is still there to
    // refuse the call.
    void keepLink(std::unique_ptr<Score_window_link> link);
    // The link of the calling thread's window; null when it has none.
    Score_window_link* ownLink() const;

private:
    std::vector<Window_thread_slot> m_slots;
    Window_thread_body m_body;
    mutable std::mutex m_links_lock;
    std::vector<std::unique_ptr<Score_window_link>> m_links;
};
