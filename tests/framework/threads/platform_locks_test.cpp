/*
 * Drives a lock, two kinds of signal and a read-write lock from real threads and checks who gets
 * in and who has to wait. The ordering test steps Holder threads through take, hold and release by
 * events, so the order of entry is fixed by the test and not by the scheduler. The contention test
 * lets its threads run freely and counts overlaps with atomics. Joins have a time limit, so a
 * thread that hangs in a lock shows up as a failed assertion.
 */
#include "framework/threads/platform_locks.h"

#include "tests/framework/threads/thread_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Core::Platform::PosixReadWriteLock;
using test_support::kPatience;

TEST(PosixLockTest, OwnerLocksAgainOtherThreadsCannotTryLock)
{
    Core::Platform::Win32Lock lock;
    lock.lock();
    // The owner gets in a second time, so two unlocks are needed at the end.
    ASSERT_TRUE(lock.tryLock());
    // Starts as true, so the check also fails if the thread never stored its answer.
    bool other = true;
    platform::Thread thread;
    ASSERT_TRUE(thread.start("try", [&] {
        other = lock.tryLock();
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_FALSE(other);
    lock.unlock();
    lock.unlock();
}

TEST(PosixSignalTest, AutomaticClearsOnWaitManualStays)
{
    Core::Platform::Win32Signal automatic(false);
    Core::Platform::Win32Signal manual(true);
    EXPECT_FALSE(automatic.wait(0));
    automatic.signal();
    manual.signal();
    EXPECT_TRUE(automatic.wait(0));
    // The successful wait above used up the signal, so this poll finds nothing.
    EXPECT_FALSE(automatic.wait(0));
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.wait(5));
}

// A thread that takes a lock when told, records the order in which it got
// it and holds it until released.
class Holder {
public:
    Holder(const char* name, bool writer, PosixReadWriteLock& lock, std::vector<const char*>& order,
           std::mutex& orderMutex)
    {
        // name and writer are copied because the thread still needs them after the constructor has
        // returned; the lock, the vector and its mutex are taken by reference and must outlive the
        // thread.
        m_thread.start(name, [=, this, &lock, &order, &orderMutex] {
            m_go.wait(kPatience);
            // Set just before the lock call, so waitBlockedInLock does not take the sleep on m_go
            // for a sleep in the lock.
            m_taking.set();
            writer ? lock.lockWrite() : lock.lockRead();
            {
                // Readers can hold the lock together, so it does not protect the vector.
                std::lock_guard<std::mutex> guard(orderMutex);
                order.push_back(name);
            }
            // Comes after the push, so a test that has seen waitHolding knows the name is
            // recorded.
            m_holding.set();
            m_release.wait(kPatience);
            writer ? lock.unlockWrite() : lock.unlockRead();
            return 0u;
        });
    }
    void take() { m_go.set(); }
    // After take: true once the thread sleeps inside the lock call.
    bool waitBlockedInLock() { return m_taking.wait(kPatience) && test_support::waitUntilBlocked(m_thread.id()); }
    bool waitHolding() { return m_holding.wait(kPatience); }
    bool isHolding() { return m_holding.isSet(); }
    void release() { m_release.set(); }
    bool join() { return m_thread.join(kPatience); }

private:
    platform::Event m_go;
    platform::Event m_taking{platform::EventReset::manual};
    // Manual, so isHolding still answers true after waitHolding has seen it.
    platform::Event m_holding{platform::EventReset::manual};
    platform::Event m_release;
    // Declared last and so destroyed before the events its function uses.
    platform::Thread m_thread;
};

TEST(PosixReadWriteLockTest, WaitingWriterGoesBeforeALaterReader)
{
    PosixReadWriteLock lock;
    std::vector<const char*> order;
    std::mutex orderMutex;
    Holder first("reader 1", false, lock, order, orderMutex);
    Holder second("reader 2", false, lock, order, orderMutex);
    Holder writer("writer", true, lock, order, orderMutex);
    Holder third("reader 3", false, lock, order, orderMutex);

    first.take();
    ASSERT_TRUE(first.waitHolding());
    second.take();
    ASSERT_TRUE(second.waitHolding());
    writer.take();
    ASSERT_TRUE(writer.waitBlockedInLock());
    third.take();
    // Readers alone hold the lock here, so what stops this one is the writer already waiting.
    ASSERT_TRUE(third.waitBlockedInLock());
    EXPECT_FALSE(writer.isHolding());
    EXPECT_FALSE(third.isHolding());

    first.release();
    second.release();
    ASSERT_TRUE(writer.waitHolding());
    EXPECT_FALSE(third.isHolding());
    writer.release();
    ASSERT_TRUE(third.waitHolding());
    third.release();
    for (Holder* holder : {&first, &second, &writer, &third})
        EXPECT_TRUE(holder->join());
    EXPECT_EQ(order, (std::vector<const char*>{"reader 1", "reader 2", "writer", "reader 3"}));
}

TEST(PosixReadWriteLockTest, ReadersShareTheLock)
{
    PosixReadWriteLock lock;
    // Held until the other thread is joined, so that thread can end only if two readers fit in
    // together.
    lock.lockRead();
    bool otherRead = false;
    platform::Thread thread;
    ASSERT_TRUE(thread.start("reader", [&] {
        lock.lockRead();
        otherRead = true;
        lock.unlockRead();
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_TRUE(otherRead);
    lock.unlockRead();
}

// Readers and writers hammer the lock; a writer must be alone, and nobody
// may wait for ever (a lost no-readers event hangs the writers).
TEST(PosixReadWriteLockTest, WritersAreAloneUnderContention)
{
    constexpr int kReaders = 4;
    constexpr int kWriters = 2;
    constexpr int kRounds = 3000;
    PosixReadWriteLock lock;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> violations{0};
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int i = 0; i < kReaders + kWriters; ++i) {
        // Threads 0 and 1 write, 2 to 5 read.
        const bool writer = i < kWriters;
        threads.push_back(std::make_unique<platform::Thread>());
        ASSERT_TRUE(threads.back()->start(writer ? "writer" : "reader", [&, writer] {
            for (int round = 0; round < kRounds; ++round) {
                if (writer) {
                    lock.lockWrite();
                    // fetch_add returns the value before adding, so anything but 0 means another
                    // writer is inside.
                    if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0)
                        ++violations;
                    writersInside.fetch_sub(1);
                    lock.unlockWrite();
                } else {
                    lock.lockRead();
                    // Counted before looking for writers, as a writer counts itself before looking
                    // for readers; of two that overlap, the later one sees the other.
                    readersInside.fetch_add(1);
                    if (writersInside.load() != 0)
                        ++violations;
                    // Must come before the unlock, or a writer let in next would still find this
                    // reader counted.
                    readersInside.fetch_sub(1);
                    lock.unlockRead();
                }
            }
            return 0u;
        }));
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->join(4 * kPatience)) << "a thread hangs in the lock";
    EXPECT_EQ(violations.load(), 0);
}

}  // namespace
