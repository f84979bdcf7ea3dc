#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "platform/crash_log.h"
#include "platform/threads.h"
#include "test_items.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Zyn;
using cloud_test::numbered;
using cloud_test::RecordingObserver;
using cloud_test::TracedMessage;
using Calls = std::vector<std::string>;

std::int64_t gNow = 0;

std::int64_t fakeClock()
{
    return gNow;
}

// Each test has a handler of its own on the replaced clock.
class CloudSignalHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        ASSERT_TRUE(Threads::isMainThread());
        gNow = 0;
        handler = new SignalHandler;
        handler->setClock(&fakeClock);
    }
    void TearDown() override { handler->release(); }

    // Runs body on a worker thread and waits for its end.
    template <typename Body>
    static void onWorker(Body body)
    {
        std::thread worker(body);
        worker.join();
    }

    SignalHandler* handler = nullptr;
    Object subject;
    RecordingObserver first;
    RecordingObserver second;
};

TEST_F(CloudSignalHandler, MainThreadOperationsRefuseAWorkerButItMayDefer)
{
    handler->addObserver(subject.asSubject(), &first);
    Result signalled = kResultOk;
    Result added = kResultOk;
    Result flushed = kResultOk;
    Result deferred = kResultFailed;
    onWorker([&] {
        auto* message = new Message("ping");
        signalled = handler->signal(subject.asSubject(), message);
        message->release();
        added = handler->addObserver(subject.asSubject(), &second);
        flushed = handler->flush(nullptr);
        deferred = handler->deferSignal(subject.asSubject(), new Message("pong"));
    });
    EXPECT_EQ(signalled, kResultWrongThread);
    EXPECT_EQ(static_cast<std::uint32_t>(signalled), 0x8001010Eu);
    EXPECT_EQ(added, kResultWrongThread);
    EXPECT_EQ(flushed, kResultWrongThread);
    EXPECT_EQ(deferred, kResultOk);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(handler->flush(nullptr), kResultOk);
    EXPECT_EQ(first.calls, (Calls{"pong"}));
    EXPECT_EQ(first.subjects, (std::vector<ISubject*>{subject.asSubject()}));
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(CloudSignalHandler, DeferredSignalsCoalesceByIdentifier)
{
    handler->addObserver(subject.asSubject(), &first);
    handler->addObserver(subject.asSubject(), &second);
    handler->deferSignal(subject.asSubject(), numbered("moved", 1));
    handler->deferSignal(subject.asSubject(), numbered("moved", 2));
    EXPECT_EQ(handler->queuedCount(), 1);
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"moved:2"}));
    EXPECT_EQ(second.calls, (Calls{"moved:2"}));

    first.calls.clear();
    handler->deferSignal(subject.asSubject(), numbered("moved", 3));
    handler->deferSignal(subject.asSubject(), numbered("sized", 4));
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"moved:3", "sized:4"}));

    first.calls.clear();
    handler->deferChanged(subject.asSubject());
    handler->deferChanged(subject.asSubject());
    EXPECT_EQ(handler->queuedCount(), 1);
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"changed"}));
    EXPECT_EQ(handler->deferSignal(nullptr, new Message("lost")), kResultInvalidPointer);
    EXPECT_EQ(handler->deferChanged(nullptr), kResultInvalidPointer);
}

TEST_F(CloudSignalHandler, DeferringWithoutObserversReleasesTheMessageAtOnce)
{
    bool died = false;
    EXPECT_EQ(handler->deferSignal(subject.asSubject(), new TracedMessage("alone", &died)), kResultOk);
    EXPECT_TRUE(died);
    EXPECT_EQ(handler->queuedCount(), 0);
    handler->deferChanged(subject.asSubject());
    EXPECT_EQ(handler->queuedCount(), 0);
    EXPECT_FALSE(handler->hasObservers(subject.asSubject()));
}

