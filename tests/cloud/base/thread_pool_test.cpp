/*
 * Drives a thread pool through queueing, cancelling, purging, termination and timers, on a clock
 * that moves only when a test or one of its timer tasks moves it. Work items report into a shared
 * Record that outlives them, so a test can still poll it with waitUntil once the pool has dropped
 * the item. An item with the default body blocks at its Record's gate, which keeps a worker busy
 * until the test opens the gate or the item is cancelled. The fixture counts live thread records
 * before it creates the pool, and its teardown waits for the count to come back to that number.
 */
#include "cloud/base/signal_handler.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/thread_pool.h"
#include "cloud/base/thread_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace thread_pool_test {

using namespace Zyn;

// Atomic because timer tasks advance it in onTimer while the test thread reads and sets it.
std::atomic<std::int64_t> gNow{100000};

std::int64_t fakeClock()
{
    return gNow.load();
}

// Waits for a state the pool reaches on its own; false after ten seconds.
bool waitUntil(const std::function<bool()>& state)
{
    // These are real milliseconds, independent of gNow, so polling never ages an idle worker or
    // lengthens a timer pass.
    for (int step = 0; step < 10000; ++step) {
        if (state())
            return true;
        platform::sleepMilliseconds(1);
    }
    // One last look, for a state reached during the final sleep.
    return state();
}

// A gate a test opens: a manual-reset framework signal.
class Gate {
public:
    // Manual reset keeps the gate open once signalled: an item that arrives after open() passes at
    // once, and opening twice does no harm.
    Gate() : m_signal(LocalClassFactory::createInstance(kClassManualResetSignal)) {}
    ~Gate() { m_signal->release(); }
    void open() { m_signal->signal(); }
    void pass() { m_signal->wait(platform::kWaitForever); }

private:
    ISyncObject* m_signal;
};

// What an item saw; outlives the item.
struct Record {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> released{false};
    std::atomic<std::uint32_t> thread{0};
    Gate gate;
};

// The flags are set in the order started, finished, released, so a test that waits for a later one
// may rely on the earlier ones. The cancelled flag is independent and may come at any point.
class Item final : public Unknown, public IWorkItem {
public:
    Item(std::intptr_t id, std::shared_ptr<Record> record, std::function<void(Item&)> body = {})
        : m_id(id), m_record(std::move(record)), m_body(std::move(body))
    {}
    // Set by the destructor, so released means the last reference is gone, not merely that work()
    // has returned.
    ~Item() override { m_record->released = true; }

    // Answers only kIidUnknown and takes a reference for the caller; for any other id *object
    // stays null and the count is unchanged.
    Result queryInterface(const Iid& iid, void** object) override
    {
        *object = nullptr;
        if (iid != kIidUnknown)
            return kResultNoInterface;
        retain();
        *object = static_cast<IUnknown*>(static_cast<IWorkItem*>(this));
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::intptr_t getWorkID() override { return m_id; }
    // Does not interrupt the body. It only opens the gate, so a body waiting there can go on and
    // return by itself.
    void cancel() override
    {
        m_record->cancelled = true;
        m_record->gate.open();
    }
    void work() override
    {
        // Stored before started, so a test that has seen started can read a valid thread id.
        m_record->thread = platform::currentThreadId();
        m_record->started = true;
        if (m_body)
            m_body(*this);
        // Reached only once the body has returned, which lets a test tell whether cancelWork or
        // terminate really waited.
        m_record->finished = true;
    }

    Record& record() { return *m_record; }

private:
    std::intptr_t m_id;
    std::shared_ptr<Record> m_record;
    std::function<void(Item&)> m_body;
};

void waitAtGate(Item& item)
{
    item.record().gate.pass();
}

class Task final : public Unknown, public ITimerTask {
public:
    Result queryInterface(const Iid&, void** object) override
    {
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int64_t getNextTime() override { return 0; }
    // The count goes up before onCall runs, so a count of n proves that n - 1 calls are complete,
    // not n.
    void onTimer(std::int64_t) override
    {
        ++calls;
        if (onCall)
            onCall();
    }

    std::atomic<int> calls{0};
    std::function<void()> onCall;
};

// Each test has a pool of its own on the replaced clock.
class CloudThreadPool : public ::testing::Test {
protected:
    // The clock is replaced before the pool exists, so the pool never sees real time. The baseline
    // is also taken first, so it leaves out this pool's threads.
    void SetUp() override
    {
        gNow = 100000;
        SignalHandler::instance().setClock(&fakeClock);
        records = ThreadPool::liveThreadRecords();
        pool = new ThreadPool;
    }
    void TearDown() override
    {
        pool->terminate();
        pool->release();
        SignalHandler::instance().setClock(nullptr);
        // Polled rather than compared once, because a thread that outlasts its stop wait frees its
        // record only when it ends.
        EXPECT_TRUE(waitUntil([this] { return ThreadPool::liveThreadRecords() == records; }));
    }

