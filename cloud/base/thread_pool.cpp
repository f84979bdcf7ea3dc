/*
 * Runs queued work items on a set of worker threads, and timer tasks on one separate thread.
 * addWork queues an item and wakes or starts a worker; runWorker drains the queue, and the cancel
 * functions drop queued items or wait on a signal for running ones. m_lock guards the queue, the
 * worker list and the workers' state, while m_timerLock guards the tasks and the timer thread. A
 * thread is stopped by a flag and a wake signal. After terminate the pool refuses work until
 * reopen.
 */
#include "cloud/base/thread_pool.h"

#include "cloud/base/framework_thread.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/system_information.h"
#include "platform/threads.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Zyn {

namespace {

std::atomic<std::int32_t> gLiveRecords{0};

const char kPoolName[] = "ThreadPool";
const char kTimerName[] = "TimerThread";

// Holds a framework lock for a scope.
class Hold {
public:
    explicit Hold(ISyncObject* lock) : m_lock(lock) { m_lock->lock(); }
    ~Hold() { m_lock->unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    ISyncObject* m_lock;
};

}  // namespace

// State shared between one worker thread and the pool. It must outlive the thread's run, since
// runWorker reads stop and wake up to its end; for that reason stopThread decides when a started
// worker's record is deleted.
struct ThreadPool::Worker {
    Worker(ThreadPool* owner, std::int32_t index)
        : pool(owner), processor(index), wake(LocalClassFactory::createInstance(kClassAutoResetSignal)),
          workLock(LocalClassFactory::createInstance(kClassLock))
    {
        ++gLiveRecords;
    }
    ~Worker()
    {
        releaseInterface(itemDone);
        releaseInterface(wake);
        releaseInterface(workLock);
        --gLiveRecords;
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    static void destroy(void* record) { delete static_cast<Worker*>(record); }

    // Under the pool lock.
    bool running = false;
    // True from the signal until the worker next looks at the queue. addWork passes over such a
    // worker, so two items added in quick succession can wake two workers instead of one twice.
    bool woken = false;
    // Cleared under the pool lock before runWorker releases the item, so a canceller that holds
    // the lock can use the pointer without a retain.
    IWorkItem* current = nullptr;
    // Set by a canceller waiting for the current item; signalled when it ends.
    ISyncObject* itemDone = nullptr;
    std::int64_t idleSince = 0;

    ThreadPool* pool;
    std::int32_t processor;
    // The pool's reference; the record never releases it.
    FrameworkThread* thread = nullptr;
    ISyncObject* wake;
    std::atomic<std::int32_t> stop{0};
    ISyncObject* workLock;
};

struct ThreadPool::Timer {
    explicit Timer(ThreadPool* owner) : pool(owner), wake(LocalClassFactory::createInstance(kClassAutoResetSignal))
    {
        ++gLiveRecords;
    }
    ~Timer()
    {
        releaseInterface(wake);
        --gLiveRecords;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    static void destroy(void* record) { delete static_cast<Timer*>(record); }

    ThreadPool* pool;
    FrameworkThread* thread = nullptr;
    // Cuts the sleep between passes short when the thread is stopped.
    ISyncObject* wake;
    std::atomic<std::int32_t> stop{0};
};

// The processor count is kept at 1 or more because startWorker divides by it.
ThreadPool::ThreadPool()
    : m_processorCount(std::max(1, getSystemInformation()->getNumberOfCPUs())),
      m_lock(LocalClassFactory::createInstance(kClassLock)), m_timerLock(LocalClassFactory::createInstance(kClassLock))
{}

ThreadPool::~ThreadPool()
{
    terminate();
    releaseInterface(m_timerLock);
    releaseInterface(m_lock);
}

IThreadPool* ThreadPool::instance()
{
    // Lives to the end of the process; the library's stop terminates it.
    static ThreadPool* const pool = new ThreadPool;
    return pool;
}

Result ThreadPool::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidThreadPool) {
        retain();
        *object = static_cast<IThreadPool*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::int32_t ThreadPool::liveThreadRecords()
{
    return gLiveRecords.load();
}

std::int64_t ThreadPool::now() const
{
    return SignalHandler::instance().now();
}

// Each wake drains the queue instead of taking one item, because one signal may stand for several
// items: addWork does not signal a busy worker.
std::int32_t ThreadPool::runWorker(void* data)
{
    auto* worker = static_cast<Worker*>(data);
    ThreadPool* pool = worker->pool;
    {
        // The pool lock orders this after the starter's writes to the thread.
        const Hold hold(pool->m_lock);
        if (worker->processor != -1)
            worker->thread->setIdealProcessor(worker->processor);
        worker->running = true;
    }
    while (worker->stop.load() == 0) {
        worker->wake->wait(platform::kWaitForever);
        for (;;) {
            IWorkItem* item = nullptr;
            {
                const Hold hold(pool->m_lock);
                // Cleared in the same locked step that looks at the queue. An item added before
                // this step is found now, and one added after it sees woken false and can signal
                // again.
                worker->woken = false;
                // A retired worker takes nothing more.
                if (worker->stop.load() == 0 && !pool->m_queue.empty()) {
                    item = pool->m_queue.front();
                    pool->m_queue.pop_front();
                    worker->current = item;
                }
            }
            if (item == nullptr)
                break;
            worker->workLock->lock();
            // An exception from an item ends here, so that the unlock, the completion signal and
            // the release below still happen.
            try {
                item->work();
            } catch (...) {
            }
            worker->workLock->unlock();
            ISyncObject* done = nullptr;
            {
                const Hold hold(pool->m_lock);
                worker->current = nullptr;
                // Taken out under the same lock that clears current, so no later canceller can
                // attach a signal to an item that has already ended. The record's reference passes
                // to this function.
                done = std::exchange(worker->itemDone, nullptr);
            }
            if (done != nullptr) {
                done->signal();
                done->release();
            }
            item->release();
        }
    }
    return 1;
}

// Must be called with the pool lock held. The new thread then blocks at the top of runWorker until
// its record is complete and listed, and pop_back on failure is sure to remove this worker.
bool ThreadPool::startWorker()
{
    // Hands out processors in turn: with 4 processors and 5 threads counted, the next worker gets
    // 5 % 4 = 1.
    auto* worker = new (std::nothrow) Worker(this, m_threadCount.load() % m_processorCount);
    if (worker == nullptr)
        return false;
    IFrameworkThread* thread =
        worker->wake != nullptr && worker->workLock != nullptr ? createThread(&runWorker, kPoolName, worker) : nullptr;
    if (thread == nullptr) {
        delete worker;
        return false;
    }
    worker->thread = static_cast<FrameworkThread*>(thread);
    thread->setPriority(kThreadPriority);
    m_workers.push_back(worker);
    ++m_threadCount;
    // Signalled before the start so that the first wait returns at once and the worker finds the
    // item addWork has already queued.
    worker->woken = true;
    worker->wake->signal();
    if (!thread->start()) {
        m_workers.pop_back();
        --m_threadCount;
        thread->release();
        delete worker;
        return false;
    }
    return true;
}

void ThreadPool::allocateThreads(std::int32_t count)
{
    const Hold hold(m_lock);
    m_requestedThreads = count;
    while (m_terminated.load() == 0 && m_threadCount.load() < std::min(count, kMaxThreads))
        if (!startWorker())
            break;
}

// Takes over one reference to the item, which is released once the item has run, been dropped or
// been refused. An idle worker is tried first, then a new thread; otherwise the item waits in the
// queue for a busy worker.
void ThreadPool::addWork(IWorkItem* item)
{
    if (item == nullptr)
        return;
    {
        const Hold hold(m_lock);
        if (m_terminated.load() == 0) {
            m_queue.push_back(item);
            for (Worker* worker : m_workers) {
                if (worker->running && worker->current == nullptr && !worker->woken) {
                    worker->woken = true;
                    worker->wake->signal();
                    return;
                }
            }
            if (m_threadCount.load() < kMaxThreads && startWorker())
                return;
            // A busy or already woken worker takes from the queue before it
            // waits again, so only the others need waking.
            for (Worker* worker : m_workers) {
                if (worker->current == nullptr && !worker->woken) {
                    worker->woken = true;
                    worker->wake->signal();
                }
            }
            return;
        }
    }
    item->release();
}

// Must be called with the pool lock held. Cancels the first running item that matches and returns
// its completion signal with a reference for the caller, who passes it to waitFor only after
// letting go of the lock, which the worker needs to get to the signal. Null means there is nothing
// to wait for.
ISyncObject* ThreadPool::cancelRunning(std::intptr_t id, bool anyId)
{
    const std::uint32_t self = platform::currentThreadId();
    for (Worker* worker : m_workers) {
        IWorkItem* item = worker->current;
        if (item == nullptr || (!anyId && item->getWorkID() != id))
            continue;
        // An item cannot wait for its own end.
        if (worker->thread->getThreadId() == self) {
            if (anyId)
                continue;
            item->cancel();
            return nullptr;
        }
        item->cancel();
        // Several cancellers may wait for the same item and share this signal; manual reset lets
        // one signal call free them all.
        if (worker->itemDone == nullptr) {
            worker->itemDone = LocalClassFactory::createInstance(kClassManualResetSignal);
            if (worker->itemDone == nullptr)
                return nullptr;
        }
        worker->itemDone->retain();
        return worker->itemDone;
    }
    return nullptr;
}

void ThreadPool::waitFor(ISyncObject* done)
{
    done->wait(platform::kWaitForever);
    done->release();
}

// Handles at most one item per call: the first queued one with the id or, if none was queued and
// cancelRunning is set, a running one.
void ThreadPool::cancelWork(std::intptr_t id, bool cancelRunning)
{
    IWorkItem* dropped = nullptr;
    ISyncObject* done = nullptr;
    {
        const Hold hold(m_lock);
        if (m_terminated.load() != 0)
            return;
        for (auto at = m_queue.begin(); at != m_queue.end(); ++at) {
            if ((*at)->getWorkID() == id) {
                dropped = *at;
                m_queue.erase(at);
                break;
            }
        }
        if (dropped == nullptr && cancelRunning)
            done = this->cancelRunning(id, false);
    }
    if (dropped != nullptr)
        dropped->release();
    if (done != nullptr)
        waitFor(done);
}

// Cancels all running items before it waits for the first, so the waits overlap. A work item that
// calls this is cancelled too but not waited for, as that wait would never end.
void ThreadPool::cancelAll()
{
    std::deque<IWorkItem*> dropped;
    std::vector<ISyncObject*> waits;
    {
        const Hold hold(m_lock);
        if (m_terminated.load() != 0)
            return;
        dropped.swap(m_queue);
        const std::uint32_t self = platform::currentThreadId();
        for (Worker* worker : m_workers) {
            if (worker->current == nullptr)
                continue;
            worker->current->cancel();
            if (worker->thread->getThreadId() == self)
                continue;
            if (worker->itemDone == nullptr)
                worker->itemDone = LocalClassFactory::createInstance(kClassManualResetSignal);
            if (worker->itemDone != nullptr) {
                worker->itemDone->retain();
                waits.push_back(worker->itemDone);
            }
        }
    }
    for (IWorkItem* item : dropped)
        item->release();
    for (ISyncObject* done : waits)
        waitFor(done);
}

std::int32_t ThreadPool::runTimer(void* data)
{
    auto* timer = static_cast<Timer*>(data);
    ThreadPool* pool = timer->pool;
    while (timer->stop.load() == 0) {
        const std::int64_t start = pool->now();
        {
            const Hold hold(pool->m_timerLock);
            // A task may remove tasks (itself too) or stop this thread.
            pool->m_timerCursor = 0;
            while (timer->stop.load() == 0 && pool->m_timerCursor < pool->m_timers.size()) {
                // The cursor moves on before the call so that removeTimer can correct it. When B
                // of A, B, C removes itself, the cursor drops from 2 to 1, and C, now at index 1,
                // comes next.
                ITimerTask* task = pool->m_timers[pool->m_timerCursor++];
                if (task->getNextTime() <= start)
                    task->onTimer(start);
            }
        }
        const std::int64_t end = pool->now();
        if (timer->stop.load() != 0)
            break;
        // Takes the length of the pass off the period, so that passes start about one period
        // apart: after a 10 ms pass the sleep is kTimerPeriodMs - 10. A pass longer than the
        // period still sleeps 1 ms.
        const std::int64_t sleep = std::max<std::int64_t>(1, start - end + kTimerPeriodMs);
        pool->m_lastTimerSleep.store(sleep);
        timer->wake->wait(static_cast<std::uint32_t>(sleep));
    }
    return 1;
}

// Keeps the bare pointer without a retain, so the task must stay alive while it is listed. The
// first task starts the timer thread; if that fails, the task stays listed and the next addTimer
// tries again.
void ThreadPool::addTimer(ITimerTask* task)
{
    if (task == nullptr || m_terminated.load() != 0)
        return;
    const Hold hold(m_timerLock);
    // terminate stops the timer under this lock after setting its flag.
    if (m_terminated.load() != 0)
        return;
    m_timers.push_back(task);
    if (m_timer != nullptr)
        return;
    auto* timer = new (std::nothrow) Timer(this);
    IFrameworkThread* thread =
        timer != nullptr && timer->wake != nullptr ? createThread(&runTimer, kTimerName, timer) : nullptr;
    if (thread == nullptr) {
        delete timer;
        return;
    }
    timer->thread = static_cast<FrameworkThread*>(thread);
    thread->setPriority(kThreadPriority);
    if (!thread->start()) {
        thread->release();
        delete timer;
        return;
    }
    m_timer = timer;
    ++m_timerThreadsStarted;
}

void ThreadPool::removeTimer(ITimerTask* task)
{
    if (m_terminated.load() != 0)
        return;
    Timer* stopping = nullptr;
    {
        const Hold hold(m_timerLock);
        const auto at = std::find(m_timers.begin(), m_timers.end(), task);
        if (at == m_timers.end())
            return;
        const auto index = static_cast<std::size_t>(at - m_timers.begin());
        m_timers.erase(at);
        if (index < m_timerCursor)
            --m_timerCursor;
        if (m_timers.empty() && m_timer != nullptr) {
            // With m_timer cleared under the lock, no other call stops the same thread, and a
            // later addTimer can start a fresh one.
            stopping = std::exchange(m_timer, nullptr);
            stopping->stop.store(1);
        }
    }
    // Outside the timer lock, which the thread's pass holds; from onTimer
    // the thread is only marked and ends after its pass.
    if (stopping != nullptr)
        stopThread(stopping->thread, stopping, &Timer::destroy, stopping->wake);
}

// Expects stop to be set already, so that the woken thread leaves its loop. The record is deleted
// here only after a successful join; on the thread itself, or once m_stopWaitMs has run out, that
// is left to abandon.
void ThreadPool::stopThread(FrameworkThread* thread, void* record, void (*deleteRecord)(void*), ISyncObject* wake)
{
    if (wake != nullptr)
        wake->signal();
    if (thread->getThreadId() != platform::currentThreadId() && thread->join(m_stopWaitMs)) {
        thread->release();
        deleteRecord(record);
        return;
    }
    // Cannot be killed: the record is freed when the thread's run has ended.
    thread->abandon(deleteRecord);
    thread->release();
}

// Unlists workers under the lock and stops them outside it, since they need the lock to finish.
// Without force it acts at most once per kPurgeIntervalMs and not while work is queued; with
// force, each worker that has no current item goes.
void ThreadPool::purgeIdleThreads(bool force)
{
    const std::int64_t time = now();
    std::vector<Worker*> retired;
    {
        const Hold hold(m_lock);
        if (m_terminated.load() != 0 || (!force && time - m_lastPurge < kPurgeIntervalMs))
            return;
        m_lastPurge = time;
        if (!force && !m_queue.empty())
            return;
        for (auto at = m_workers.begin(); at != m_workers.end();) {
            Worker* worker = *at;
            const bool busy = worker->current != nullptr;
            // The first pass that sees a worker only notes the time. A later pass retires it once
            // kIdleLimitMs has gone by, and a pass that finds it busy starts the count anew.
            bool retire = false;
            if (force)
                retire = !busy;
            else if (busy || worker->idleSince == 0)
                worker->idleSince = time;
            else
                retire = time - worker->idleSince >= kIdleLimitMs;
            if (busy)
                worker->idleSince = time;
            if (!retire) {
                ++at;
                continue;
            }
            worker->stop.store(1);
            retired.push_back(worker);
            at = m_workers.erase(at);
        }
        // Work still queued keeps one worker.
        if (!m_queue.empty() && m_workers.empty() && !retired.empty())
            startWorker();
    }
    for (Worker* worker : retired) {
        stopThread(worker->thread, worker, &Worker::destroy, worker->wake);
        // Counted down only after the stop, so a thread that is still ending counts towards
        // kMaxThreads.
        --m_threadCount;
    }
}

void ThreadPool::reopen()
{
    // terminate has stopped every thread before it returned.
    const Hold hold(m_lock);
    m_terminated.store(0);
}

// The order matters: the flag shuts out new work, the queue is emptied, running items are
// cancelled and awaited, and only then are the workers and the timer stopped. A second call
// returns at once, without waiting for the first to finish.
void ThreadPool::terminate()
{
    std::deque<IWorkItem*> dropped;
    {
        const Hold hold(m_lock);
        if (m_terminated.exchange(1) != 0)
            return;
        dropped.swap(m_queue);
    }
    for (IWorkItem* item : dropped)
        item->release();
    for (;;) {
        ISyncObject* done = nullptr;
        {
            const Hold hold(m_lock);
            // Each wait that ends leaves one running item fewer, as the emptied queue gives
            // workers nothing new. An item that itself calls terminate is passed over, so the loop
            // can end.
            done = cancelRunning(0, true);
        }
        if (done == nullptr)
            break;
        waitFor(done);
    }
    std::vector<Worker*> workers;
    {
        const Hold hold(m_lock);
        workers.swap(m_workers);
        for (Worker* worker : workers)
            worker->stop.store(1);
    }
    for (Worker* worker : workers) {
        stopThread(worker->thread, worker, &Worker::destroy, worker->wake);
        --m_threadCount;
    }
    Timer* timer = nullptr;
    {
        const Hold hold(m_timerLock);
        timer = std::exchange(m_timer, nullptr);
        if (timer != nullptr)
            timer->stop.store(1);
    }
    if (timer != nullptr)
        stopThread(timer->thread, timer, &Timer::destroy, timer->wake);
}

}  // namespace Zyn
