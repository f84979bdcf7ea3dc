#pragma once
// The process-wide thread pool: at most five workers that take work items
// from one first-in-first-out queue, and one timer thread that calls the
// due timer tasks about every 50 milliseconds. Times come from the signal
// handler's clock. Any thread.

#include "cloud/base/object.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace Zyn {

class FrameworkThread;
class ISyncObject;

inline constexpr Iid kIidThreadPool = iidFromText("{1602EE99-03FE-4F93-B3C1-FC41B055AB59}");

class IWorkItem : public IUnknown {
public:
    // The value cancelWork finds the item by.
    virtual std::intptr_t getWorkID() = 0;
    // Asks a running item to stop.
    virtual void cancel() = 0;
    // Runs once, on a worker thread.
    virtual void work() = 0;

protected:
    ~IWorkItem() = default;
};

class ITimerTask : public IUnknown {
public:
    // Milliseconds of the clock when the task is next due.
    virtual std::int64_t getNextTime() = 0;
    // The task moves its own next time.
    virtual void onTimer(std::int64_t now) = 0;

protected:
    ~ITimerTask() = default;
};

class IThreadPool : public IUnknown {
public:
    virtual std::int32_t getMaxThreads() = 0;
    virtual std::int32_t getNumThreads() = 0;
    // Starts workers until count run (at most the maximum).
    virtual void allocateThreads(std::int32_t count) = 0;
    // Takes over the caller's reference; a terminated pool releases the item.
    virtual void addWork(IWorkItem* item) = 0;
    // Drops a queued item, or with cancelRunning cancels a running one and
    // returns after its work has returned.
    virtual void cancelWork(std::intptr_t id, bool cancelRunning) = 0;
    // Drops every queued item, cancels every running one and waits for each.
    virtual void cancelAll() = 0;
    // Not retained; the timer thread runs while tasks are listed.
    virtual void addTimer(ITimerTask* task) = 0;
    virtual void removeTimer(ITimerTask* task) = 0;
    // Retires idle workers (see the class).
    virtual void purgeIdleThreads(bool force) = 0;
    // Cancels and waits for running items, then stops every thread; later
    // calls change nothing.
    virtual void terminate() = 0;

protected:
    ~IThreadPool() = default;
};

class ThreadPool final : public Object, public IThreadPool {
public:
    static constexpr std::int32_t kMaxThreads = 5;
    static constexpr std::int32_t kThreadPriority = 1;  // below normal
    static constexpr std::int64_t kIdleLimitMs = 10000;
    static constexpr std::int64_t kPurgeIntervalMs = 5000;
    static constexpr std::uint32_t kStopWaitMs = 5000;
    static constexpr std::int64_t kTimerPeriodMs = 50;

    ThreadPool();
    ~ThreadPool() override;

    // The process-wide pool, made on first use; not retained for the caller.
    static IThreadPool* instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t getMaxThreads() override { return kMaxThreads; }
    std::int32_t getNumThreads() override { return m_threadCount.load(); }
    void allocateThreads(std::int32_t count) override;
    void addWork(IWorkItem* item) override;
    void cancelWork(std::intptr_t id, bool cancelRunning) override;
    void cancelAll() override;
    void addTimer(ITimerTask* task) override;
    void removeTimer(ITimerTask* task) override;
    void purgeIdleThreads(bool force) override;
    void terminate() override;
    // A terminated pool takes work again (the library started once more).
    void reopen();

    // How long a stop waits for a thread before it is left to end alone.
    void setStopWait(std::uint32_t milliseconds) { m_stopWaitMs = milliseconds; }
    // The timer thread's latest sleep in milliseconds; -1 before its first pass.
    std::int64_t lastTimerSleep() const { return m_lastTimerSleep.load(); }
    // Timer threads started so far.
    std::int32_t timerThreadsStarted() const { return m_timerThreadsStarted.load(); }
    // Worker and timer records alive in the process, abandoned ones included.
    static std::int32_t liveThreadRecords();

    struct Worker;
    struct Timer;

private:
    static std::int32_t runWorker(void* data);
    static std::int32_t runTimer(void* data);
    // Under the pool lock.
    bool startWorker();
    // Outside the pool lock: after the stop flag was set.
    void stopThread(FrameworkThread* thread, void* record, void (*deleteRecord)(void*), ISyncObject* wake);
    // Under the pool lock: cancels one worker's running item id (any item with
    // anyId); answers the signal its end sets, or null.
    ISyncObject* cancelRunning(std::intptr_t id, bool anyId);
    void waitFor(ISyncObject* done);
    std::int64_t now() const;

    std::int32_t m_processorCount;
    std::int32_t m_requestedThreads = 0;
    std::int64_t m_lastPurge = 0;
    std::atomic<std::int32_t> m_threadCount{0};
    std::atomic<std::int32_t> m_terminated{0};
    ISyncObject* m_lock;
    std::deque<IWorkItem*> m_queue;  // first in first out; one reference each
    std::vector<Worker*> m_workers;
    ISyncObject* m_timerLock;
    std::vector<ITimerTask*> m_timers;
    // The next task of a running pass.
    std::size_t m_timerCursor = 0;
    Timer* m_timer = nullptr;
    std::uint32_t m_stopWaitMs = kStopWaitMs;
    std::atomic<std::int64_t> m_lastTimerSleep{-1};
    std::atomic<std::int32_t> m_timerThreadsStarted{0};
};

}  // namespace Zyn