    // The item goes to the pool and may already be destroyed when this returns, so the caller gets
    // only the Record. Pass {} for an item that finishes at once instead of blocking at the gate.
    std::shared_ptr<Record> add(std::intptr_t id, std::function<void(Item&)> body = &waitAtGate)
    {
        auto record = std::make_shared<Record>();
        pool->addWork(new Item(id, record, std::move(body)));
        return record;
    }

    ThreadPool* pool = nullptr;
    std::int32_t records = 0;
};

TEST_F(CloudThreadPool, SixItemsStartFiveWorkersAndTheFirstToFinishTakesTheSixth)
{
    std::vector<std::shared_ptr<Record>> items;
    for (std::intptr_t id = 1; id <= 6; ++id)
        items.push_back(add(id));
    // All five must be running before the sixth is checked; otherwise "not started" could just
    // mean that the workers were slow.
    ASSERT_TRUE(waitUntil([&] {
        int started = 0;
        for (int index = 0; index < 5; ++index)
            started += items[index]->started ? 1 : 0;
        return started == 5;
    }));
    EXPECT_EQ(pool->getNumThreads(), 5);
    EXPECT_EQ(pool->getMaxThreads(), 5);
    EXPECT_FALSE(items[5]->started);
    items[2]->gate.open();
    ASSERT_TRUE(waitUntil([&] { return items[5]->started.load(); }));
    // The worker freed by the third item picks the sixth from the queue, so both ran on one thread
    // and no new one was made.
    EXPECT_EQ(items[5]->thread.load(), items[2]->thread.load());
    for (auto& item : items)
        item->gate.open();
    ASSERT_TRUE(waitUntil([&] { return items[5]->released.load(); }));
}

TEST_F(CloudThreadPool, CancelWorkLeavesARunningItemOrWaitsForItsWorkToReturn)
{
    auto running = add(7);
    ASSERT_TRUE(waitUntil([&] { return running->started.load(); }));
    pool->cancelWork(7, false);
    EXPECT_FALSE(running->cancelled);
    EXPECT_FALSE(running->finished);
    // An id the pool does not hold returns without waiting and leaves item 7 alone.
    pool->cancelWork(99, true);
    EXPECT_FALSE(running->cancelled);
    pool->cancelWork(7, true);
    EXPECT_TRUE(running->cancelled);
    // Checked without polling: the cancel opened the gate, and cancelWork returned only after
    // work() had.
    EXPECT_TRUE(running->finished);
}

TEST_F(CloudThreadPool, CancelWaitsForAnItemThatCallsThePool)
{
    auto follower = std::make_shared<Record>();
    // The cancel opens the gate, so the two pool calls below run while cancelWork is still
    // waiting. They would block for good if it held a lock they need.
    auto caller = add(8, [this, follower](Item& item) {
        item.record().gate.pass();
        // Reaches the pool while the canceller waits for this item.
        pool->addWork(new Item(9, follower, {}));
        pool->getNumThreads();
    });
    ASSERT_TRUE(waitUntil([&] { return caller->started.load(); }));
    std::atomic<bool> returned{false};
    // Cancelling on a second thread lets a deadlock show up as a timeout here instead of hanging
    // the test thread.
    std::thread canceller([&] {
        pool->cancelWork(8, true);
        returned = true;
    });
    const bool done = waitUntil([&] { return returned.load(); });
    if (!done) {
        // Joining would hang, and destroying a joinable std::thread ends the process, so the stuck
        // thread is let go first.
        canceller.detach();
        FAIL() << "cancelWork deadlocked with an item that calls the pool";
    }
    canceller.join();
    EXPECT_TRUE(caller->finished);
    ASSERT_TRUE(waitUntil([&] { return follower->finished.load(); }));
}

// The thread's scheduler state ('S' while it sleeps in a wait).
char threadState(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The line reads "id (name) state ...", and the name may itself hold parentheses, so the
    // search runs from the end. In "42 (a) b) S 1" the last ')' is followed by a space and then S,
    // two characters on. A thread that cannot be read gives '?'.
    const std::size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() ? text[name + 2] : '?';
}

TEST_F(CloudThreadPool, ACancellerNeverReturnsWhileTheItemsWorkRuns)
{
    std::atomic<pid_t> cancellerThread{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> ranOn{false};
    // Cancelled, the work holds on until its canceller sleeps in the wait
    // for the work's end, or returns without it.
    auto record = add(1, [&](Item& item) {
        item.record().gate.pass();
        while (!returned && threadState(cancellerThread) != 'S')
            platform::yieldThread();
        // True only if cancelWork came back while this body was still running; a canceller asleep
        // in its wait leaves it false.
        ranOn = returned.load();
    });
    ASSERT_TRUE(waitUntil([&] { return record->started.load(); }));
    std::thread canceller([&] {
        // Must be stored before cancelWork, because the body reads it as soon as the gate opens.
        cancellerThread = ::gettid();
        pool->cancelWork(1, true);
        returned = true;
    });
    canceller.join();
    EXPECT_TRUE(record->cancelled);
    EXPECT_TRUE(record->finished) << "cancelWork returned while the item's work ran";
    EXPECT_FALSE(ranOn) << "the work ran on after cancelWork returned";
}

TEST_F(CloudThreadPool, PurgeRetiresWorkersIdleForTenSecondsAtMostEveryFiveSeconds)
{
    auto first = add(1, {});
    ASSERT_TRUE(waitUntil([&] { return first->released.load(); }));
    pool->purgeIdleThreads(false);  // marks the idle worker at 100000
    EXPECT_EQ(pool->getNumThreads(), 1);
    // 4999 ms after the purge at 100000, one short of the five seconds, so this call does nothing.
    gNow = 104999;
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 1);
    // The mark from 100000 is now exactly 10000 ms old, which is enough to retire the worker.
    gNow = 110000;
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 0);

