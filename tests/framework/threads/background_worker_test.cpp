/*
 * Drives BackgroundWorker with tasks that log what happens to them in a shared Journal. A test
 * queues tasks, holds one inside perform with a gate event where it needs a known state, then
 * cancels or stops and compares the journal's counts and lists. The worker deletes the tasks it is
 * given, so a test waits on the destroyed count rather than on a task pointer.
 */
#include "framework/threads/background_worker.h"

#include "tests/framework/threads/thread_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Core::Portable::BackgroundTask;
using Core::Portable::BackgroundWorker;
using test_support::kPatience;

// What the tasks of one test did; outlives the worker so that a task left
// running after stop can still report.
struct Journal {
    // Guards the three vectors, which grow together, one entry per performed task; the counters
    // are atomic so that a test can poll them without the lock.
    std::mutex mutex;
    std::vector<int> performed;
    std::vector<std::string> threadNames;
    std::vector<platform::ThreadId> threadIds;
    std::atomic<int> destroyed{0};
    std::atomic<int> cancelled{0};
};

// A task that reports each step of its life. Given a gate, it stays inside perform until the test
// sets the event, which keeps later tasks in the queue meanwhile.
class RecordingTask : public BackgroundTask {
public:
    RecordingTask(std::shared_ptr<Journal> journal, int number, platform::Event* gate = nullptr)
        : m_journal(std::move(journal)), m_number(number), m_gate(gate)
    {
        // The cookie is the task's own address, so a test can pass the task pointer to cancelTask
        // to name it.
        setNotifyCookie(this);
    }
    ~RecordingTask() override { ++m_journal->destroyed; }

    // Only counts the call and leaves the gate alone, so a task cancelled while running still goes
    // on to record its number.
    void cancel() override { ++m_journal->cancelled; }
    void perform() override
    {
        // Set before the wait on the gate, so that waitStarted can return while the task is still
        // held.
        m_started.set();
        // The wait is bounded, so a test that ends early without setting the gate does not hold
        // this thread for ever.
        if (m_gate != nullptr)
            m_gate->wait(kPatience);
        std::lock_guard<std::mutex> guard(m_journal->mutex);
        m_journal->performed.push_back(m_number);
        m_journal->threadNames.push_back(platform::currentThreadName());
        m_journal->threadIds.push_back(platform::currentThreadId());
    }
    // Any thread: true once perform has begun.
    bool waitStarted() { return m_started.wait(kPatience); }

private:
    std::shared_ptr<Journal> m_journal;
    int m_number;
    platform::Event* m_gate;
    platform::Event m_started{platform::EventReset::manual};
};

bool waitFor(const std::function<bool()>& condition)
{
    const std::uint32_t start = platform::millisecondClock();
    while (!condition()) {
        // Unsigned 32-bit subtraction gives the right elapsed time even when the clock wraps: from
        // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
        if (std::uint32_t(platform::millisecondClock() - start) > kPatience)
            return false;
        platform::sleepMilliseconds(1);
    }
    return true;
}

