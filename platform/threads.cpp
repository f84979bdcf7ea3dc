/*
 * Builds events, timers, threads and clocks on POSIX and Linux calls. Events carry the rest:
 * waiting threads link themselves into them, one detached service thread sets them when timers
 * fall due, and a Thread learns through two of them that its body is about to run and that it has
 * ended. A per-thread record holds the name, id, priority and those two events. The Thread object
 * and the running thread share it, so either may go first. Locks nest from timer service to event
 * to waiter, and new code must keep that order.
 */
#include "platform/threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform {

// ---------------------------------------------------------------------------
// Clocks

namespace {

// Null means the monotonic clock. The release store and acquire load make whatever the installing
// thread prepared for the source visible to threads that call it.
std::atomic<MillisecondSource> g_millisecondSource{nullptr};

std::int64_t monotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::uint32_t millisecondClock()
{
    if (MillisecondSource source = g_millisecondSource.load(std::memory_order_acquire))
        return source();
    // Keeps the low 32 bits, so the value wraps to 0 after 4294967296 ms, about 49.7 days.
    // Unsigned subtraction of two readings still gives the right interval across one wrap.
    return std::uint32_t(std::uint64_t(monotonicNanos() / 1000000));
}

void setMillisecondSource(MillisecondSource source)
{
    g_millisecondSource.store(source, std::memory_order_release);
}

std::int64_t performanceCounter()
{
    // Reads the monotonic clock directly, so a source set through setMillisecondSource does not
    // affect it.
    return monotonicNanos();
}

std::int64_t performanceFrequency()
{
    // Must match the unit of performanceCounter, which counts nanoseconds.
    return 1000000000;
}

// ---------------------------------------------------------------------------
// Events
//
// Each waiter has its own mutex and condition variable and links itself into
// every event it waits on. Lock order: event mutex, then waiter mutex; a
// waiter never holds its own mutex while it takes an event's.

namespace detail {
// Lives on the stack of waitAny. The woken flag, guarded by the mutex, remembers a set that
// arrives while the waiter is scanning rather than sleeping, when a bare notification would be
// lost.
struct Waiter {
    std::mutex mutex;
    std::condition_variable wakeUp;
    bool woken = false;
};
}  // namespace detail

Event::Event(EventReset reset, bool initiallySet) : m_set(initiallySet), m_manual(reset == EventReset::manual) {}

Event::~Event() = default;

void Event::set()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = true;
    // Wakes every linked waiter, even for an auto-reset event. Being woken grants nothing: each
    // waiter then calls tryConsume, and for an auto-reset event one of them wins while the others
    // go back to sleep.
    for (detail::WaitLink* link = m_waiters; link != nullptr; link = link->next) {
        {
            std::lock_guard<std::mutex> waiterGuard(link->waiter->mutex);
            link->waiter->woken = true;
        }
        // Still under the event's mutex: the waiter cannot unlink and vanish.
        link->waiter->wakeUp.notify_one();
    }
}

void Event::reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = false;
}

bool Event::isSet() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_set;
}

bool Event::wait(std::uint32_t timeoutMs)
{
    Event* self = this;
    // A time-out and a failed wait both come back as false.
    return waitAny(&self, 1, timeoutMs) == 0;
}

bool Event::tryConsume()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_set)
        return false;
    // Test and clear happen under one lock, so one set of an auto-reset event satisfies one
    // caller. Sets that arrive before it is consumed merge into one. A manual event stays set
    // until reset.
    if (!m_manual)
        m_set = false;
    return true;
}

void Event::addWaiter(detail::WaitLink& link)
{
    // Links go in at the head in constant time. The link belongs to the caller and must stay in
    // place until removeWaiter returns.
    std::lock_guard<std::mutex> guard(m_mutex);
    link.prev = nullptr;
    link.next = m_waiters;
    if (m_waiters != nullptr)
        m_waiters->prev = &link;
    m_waiters = &link;
}

void Event::removeWaiter(detail::WaitLink& link)
{
    // Taking the mutex also waits out a set that is walking the list, so once this returns the
    // event no longer touches the link or its waiter.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (link.prev != nullptr)
        link.prev->next = link.next;
    else
        m_waiters = link.next;
    if (link.next != nullptr)
        link.next->prev = link.prev;
    link.prev = link.next = nullptr;
}

