#pragma once
// One lazily started worker thread that performs queued tasks one after
// another, in the order they were added.

#include "framework/threads/lists.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

class BackgroundTask : public Core::IntrusiveLink<BackgroundTask> {
public:
    BackgroundTask() = default;
    virtual ~BackgroundTask() = default;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Runs on the cancelling thread while perform may still run on the
    // worker: it may only set a flag that perform looks at.
    virtual void cancel() {}
    // Worker thread. Failures are the task's to catch and report.
    virtual void perform() = 0;

    // By this pointer the owner recognises the task (cancelTask).
    void* getNotifyCookie() const { return m_notify_cookie; }
    void setNotifyCookie(void* cookie) { m_notify_cookie = cookie; }

private:
    void* m_notify_cookie = nullptr;
};

// All operations run on the owner's threads (any thread but the worker's).
class BackgroundWorker {
public:
    // How long stop waits for a task that is still running.
    static constexpr std::uint32_t kStopTimeoutMs = 5000;
    // Longest idle wait; addTask wakes the worker earlier.
    static constexpr std::uint32_t kIdleWaitMs = 100;
    static constexpr const char* kThreadName = "BackgroundWorker";

    // cancelTask results.
    static constexpr std::int32_t kNoTaskCancelled = 0;
    static constexpr std::int32_t kRunningTaskCancelled = 1;
    static constexpr std::int32_t kQueuedTaskRemoved = 2;

    BackgroundWorker();
    // Stops as stop does.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Takes ownership of task and queues it last; the first task starts the
    // thread.
    void addTask(BackgroundTask* task);
    // kRunningTaskCancelled: the running task carried the cookie and was told
    // to cancel (it runs to its end); kQueuedTaskRemoved: the first queued
    // task with it was deleted unperformed; kNoTaskCancelled otherwise.
    std::int32_t cancelTask(void* cookie);
    // The first queued task, taken out of the queue, when the lock is free;
    // null when it is busy or the queue is empty.
    BackgroundTask* takeNextTask();
    void setCurrentTask(BackgroundTask* task);
    // A framework priority level; a running thread keeps it for its next start.
    void setPriority(std::int32_t priority);
    // Ends the thread and deletes every queued task. A task that does not
    // end within timeoutMs is not killed: its thread is left to finish it on
    // its own and then ends, and stop answers false for the caller to report.
    bool stop(std::uint32_t timeoutMs = kStopTimeoutMs);

    class WorkerThread;

private:
    struct Shared;

    std::int32_t m_priority;
    // The lock, queue, current task and quit flag; shared with the thread so
    // that a thread left running by stop never reaches a deleted worker.
    std::shared_ptr<Shared> m_shared;
    WorkerThread* m_thread = nullptr;
};

}  // namespace Core::Portable