TEST_F(CloudSignalHandler, ObserversRemovedDuringADeliveryAreNotCalledInIt)
{
    RecordingObserver third;
    struct Case {
        const char* name;
        IObserver* removed;
        Calls secondCalls;
        Calls thirdCalls;
    };
    const Case cases[] = {
        {"self", &first, {"ping"}, {"ping"}},
        {"next", &second, {}, {"ping"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.calls.clear();
        second.calls.clear();
        third.calls.clear();
        for (IObserver* observer :
             {static_cast<IObserver*>(&first), static_cast<IObserver*>(&second), static_cast<IObserver*>(&third)})
            handler->addObserver(subject.asSubject(), observer);
        first.hook = [&](ISubject* from, Message*) { handler->removeObserver(from, c.removed); };
        auto* message = new Message("ping");
        handler->signal(subject.asSubject(), message);
        message->release();
        EXPECT_EQ(first.calls, (Calls{"ping"}));
        EXPECT_EQ(second.calls, c.secondCalls);
        EXPECT_EQ(third.calls, c.thirdCalls);
        first.hook = nullptr;
        for (IObserver* observer :
             {static_cast<IObserver*>(&first), static_cast<IObserver*>(&second), static_cast<IObserver*>(&third)})
            handler->removeObserver(subject.asSubject(), observer);
        EXPECT_FALSE(handler->hasObservers(subject.asSubject()));
    }
}

TEST_F(CloudSignalHandler, ObserverAddedDuringADeliveryIsCalledInIt)
{
    handler->addObserver(subject.asSubject(), &first);
    first.hook = [&](ISubject* from, Message*) {
        first.hook = nullptr;
        handler->addObserver(from, &second);
    };
    auto* message = new Message("ping");
    handler->signal(subject.asSubject(), message);
    message->release();
    EXPECT_EQ(second.calls, (Calls{"ping"}));
}

TEST_F(CloudSignalHandler, DelayedPostIsDueAtItsTimeAndARepostMovesAndReplacesIt)
{
    handler->postMessage(&first, numbered("tick", 1), 500);
    gNow = 100;
    handler->flush(nullptr);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(handler->hasPendingMessages(&first));
    gNow = 500;
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"tick:1"}));

    first.calls.clear();
    gNow = 1000;
    handler->postMessage(&first, numbered("tick", 2), 500);
    gNow = 1300;
    handler->postMessage(&first, numbered("tick", 3), 500);
    EXPECT_EQ(handler->queuedCount(), 1);
    gNow = 1500;
    handler->flush(nullptr);
    EXPECT_TRUE(first.calls.empty());
    gNow = 1800;
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"tick:3"}));
    EXPECT_FALSE(handler->hasPendingMessages(&first));

    // Without a delay nothing coalesces.
    handler->postMessage(&second, numbered("now", 1), 0);
    handler->postMessage(&second, numbered("now", 2), 0);
    handler->flush(nullptr);
    EXPECT_EQ(second.calls, (Calls{"now:1", "now:2"}));
    EXPECT_EQ(handler->postMessage(nullptr, new Message("lost"), 0), kResultInvalidPointer);
}

// The host hears when a flush is wanted: at once for what is due now, at the
// time of a delayed message, again after a flush that leaves one, and never
// for an empty queue.
TEST_F(CloudSignalHandler, IdleRequestsSayWhenAFlushIsWanted)
{
    using Requests = std::vector<std::int32_t>;
    Requests requests;
    const auto record = [](void* context, std::int32_t delayMs) {
        static_cast<Requests*>(context)->push_back(delayMs);
    };
    handler->addObserver(subject.asSubject(), &first);
    EXPECT_EQ(handler->nextDueDelay(), -1);
    handler->postMessage(&first, numbered("early", 1), 0);
    handler->setIdleRequest(record, &requests);
    EXPECT_EQ(requests, (Requests{0})) << "what was queued before";
    handler->flush(nullptr);
    EXPECT_EQ(requests, (Requests{0})) << "a flush that empties the queue asks nothing";

    handler->postMessage(&first, numbered("tick", 1), 500);
    gNow = 200;
    handler->postMessage(&first, numbered("tick", 2), 500);  // moved to 700
    gNow = 300;
    EXPECT_EQ(handler->nextDueDelay(), 400);
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"early:1"}));
    EXPECT_EQ(requests, (Requests{0, 500, 500, 400})) << "posted, moved, left by a flush";

    handler->deferChanged(subject.asSubject());
    onWorker([&] { handler->deferSignal(subject.asSubject(), new Message("pong")); });
    EXPECT_EQ(requests, (Requests{0, 500, 500, 400, 0, 0})) << "deferred on the main thread and a worker";
    EXPECT_EQ(handler->nextDueDelay(), 0);
    gNow = 700;
    handler->flush(nullptr);
    EXPECT_EQ(first.calls, (Calls{"early:1", "tick:2", "changed", "pong"}));
    EXPECT_EQ(requests.size(), 6u);

    handler->setIdleRequest(nullptr, nullptr);
    handler->postMessage(&first, numbered("late", 1), 0);
    EXPECT_EQ(requests.size(), 6u) << "a request taken back";
}