int waitAny(Event* const* events, std::size_t count, std::uint32_t timeoutMs)
{
    if (events == nullptr || count == 0 || count > kMaxWaitEvents)
        return kWaitFailed;
    // All pointers are checked before anything is consumed, so a bad call cannot swallow an
    // auto-reset event.
    for (std::size_t i = 0; i < count; ++i) {
        if (events[i] == nullptr)
            return kWaitFailed;
    }
    // The lowest set index wins and only that event is consumed; the others keep their state. This
    // pass settles the wait without linking when something is already set.
    for (std::size_t i = 0; i < count; ++i) {
        if (events[i]->tryConsume())
            return int(i);
    }
    if (timeoutMs == 0)
        return kWaitTimedOut;

    // A fixed point in time, so being woken in vain and waiting again does not lengthen the total
    // wait. It goes unused when waiting forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    detail::Waiter waiter;
    std::array<detail::WaitLink, kMaxWaitEvents> links;
    for (std::size_t i = 0; i < count; ++i) {
        links[i].waiter = &waiter;
        events[i]->addWaiter(links[i]);
    }

    // Scan after linking in too: an event set before its link existed woke
    // nobody. Scan in index order even after a wake by a higher index.
    int result = kWaitTimedOut;
    // Set by a timed-out sleep, after which the loop scans once more before giving up. An event
    // set right at the deadline is therefore still reported.
    bool timedOut = false;
    for (;;) {
        for (std::size_t i = 0; i < count && result == kWaitTimedOut; ++i) {
            if (events[i]->tryConsume())
                result = int(i);
        }
        // Without a result another waiter took an auto-reset event: wait on.
        if (result != kWaitTimedOut || timedOut)
            break;
        // The predicate is tested before sleeping, so a set that came after the scan ends the wait
        // at once.
        std::unique_lock<std::mutex> lock(waiter.mutex);
        if (timeoutMs == kWaitForever)
            waiter.wakeUp.wait(lock, [&] { return waiter.woken; });
        else
            timedOut = !waiter.wakeUp.wait_until(lock, deadline, [&] { return waiter.woken; });
        // Cleared before the next scan, still under the lock. A set after this point marks the
        // flag again, and one before it is found by the scan; clearing it after the scan could
        // lose a wake-up.
        waiter.woken = false;
    }

    // Every link must be out before returning, because the links and the waiter are on this stack
    // frame.
    for (std::size_t i = 0; i < count; ++i)
        events[i]->removeWaiter(links[i]);
    return result;
}

bool setAndWait(Event& toSet, Event& toWait, std::uint32_t timeoutMs)
{
    // Setting first lets a thread blocked on toSet run and answer. An answer that arrives before
    // the wait begins leaves toWait set, so the wait finds it.
    toSet.set();
    return toWait.wait(timeoutMs);
}

// ---------------------------------------------------------------------------
// One-shot timers

namespace {

// One thread for every timer, like the system timer service it replaces. The
// events are set under the service's mutex, so a cancel that has returned can
// never be followed by its timer firing.
class TimerService {
public:
    static TimerService* instance()
    {
        // Never destroyed: timers may be cancelled from static destructors.
        static TimerService* service = new TimerService;
        return service;
    }

    // periodMs 0 fires once; otherwise the entry stays and fires every period.
    std::uint64_t add(std::uint32_t delayMs, std::uint32_t periodMs, Event& target)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The mutex is held here, so a newly started worker blocks on it until the entry below is
        // in place.
        if (!ensureThread())
            return 0;
        // Ids start at 1, which leaves 0 free to mean "no timer" to the callers.
        const std::uint64_t id = ++m_lastId;
        m_entries.push_back({id, std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                             std::chrono::milliseconds(periodMs), &target});
        // The new entry may be due before the one the worker sleeps for, so it has to choose
        // again.
        m_changed.notify_one();
        return id;
    }

    void remove(std::uint64_t id)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A one-shot timer that has fired has already left the list, so an unknown id is normal.
        // The worker is not notified: at worst it wakes at the old due time, finds nothing due and
        // sleeps again.
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it != m_entries.end())
            m_entries.erase(it);
    }

