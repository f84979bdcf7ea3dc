#include "framework/threads/background_worker.h"

#include "framework/threads/platform_locks.h"
#include "framework/threads/scoped_lock.h"
#include "framework/threads/thread.h"

#include <atomic>

namespace Core::Portable {

struct BackgroundWorker::Shared {
    Core::Platform::Win32Lock lock;
    Core::IntrusiveLinkedList<BackgroundTask> queue;
    BackgroundTask* current = nullptr;
    std::atomic<bool> quit{false};
    // Set by addTask and stop so that an idle worker need not sleep out its wait.
    Core::Platform::Win32Signal wakeUp{false};

    // Only between tasks, and never waiting for the lock: a caller holding
    // it is not kept waiting by the worker.
    BackgroundTask* tryTakeNext(bool makeCurrent)
    {
        if (!lock.tryLock())
            return nullptr;
        Core::Threads::ScopedLock held(&lock);
        BackgroundTask* task = queue.removeFirst();
        // Taken and made current in one step, so a cancel never misses it.
        if (task != nullptr && makeCurrent)
            current = task;
        return task;
    }

    void setCurrent(BackgroundTask* task)
    {
        lock.lock();
        Core::Threads::ScopedLock held(&lock);
        current = task;
    }

    void deleteQueued()
    {
        lock.lock();
        Core::Threads::ScopedLock held(&lock);
        while (BackgroundTask* task = queue.removeFirst())
            delete task;
    }
};

class BackgroundWorker::WorkerThread : public Core::Threads::Thread {
public:
    explicit WorkerThread(std::shared_ptr<Shared> shared) : Thread(kThreadName), m_shared(std::move(shared)) {}

    std::int32_t run() override
    {
        Shared& shared = *m_shared;
        while (!shared.quit.load(std::memory_order_acquire)) {
            if (BackgroundTask* task = shared.tryTakeNext(true)) {
                task->perform();
                shared.setCurrent(nullptr);
                delete task;
                continue;
            }
            shared.wakeUp.wait(kIdleWaitMs);
        }
        return 0;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

BackgroundWorker::BackgroundWorker() : m_priority(Core::Platform::kPriorityLowest), m_shared(std::make_shared<Shared>())
{}

BackgroundWorker::~BackgroundWorker()
{
    stop();
}

void BackgroundWorker::addTask(BackgroundTask* task)
{
    if (task == nullptr)
        return;
    m_shared->lock.lock();
    {
        Core::Threads::ScopedLock held(&m_shared->lock);
        m_shared->queue.append(task);
        if (m_thread == nullptr) {
            m_shared->quit.store(false, std::memory_order_release);
            m_thread = new WorkerThread(m_shared);
            m_thread->getPlatformThread().setPriority(m_priority);
            if (!m_thread->start()) {
                // The task waits in the queue; the next addTask tries again.
                delete m_thread;
                m_thread = nullptr;
            }
        }
    }
    m_shared->wakeUp.signal();
}

std::int32_t BackgroundWorker::cancelTask(void* cookie)
{
    Shared& shared = *m_shared;
    shared.lock.lock();
    Core::Threads::ScopedLock held(&shared.lock);
    if (shared.current != nullptr && shared.current->getNotifyCookie() == cookie) {
        shared.current->cancel();
        return kRunningTaskCancelled;
    }
    for (BackgroundTask* task = shared.queue.getFirst(); task != nullptr; task = task->getNext()) {
        if (task->getNotifyCookie() == cookie) {
            shared.queue.remove(task);
            delete task;
            return kQueuedTaskRemoved;
        }
    }
    return kNoTaskCancelled;
}

BackgroundTask* BackgroundWorker::takeNextTask()
{
    return m_shared->tryTakeNext(false);
}

void BackgroundWorker::setCurrentTask(BackgroundTask* task)
{
    m_shared->setCurrent(task);
}

void BackgroundWorker::setPriority(std::int32_t priority)
{
    m_priority = priority;
    if (m_thread != nullptr)
        m_thread->getPlatformThread().setPriority(priority);
}

bool BackgroundWorker::stop(std::uint32_t timeoutMs)
{
    {
        m_shared->lock.lock();
        Core::Threads::ScopedLock held(&m_shared->lock);
        m_shared->quit.store(true, std::memory_order_release);
    }
    m_shared->wakeUp.signal();

    bool ended = true;
    // Waited for without the lock, so that an ending task can still clear
    // the current task.
    if (m_thread != nullptr) {
        if (m_thread->join(timeoutMs)) {
            delete m_thread;
        } else {
            // The thread keeps the old shared state and deletes itself at
            // its end; a later addTask starts afresh beside it.
            m_thread->abandon();
            ended = false;
        }
        m_thread = nullptr;
    }
    m_shared->deleteQueued();
    if (!ended)
        m_shared = std::make_shared<Shared>();
    return ended;
}

}  // namespace Core::Portable
