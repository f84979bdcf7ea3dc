// The engine start every window shares, with the order of the windows forced.
#include "app/engine_start_gate.h"

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <thread>

namespace {

using test_support::waitUntil;

// A start held inside its body until the test lets it end.
struct Held_start {
    std::atomic<int> runs{0};
    std::atomic<bool> inside{false};
    std::latch release{1};
    void operator()()
    {
        ++runs;
        inside = true;
        release.wait();
    }
};

TEST(EngineStartGate, StartAskedForDuringAStartWaitsForItAndRunsNoSecond)
{
    Engine_start_gate gate;
    Held_start held;
    std::thread first([&] { EXPECT_TRUE(gate.run([&] { held(); })); });
    ASSERT_TRUE(waitUntil([&] { return held.inside.load(); }));

    std::atomic<bool> secondReturned{false};
    std::atomic<int> secondRuns{0};
    std::thread second([&] {
        EXPECT_FALSE(gate.run([&] { ++secondRuns; }));
        secondReturned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
    EXPECT_FALSE(secondReturned.load());
    EXPECT_FALSE(gate.done());

    held.release.count_down();
    first.join();
    second.join();
    EXPECT_TRUE(secondReturned.load());
    EXPECT_EQ(held.runs.load(), 1);
    EXPECT_EQ(secondRuns.load(), 0);
    // Later ones share the end too.
    EXPECT_FALSE(gate.run([&] { ++secondRuns; }));
    EXPECT_EQ(secondRuns.load(), 0);
}

TEST(EngineStartGate, LaterWindowWaitsForTheClaimedStartBeforeItBegins)
{
    Engine_start_gate gate;
    gate.claim();
    std::atomic<bool> sawDone{false};
    std::thread later([&] {
        gate.wait();
        sawDone = gate.done();
    });
    ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
    // The first window's start begins only now, and is still waited for.
    Held_start held;
    std::thread first([&] { EXPECT_TRUE(gate.run([&] { held(); })); });
    ASSERT_TRUE(waitUntil([&] { return held.inside.load(); }));
    EXPECT_EQ(gate.waiting(), 1u);
    held.release.count_down();
    first.join();
    later.join();
    EXPECT_TRUE(sawDone.load());
    EXPECT_EQ(held.runs.load(), 1);
}

TEST(EngineStartGate, AbandonedClaimAndResetLetTheNextStartRun)
{
    Engine_start_gate gate;
    gate.wait();  // nothing claimed: returns at once
    gate.claim();
    // A window thread looks without blocking while it serves its display.
    EXPECT_FALSE(gate.waitFor(0));
    EXPECT_FALSE(gate.waitFor(5));
    auto waiter = std::async(std::launch::async, [&] { gate.wait(); });
    ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
    gate.abandon();
    waiter.get();
    EXPECT_TRUE(gate.waitFor(0));
    EXPECT_FALSE(gate.done());

    int runs = 0;
    EXPECT_TRUE(gate.run([&] { ++runs; }));
    EXPECT_FALSE(gate.run([&] { ++runs; }));
    gate.reset();
    EXPECT_TRUE(gate.run([&] { ++runs; }));
    EXPECT_EQ(runs, 2);
}

}  // namespace