TEST_F(CloudSignalHandler, FlushOfATargetRunsItsEntriesAtOnceAndKeepsTheOthersInOrder)
{
    handler->postMessage(&second, numbered("b", 1), 300);
    handler->postMessage(&first, numbered("a", 1), 5000);
    handler->postMessage(&second, numbered("c", 2), 200);
    handler->postMessage(&first, numbered("d", 2), 0);
    handler->flush(&first);
    EXPECT_EQ(first.calls, (Calls{"a:1", "d:2"}));
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(handler->queuedCount(), 2);
    gNow = 300;
    handler->flush(nullptr);
    EXPECT_EQ(second.calls, (Calls{"b:1", "c:2"}));
}

TEST_F(CloudSignalHandler, RemovingTheLastObserverCancelsTheSubjectsDeliveries)
{
    bool died = false;
    handler->addObserver(subject.asSubject(), &first);
    handler->addObserver(subject.asSubject(), &first);
    handler->deferSignal(subject.asSubject(), new TracedMessage("late", &died));
    handler->removeObserver(subject.asSubject(), &first);
    EXPECT_EQ(handler->queuedCount(), 1);
    handler->removeObserver(subject.asSubject(), &first);
    EXPECT_TRUE(died);
    EXPECT_EQ(handler->queuedCount(), 0);
    handler->flush(nullptr);
    EXPECT_TRUE(first.calls.empty());
}

