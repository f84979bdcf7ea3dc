/*
 * Drives an asynchronous operation through direct state changes, cancels, "setState" messages and
 * its own destruction. A counting handler stores the state it reads from the operation at each
 * completion call, so a test can compare how often it ran and in which state. Most message checks
 * deliver straight through notify, while the last test uses the signal handler's queue and a
 * second thread blocked in sendMessage.
 */
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/system/async_operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace async_operation_test {

using namespace Zyn;

class CountingHandler final : public Object, public IAsyncCompletionHandler {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Object::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // The state is read back from the operation, so it must already be the final one when the
    // handler is called.
    void onCompletion(IAsyncOperation* operation) override { states.push_back(operation->getState()); }

    std::vector<std::int32_t> states;
};

// After notify the caller still holds the message and releases it; the one handed to post is not
// released by the test.
Message* stateMessage(const Variant& value)
{
    return new Message("setState", value);
}

TEST(CloudAsyncOperation, TheHandlerRunsAtOnceWhenCompletedElseAtTheFinalTransition)
{
    CountingHandler handler;
    AsyncOperation completed;
    completed.setState(IAsyncOperation::kStateCompleted);
    completed.setCompletionHandler(&handler);
    // The state was final before the handler was set, so the call comes from setCompletionHandler
    // itself.
    EXPECT_EQ(handler.states, std::vector<std::int32_t>{2});

    CountingHandler later;
    AsyncOperation running;
    running.setState(IAsyncOperation::kStateStarted);
    running.setCompletionHandler(&later);
    EXPECT_TRUE(later.states.empty());
    running.setState(IAsyncOperation::kStateFailed);
    // Repeating the same final state must not call the handler again: the list still holds a
    // single 3.
    running.setState(IAsyncOperation::kStateFailed);
    EXPECT_EQ(later.states, std::vector<std::int32_t>{3});
    running.setCompletionHandler(nullptr);
}

TEST(CloudAsyncOperation, TwoCancelsCallTheHandlerOnce)
{
    CountingHandler handler;
    AsyncOperation operation;
    operation.setCompletionHandler(&handler);
    operation.cancel();
    operation.cancel();
    EXPECT_EQ(operation.getState(), IAsyncOperation::kStateCanceled);
    EXPECT_EQ(handler.states, std::vector<std::int32_t>{4});
    operation.setCompletionHandler(nullptr);
}

TEST(CloudAsyncOperation, SetStateMessagesTakeNumbersAndTruncateFloats)
{
    struct Case {
        Variant value;
        std::int32_t state;
        std::size_t calls;
    };
    Variant one;
    one.setInt(1);
    Variant three;
    three.setInt(3);
    Variant almostThree;
    almostThree.setFloat(2.9);
    const String digits("3");
    Variant text;
    text.setString(digits);
    text.share();
    // 2.9 becomes 2, not 3, and 2 is a final state, so the handler runs once. 1 is not final and
    // gives no call. The text "3" is not read as a number, so the state stays 0.
    const Case cases[] = {{one, 1, 0}, {three, 3, 1}, {almostThree, 2, 1}, {text, 0, 0}};
    for (const Case& c : cases) {
        CountingHandler handler;
        AsyncOperation operation;
        operation.setCompletionHandler(&handler);
        Message* message = stateMessage(c.value);
        operation.notify(nullptr, message);
        message->release();
        EXPECT_EQ(operation.getState(), c.state);
        EXPECT_EQ(handler.states.size(), c.calls);
        operation.setCompletionHandler(nullptr);
    }
    AsyncOperation operation;
    operation.setState(IAsyncOperation::kStateStarted);
    // Without an argument the message puts even a started operation back to the none state.
    Message bare("setState");
    operation.notify(nullptr, &bare);
    EXPECT_EQ(operation.getState(), IAsyncOperation::kStateNone);
}

TEST(CloudAsyncOperation, TheContextComesFromTheHandlerChain)
{
    Object context;
    AsyncOperation outer;
    outer.setContext(context.asUnknown());
    AsyncOperation inner;
    EXPECT_EQ(inner.getContext(), nullptr);
    // An operation can itself be the handler of another one. The inner has no context of its own
    // and gets the outer's through it; with a plain handler the answer is null again.
    inner.setCompletionHandler(&outer);
    EXPECT_EQ(inner.getContext(), context.asUnknown());
    CountingHandler plain;
    inner.setCompletionHandler(&plain);
    EXPECT_EQ(inner.getContext(), nullptr);
    inner.setCompletionHandler(nullptr);
    outer.setContext(nullptr);

    Variant value;
    value.setInt(42);
    outer.setResult(value);
    Variant out;
    EXPECT_EQ(outer.getResult(out).intValue(), 42);
    outer.close();
    EXPECT_EQ(outer.getResult(out).kind(), Variant::kEmpty);
    void* found = nullptr;
    ASSERT_EQ(outer.queryInterface(kIidAsyncOperationAlias, &found), kResultOk);
    EXPECT_EQ(found, static_cast<IAsyncOperation*>(&outer));
    outer.release();  // the query's reference
}

TEST(CloudAsyncOperation, ADestroyedOperationLeavesNoEntryAndFreesAWaitingSender)
{
    Threads::registerMainThread();
    ASSERT_TRUE(Threads::isMainThread());
    SignalHandler& handler = SignalHandler::instance();
    // Empties the queue first, because the wait for two queued messages below counts whatever is
    // in it.
    handler.flush(nullptr);
    auto* operation = new AsyncOperation;
    Variant three;
    three.setInt(3);
    Message::post(stateMessage(three), operation->asObserver(), -1);
    ASSERT_TRUE(handler.hasPendingMessages(operation->asObserver()));

    std::atomic<Result> sent{kResultOk};
    std::atomic<bool> returned{false};
    Message* waiting = stateMessage(three);
    std::thread sender([&] {
        sent = handler.sendMessage(operation->asObserver(), waiting);
        returned = true;
    });
    // The second queued message shows that the sender has finished using the operation pointer.
    // Releasing earlier could leave the thread calling asObserver on a freed object.
    while (handler.queuedCount() < 2)
        platform::sleepMilliseconds(1);
    // Taken before the release, since afterwards the address serves only as a key for the lookup.
    IObserver* target = operation->asObserver();
    operation->release();
    EXPECT_FALSE(handler.hasPendingMessages(target));
    // Returns only if destroying the operation woke the sender, whose send then reports failure.
    sender.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(sent.load(), kResultFailed);
    waiting->release();
    EXPECT_EQ(handler.flush(nullptr), kResultOk);
}

}  // namespace async_operation_test
