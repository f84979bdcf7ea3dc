// The atomic stack's push and pop, on one thread and on several, against a
// stack of pointers under a mutex; and the wake-up latency of an event
// round trip between two threads, against the same round trip on a plain
// condition variable.

#include "framework/threads/atomic_stack.h"
#include "platform/threads.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Core::Platform::AtomicStackEntry;
using Core::Platform::Win32AtomicStack;

constexpr int kEntriesPerThread = 64;

struct alignas(16) Block {
    AtomicStackEntry entry;
};

class LockedStack {
public:
    void push(AtomicStackEntry* entry)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(entry);
    }
    AtomicStackEntry* pop()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_entries.empty())
            return nullptr;
        AtomicStackEntry* entry = m_entries.back();
        m_entries.pop_back();
        return entry;
    }

private:
    std::mutex m_mutex;
    std::vector<AtomicStackEntry*> m_entries;
};

template <typename Stack>
void pushPop(benchmark::State& state)
{
    static Stack* stack = nullptr;
    if (state.thread_index() == 0)
        stack = new Stack;
    // Thread 0 makes the stack before any thread uses it (the framework
    // synchronises threads at the start of the loop).
    std::vector<Block> blocks(kEntriesPerThread);
    bool filled = false;
    for (auto _ : state) {
        if (!filled) {
            for (Block& block : blocks)
                stack->push(&block.entry);
            filled = true;
        }
        AtomicStackEntry* entry = stack->pop();
        if (entry != nullptr)
            stack->push(entry);
        benchmark::DoNotOptimize(entry);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // Every thread stops before thread 0 tears down.
    if (state.thread_index() == 0) {
        delete stack;
        stack = nullptr;
    }
}

void BM_AtomicStackPushPop(benchmark::State& state)
{
    pushPop<Win32AtomicStack>(state);
}
void BM_MutexStackPushPop(benchmark::State& state)
{
    pushPop<LockedStack>(state);
}
BENCHMARK(BM_AtomicStackPushPop)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();
BENCHMARK(BM_MutexStackPushPop)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// One round trip: set the partner's event, wait for its answer.
void BM_EventRoundTrip(benchmark::State& state)
{
    platform::Event ping;
    platform::Event pong;
    platform::Event quit(platform::EventReset::manual);
    platform::Thread partner;
    partner.start("pong", [&] {
        platform::Event* events[] = {&quit, &ping};
        while (platform::waitAny(events, 2, platform::kWaitForever) == 1)
            pong.set();
        return 0u;
    });
    for (auto _ : state) {
        ping.set();
        pong.wait(platform::kWaitForever);
    }
    quit.set();
    partner.join(platform::kWaitForever);
}
BENCHMARK(BM_EventRoundTrip)->UseRealTime();

void BM_ConditionVariableRoundTrip(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;  // 1: partner's turn, 0: ours, -1: quit
    std::thread partner([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return turn != 0; });
            if (turn < 0)
                return;
            turn = 0;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        turn = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return turn == 0; });
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        turn = -1;
    }
    changed.notify_all();
    partner.join();
}
BENCHMARK(BM_ConditionVariableRoundTrip)->UseRealTime();

}  // namespace