TEST_F(CloudSignalHandler, WorkersSendMessageReturnsAfterTheFlushAndFailsWhenCancelled)
{
    struct Case {
        const char* name;
        bool cancel;
        Result expected;
        Calls calls;
    };
    const Case cases[] = {
        {"delivered", false, kResultOk, {"job"}},
        {"cancelled", true, kResultFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.calls.clear();
        std::atomic<Result> result{kResultUnexpected};
        std::atomic<bool> returned{false};
        platform::ThreadId notifiedOn = 0;
        first.hook = [&](ISubject*, Message*) { notifiedOn = platform::currentThreadId(); };
        auto* message = new Message("job");
        std::thread worker([&] {
            result = handler->sendMessage(&first, message);
            returned = true;
        });
        while (!handler->hasPendingMessages(&first))
            platform::yieldThread();
        EXPECT_FALSE(returned.load());
        if (c.cancel)
            handler->cancelMessages(&first);
        else
            handler->flush(nullptr);
        worker.join();
        EXPECT_EQ(result.load(), c.expected);
        EXPECT_EQ(first.calls, c.calls);
        if (!c.cancel) {
            EXPECT_EQ(notifiedOn, platform::currentThreadId());
        }
        // The caller keeps its reference.
        EXPECT_EQ(message->referenceCount(), 1);
        message->release();
        first.hook = nullptr;
    }
    auto* direct = new Message("direct");
    EXPECT_EQ(handler->sendMessage(&second, direct), kResultOk);
    EXPECT_EQ(second.calls, (Calls{"direct"}));
    direct->release();
}

TEST_F(CloudSignalHandler, AReDeferringObserverStopsAtTheCapAndTheNextFlushGoesOn)
{
    handler->addObserver(subject.asSubject(), &first);
    bool keepGoing = true;
    first.hook = [&](ISubject* from, Message*) {
        if (keepGoing)
            handler->deferSignal(from, new Message("again"));
    };
    handler->postMessage(&second, numbered("later", 1), 1000);
    handler->deferSignal(subject.asSubject(), new Message("again"));
    const std::size_t logged = platform::CrashLog::instance().entries().size();

    handler->flush(nullptr);
    EXPECT_EQ(first.calls.size(), static_cast<std::size_t>(kMaxFlushDeliveries));
    EXPECT_EQ(handler->queuedCount(), 2);
    EXPECT_TRUE(handler->hasPendingMessages(&second));
    handler->flush(nullptr);
    EXPECT_EQ(first.calls.size(), static_cast<std::size_t>(2 * kMaxFlushDeliveries));
    EXPECT_TRUE(second.calls.empty());

    // One log entry for both capped flushes.
    std::size_t capEntries = 0;
    const auto entries = platform::CrashLog::instance().entries();
    for (std::size_t i = logged; i < entries.size(); ++i)
        if (entries[i].text.find(u"delivery limit") != std::u16string::npos)
            ++capEntries;
    EXPECT_EQ(capEntries, 1u);

    keepGoing = false;
    gNow = 1000;
    handler->flush(nullptr);
    EXPECT_EQ(first.calls.size(), static_cast<std::size_t>(2 * kMaxFlushDeliveries + 1));
    EXPECT_EQ(second.calls, (Calls{"later:1"}));
    EXPECT_EQ(handler->queuedCount(), 0);
    first.hook = nullptr;
}

TEST_F(CloudSignalHandler, AnswersItsInterfaceAndUnknownOnly)
{
    void* answer = nullptr;
    EXPECT_EQ(handler->queryInterface(kIidSignalHandler, &answer), kResultOk);
    static_cast<IUnknown*>(answer)->release();
    EXPECT_EQ(handler->queryInterface(kIidUnknown, &answer), kResultOk);
    static_cast<IUnknown*>(answer)->release();
    EXPECT_EQ(handler->queryInterface(kIidSubject, &answer), kResultNoInterface);
    EXPECT_EQ(answer, nullptr);
}

// The process-wide handler behind objects and the kernel.
TEST(CloudSignalRouting, ObjectsDeferChangedOnceAndTheKernelDefersDestruction)
{
    Threads::registerMainThread();
    ASSERT_TRUE(Threads::isMainThread());
    ISignalHandler* handler = getSignalHandler();
    auto* subject = new Object;
    RecordingObserver observer;
    addObserver(subject->asUnknown(), &observer);
    EXPECT_TRUE(handler->hasObservers(subject->asSubject()));
    subject->deferChanged();
    subject->deferChanged();
    handler->flush(nullptr);
    EXPECT_EQ(observer.calls, (Calls{"changed"}));
    removeObserver(subject->asUnknown(), &observer);
    EXPECT_FALSE(handler->hasObservers(subject->asSubject()));
    subject->release();

    Kernel& kernel = Kernel::instance();
    kernel.deferDestruction(nullptr);
    int destroyed = 0;
    auto* doomed = new cloud_test::RankedItem(1, &destroyed);
    kernel.deferDestruction(doomed);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(handler->hasPendingMessages(kernel.object().asObserver()));
    handler->flush(nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(handler->hasPendingMessages(kernel.object().asObserver()));

    // The stop drops the kernel's pending deliveries, and with them the object.
    Kernel stopping;
    auto* dropped = new cloud_test::RankedItem(2, &destroyed);
    stopping.deferDestruction(dropped);
    EXPECT_TRUE(handler->hasPendingMessages(stopping.object().asObserver()));
    stopping.finishStop();
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(handler->hasPendingMessages(stopping.object().asObserver()));
}

}  // namespace
