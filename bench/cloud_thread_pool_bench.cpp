// The framework's thread pool: empty work items through addWork until the
// last has run, against one thread draining a mutex-and-condition-variable
// queue of the same items, in the same run.

#include "cloud/base/sync_object.h"
#include "cloud/base/thread_pool.h"
#include "platform/threads.h"

#include "bench_scale.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Counts down; the last item to run opens the gate.
struct Countdown {
    std::atomic<std::int64_t> left{0};
    // The gate is created along with the countdown and released in the destructor. Work items keep
    // a reference to the countdown, so it must outlive their last done().
    Zyn::ISyncObject* gate = Zyn::LocalClassFactory::createInstance(Zyn::kClassManualResetSignal);
    ~Countdown() { gate->release(); }
    // Must be called before the first item of a round is queued: an item finishing between the
    // reset and the store would count against the old value.
    void arm(std::int64_t count)
    {
        gate->reset();
        left = count;
    }
    void done()
    {
        // fetch_sub returns the value before the subtraction, so exactly one caller sees 1. With
        // three items the calls return 3, 2 and 1, and the third opens the gate, whichever thread
        // it runs on.
        if (left.fetch_sub(1) == 1)
            gate->signal();
    }
    void wait() { gate->wait(platform::kWaitForever); }
};

// Does nothing but count down, so a benchmark measures the cost of queueing, waking and releasing.
// The reference counting of Unknown is forwarded to satisfy the work item interface.
class EmptyItem final : public Zyn::Unknown, public Zyn::IWorkItem {
public:
    explicit EmptyItem(Countdown& countdown) : m_countdown(countdown) {}
    Zyn::Result queryInterface(const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::intptr_t getWorkID() override { return 0; }
    void cancel() override {}
    void work() override { m_countdown.done(); }

private:
    Countdown& m_countdown;
};

// Allocating the items is timed too, as it is in the baseline.
void BM_ThreadPoolAddWork(benchmark::State& state)
{
    const std::int64_t items = benchSize<std::int64_t>(100000, 1000);
    auto* pool = new Zyn::ThreadPool;
    Countdown countdown;
    for (auto _ : state) {
        countdown.arm(items);
        for (std::int64_t i = 0; i < items; ++i)
            pool->addWork(new EmptyItem(countdown));
        countdown.wait();
    }
    state.SetItemsProcessed(state.iterations() * items);
    pool->terminate();
    pool->release();
}
BENCHMARK(BM_ThreadPoolAddWork)->Unit(benchmark::kMillisecond);

void BM_MutexQueueOneThreadBaseline(benchmark::State& state)
{
    const std::int64_t items = benchSize<std::int64_t>(100000, 1000);
    Countdown countdown;
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Zyn::IWorkItem*> queue;
    bool stop = false;
    std::thread drainer([&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // Waiting gives up the lock and takes it again before the test. An empty queue after
            // it can only mean stop, so items still queued at that point are run first.
            ready.wait(hold, [&] { return stop || !queue.empty(); });
            if (queue.empty())
                return;
            Zyn::IWorkItem* item = queue.front();
            queue.pop_front();
            // The lock is dropped while the item runs, so the producer can go on adding.
            hold.unlock();
            item->work();
            item->release();
            hold.lock();
        }
    });
    for (auto _ : state) {
        countdown.arm(items);
        for (std::int64_t i = 0; i < items; ++i) {
            Zyn::IWorkItem* item = new EmptyItem(countdown);
            {
                const std::lock_guard<std::mutex> hold(lock);
                queue.push_back(item);
            }
            ready.notify_one();
        }
        // Returns when the last work() has counted down. The release of that item may still be
        // under way, which does no harm as it doesn't touch the countdown.
        countdown.wait();
    }
    state.SetItemsProcessed(state.iterations() * items);
    {
        const std::lock_guard<std::mutex> hold(lock);
        // Set under the lock, or the drainer could test the condition, miss the change and the
        // notification, and then sleep for good.
        stop = true;
    }
    ready.notify_one();
    // The drainer refers to locals of this function, so it must have ended before they are
    // destroyed.
    drainer.join();
}
BENCHMARK(BM_MutexQueueOneThreadBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
