#pragma once
// Base of the program's long-lived worker threads. A subclass supplies the
// thread's start-up, body and clean-up; the base creates the thread with its
// four events (started, stop, wake, message), waits until it has started,
// offers a timed run loop that reacts to wake-ups and messages, and stops the
// thread again.

#include "platform/threads.h"
#include "text/ustring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// The process-wide bail-out flag, false at program start. A window thread
// that ends through an unhandled fault sets it; every runIntervalLoop then
// ends at its next pass. Nothing clears it. Any thread.
void setThreadBailOut();
bool isThreadBailOut();

// The system's message for an error code (an errno value here), or
// "(No error message found)".
ustring systemErrorText(std::uint32_t code);

class App_thread_win {
public:
    // 31 characters and the terminating zero.
    static constexpr std::size_t kNameCapacity = 32;

    App_thread_win();
    // Closes the events. The owner calls stop first: a running thread is not
    // waited for here.
    virtual ~App_thread_win();
    App_thread_win(const App_thread_win&) = delete;
    App_thread_win& operator=(const App_thread_win&) = delete;

    // Owner thread. Creates the thread and answers what its onThreadStart
    // answered; false, with errorText() set, when no thread could be made.
    bool start(const char16_t* name);
    // Owner thread (never the worker): signals the stop event and waits
    // without a time limit until the thread has ended. At once when the
    // object has no stop event.
    void stop();
    // Any thread. Several wakes before the worker waits give one onWake.
    void wake();

    // Worker thread, from run: the timed run loop. True when it ended by the
    // stop event or the bail-out flag, false when it could not arm its timer.
    bool runIntervalLoop();
    // Worker thread: highest priority and the "Zuv Audio" real-time class
    // (best effort; a refusal is logged and the thread goes on).
    static void raiseToZuvAudio();
    static void raiseToAboveNormal();

    const char16_t* name() const { return m_name; }
    std::uint32_t threadId() const { return m_thread_id.load(std::memory_order_relaxed); }
    const ustring& errorText() const { return m_error_text; }
    // Ticks per second of platform::performanceCounter, for subclasses that
    // time their work.
    std::int64_t counterFrequency() const { return m_counter_frequency; }
    // The event behind onMessage, which the base never sets: the subclass
    // sets it or hands it to a driver. Null before start.
    platform::Event* messageEvent() const { return m_message_event.get(); }
    // Any thread. While on, runIntervalLoop logs every pass.
    void setTrace(bool on) { m_trace.store(on, std::memory_order_relaxed); }

protected:
    // Worker thread, first: true when the thread may go on to run.
    virtual bool onThreadStart() = 0;
    // Worker thread: the body. Timed workers return runIntervalLoop().
    virtual bool run() = 0;
    // Worker thread, after run and after an onThreadStart that failed.
    virtual void cleanup() = 0;
    // Worker thread: one pass of periodic work; answers the milliseconds from
    // the start of this pass to the start of the next.
    virtual std::uint32_t runOnce();
    // Worker thread, when the wake event ends a wait of runIntervalLoop.
    virtual void onWake();
    // Worker thread, when the message event ends a wait of runIntervalLoop.
    virtual void onMessage();

private:
    // The thread's body: 0 after a normal run, 1 after a failed start.
    static std::uint32_t threadEntry(App_thread_win* self);

    bool m_start_result = false;
    std::unique_ptr<platform::Thread> m_thread;
    std::atomic<std::uint32_t> m_thread_id{0};
    std::unique_ptr<platform::Event> m_started_event;
    std::unique_ptr<platform::Event> m_stop_event;
    std::unique_ptr<platform::Event> m_wake_event;
    std::int64_t m_counter_frequency = 0;
    std::unique_ptr<platform::Event> m_message_event;
    std::atomic<bool> m_trace{false};
    char16_t m_name[kNameCapacity] = {};
    ustring m_error_text;
};
