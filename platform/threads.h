#pragma once
// Threads, events, multi-waits, one-shot timers and clocks: the one thread
// implementation of the program. Everything above (the worker-thread base and
// the framework's threads and locks) is built on these. Nothing here logs:
// failures come back as results for the caller to report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

using ThreadId = std::uint32_t;

// Timeout meaning "no limit", in milliseconds.
inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;
// waitAny results besides an event index.
inline constexpr int kWaitTimedOut = -1;
inline constexpr int kWaitFailed = -2;
inline constexpr std::size_t kMaxWaitEvents = 64;

// Thread names: our record keeps up to 31 characters; the system's own name
// (pthread) holds 15 bytes, so it gets the name cut at a character boundary.
inline constexpr std::size_t kMaxThreadNameChars = 31;
inline constexpr std::size_t kSystemThreadNameBytes = 15;

// ---------------------------------------------------------------------------
// Clocks. Any thread.

// Milliseconds of the monotonic clock as a 32-bit value that wraps about every
// 49.7 days; compare readings by their unsigned difference.
std::uint32_t millisecondClock();

// Replaces the source of millisecondClock (tests use it to run across the
// wrap); nullptr restores the monotonic clock.
using MillisecondSource = std::uint32_t (*)();
void setMillisecondSource(MillisecondSource source);

// High-resolution counter: nanoseconds of the monotonic clock.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

// ---------------------------------------------------------------------------
// Events. Every operation may be called from any thread.

class Event;

namespace detail {
struct Waiter;
struct WaitLink {
    Waiter* waiter = nullptr;
    WaitLink* prev = nullptr;
    WaitLink* next = nullptr;
};
}  // namespace detail

enum class EventReset : std::uint8_t {
    automatic,  // a wait that ends on the event clears it; one waiter wins
    manual  // stays set until reset; every waiter sees it
};

class Event {
public:
    explicit Event(EventReset reset = EventReset::automatic, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // True when the event was set within timeoutMs (0: just looks).
    bool wait(std::uint32_t timeoutMs = kWaitForever);
    bool isSet() const;

private:
    friend int waitAny(Event* const* events, std::size_t count, std::uint32_t timeoutMs);
    bool tryConsume();
    void addWaiter(detail::WaitLink& link);
    void removeWaiter(detail::WaitLink& link);

    mutable std::mutex m_mutex;
    bool m_set;
    const bool m_manual;
    detail::WaitLink* m_waiters = nullptr;
};

// Waits until one of the events is set and answers its index; when several
// are set, the lowest index wins and only that event is consumed. Answers
// kWaitTimedOut after timeoutMs, kWaitFailed for no events, more than
// kMaxWaitEvents or a null entry.
int waitAny(Event* const* events, std::size_t count, std::uint32_t timeoutMs);

// Sets one event, then waits for another; true when the second was set in time.
bool setAndWait(Event& toSet, Event& toWait, std::uint32_t timeoutMs);

// ---------------------------------------------------------------------------
// One-shot timer: sets an event once after a delay. Served by one timer
// thread for the whole process. Owner thread only.

class OneShotTimer {
public:
    OneShotTimer() = default;
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Sets target after delayMs (replacing an earlier arming). The event must
    // outlive the arming. False when the timer thread cannot run.
    bool arm(std::uint32_t delayMs, Event& target);
    // Sets target after firstMs, then every periodMs (at least 1) until
    // cancelled or re-armed; ticks that fall due while the timer thread is
    // late merge into one.
    bool armPeriodic(std::uint32_t firstMs, std::uint32_t periodMs, Event& target);
    // After this returns the timer no longer sets its event; an event it
    // already set stays set.
    void cancel();

private:
    std::uint64_t m_id = 0;
};

// ---------------------------------------------------------------------------
// Priorities and the real-time class.

// Ordered like the Win32-style relative priorities that the framework's
// tables use (the underlying values are those priorities). On Linux a level
// is a nice value of the thread; raising needs CAP_SYS_NICE, so it is best
// effort: the level is recorded for the thread either way and the setters
// answer whether the system applied it.
enum class ThreadPriority : std::int8_t {
    idle = -15,
    lowest = -2,
    belowNormal = -1,
    normal = 0,
    aboveNormal = 1,
    highest = 2,
    timeCritical = 15
};

// The real-time class audio threads join. On Linux: SCHED_FIFO.
inline constexpr char kAudioTaskName[] = "Zuv Audio";
enum class RealtimeLevel : std::uint8_t { normal, high, critical };

// Calling thread. Switches it to SCHED_FIFO at the level's priority, or at
// the highest the process's RLIMIT_RTPRIO allows. Answers 0, or the errno of
// the refusal. The change is never reverted.
int requestRealtimeClass(const char* taskName, RealtimeLevel level);

bool setCurrentThreadPriority(ThreadPriority priority);
ThreadPriority currentThreadPriority();
// Any thread: the recorded level for the calling thread, otherwise the level
// nearest the thread's nice value.
ThreadPriority threadPriority(ThreadId id);

// ---------------------------------------------------------------------------
// Threads.

ThreadId currentThreadId();
// The calling thread's full name as given to Thread::start; empty for threads
// not started through Thread.
std::string currentThreadName();
// True while a thread of this process with that id exists; an ended thread
// may still show for a moment after its join returned.
bool threadExists(ThreadId id);
// User-mode processor time of a thread of this process in nanoseconds, -1
// when unknown.
std::int64_t threadUserTimeNanos(ThreadId id);

void sleepMilliseconds(std::uint32_t ms);
void yieldThread();

namespace detail {
struct ThreadRecord;
}

// Owns one system thread. start, join, detach and the destructor run on the
// owner's thread; the queries work from any thread.
class Thread {
public:
    using Body = std::function<std::uint32_t()>;

    Thread();
    // A thread still running is detached, never killed.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread named name (cut to kMaxThreadNameChars).
    // Returns once the thread runs and its id is known; false (startError()
    // holds the errno) when no thread could be created.
    bool start(std::string_view name, Body body);
    // True once the thread has ended (at once when it already has); false on
    // timeout and when there is no thread.
    bool join(std::uint32_t timeoutMs);
    // Leaves the thread to run to its end on its own; this object no longer
    // refers to it.
    void detach();

    bool isStarted() const;
    bool hasEnded() const;
    ThreadId id() const;
    int startError() const { return m_startError; }

    ThreadPriority priority() const;
    std::int64_t userTimeNanos() const;

private:
    std::shared_ptr<detail::ThreadRecord> m_record;
    std::thread m_thread;
    int m_startError = 0;
};

// ---------------------------------------------------------------------------
// Thread-local slots.

using TlsSlot = std::uint32_t;
inline constexpr TlsSlot kInvalidTlsSlot = 0xFFFFFFFFu;

TlsSlot tlsAllocate();
void* tlsGetValue(TlsSlot slot);
bool tlsSetValue(TlsSlot slot, void* value);
bool tlsFree(TlsSlot slot);

// ---------------------------------------------------------------------------
// Recursive critical section: the owning thread may enter again; each lock
// needs its unlock.

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { m_mutex.lock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

}  // namespace platform
