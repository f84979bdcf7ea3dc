/*
 * Exercises events, waits on several events, timers, the clocks, threads, per-thread slots and a
 * re-entrant lock, often by playing a helper thread against the test's own. Events tie these
 * together: threads signal each other through them, and timers report by setting them. Waits for
 * something that must happen get kPatience; waits that prove nothing happens run out a short time
 * in full. Thread bodies that capture locals by reference rely on a join before those locals go.
 * Where a thread may outlive its Thread object, shared pointers hold the events instead.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {

using platform::Event;
using platform::EventReset;
using platform::kWaitFailed;
using platform::kWaitForever;
using platform::kWaitTimedOut;
using platform::Thread;

// Long enough that a thread that should have run has run, even on a busy CI
// machine; used only where the test waits for something that must happen.
constexpr std::uint32_t kPatience = 5000;

// wait(0) polls without blocking and uses up the signal when it succeeds; isSet() only looks, so
// it can be asked before and after.
TEST(EventTest, AutoResetEventWakesOneWaitThenClears)
{
    Event event(EventReset::automatic);
    EXPECT_FALSE(event.wait(0));
    event.set();
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(0));
}

TEST(EventTest, ManualResetEventStaysSetUntilReset)
{
    // The second argument creates the event already set.
    Event event(EventReset::manual, true);
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(0));
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(EventTest, TimedWaitEndsUnsignalled)
{
    Event event;
    EXPECT_FALSE(event.wait(20));
}

TEST(EventTest, WaitEndsWhenAnotherThreadSets)
{
    Event event;
    // Holds the setter back until this thread is about to wait. Should the set still come first,
    // nothing is lost, because the event stays set until a wait takes it.
    Event waiting(EventReset::manual);
    Thread setter;
    ASSERT_TRUE(setter.start("setter", [&] {
        waiting.wait(kPatience);
        event.set();
        return 0u;
    }));
    waiting.set();
    EXPECT_TRUE(event.wait(kPatience));
    EXPECT_TRUE(setter.join(kPatience));
}

TEST(EventTest, ManualResetWakesEveryWaiterAutoResetOnlyOne)
{
    // The same three waiters run against both kinds of event; only the number that wakes may
    // differ.
    for (EventReset reset : {EventReset::manual, EventReset::automatic}) {
        Event event(reset);
        std::atomic<int> woken{0};
        std::atomic<int> ready{0};
        std::vector<std::unique_ptr<Thread>> waiters;
        for (int i = 0; i < 3; ++i) {
            waiters.push_back(std::make_unique<Thread>());
            ASSERT_TRUE(waiters.back()->start("waiter", [&] {
                ++ready;
                // With an automatic event two of the three waiters run out these 300 ms. The time
                // must stay well below kPatience so that the joins succeed.
                if (event.wait(300))
                    ++woken;
                return 0u;
            }));
        }
        // ready counts threads that are about to wait, perhaps not yet inside it. A late one still
        // finds the manual event set, or takes the automatic one if nobody has.
        while (ready.load() < 3)
            platform::yieldThread();
        event.set();
        for (auto& waiter : waiters)
            EXPECT_TRUE(waiter->join(kPatience));
        EXPECT_EQ(woken.load(), reset == EventReset::manual ? 3 : 1);
    }
}

TEST(WaitAnyTest, LowestSetIndexWinsAndOnlyItIsConsumed)
{
    // Events built without arguments are used up by a wait. So b at index 1 is answered first
    // although c was set earlier, then c at index 2, then nothing is left.
    Event a, b, c;
    Event* events[] = {&a, &b, &c};
    c.set();
    b.set();
    EXPECT_EQ(platform::waitAny(events, 3, 0), 1);
    EXPECT_TRUE(c.isSet());
    EXPECT_EQ(platform::waitAny(events, 3, 0), 2);
    EXPECT_EQ(platform::waitAny(events, 3, 0), kWaitTimedOut);
}

TEST(WaitAnyTest, BlockedWaitReturnsTheIndexSetLater)
{
    Event a, b, c;
    Event* events[] = {&a, &b, &c};
    Thread setter;
    ASSERT_TRUE(setter.start("setter", [&] {
        platform::sleepMilliseconds(10);
        // Index 2 is set while the waiter is most likely blocked, so the wait has to watch the
        // whole list and not just its first entry.
        c.set();
        return 0u;
    }));
    EXPECT_EQ(platform::waitAny(events, 3, kPatience), 2);
    EXPECT_TRUE(setter.join(kPatience));
}

TEST(WaitAnyTest, TimesOutWhenNothingIsSet)
{
    Event a, b;
    Event* events[] = {&a, &b};
    EXPECT_EQ(platform::waitAny(events, 2, 15), kWaitTimedOut);
}

TEST(WaitAnyTest, RejectsBadEventLists)
{
    Event a;
    Event* withNull[] = {&a, nullptr};
    // Every entry is a valid event, so only the count, one above the limit, can cause the refusal.
    std::vector<Event*> tooMany(platform::kMaxWaitEvents + 1, &a);
    EXPECT_EQ(platform::waitAny(nullptr, 1, 0), kWaitFailed);
    // A count of zero is an error, not a wait that times out.
    EXPECT_EQ(platform::waitAny(withNull, 0, 0), kWaitFailed);
    EXPECT_EQ(platform::waitAny(withNull, 2, 0), kWaitFailed);
    EXPECT_EQ(platform::waitAny(tooMany.data(), tooMany.size(), 0), kWaitFailed);
}

TEST(WaitAnyTest, SetAndWaitSetsFirstThenWaits)
{
    Event request, reply;
    Thread responder;
    ASSERT_TRUE(responder.start("responder", [&] {
        if (request.wait(kPatience))
            reply.set();
        return 0u;
    }));
    // The responder replies only after it has seen the request, so waiting before setting would
    // run out the full time and return false.
    EXPECT_TRUE(platform::setAndWait(request, reply, kPatience));
    EXPECT_TRUE(responder.join(kPatience));
}

TEST(OneShotTimerTest, SetsItsEventOnce)
{
    Event fired;
    platform::OneShotTimer timer;
    ASSERT_TRUE(timer.arm(5, fired));
    EXPECT_TRUE(fired.wait(kPatience));
    // The first wait used up the signal, so a second success could only come from a second firing.
    EXPECT_FALSE(fired.wait(30));
}

TEST(OneShotTimerTest, CancelledTimerNeverFires)
{
    Event fired;
    platform::OneShotTimer timer;
    ASSERT_TRUE(timer.arm(20, fired));
    timer.cancel();
    // Waits three times the 20 ms of the cancelled arming, so a timer that was still live would
    // show.
    EXPECT_FALSE(fired.wait(60));
}

TEST(OneShotTimerTest, RearmingReplacesTheEarlierArming)
{
    Event first, second;
    platform::OneShotTimer timer;
    ASSERT_TRUE(timer.arm(20, first));
    ASSERT_TRUE(timer.arm(1, second));
    EXPECT_TRUE(second.wait(kPatience));
    // The first arming would have been due after 20 ms; its event must stay unset although the
    // same timer has fired for the second.
    EXPECT_FALSE(first.wait(60));
}

TEST(OneShotTimerTest, TimersFireInDueOrder)
{
    Event late, early;
    // The late event has the lower index and would win if both were set. Index 1 therefore shows
    // that the early timer fired first, although it was armed last.
    Event* events[] = {&late, &early};
    platform::OneShotTimer lateTimer, earlyTimer;
    ASSERT_TRUE(lateTimer.arm(200, late));
    ASSERT_TRUE(earlyTimer.arm(1, early));
    EXPECT_EQ(platform::waitAny(events, 2, kPatience), 1);
}

TEST(OneShotTimerTest, PeriodicArmingFiresFirstThenEveryPeriodUntilCancelled)
{
    Event fired;
    platform::OneShotTimer timer;
    // First due after 5 ms, then every 10 ms.
    ASSERT_TRUE(timer.armPeriodic(5, 10, fired));
    for (int tick = 0; tick < 4; ++tick)
        ASSERT_TRUE(fired.wait(kPatience)) << "tick " << tick;
    timer.cancel();
    // A tick may have landed between the last wait and the cancel. Resetting after the cancel
    // clears it, so a later success would mean that the timer still runs.
    fired.reset();
    EXPECT_FALSE(fired.wait(60));
}

TEST(OneShotTimerTest, PeriodicArmingIsReplacedByAOneShotArming)
{
    Event periodic, once;
    platform::OneShotTimer timer;
    ASSERT_TRUE(timer.armPeriodic(1, 5, periodic));
    ASSERT_TRUE(periodic.wait(kPatience));
    ASSERT_TRUE(timer.arm(1, once));
    // Resetting after the new arming clears a tick from the old one that had already set the
    // event.
    periodic.reset();
    EXPECT_TRUE(once.wait(kPatience));
    EXPECT_FALSE(periodic.wait(60));
    // The earlier period must not carry over: the new arming fires a single time.
    EXPECT_FALSE(once.wait(30));
}

// A global, because the clock source is a plain function pointer and cannot carry state of its
// own.
std::uint32_t g_fakeMillis = 0;
std::uint32_t fakeClock()
{
    return g_fakeMillis;
}

TEST(ClockTest, InjectedSourceReplacesTheMonotonicClockAndWraps)
{
    // Just below the 32-bit limit: adding 0x20 wraps to 0x10, yet the unsigned difference is still
    // 0x20. Callers can therefore measure across the wrap by subtracting.
    g_fakeMillis = 0xFFFFFFF0u;
    platform::setMillisecondSource(&fakeClock);
    const std::uint32_t before = platform::millisecondClock();
    g_fakeMillis += 0x20;
    const std::uint32_t after = platform::millisecondClock();
    // Removes the fake before the checks, so that other tests measure real time again.
    platform::setMillisecondSource(nullptr);
    EXPECT_EQ(before, 0xFFFFFFF0u);
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(std::uint32_t(after - before), 0x20u);
}

TEST(ClockTest, MonotonicClockAdvances)
{
    const std::uint32_t start = platform::millisecondClock();
    const std::int64_t counterStart = platform::performanceCounter();
    platform::sleepMilliseconds(5);
    EXPECT_GE(std::uint32_t(platform::millisecondClock() - start), 4u);
    // The frequency is in counts per second, so this is the count for 4 ms: at 1,000,000,000 it
    // comes to 4,000,000. Asking for 4 of the 5 ms slept leaves some margin.
    EXPECT_GE(platform::performanceCounter() - counterStart, platform::performanceFrequency() / 1000 * 4);
}

// Reads the name the Linux kernel holds for the thread, which is at most 15 bytes. The entry
// exists only while the thread does; after that the result is empty.
std::string systemThreadName(platform::ThreadId id)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct NameCase {
    const char* given;
    // What the thread sees as its own name, cut to 31 bytes: the 36-byte case ends at "01234".
    const char* recorded;
    // What the kernel shows, cut to 15 bytes: "BackgroundWorker" has 16 and loses its last letter.
    const char* system;
};

TEST(ThreadTest, KeepsTheFullNameAndGivesTheSystemTheCutOne)
{
    const NameCase cases[] = {
        {"Dispatcher", "Dispatcher", "Dispatcher"},
        {"BackgroundWorker", "BackgroundWorker", "BackgroundWorke"},
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmno"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmno"},
        // 14 ASCII bytes, then a two-byte character that does not fit in 15.
        {"abcdefghijklmn\xC3\xA9z", "abcdefghijklmn\xC3\xA9z", "abcdefghijklmn"},
    };
    for (const NameCase& c : cases) {
        // Keeps the thread alive until its name has been read from /proc.
        Event release(EventReset::manual);
        std::string seenName;
        Thread thread;
        ASSERT_TRUE(thread.start(c.given, [&] {
            seenName = platform::currentThreadName();
            release.wait(kPatience);
            return 0u;
        }));
        // Nothing here waits for the body to begin, so start() must have set the system's name by
        // the time it returns.
        EXPECT_EQ(systemThreadName(thread.id()), c.system);
        release.set();
        ASSERT_TRUE(thread.join(kPatience));
        // Read only after the join, which orders it after the write in the thread.
        EXPECT_EQ(seenName, c.recorded);
    }
}

TEST(ThreadTest, JoinTimesOutWhileRunningAndReportsTheExitCode)
{
    Event release;
    Thread thread;
    ASSERT_TRUE(thread.start("worker", [&] {
        release.wait(kPatience);
        return 7u;
    }));
    EXPECT_NE(thread.id(), 0u);
    EXPECT_NE(thread.id(), platform::currentThreadId());
    EXPECT_TRUE(platform::threadExists(thread.id()));
    // A join that times out gives nothing up: the same object is joined again below, and once more
    // after the thread has ended.
    EXPECT_FALSE(thread.join(10));
    EXPECT_FALSE(thread.hasEnded());
    release.set();
    EXPECT_TRUE(thread.join(kPatience));
    EXPECT_TRUE(thread.hasEnded());
    EXPECT_TRUE(thread.join(0));
}

TEST(ThreadTest, JoinWithoutThreadAnswersFalse)
{
    Thread never;
    EXPECT_FALSE(never.join(0));
    EXPECT_FALSE(never.isStarted());
    // An empty body is refused at start() instead of failing inside a new thread.
    EXPECT_FALSE(never.start("empty", Thread::Body()));
}

TEST(ThreadTest, DestroyingARunningThreadLeavesItRunning)
{
    // Shared ownership: the thread goes on using both events after its Thread object is gone, so
    // its lambda holds copies of the pointers.
    auto release = std::make_shared<Event>();
    auto finished = std::make_shared<Event>(EventReset::manual);
    {
        Thread thread;
        ASSERT_TRUE(thread.start("left", [release, finished] {
            release->wait(kPatience);
            finished->set();
            return 0u;
        }));
    }
    // The thread still waits for release, so leaving the scope has neither waited for it nor ended
    // it.
    EXPECT_FALSE(finished->isSet());
    release->set();
    EXPECT_TRUE(finished->wait(kPatience));
}

TEST(ThreadTest, DetachedThreadRunsOnButCannotBeJoined)
{
    auto release = std::make_shared<Event>();
    auto finished = std::make_shared<Event>(EventReset::manual);
    Thread thread;
    ASSERT_TRUE(thread.start("detached", [release, finished] {
        release->wait(kPatience);
        finished->set();
        return 0u;
    }));
    thread.detach();
    // Answers false at once although the thread still runs, because a detached thread no longer
    // belongs to this object.
    EXPECT_FALSE(thread.join(0));
    release->set();
    EXPECT_TRUE(finished->wait(kPatience));
}

TEST(ThreadTest, LoweringInsideIsRecordedAndAppliedForTheOwner)
{
    Event release;
    Event lowered;
    Thread thread;
    bool applied = false;
    ASSERT_TRUE(thread.start("low", [&] {
        applied = platform::setCurrentThreadPriority(platform::ThreadPriority::lowest);
        lowered.set();
        release.wait(kPatience);
        return 0u;
    }));
    // Besides timing the checks, this wait makes the thread's write to applied visible here. The
    // thread then stays alive, so its priority can be read from outside, both by object and by id.
    ASSERT_TRUE(lowered.wait(kPatience));
    EXPECT_TRUE(applied);
    EXPECT_EQ(thread.priority(), platform::ThreadPriority::lowest);
    EXPECT_EQ(platform::threadPriority(thread.id()), platform::ThreadPriority::lowest);
    release.set();
    ASSERT_TRUE(thread.join(kPatience));
}

TEST(ThreadTest, CurrentThreadPriorityIsRecordedEvenWhenRaisingIsRefused)
{
    Thread thread;
    platform::ThreadPriority seen = platform::ThreadPriority::normal;
    ASSERT_TRUE(thread.start("raise", [&] {
        // The result is ignored because raising a priority may need rights the test user lacks.
        // The recorded value must change either way.
        platform::setCurrentThreadPriority(platform::ThreadPriority::aboveNormal);
        seen = platform::currentThreadPriority();
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_EQ(seen, platform::ThreadPriority::aboveNormal);
}

TEST(ThreadTest, RealtimeRequestSwitchesToFifoOrReportsTheRefusal)
{
    int result = -1;
    int policy = -1;
    Thread thread;
    ASSERT_TRUE(thread.start("audio", [&] {
        result = platform::requestRealtimeClass(platform::kAudioTaskName, platform::RealtimeLevel::high);
        // Zero means the calling thread, so the policy has to be read inside the body.
        policy = sched_getscheduler(0);
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    // Whether the system grants real-time scheduling depends on the user's rights. Both outcomes
    // pass, provided that the result agrees with the policy or names EPERM.
    if (result == 0)
        EXPECT_EQ(policy, SCHED_FIFO);
    else
        EXPECT_EQ(result, EPERM);
    EXPECT_EQ(platform::requestRealtimeClass("", platform::RealtimeLevel::normal), EINVAL);
}

TEST(ThreadTest, UserTimeIsKnownForLiveThreadsOnly)
{
    const std::int64_t start = platform::threadUserTimeNanos(platform::currentThreadId());
    ASSERT_GE(start, 0);
    volatile std::uint64_t sink = 0;
    // Burns processor time until the reported figure moves, however coarse its steps are. The
    // volatile sink keeps the compiler from dropping the work.
    while (platform::threadUserTimeNanos(platform::currentThreadId()) == start)
        for (int i = 0; i < 100000; ++i)
            sink = sink + std::uint64_t(i);

    Event release;
    Thread thread;
    ASSERT_TRUE(thread.start("timed", [&] {
        release.wait(kPatience);
        return 0u;
    }));
    EXPECT_GE(thread.userTimeNanos(), 0);
    // Copied while the thread lives, since the checks after the join need its id.
    const platform::ThreadId id = thread.id();
    release.set();
    ASSERT_TRUE(thread.join(kPatience));
    // The kernel may reap the task a moment after join has returned.
    const std::uint32_t joined = platform::millisecondClock();
    while (platform::threadExists(id) && std::uint32_t(platform::millisecondClock() - joined) < kPatience)
        platform::sleepMilliseconds(1);
    EXPECT_FALSE(platform::threadExists(id));
    // Zero is a valid time for a thread that has hardly run, so -1 marks one that is not there.
    EXPECT_EQ(platform::threadUserTimeNanos(id), -1);
}

TEST(TlsTest, SlotValuesArePerThread)
{
    const platform::TlsSlot slot = platform::tlsAllocate();
    ASSERT_NE(slot, platform::kInvalidTlsSlot);
    int mine = 1;
    int theirs = 2;
    EXPECT_TRUE(platform::tlsSetValue(slot, &mine));
    // Starts out non-null, so the null seen later must have been read from the slot: a new thread
    // does not inherit the value set here.
    void* seenBefore = &theirs;
    void* seenAfter = nullptr;
    Thread thread;
    ASSERT_TRUE(thread.start("tls", [&] {
        seenBefore = platform::tlsGetValue(slot);
        platform::tlsSetValue(slot, &theirs);
        seenAfter = platform::tlsGetValue(slot);
        return 0u;
    }));
    ASSERT_TRUE(thread.join(kPatience));
    EXPECT_EQ(seenBefore, nullptr);
    EXPECT_EQ(seenAfter, &theirs);
    // The other thread stored its own pointer in the same slot, and this thread's value is
    // unchanged.
    EXPECT_EQ(platform::tlsGetValue(slot), &mine);
    EXPECT_TRUE(platform::tlsFree(slot));
    EXPECT_FALSE(platform::tlsFree(platform::kInvalidTlsSlot));
    EXPECT_FALSE(platform::tlsSetValue(platform::kInvalidTlsSlot, &mine));
}

TEST(CriticalSectionTest, OwnerReentersOthersCannotTryLock)
{
    platform::CriticalSection section;
    section.lock();
    // The owner gets in a second time, which makes two holds and needs the two unlocks below.
    EXPECT_TRUE(section.tryLock());
    // Starts as true, so the false expected below can only come from the refused tryLock.
    bool otherGotIt = true;
    Thread other;
    ASSERT_TRUE(other.start("other", [&] {
        otherGotIt = section.tryLock();
        return 0u;
    }));
    ASSERT_TRUE(other.join(kPatience));
    EXPECT_FALSE(otherGotIt);
    section.unlock();
    section.unlock();

    // A new thread, because only another thread can show that both holds are gone; the owner would
    // get in anyway.
    Thread afterwards;
    ASSERT_TRUE(afterwards.start("afterwards", [&] {
        otherGotIt = section.tryLock();
        // The lock belongs to the thread that took it, so that thread releases it before it ends.
        if (otherGotIt)
            section.unlock();
        return 0u;
    }));
    ASSERT_TRUE(afterwards.join(kPatience));
    EXPECT_TRUE(otherGotIt);
}

}  // namespace
