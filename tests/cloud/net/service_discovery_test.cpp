/*
 * Tests service discovery from three sides: the instance object that holds a description, the
 * timer task that polls a client, and DnsSd running on a table of library functions that a test
 * can replace. The task reaches its client through DiscoveryState and calls waitAndProcess when
 * its timer fires. In the fake library a reference is a pipe, so a result travels from queueResult
 * through the pipe and DnsSd's poll to the reply callback. The global gFakes lists the live
 * references in creation order, and the tests rely on it being empty when a discovery starts.
 */
#include "cloud/base/signal_handler.h"
#include "cloud/base/thread_pool.h"
#include "cloud/net/dns_sd.h"
#include "cloud/net/service_discovery.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace service_discovery_test {

using namespace Zyn;

TEST(ServiceInstance, ANewOneHoldsItsDefaultsAndEqualityFollowsTheSecondReference)
{
    // These objects are reference counted: each starts with one reference that belongs to the test
    // and ends with release, not delete.
    auto* first = new ServiceInstance;
    EXPECT_EQ(first->description().number, 6);
    EXPECT_EQ(first->description().port, 0);
    EXPECT_TRUE(first->description().name.isEmpty());
    EXPECT_TRUE(first->description().text.isEmpty());
    EXPECT_EQ(first->properties().count(), 0);
    EXPECT_EQ(first->secondReference, 0u);

    first->description().name = String("Printer");
    // Both instances get the same secondReference but different names and first references, so
    // equality can come from secondReference alone. Moving it from 0x1234 to 0x1235 is then enough
    // to make them differ.
    first->secondReference = 0x1234;
    first->firstReference = 1;
    auto* second = new ServiceInstance;
    second->description().name = String("Scanner");
    second->secondReference = 0x1234;
    second->firstReference = 2;
    EXPECT_TRUE(first->equals(*second));
    second->secondReference = 0x1235;
    EXPECT_FALSE(first->equals(*second));
    // An object of another type has to compare unequal, not be read as if it were an instance.
    Object plain;
    EXPECT_FALSE(first->equals(plain));

    // The clone is a separate object with its own reference, so it is released on its own. It
    // carries the description and both reference values along.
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
        // In the pool test this runs on the timer thread while the test thread waits, so the lock
        // guards the count on both sides.
        const std::lock_guard<std::mutex> guard(m_lock);
        ++calls;
        m_changed.notify_all();
    }
    bool waitForCalls(int wanted)
    {
        // The predicate is checked before the first wait, so a call that came earlier is not
        // missed. After 20 seconds without enough calls the result is false, which fails the test
        // instead of hanging it.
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
    // The next time counts from the time handed in, not from the time the task was due: 12345 +
    // 1000 gives 13345, although the task was due at 500.
    task->onTimer(12345);
    EXPECT_EQ(task->getNextTime(), 13345);
    EXPECT_EQ(fake.callCount(), 1);
    // Without a client the task has nothing to call but still moves its time on, 20000 + 1000 =
    // 21000, so polling resumes once a client is set again.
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
    // Starting at the current time makes the task due as soon as the pool has it.
    const std::int64_t start = SignalHandler::instance().now();
    auto* task = new DiscoveryPollingTask(state, start);
    pool->addTimer(task);
    ASSERT_TRUE(fake.waitForCalls(1));
    // The timer is removed before the next time is read and the reference given up, so the pool is
    // not left holding a task whose state and client are locals of this test.
    pool->removeTimer(task);
    // The timer may fire later than its due time but not before it, so the next time has a lower
    // bound and no exact value.
    EXPECT_GE(task->getNextTime(), start + DiscoveryPollingTask::kIntervalMs);
    task->release();
}

}  // namespace service_discovery_test