    // A purge within five seconds of the last does not even mark a worker.
    auto second = add(2, {});
    ASSERT_TRUE(waitUntil([&] { return second->released.load(); }));
    // Only 1000 ms after the purge at 110000. Had it marked the worker, the purge at 121000 would
    // find it idle for ten seconds and retire it.
    gNow = 111000;
    pool->purgeIdleThreads(false);
    gNow = 121000;
    pool->purgeIdleThreads(false);  // marks it now
    EXPECT_EQ(pool->getNumThreads(), 1);
    gNow = 131000;
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 0);
}

TEST_F(CloudThreadPool, NoPurgeTouchesWorkersWhileWorkWaits)
{
    std::vector<std::shared_ptr<Record>> items;
    for (std::intptr_t id = 1; id <= 5; ++id)
        items.push_back(add(id));
    ASSERT_TRUE(waitUntil([&] {
        for (auto& item : items)
            if (!item->started)
                return false;
        return true;
    }));
    // All five workers are held at their gates, so this item has to stay in the queue.
    auto waiting = add(6, {});
    // With work queued the purge neither retires nor marks busy workers idle.
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 5);
    for (auto& item : items)
        item->gate.open();
    ASSERT_TRUE(waitUntil([&] { return waiting->released.load(); }));
    for (auto& item : items)
        ASSERT_TRUE(waitUntil([&] { return item->released.load(); }));
    // Five full seconds after the purge at 100000, so this one runs whether or not that one
    // counted towards the interval.
    gNow = 105000;
    pool->purgeIdleThreads(false);  // the first mark
    gNow = 110000;
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 5) << "idle for 5 s only, had the queued purge not marked them";
    // Ten seconds after the mark at 105000, so all five go together.
    gNow = 115000;
    pool->purgeIdleThreads(false);
    EXPECT_EQ(pool->getNumThreads(), 0);
}

