#include "cloud/base/signal_handler.h"
#include "cloud/base/thread_pool.h"
#include "cloud/net/service_discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace service_discovery_test {

using namespace Zyn;

TEST(ServiceInstance, ANewOneHoldsItsDefaultsAndEqualityFollowsTheSecondReference)
{
    auto* first = new ServiceInstance;
    EXPECT_EQ(first->description().number, 6);
    EXPECT_EQ(first->description().port, 0);
    EXPECT_TRUE(first->description().name.isEmpty());
    EXPECT_TRUE(first->description().text.isEmpty());
    EXPECT_EQ(first->properties().count(), 0);
    EXPECT_EQ(first->secondReference, 0u);

    first->description().name = String("Printer");
    first->secondReference = 0x1234;
    first->firstReference = 1;
    auto* second = new ServiceInstance;
    second->description().name = String("Scanner");
    second->secondReference = 0x1234;
    second->firstReference = 2;
    EXPECT_TRUE(first->equals(*second));
    second->secondReference = 0x1235;
    EXPECT_FALSE(first->equals(*second));
    Object plain;
    EXPECT_FALSE(first->equals(plain));

    Object* copy = first->clone();
    ASSERT_NE(copy, nullptr);
    auto* instance = static_cast<ServiceInstance*>(copy);
    EXPECT_TRUE(instance->equals(*first));
    EXPECT_EQ(std::u16string(instance->description().name.view()), u"Printer");
    EXPECT_EQ(instance->firstReference, 1u);
    copy->release();
    first->release();
    second->release();
}

// Counts its calls and lets a waiting test see each.
class FakeDiscovery final : public IDiscoveryClient {
public:
    void waitAndProcess() override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        ++calls;
        m_changed.notify_all();
    }
    bool waitForCalls(int wanted)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return calls >= wanted; });
    }
    int callCount()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return calls;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int calls = 0;
};

TEST(DiscoveryPolling, ACallAtTIsNextDueAtTPlusASecond)
{
    FakeDiscovery fake;
    DiscoveryState state;
    state.client = &fake;
    auto* task = new DiscoveryPollingTask(state, 500);
    EXPECT_EQ(task->getNextTime(), 500);
    task->onTimer(12345);
    EXPECT_EQ(task->getNextTime(), 13345);
    EXPECT_EQ(fake.callCount(), 1);
    state.client = nullptr;
    task->onTimer(20000);
    EXPECT_EQ(task->getNextTime(), 21000);
    task->release();
}

TEST(DiscoveryPolling, ThePoolsTimerThreadRunsTheTask)
{
    FakeDiscovery fake;
    DiscoveryState state;
    state.client = &fake;
    IThreadPool* pool = ThreadPool::instance();
    ASSERT_NE(pool, nullptr);
    const std::int64_t start = SignalHandler::instance().now();
    auto* task = new DiscoveryPollingTask(state, start);
    pool->addTimer(task);
    ASSERT_TRUE(fake.waitForCalls(1));
    pool->removeTimer(task);
    EXPECT_GE(task->getNextTime(), start + DiscoveryPollingTask::kIntervalMs);
    task->release();
}

}  // namespace service_discovery_test