namespace service_discovery_test {

// A DNS-SD library of the test's: each reference has a pipe that the test
// makes ready by queueing a result, which processResult then delivers.
struct FakeReference {
    // Index 0 is the read end, which the discovery watches; index 1 is the write end, which
    // queueResult uses.
    int pipe[2] = {-1, -1};
    // A reference carries one of the two replies, depending on whether a registration or a browse
    // made it. The processing function calls whichever is set.
    platform::dns_sd::RegisterReply registered;
    platform::dns_sd::BrowseReply browsed;
    std::string name;
    int processed = 0;
};

// The release function takes its entry out again, so an empty list proves that every reference was
// given back.
std::vector<FakeReference*> gFakes;

FakeReference* newFake()
{
    auto* fake = new FakeReference;
    // A fatal gtest assertion needs a function returning void, so this helper aborts instead.
    if (::pipe(fake->pipe) != 0)
        std::abort();
    gFakes.push_back(fake);
    return fake;
}

const platform::dns_sd::Api& fakeApi()
{
    // The entries are matched by position: register, browse, descriptor, process, release. The
    // lambdas capture nothing and find their state through the reference pointer, and the table is
    // static so that the returned reference stays valid.
    static const platform::dns_sd::Api api = {
        [](const std::string& name, const std::string&, std::uint16_t,
           platform::dns_sd::RegisterReply reply) -> platform::dns_sd::Reference {
            FakeReference* fake = newFake();
            fake->name = name;
            fake->registered = std::move(reply);
            return fake;
        },
        [](const std::string&, platform::dns_sd::BrowseReply reply) -> platform::dns_sd::Reference {
            FakeReference* fake = newFake();
            fake->browsed = std::move(reply);
            return fake;
        },
        [](platform::dns_sd::Reference reference) { return static_cast<FakeReference*>(reference)->pipe[0]; },
        [](platform::dns_sd::Reference reference) {
            auto* fake = static_cast<FakeReference*>(reference);
            char byte = 0;
            // One byte stands for one result, and reading it makes the pipe quiet again. The pipe
            // blocks when empty, so this may be called only for a reference that is ready.
            if (::read(fake->pipe[0], &byte, 1) != 1)
                return false;
            ++fake->processed;
            // The suffix makes the reported name differ from the requested one, which shows that
            // the library's answer arrives and not the caller's own argument.
            if (fake->registered)
                fake->registered(true, fake->name + " (2)");
            if (fake->browsed)
                fake->browsed(true, "Studio", "_scrivo._tcp", "local.");
            return true;
        },
        [](platform::dns_sd::Reference reference) {
            auto* fake = static_cast<FakeReference*>(reference);
            ::close(fake->pipe[0]);
            ::close(fake->pipe[1]);
            gFakes.erase(std::find(gFakes.begin(), gFakes.end(), fake));
            delete fake;
        },
    };
    return api;
}

void queueResult(FakeReference& fake)
{
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(::write(fake.pipe[1], "r", 1), 1);
}

TEST(DnsServiceDiscovery, OneRegistrationAndOneBrowseResultReachTheirReplies)
{
    // Both lists are declared outside the scope below because the replies hold references to them
    // for as long as the discovery lives.
    std::vector<std::string> registered;
    std::vector<std::string> found;
    {
        // The scope ends the discovery before the last checks, so that its destructor has to
        // release both references.
        DnsSd discovery(fakeApi());
        ASSERT_TRUE(discovery.registerService("Scrivo", "_scrivo._tcp", 5004, [&](bool ok, const std::string& name) {
            EXPECT_TRUE(ok);
            registered.push_back(name);
        }));
        ASSERT_TRUE(discovery.browse("_scrivo._tcp", [&](bool added, const std::string& name, const std::string& type,
                                                         const std::string& domain) {
            EXPECT_TRUE(added);
            found.push_back(name + "|" + type + "|" + domain);
        }));
        // The registration came first, so it is gFakes[0] and the browse is gFakes[1].
        ASSERT_EQ(gFakes.size(), 2u);
        // Nothing waits: nothing is processed.
        EXPECT_FALSE(discovery.poll());
        queueResult(*gFakes[0]);
        EXPECT_TRUE(discovery.poll());
        // Only the reference with a waiting result was processed; the other one was left alone.
        EXPECT_EQ(gFakes[1]->processed, 0);
        queueResult(*gFakes[1]);
        // Through the polling task, under the discovery state's lock.
        DiscoveryState state;
        state.client = &discovery;
        auto* task = new DiscoveryPollingTask(state, 0);
        task->onTimer(1);
        task->release();
        // Still 1 after the second round, because the first reference's byte was already consumed.
        EXPECT_EQ(gFakes[0]->processed, 1);
        EXPECT_EQ(gFakes[1]->processed, 1);
    }
    EXPECT_TRUE(gFakes.empty());
    EXPECT_EQ(registered, (std::vector<std::string>{"Scrivo (2)"}));
    EXPECT_EQ(found, (std::vector<std::string>{"Studio|_scrivo._tcp|local."}));
}

TEST(DnsServiceDiscovery, TheSystemLibraryAnswersOrRefusesWithoutCrashing)
{
    // The machine may run no discovery daemon: either way nothing breaks.
    DnsSd discovery;
    const bool made =
        discovery.browse("_scrivo._tcp", [](bool, const std::string&, const std::string&, const std::string&) {});
    // A refused browse must leave no reference behind, so the expected count follows from the
    // result.
    EXPECT_EQ(discovery.referenceCount(), made ? 1u : 0u);
    discovery.poll();
    discovery.releaseAll();
    EXPECT_EQ(discovery.referenceCount(), 0u);
}

}  // namespace service_discovery_test