TEST(BackgroundWorkerTest, PerformsTasksInOrderOnOneNamedThread)
{
    auto journal = std::make_shared<Journal>();
    {
        BackgroundWorker worker;
        for (int i = 1; i <= 3; ++i)
            worker.addTask(new RecordingTask(journal, i));
        // All three must be finished before stop is called, because stop deletes queued tasks
        // unperformed.
        ASSERT_TRUE(waitFor([&] { return journal->destroyed.load() == 3; }));
        EXPECT_TRUE(worker.stop());
    }
    EXPECT_EQ(journal->performed, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(journal->threadIds.size(), 3u);
    EXPECT_NE(journal->threadIds[0], platform::currentThreadId());
    EXPECT_EQ(journal->threadIds[0], journal->threadIds[1]);
    EXPECT_EQ(journal->threadIds[1], journal->threadIds[2]);
    EXPECT_EQ(journal->threadNames[0], "BackgroundWorker");
}

TEST(BackgroundWorkerTest, CancelRemovesQueuedTasksAndSignalsTheRunningOne)
{
    auto journal = std::make_shared<Journal>();
    platform::Event gate(platform::EventReset::manual);
    BackgroundWorker worker;
    auto* running = new RecordingTask(journal, 1, &gate);
    auto* queued = new RecordingTask(journal, 2);
    auto* last = new RecordingTask(journal, 3);
    worker.addTask(running);
    worker.addTask(queued);
    worker.addTask(last);
    // Once task 1 is held at the gate, tasks 2 and 3 must still be queued, since one thread
    // performs them in order.
    ASSERT_TRUE(running->waitStarted());

    EXPECT_EQ(worker.cancelTask(queued), BackgroundWorker::kQueuedTaskRemoved);
    // Checked without waiting: a queued task is already deleted when cancelTask returns.
    EXPECT_EQ(journal->destroyed.load(), 1);
    EXPECT_EQ(worker.cancelTask(running), BackgroundWorker::kRunningTaskCancelled);
    EXPECT_EQ(journal->cancelled.load(), 1);
    // The address of a local matches no task's cookie.
    int unknown = 0;
    EXPECT_EQ(worker.cancelTask(&unknown), BackgroundWorker::kNoTaskCancelled);

    gate.set();
    ASSERT_TRUE(waitFor([&] { return journal->destroyed.load() == 3; }));
    EXPECT_TRUE(worker.stop());
    // Task 1 appears although it was cancelled, as its cancel does not end perform; task 2 never
    // ran.
    EXPECT_EQ(journal->performed, (std::vector<int>{1, 3}));
}

TEST(BackgroundWorkerTest, StopDeletesQueuedTasksUnperformed)
{
    auto journal = std::make_shared<Journal>();
    platform::Event gate(platform::EventReset::manual);
    BackgroundWorker worker;
    auto* running = new RecordingTask(journal, 1, &gate);
    worker.addTask(running);
    worker.addTask(new RecordingTask(journal, 2));
    worker.addTask(new RecordingTask(journal, 3));
    ASSERT_TRUE(running->waitStarted());
    gate.set();
    EXPECT_TRUE(worker.stop());
    // The running task ran to its end; what was still queued was deleted.
    EXPECT_EQ(journal->destroyed.load(), 3);
    // The gate opens before stop, so the thread may reach task 2 or 3 first; only the first entry
    // is certain.
    EXPECT_EQ(journal->performed.front(), 1);
}

TEST(BackgroundWorkerTest, StopLeavesATaskThatDoesNotEndAndTheWorkerStartsAfresh)
{
    auto journal = std::make_shared<Journal>();
    auto gate = std::make_shared<platform::Event>(platform::EventReset::manual);
    platform::ThreadId stuckThread = 0;
    {
        BackgroundWorker worker;
        auto* stuck = new RecordingTask(journal, 1, gate.get());
        worker.addTask(stuck);
        ASSERT_TRUE(stuck->waitStarted());
        worker.addTask(new RecordingTask(journal, 2));
        // The gate is still closed, so the 20 ms run out and stop answers false.
        EXPECT_FALSE(worker.stop(20));
        EXPECT_EQ(journal->destroyed.load(), 1);  // the queued one

        // A new task runs on a new thread beside the one left running.
        worker.addTask(new RecordingTask(journal, 3));
        // The two are queued task 2, deleted by stop, and task 3, performed; the held task 1 is
        // not among them.
        ASSERT_TRUE(waitFor([&] { return journal->destroyed.load() == 2; }));
        EXPECT_TRUE(worker.stop());
        std::lock_guard<std::mutex> guard(journal->mutex);
        EXPECT_EQ(journal->performed, (std::vector<int>{3}));
        // The only entry so far comes from task 3, so this is the id of the second thread, not of
        // the one held at the gate.
        stuckThread = journal->threadIds.back();
    }
    // The worker is gone; the task left running still ends cleanly.
    gate->set();
    ASSERT_TRUE(waitFor([&] { return journal->destroyed.load() == 3; }));
    std::lock_guard<std::mutex> guard(journal->mutex);
    EXPECT_EQ(journal->performed, (std::vector<int>{3, 1}));
    // The last entry is now task 1's. Both threads existed at the same time, so their ids must
    // differ.
    EXPECT_NE(journal->threadIds.back(), stuckThread);
}

TEST(BackgroundWorkerTest, TakeNextTaskAnswersNullWhenEmpty)
{
    BackgroundWorker worker;
    EXPECT_EQ(worker.takeNextTask(), nullptr);
    EXPECT_TRUE(worker.stop());
}

}  // namespace