private:
    struct Entry {
        std::uint64_t id;
        std::chrono::steady_clock::time_point due;
        std::chrono::milliseconds period;
        // Not owned. The event must outlive the entry, that is, until a one-shot has fired or the
        // timer is cancelled.
        Event* target;
    };

    bool ensureThread()
    {
        if (m_running)
            return true;
        // If the system refuses a thread, m_running stays false and the next add tries again. The
        // detached worker may keep using this object because the service is never destroyed.
        try {
            std::thread worker([this] { serve(); });
            worker.detach();
        } catch (const std::system_error&) {
            return false;
        }
        m_running = true;
        return true;
    }

    void serve()
    {
        pthread_setname_np(pthread_self(), "Timers");
        // The mutex is released only while waiting on m_changed. Each wake-up, even a spurious
        // one, starts the loop again and looks at the list afresh.
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_changed.wait(lock);
                continue;
            }
            auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.due < b.due; });
            if (next->due > std::chrono::steady_clock::now()) {
                // A copy: the wait reads the time again after an arming may
                // have moved the entries.
                const auto due = next->due;
                m_changed.wait_until(lock, due);
                continue;
            }
            // Copied first, because erasing the entry invalidates next.
            Event* target = next->target;
            if (next->period.count() == 0) {
                m_entries.erase(next);
            } else {
                // Ticks missed while the event was still set merge into the
                // next one, as an auto-reset event would merge them.
                const auto now = std::chrono::steady_clock::now();
                // Stepping from the old due time rather than from now keeps the period from
                // drifting. With period 10, due 100 and now 137, due becomes 110, then gains 10 *
                // (27 / 10 + 1) = 30 and ends at 140, the first tick after now.
                next->due += next->period;
                if (next->due <= now)
                    next->due += next->period * ((now - next->due) / next->period + 1);
            }
            target->set();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::uint64_t m_lastId = 0;
    bool m_running = false;
};

}  // namespace

OneShotTimer::~OneShotTimer()
{
    cancel();
}

bool OneShotTimer::arm(std::uint32_t delayMs, Event& target)
{
    // One timer object holds at most one entry. The target is not reset, so a set left by an
    // earlier firing still satisfies the next wait.
    cancel();
    m_id = TimerService::instance()->add(delayMs, 0, target);
    return m_id != 0;
}

bool OneShotTimer::armPeriodic(std::uint32_t firstMs, std::uint32_t periodMs, Event& target)
{
    cancel();
    // A period of 0 would mean "fire once" to the service, so it is raised to 1 ms.
    m_id = TimerService::instance()->add(firstMs, periodMs == 0 ? 1 : periodMs, target);
    return m_id != 0;
}

void OneShotTimer::cancel()
{
    // Calling this again, or after a one-shot has fired, does no harm. Once it returns, the
    // service no longer uses the target.
    if (m_id != 0) {
        TimerService::instance()->remove(m_id);
        m_id = 0;
    }
}

// ---------------------------------------------------------------------------
// Thread records

namespace detail {

// The id stays 0 until the running thread stores its own. Both events are manual, so once set they
// satisfy every later wait as well.
struct ThreadRecord {
    std::string name;
    std::atomic<ThreadId> id{0};
    std::atomic<std::int8_t> priority{std::int8_t(ThreadPriority::normal)};
    Event running{EventReset::manual};
    Event ended{EventReset::manual};
};

}  // namespace detail

namespace {

// The record of the calling thread: its Thread's record, or a record of its
// own for threads started elsewhere (the main thread, test runners).
thread_local detail::ThreadRecord* t_record = nullptr;

detail::ThreadRecord& currentRecord()
{
    // The thread's own record is built only on the first call from a thread that Thread::start did
    // not launch. It has an empty name and starts at normal priority.
    if (t_record == nullptr) {
        thread_local detail::ThreadRecord ownRecord;
        ownRecord.id.store(ThreadId(syscall(SYS_gettid)), std::memory_order_relaxed);
        t_record = &ownRecord;
    }
    return *t_record;
}

// Cuts UTF-8 text to at most maxChars characters and maxBytes bytes, never
// inside a character.
std::string cutUtf8(std::string_view text, std::size_t maxChars, std::size_t maxBytes)
{
    std::size_t end = 0;
    std::size_t chars = 0;
    while (end < text.size() && chars < maxChars) {
        // Steps over the continuation bytes (10xxxxxx) to the end of the character. With maxBytes
        // 2, "aé" is cut to "a", because the two-byte "é" would end at byte 3.
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        if (next > maxBytes)
            break;
        end = next;
        ++chars;
    }
    return std::string(text.substr(0, end));
}

int niceOf(ThreadPriority priority)
{
    // Lower nice values are favoured more. Linux normally grants the negative ones only to
    // privileged processes or within a resource limit.
    switch (priority) {
    case ThreadPriority::idle:
        return 19;
    case ThreadPriority::lowest:
        return 10;
    case ThreadPriority::belowNormal:
        return 5;
    case ThreadPriority::normal:
        return 0;
    case ThreadPriority::aboveNormal:
        return -5;
    case ThreadPriority::highest:
        return -10;
    case ThreadPriority::timeCritical:
        return -15;
    }
    return 0;
}

ThreadPriority priorityOfNice(int nice)
{
    // Must run from the lowest nice value to the highest, since the first match wins. A value
    // between two levels takes the less favoured one: nice 3 gives belowNormal, whose value is 5.
    static constexpr ThreadPriority kLevels[] = {
        ThreadPriority::timeCritical, ThreadPriority::highest, ThreadPriority::aboveNormal, ThreadPriority::normal,
        ThreadPriority::belowNormal,  ThreadPriority::lowest,  ThreadPriority::idle};
    // The first level (most favoured) whose nice value the thread reaches.
    for (ThreadPriority level : kLevels) {
        if (nice <= niceOf(level))
            return level;
    }
    return ThreadPriority::idle;
}

bool applyNice(ThreadId id, ThreadPriority priority)
{
    // On Linux PRIO_PROCESS with a thread id changes only that thread.
    return setpriority(PRIO_PROCESS, id_t(id), niceOf(priority)) == 0;
}

// FIFO priorities (1..99) of the real-time levels; kept below the kernel's
// own threads.
constexpr int kFifoPriorityNormal = 60;
constexpr int kFifoPriorityHigh = 70;
constexpr int kFifoPriorityCritical = 80;

}  // namespace

