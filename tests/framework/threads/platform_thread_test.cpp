/*
 * Starts short-lived threads through Win32Thread, platform::Thread and the framework's Thread and
 * checks names, ids, joining, priorities, thread-local slots and self-deletion. Entries for
 * Win32Thread are lambdas wrapped by makeEntry; the test owns them and passes a raw pointer, so an
 * entry has to live until its run is over. Where a thread must still be running during a check, it
 * waits on an Event that the test sets afterwards.
 */
#include "framework/threads/platform_thread.h"
#include "framework/threads/thread.h"

#include "tests/framework/threads/thread_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sched.h>

namespace {

using namespace Core::Platform;
using test_support::kPatience;

// Runs a function as a thread entry.
template <typename F>
class FunctionEntry : public IThreadEntry {
public:
    explicit FunctionEntry(F f) : m_f(std::move(f)) {}
    std::int32_t run() override { return m_f(); }

private:
    F m_f;
};

// Deduces F, since the type of a lambda cannot be written out by the caller.
template <typename F>
std::unique_ptr<FunctionEntry<F>> makeEntry(F f)
{
    return std::make_unique<FunctionEntry<F>>(std::move(f));
}

// Whether this process may use the real-time class at all.
bool realtimeAllowed()
{
    // Stays -1 if the probe never runs, which counts as not allowed.
    int result = -1;
    platform::Thread probe;
    // Asked on a thread of its own, so a granted request does not change the scheduling of the
    // thread that runs the tests.
    probe.start("probe", [&] {
        result = platform::requestRealtimeClass(platform::kAudioTaskName, platform::RealtimeLevel::normal);
        return 0u;
    });
    probe.join(kPatience);
    return result == 0;
}

TEST(PosixThreadTest, RunsTheEntryAndJoinsAnEndedThreadAtOnce)
{
    std::atomic<bool> ran{false};
    auto entry = makeEntry([&] {
        ran = true;
        return 0;
    });
    Win32Thread thread;
    EXPECT_EQ(thread.getName(), "Win32 Thread");
    ThreadDescription description{"Runner", entry.get()};
    ASSERT_EQ(thread.start(description), 1);
    EXPECT_NE(thread.getId(), 0u);
    EXPECT_EQ(thread.getName(), "Runner");
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_TRUE(ran);
    // Joining again after a successful join still answers true, even with no time to wait.
    EXPECT_TRUE(thread.join(0));
}

TEST(PosixThreadTest, JoinWithoutThreadAnswersFalse)
{
    Win32Thread thread;
    EXPECT_FALSE(thread.join(0));
    // With nothing started, terminate leaves the id at 0.
    thread.terminate();
    EXPECT_EQ(thread.getId(), 0u);
}

TEST(PosixThreadTest, RealtimeLevelJoinsTheAudioClassBeforeTheEntryRuns)
{
    // Where the process may not use the class, the first case expects SCHED_OTHER instead of
    // failing.
    const bool allowed = realtimeAllowed();
    struct Case {
        ThreadPriority level;
        bool fifo;
    };
    // kPriorityHighest has to stay in the ordinary class even where real time is allowed.
    for (const Case& c : {Case{kPriorityRealtimeHigh, allowed}, Case{kPriorityHighest, false}}) {
        int policy = -1;
        std::int32_t platformPriority = -99;
        auto entry = makeEntry([&] {
            // 0 means the calling thread. It is read first thing in the entry, so the class must
            // have been set before run was called.
            policy = sched_getscheduler(0);
            platformPriority = std::int32_t(platform::currentThreadPriority());
            return 0;
        });
        Win32Thread thread;
        thread.setPriority(c.level);
        ASSERT_GE(thread.start({"audio", entry.get()}), 0);
        ASSERT_TRUE(thread.join(kPatience));
        EXPECT_EQ(policy, c.fifo ? SCHED_FIFO : SCHED_OTHER) << "level " << c.level;
        // Levels 0 to 4 are not applied by a starting thread.
        EXPECT_EQ(platformPriority, 0);
        // The object keeps answering the level it was given, although the platform priority seen
        // by the thread is 0.
        EXPECT_EQ(thread.getPriority(), c.level);
    }
}

TEST(PosixThreadTest, TerminateLeavesTheThreadRunningToItsEnd)
{
    platform::Event release;
    platform::Event finished(platform::EventReset::manual);
    auto entry = makeEntry([&] {
        release.wait(kPatience);
        finished.set();
        return 0;
    });
    Win32Thread thread;
    ASSERT_GE(thread.start({"stuck", entry.get()}), 0);
    // Times out, as the entry is still waiting for release.
    EXPECT_FALSE(thread.join(10));
    thread.terminate();
    // The object can no longer join, yet the thread lives on: finished is set only after release,
    // which comes later.
    EXPECT_FALSE(thread.join(0));
    release.set();
    EXPECT_TRUE(finished.wait(kPatience));
    platform::sleepMilliseconds(1);
}

TEST(PosixThreadTest, OpensRunningThreadsOnly)
{
    Win32Thread self;
    EXPECT_TRUE(self.open(getCurrentThreadId()));
    EXPECT_EQ(self.getId(), getCurrentThreadId());
    EXPECT_GE(self.getUserTime(), 0);
    // A thread cannot see its own end, so this poll answers false.
    EXPECT_FALSE(self.join(0));

    platform::Event release;
    platform::Thread other;
    ASSERT_TRUE(other.start("other", [&] {
        release.wait(kPatience);
        return 0u;
    }));
    Win32Thread opened;
    // A second object now watches the same thread by its id; both can join it below.
    ASSERT_TRUE(opened.open(other.id()));
    EXPECT_FALSE(opened.join(5));
    release.set();
    EXPECT_TRUE(opened.join(kPatience));
    ASSERT_TRUE(other.join(kPatience));
    // Once the thread has ended and been joined, its id can no longer be opened.
    EXPECT_FALSE(Win32Thread().open(other.id()));
}

TEST(ThreadPriorityTest, SetCurrentThreadPriorityAnswersTheLevelFoundBefore)
{
    struct Case {
        platform::ThreadPriority before;
        ThreadPriority answer;
    };
    // Note that idle is answered as kPriorityNormal, not as a lower level.
    const Case cases[] = {
        {platform::ThreadPriority::aboveNormal, kPriorityAboveNormal},
        {platform::ThreadPriority::timeCritical, kPriorityRealtimeCritical},
        {platform::ThreadPriority::idle, kPriorityNormal},
        {platform::ThreadPriority::lowest, kPriorityLowest},
    };
    for (const Case& c : cases) {
        ThreadPriority answer = -1;
        ThreadPriority second = -1;
        // A new thread for each case, so no priority carries over from the one before.
        platform::Thread thread;
        ASSERT_TRUE(thread.start("priority", [&] {
            // Set through the platform layer, so the answer below has to be translated from the
            // platform's level.
            platform::setCurrentThreadPriority(c.before);
            answer = setCurrentThreadPriority(kPriorityBelowNormal);
            // Answers kPriorityBelowNormal only if the call before it took effect.
            second = setCurrentThreadPriority(kPriorityNormal);
            return 0u;
        }));
        ASSERT_TRUE(thread.join(kPatience));
        EXPECT_EQ(answer, c.answer) << int(c.before);
        EXPECT_EQ(second, kPriorityBelowNormal);
    }
}

TEST(ThreadFunctionsTest, SleepMicrosecondsBelowAMillisecondDoesNotSleep)
{
    // A thousand sleeps of one millisecond would take a second.
    const std::uint32_t start = platform::millisecondClock();
    for (int i = 0; i < 1000; ++i)
        sleepMicroseconds(999);
    // The unsigned difference stays right when the clock wraps round. Half a second lies well
    // below the full second that real sleeps would need.
    EXPECT_LT(std::uint32_t(platform::millisecondClock() - start), 500u);
}

TEST(ThreadFunctionsTest, TlsSlotsAreTheThreadsOwn)
{
    const TlsSlot slot = tlsAllocate();
    ASSERT_NE(slot, kInvalidTlsSlot);
    int value = 3;
    EXPECT_TRUE(tlsSetValue(slot, &value));
    // Starts non-null, so a nullptr at the end must come from the other thread's own slot.
    void* seen = &value;
    platform::Thread thread;
    ASSERT_TRUE(thread.start("tls", [&] {
        seen = tlsGetValue(slot);
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(tlsGetValue(slot), &value);
    EXPECT_TRUE(tlsFree(slot));
}

// Waits in run until released and counts its destruction. It keeps references, so the event and
// the counter must outlive the object.
class CountedThread : public Core::Threads::Thread {
public:
    CountedThread(platform::Event& release, std::atomic<int>& destroyed)
        : Thread("counted"), m_release(release), m_destroyed(destroyed)
    {}
    ~CountedThread() override { ++m_destroyed; }
    std::int32_t run() override
    {
        m_release.wait(kPatience);
        return 0;
    }

private:
    platform::Event& m_release;
    std::atomic<int>& m_destroyed;
};

TEST(FrameworkThreadTest, AbandonedThreadDeletesItselfWhenItEnds)
{
    platform::Event release;
    std::atomic<int> destroyed{0};
    // Held by a plain pointer, because after abandon the object deletes itself and an owner here
    // would delete it twice.
    auto* thread = new CountedThread(release, destroyed);
    ASSERT_TRUE(thread->start());
    EXPECT_STREQ(thread->getName(), "counted");
    EXPECT_FALSE(thread->join(5));
    thread->abandon();
    // run is still waiting for release, so the object must still exist.
    EXPECT_EQ(destroyed.load(), 0);
    release.set();
    const std::uint32_t start = platform::millisecondClock();
    // The abandoned object can no longer be touched, not even to join, so the counter is polled
    // instead.
    while (destroyed.load() == 0 && std::uint32_t(platform::millisecondClock() - start) < kPatience)
        platform::sleepMilliseconds(1);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(FrameworkThreadTest, AbandoningAnEndedThreadDeletesItAtOnce)
{
    platform::Event release;
    std::atomic<int> destroyed{0};
    auto* thread = new CountedThread(release, destroyed);
    // Set before the start, so run finds the event signalled and returns without a real wait.
    release.set();
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(thread->join(kPatience));
    thread->abandon();
    // Read without waiting: the thread had already ended, so the deletion happens inside abandon.
    EXPECT_EQ(destroyed.load(), 1);
}

}  // namespace