TEST_F(CloudThreadPool, AForcedPurgeRetiresEveryIdleWorkerAndKeepsTheBusyOnes)
{
    auto busy = add(1);
    ASSERT_TRUE(waitUntil([&] { return busy->started.load(); }));
    // The number is a total that includes the busy worker, so this adds two idle ones.
    pool->allocateThreads(3);
    EXPECT_EQ(pool->getNumThreads(), 3);
    // Time stands still in this test, so a forced purge needs neither an old mark nor a gap since
    // the previous purge.
    pool->purgeIdleThreads(true);
    EXPECT_EQ(pool->getNumThreads(), 1);
    EXPECT_FALSE(busy->finished);
    pool->purgeIdleThreads(true);
    EXPECT_EQ(pool->getNumThreads(), 1);
    busy->gate.open();
    ASSERT_TRUE(waitUntil([&] { return busy->released.load(); }));
    pool->purgeIdleThreads(true);
    EXPECT_EQ(pool->getNumThreads(), 0);
}

TEST_F(CloudThreadPool, TerminateCancelsAndWaitsForRunningItemsThenDropsNewWork)
{
    auto running = add(1);
    auto queued = add(2);
    ASSERT_TRUE(waitUntil([&] { return running->started.load(); }));
    pool->allocateThreads(1);
    pool->terminate();
    EXPECT_TRUE(running->cancelled);
    EXPECT_TRUE(running->finished);
    EXPECT_EQ(pool->getNumThreads(), 0);
    EXPECT_EQ(ThreadPool::liveThreadRecords(), records);
    // Added after terminate, the item is destroyed inside addWork without running, so its flags
    // can be checked at once.
    auto late = add(3, {});
    EXPECT_TRUE(late->released);
    EXPECT_FALSE(late->started);
    // A repeated terminate is allowed; the fixture's teardown calls it once more.
    pool->terminate();
}

TEST_F(CloudThreadPool, TheLastTimerRemovedStopsTheThreadAndANewTimerStartsAnother)
{
    Task task;
    pool->addTimer(&task);
    EXPECT_EQ(pool->timerThreadsStarted(), 1);
    ASSERT_TRUE(waitUntil([&] { return task.calls.load() > 0; }));
    pool->removeTimer(&task);
    EXPECT_EQ(ThreadPool::liveThreadRecords(), records) << "stopped and freed before removeTimer returned";
    // No timer thread is left to change the count, so any rise after the next addTimer comes from
    // the second thread.
    const int calls = task.calls.load();
    pool->addTimer(&task);
    EXPECT_EQ(pool->timerThreadsStarted(), 2);
    ASSERT_TRUE(waitUntil([&] { return task.calls.load() > calls; }));
    pool->removeTimer(&task);
}

TEST_F(CloudThreadPool, ATimerTaskThatRemovesItselfStopsTheThread)
{
    Task task;
    std::atomic<bool> removed{false};
    task.onCall = [&] {
        pool->removeTimer(&task);
        removed = true;
    };
    // A stop that waited for its own thread would never return.
    pool->setStopWait(platform::kWaitForever);
    pool->addTimer(&task);
    ASSERT_TRUE(waitUntil([&] { return removed.load(); })) << "removeTimer from onTimer waited for itself";
    // The thread cannot be waited for from its own callback, so its record goes some time after
    // removeTimer returns.
    ASSERT_TRUE(waitUntil([&] { return ThreadPool::liveThreadRecords() == records; }));
    EXPECT_EQ(task.calls.load(), 1);
    Task next;
    pool->addTimer(&next);
    EXPECT_EQ(pool->timerThreadsStarted(), 2);
    ASSERT_TRUE(waitUntil([&] { return next.calls.load() > 0; }));
}