int requestRealtimeClass(const char* taskName, RealtimeLevel level)
{
    // The name is only checked for being present. The result is 0 or an error number, not -1 with
    // errno.
    if (taskName == nullptr || taskName[0] == 0)
        return EINVAL;
    int wanted = kFifoPriorityNormal;
    if (level == RealtimeLevel::high)
        wanted = kFifoPriorityHigh;
    else if (level == RealtimeLevel::critical)
        wanted = kFifoPriorityCritical;

    sched_param param{};
    param.sched_priority = wanted;
    int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (error == EPERM) {
        // Unprivileged processes may still hold a real-time allowance.
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
            // Asks for no more than the allowance: with a limit of 20 a request for 70 becomes 20,
            // while a limit of 99 leaves it at 70.
            param.sched_priority = int(std::min<rlim_t>(limit.rlim_cur, rlim_t(wanted)));
            error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
    }
    return error;
}

bool setCurrentThreadPriority(ThreadPriority priority)
{
    detail::ThreadRecord& record = currentRecord();
    // Recorded before the kernel is asked, so the requested level reads back through
    // currentThreadPriority even if the change is refused and this returns false.
    record.priority.store(std::int8_t(priority), std::memory_order_relaxed);
    return applyNice(record.id.load(std::memory_order_relaxed), priority);
}

ThreadPriority currentThreadPriority()
{
    return ThreadPriority(currentRecord().priority.load(std::memory_order_relaxed));
}

ThreadPriority threadPriority(ThreadId id)
{
    // The calling thread gets the level it recorded; for other threads the level is worked out
    // from the kernel's nice value.
    if (id == currentThreadId())
        return currentThreadPriority();
    // getpriority may return -1 as a real nice value, so only errno tells an error apart. A
    // genuine -1 maps to normal, and so does a thread that cannot be read.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(id));
    if (nice == -1 && errno != 0)
        return ThreadPriority::normal;
    return priorityOfNice(nice);
}

ThreadId currentThreadId()
{
    return currentRecord().id.load(std::memory_order_relaxed);
}

std::string currentThreadName()
{
    return currentRecord().name;
}

bool threadExists(ThreadId id)
{
    if (id == 0)
        return false;
    char path[64];
    // Linux lists the threads of this process here, so ids from other processes are not found. The
    // kernel may reuse an id after its thread ends.
    std::snprintf(path, sizeof path, "/proc/self/task/%u", unsigned(id));
    return access(path, F_OK) == 0;
}

std::int64_t threadUserTimeNanos(ThreadId id)
{
    // The calling thread gets its time in microseconds from getrusage; other threads are read from
    // /proc in coarser clock ticks.
    if (id == currentThreadId()) {
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) != 0)
            return -1;
        return std::int64_t(usage.ru_utime.tv_sec) * 1000000000 + std::int64_t(usage.ru_utime.tv_usec) * 1000;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/stat", unsigned(id));
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return -1;
    // The command name may hold blanks and parentheses: fields start after
    // the last ')'. utime is field 14, the 12th after it.
    const char* fields = std::strrchr(line, ')');
    if (fields == nullptr)
        return -1;
    unsigned long long ticks = 0;
    // Skips eleven fields, one character and ten numbers. Skipped fields do not count in the
    // result, so success is exactly 1.
    if (std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu", &ticks) != 1)
        return -1;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return -1;
    // At 100 ticks per second one tick is 10000000 ns, so 250 ticks give 2.5 seconds.
    return std::int64_t(ticks) * (1000000000 / ticksPerSecond);
}