TEST_F(CloudThreadPool, RemovingTheLastTimerNeverWaitsForTheThreadUnderItsPassLock)
{
    // Passes follow each other after 1 ms, so the thread keeps taking the lock.
    Task task;
    // A 200 ms pass exceeds the 50 ms period, which leaves the shortest sleep and makes a removal
    // likely to meet a running pass.
    task.onCall = [] { gNow += 200; };
    pool->setStopWait(platform::kWaitForever);
    for (int round = 0; round < 30; ++round) {
        const int calls = task.calls.load();
        pool->addTimer(&task);
        // Three further calls show that the thread is cycling steadily before the removal races
        // with it.
        ASSERT_TRUE(waitUntil([&] { return task.calls.load() >= calls + 3; }));
        std::atomic<bool> returned{false};
        std::thread remover([&] {
            pool->removeTimer(&task);
            returned = true;
        });
        if (!waitUntil([&] { return returned.load(); })) {
            remover.detach();
            FAIL() << "removeTimer waited for the timer thread under the lock of its pass";
        }
        remover.join();
    }
}

TEST_F(CloudThreadPool, TheSleepAfterAPassMakesUpTheFiftyMilliseconds)
{
    struct Case {
        std::int64_t passMs;
        std::int64_t sleepMs;
    };
    // The sleep is 50 minus the pass, but at least 1: a pass of 10 leaves 40, 49 leaves 1, 0
    // leaves 50, and 200 would give -150 and so becomes 1.
    for (const Case c : {Case{200, 1}, Case{10, 40}, Case{49, 1}, Case{0, 50}}) {
        Task task;
        task.onCall = [&c] { gNow += c.passMs; };
        pool->addTimer(&task);
        // The second call proves that the sleep after the first pass has been recorded. Each pass
        // takes the same time, so a later one gives the same value.
        ASSERT_TRUE(waitUntil([&] { return task.calls.load() >= 2; }));
        EXPECT_EQ(pool->lastTimerSleep(), c.sleepMs) << "a pass of " << c.passMs;
        pool->removeTimer(&task);
    }
}

Gate* gSlotGate = nullptr;

// Runs as a slot destructor on the worker's way out and holds the thread there. It receives only
// the slot value, so the gate comes through a global.
void blockAtThreadEnd(void*)
{
    gSlotGate->pass();
}

TEST_F(CloudThreadPool, AWorkerStillRunningAfterItsStopWaitIsFreedWhenItEnds)
{
    Gate gate;
    gSlotGate = &gate;
    const std::uint32_t slot = allocateThreadSlot(&blockAtThreadEnd);
    ASSERT_NE(slot, platform::kInvalidTlsSlot);
    static char value[] = "stuck";
    // Set on the worker's own thread; without a value there, the destructor would not be called
    // and the worker would end normally.
    auto item = add(1, [slot](Item&) { platform::tlsSetValue(slot, value); });
    ASSERT_TRUE(waitUntil([&] { return item->released.load(); }));
    // Short, so the purge gives up on the blocked worker and returns while it is still alive.
    pool->setStopWait(20);
    pool->purgeIdleThreads(true);
    EXPECT_EQ(pool->getNumThreads(), 0);
    EXPECT_EQ(ThreadPool::liveThreadRecords(), records + 1) << "the stuck worker's record is still in use";
    gate.open();
    EXPECT_TRUE(waitUntil([&] { return ThreadPool::liveThreadRecords() == records; }));
    // Freed only after the worker has ended, since its destructor was still running until then.
    freeThreadSlot(slot);
}

}  // namespace thread_pool_test