void sleepMilliseconds(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void yieldThread()
{
    std::this_thread::yield();
}

// ---------------------------------------------------------------------------
// Thread

Thread::Thread() = default;

Thread::~Thread()
{
    // Destroying a joinable std::thread would terminate the process, so it is joined or detached.
    // Joining is kept for a body that has ended, so the destructor does not wait for a running
    // one, and a thread destroying its own object never joins itself.
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() != std::this_thread::get_id() && m_record->ended.isSet())
        m_thread.join();
    else
        m_thread.detach();
}

bool Thread::start(std::string_view name, Body body)
{
    if (!body)
        return false;
    // Reaps an earlier run that has finished; if that one is still running, the new start is
    // refused.
    if (m_thread.joinable() && !join(0))
        return false;
    auto record = std::make_shared<detail::ThreadRecord>();
    record->name = cutUtf8(name, kMaxThreadNameChars, std::string::npos);
    try {
        // The lambda holds its own reference to the record, which stays valid if the Thread object
        // is detached or destroyed first.
        m_thread = std::thread([record, body = std::move(body)]() {
            t_record = record.get();
            record->id.store(ThreadId(syscall(SYS_gettid)), std::memory_order_relaxed);
            // Linux limits thread names to a few bytes and rejects longer ones, so the system gets
            // a shorter cut while the record keeps the fuller name.
            const std::string systemName = cutUtf8(record->name, kMaxThreadNameChars, kSystemThreadNameBytes);
            pthread_setname_np(pthread_self(), systemName.c_str());
            // Comes after the id is stored and before the body, so start returns with a usable id.
            record->running.set();
            body();
            record->ended.set();
            // The record may be freed together with the lambda, and thread-local destructors that
            // run later must not find it through this pointer.
            t_record = nullptr;
        });
    } catch (const std::system_error& error) {
        m_startError = error.code().value();
        return false;
    }
    m_startError = 0;
    m_record = std::move(record);
    // The new thread sets this event before it enters the body, so the wait is not tied to how
    // long the body runs.
    m_record->running.wait(kWaitForever);
    return true;
}

bool Thread::join(std::uint32_t timeoutMs)
{
    if (m_record == nullptr)
        return false;
    // A thread waiting for its own end would never be released.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return false;
    // std::thread::join has no time limit, so the timed wait is on the event. The join below then
    // covers only the thread's last steps. A repeated join also succeeds, because ended stays set.
    if (!m_record->ended.wait(timeoutMs))
        return false;
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

void Thread::detach()
{
    if (m_thread.joinable())
        m_thread.detach();
    // Without its record the object reads as never started, while the running thread keeps its own
    // reference.
    m_record.reset();
}

bool Thread::isStarted() const
{
    return m_record != nullptr;
}

bool Thread::hasEnded() const
{
    return m_record != nullptr && m_record->ended.isSet();
}

ThreadId Thread::id() const
{
    return m_record != nullptr ? m_record->id.load(std::memory_order_relaxed) : 0;
}

ThreadPriority Thread::priority() const
{
    if (m_record == nullptr)
        return ThreadPriority::normal;
    return ThreadPriority(m_record->priority.load(std::memory_order_relaxed));
}

std::int64_t Thread::userTimeNanos() const
{
    // Also -1 once the thread has ended and its /proc entry is gone.
    if (m_record == nullptr)
        return -1;
    return threadUserTimeNanos(id());
}

// ---------------------------------------------------------------------------
// Thread-local slots

TlsSlot tlsAllocate()
{
    pthread_key_t key{};
    // No destructor is registered, so values still in a slot when a thread exits are not released;
    // whoever stored them must do that.
    if (pthread_key_create(&key, nullptr) != 0)
        return kInvalidTlsSlot;
    return TlsSlot(key);
}

void* tlsGetValue(TlsSlot slot)
{
    if (slot == kInvalidTlsSlot)
        return nullptr;
    // Null is returned both for a slot this thread has not set and for a stored null.
    return pthread_getspecific(pthread_key_t(slot));
}

bool tlsSetValue(TlsSlot slot, void* value)
{
    if (slot == kInvalidTlsSlot)
        return false;
    return pthread_setspecific(pthread_key_t(slot), value) == 0;
}

bool tlsFree(TlsSlot slot)
{
    if (slot == kInvalidTlsSlot)
        return false;
    // Deleting the key does not free what threads stored under it.
    return pthread_key_delete(pthread_key_t(slot)) == 0;
}

}  // namespace platform
