/*
 * Checks the framework's threads, locks, signals, observer channels and the choice of the main
 * thread. Threads are created listed but not running, then started, joined and released, with
 * results passed back through exit codes, atomics or a data pointer. Lock tests use a second
 * thread, because a lock held by the calling thread would not show exclusion. Channel and
 * main-thread tests change state shared by the whole process, so they register or unregister the
 * main thread first and remove their observers.
 */
#include "cloud/base/atom.h"
#include "cloud/base/framework_thread.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/thread_slots.h"
#include "test_items.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace framework_thread_test {

using namespace Zyn;
using cloud_test::RecordingObserver;

// Atomic because the cleanup runs for the worker thread while the test thread reads the count.
std::atomic<int> gSlotCleanups{0};
// Allocated before the thread starts and freed after it is joined, so the thread function can read
// it without a lock.
std::uint32_t gSlot = platform::kInvalidTlsSlot;

void countCleanup(void*)
{
    ++gSlotCleanups;
}

std::int32_t throwAfterSettingTheSlot(void*)
{
    // Static, because the slot still points here when the cleanup runs, after the exception has
    // left this function.
    static char value[] = "value";
    platform::tlsSetValue(gSlot, value);
    throw std::runtime_error("thread function failed");
}

std::int32_t returnSeven(void*)
{
    return 7;
}

// 1e-30 times 1e-10 is 1e-40, below the smallest normal float of about 1.2e-38 but still
// representable as a denormal. The volatile operands make the multiplication happen at run time,
// under the floating-point mode of the calling thread.
float denormalProduct()
{
    volatile float small = 1e-30f;
    volatile float smaller = 1e-10f;
    return small * smaller;
}

std::int32_t storeDenormalProduct(void* data)
{
    *static_cast<float*>(data) = denormalProduct();
    return 0;
}

// A null from createThread stays null through the cast, so callers can still test for it.
FrameworkThread* make(ThreadFunction function, const char* name, void* data)
{
    return static_cast<FrameworkThread*>(createThread(function, name, data));
}

TEST(CloudFrameworkThread, NameKeepsSixtyThreeCharactersAndTheListHoldsEachThreadOnce)
{
    const std::string longName(100, 'n');
    // Other threads may be listed already, so the checks compare with this starting count.
    const std::int32_t listed = FrameworkThread::listedCount();
    // Without a function there is nothing to run, so no thread object is made.
    EXPECT_EQ(createThread(nullptr, "none", nullptr), nullptr);
    FrameworkThread* thread = make(&returnSeven, longName.c_str(), nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(std::string(thread->getName()), longName.substr(0, 63));
    EXPECT_TRUE(thread->isListed());
    // The thread has been listed since its creation; a second call must not add another entry,
    // which would show as listed + 2.
    thread->addToList();
    EXPECT_EQ(FrameworkThread::listedCount(), listed + 1);
    // The id is 0 until start, so it cannot be used to identify a thread that has only been
    // created.
    EXPECT_EQ(thread->getThreadId(), 0u);
    ASSERT_TRUE(thread->start());
    EXPECT_NE(thread->getThreadId(), 0u);
    ASSERT_TRUE(thread->join(platform::kWaitForever));
    EXPECT_EQ(thread->getExitCode(), 7);
    thread->release();
    EXPECT_EQ(FrameworkThread::listedCount(), listed);
}

TEST(CloudFrameworkThread, AThrowExitsMinusOneAndTheSlotCleanupsStillRun)
{
    gSlot = allocateThreadSlot(&countCleanup);
    ASSERT_NE(gSlot, platform::kInvalidTlsSlot);
    gSlotCleanups = 0;
    FrameworkThread* thread = make(&throwAfterSettingTheSlot, "thrower", nullptr);
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(thread->join(platform::kWaitForever));
    // The exception is caught at the top of the thread and turned into -1; one that escaped would
    // end the process.
    EXPECT_EQ(thread->getExitCode(), -1);
    EXPECT_EQ(gSlotCleanups.load(), 1);
    thread->release();
    // Only after the join: the thread uses the slot until it ends.
    freeThreadSlot(gSlot);
}

TEST(CloudFrameworkThread, ADenormalProductIsZeroOnAFrameworkThreadOnly)
{
    float plain = 0;
    std::thread other([&plain] { plain = denormalProduct(); });
    other.join();
    ASSERT_NE(plain, 0.0f) << "a plain thread keeps denormals, so the check below can fail";

    // Starts at 1 so that a zero proves the thread wrote its result.
    float product = 1;
    FrameworkThread* thread = make(&storeDenormalProduct, "denormal", &product);
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(thread->join(platform::kWaitForever));
    EXPECT_EQ(product, 0.0f);
    thread->release();
}

TEST(CloudFrameworkThread, TerminateLeavesTheThreadToRunToItsEnd)
{
    ISyncObject* gate = LocalClassFactory::createInstance(kClassManualResetSignal);
    // Static, so the lambda can use it without a capture; a lambda with captures would not convert
    // to the plain function pointer that make takes.
    static std::atomic<int> finished{0};
    finished = 0;
    auto body = [](void* data) -> std::int32_t {
        static_cast<ISyncObject*>(data)->wait(platform::kWaitForever);
        ++finished;
        return 0;
    };
    FrameworkThread* thread = make(body, "left", gate);
    ASSERT_TRUE(thread->start());
    // The body is still waiting at the gate here. terminate neither stops it nor waits for it, and
    // the test gives up its reference while the thread runs on.
    thread->terminate();
    thread->release();
    gate->signal();
    // The body counts after its wait has returned, so once the count is seen the gate is no longer
    // in use and can be released.
    while (finished.load() == 0)
        platform::sleepMilliseconds(1);
    gate->release();
}

TEST(CloudSyncObjects, TryLockHeldElsewhereAnswersOneAtOnce)
{
    ISyncObject* lock = LocalClassFactory::createInstance(kClassLock);
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->lock(), kResultOk);
    EXPECT_EQ(lock->tryLock(), kResultOk) << "re-entrant on its own thread";
    // Takes back the second level only. The first lock still holds, which is why the other thread
    // is turned away.
    lock->unlock();
    Result elsewhere = kResultOk;
    std::thread other([&] { elsewhere = lock->tryLock(); });
    other.join();
    EXPECT_EQ(elsewhere, kResultFalse);
    lock->unlock();
    std::thread free([&] {
        elsewhere = lock->tryLock();
        // A lock is released by the thread that took it, so this has to happen before the thread
        // ends.
        lock->unlock();
    });
    free.join();
    EXPECT_EQ(elsewhere, kResultOk);
    lock->release();
}

TEST(CloudSyncObjects, WaitZeroOnEachKindOfSignal)
{
    // first and second are the answers of two waits in a row. They differ only for the auto-reset
    // signal that was set, because its first wait uses the signal up.
    struct Case {
        const Iid* classId;
        bool set;
        Result first;
        Result second;
    };
    const Case cases[] = {
        {&kClassManualResetSignal, false, kResultFalse, kResultFalse},
        {&kClassAutoResetSignal, false, kResultFalse, kResultFalse},
        {&kClassManualResetSignal, true, kResultOk, kResultOk},
        {&kClassAutoResetSignal, true, kResultOk, kResultFalse},
    };
    for (const Case& c : cases) {
        ISyncObject* signal = LocalClassFactory::createInstance(*c.classId);
        ASSERT_NE(signal, nullptr);
        if (c.set) {
            EXPECT_EQ(signal->signal(), kResultOk);
        }
        EXPECT_EQ(signal->wait(0), c.first);
        EXPECT_EQ(signal->wait(0), c.second);
        // Clears the manual-reset signal too, which would otherwise go on answering kResultOk.
        EXPECT_EQ(signal->reset(), kResultOk);
        EXPECT_EQ(signal->wait(0), kResultFalse);
        EXPECT_EQ(signal->lock(), kResultNotImplemented);
        EXPECT_EQ(signal->tryLock(), kResultNotImplemented);
        EXPECT_EQ(signal->unlock(), kResultNotImplemented);
        signal->release();
    }
}

TEST(CloudSyncObjects, UnknownClassGivesNoneAndALockRefusesSignalOperations)
{
    // This is the id of an interface and not of a class, so the factory has nothing to create.
    EXPECT_EQ(LocalClassFactory::createInstance(kIidSyncObject), nullptr);
    ISyncObject* lock = LocalClassFactory::createInstance(kClassLock);
    EXPECT_EQ(lock->signal(), kResultNotImplemented);
    // Pins the number as well as the name, since callers may compare the raw result code.
    EXPECT_EQ(lock->signal(), 0x80004001u);
    EXPECT_EQ(lock->reset(), kResultNotImplemented);
    EXPECT_EQ(lock->wait(0), kResultNotImplemented);
    lock->release();
}

TEST(CloudReadWriteLock, ModeTwoIsExclusiveAndModeOneShared)
{
    IReadWriteLock* lock = createReadWriteLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->reserved(), kResultOk);
    // Shared: a second reader gets in while the first holds it.
    ASSERT_EQ(lock->lock(1), kResultOk);
    // Joined while this thread still holds mode 1: if readers excluded each other, the join would
    // never return.
    std::thread reader([lock] {
        lock->lock(1);
        lock->unlock(1);
    });
    reader.join();
    // Exclusive: the writer gets in only after the reader has left.
    std::atomic<bool> readerLeft{false};
    std::atomic<bool> writerSawReaderLeft{false};
    std::thread writer([&] {
        lock->lock(2);
        writerSawReaderLeft = readerLeft.load();
        lock->unlock(2);
    });
    // Set before the unlock. In the other order the writer could get in between the two steps and
    // read false although the lock worked.
    readerLeft = true;
    lock->unlock(1);
    writer.join();
    EXPECT_TRUE(writerSawReaderLeft.load());
    // Mode 0 is exclusive too: a reader waits for it.
    ASSERT_EQ(lock->lock(0), kResultOk);
    std::atomic<bool> writerLeft{false};
    std::atomic<bool> readerSawWriterLeft{false};
    std::thread late([&] {
        lock->lock(1);
        readerSawWriterLeft = writerLeft.load();
        lock->unlock(1);
    });
    // The same order as above: the flag first, then the unlock that lets the reader in.
    writerLeft = true;
    lock->unlock(0);
    late.join();
    EXPECT_TRUE(readerSawWriterLeft.load());
    lock->release();
}

TEST(CloudChannels, ObservingTwiceAddsOnceAndStoppingFirstDoesNothing)
{
    Threads::registerMainThread();
    ASSERT_TRUE(isMainThread());
    RecordingObserver observer;
    // The channel below is given the same name and not this object; both must lead to the same
    // subject for the signal to arrive.
    static const SignalSource source("test.channel.observing");
    ChannelObserver channel("test.channel.observing", &observer);
    channel.setObserving(false);
    EXPECT_FALSE(SignalHandler::instance().hasObservers(source.get()));
    channel.setObserving(true);
    channel.setObserving(true);
    Message message("ping");
    Subject::signal(source, &message);
    // One call after two requests: the second setObserving(true) added nothing, so a single stop
    // further down is enough to remove the observer.
    EXPECT_EQ(observer.calls, std::vector<std::string>{"ping"});
    EXPECT_EQ(observer.subjects.at(0), source.get());
    channel.setObserving(false);
    EXPECT_FALSE(channel.isObserving());
    EXPECT_FALSE(SignalHandler::instance().hasObservers(source.get()));
    Subject::signal(source, &message);
    EXPECT_EQ(observer.calls.size(), 1u);
}

// Keeps its own observer bookkeeping instead of the handler's.
class OwnSubject : public Object {
public:
    void addObserver(IObserver* observer) override { added.push_back(observer); }
    void removeObserver(IObserver* observer) override { removed.push_back(observer); }
    std::vector<IObserver*> added;
    std::vector<IObserver*> removed;
};

TEST(CloudSubject, AddObserverReachesAnOwnSubjectAndTheHandlerForADefaultOne)
{
    Threads::registerMainThread();
    RecordingObserver observer;
    OwnSubject own;
    // Takes any interface of the object and finds its subject. OwnSubject overrides the call, so
    // the observer lands in its own list and the handler knows nothing of it.
    Subject::addObserver(own.asUnknown(), &observer);
    EXPECT_EQ(own.added, std::vector<IObserver*>{&observer});
    EXPECT_FALSE(SignalHandler::instance().hasObservers(own.asSubject()));
    Subject::removeObserver(own.asUnknown(), &observer);
    EXPECT_EQ(own.removed, std::vector<IObserver*>{&observer});

    Object plain;
    Subject::addObserver(plain.asUnknown(), &observer);
    EXPECT_TRUE(SignalHandler::instance().hasObservers(plain.asSubject()));
    // Both objects live on the stack, so the handler's entry has to go before they do.
    Subject::removeObserver(plain.asUnknown(), &observer);
    EXPECT_FALSE(SignalHandler::instance().hasObservers(plain.asSubject()));
    // Without a subject the call has to return quietly; getting past this line is the whole check.
    Subject::addObserver(nullptr, &observer);
}

TEST(CloudMainThread, BeforeAnyStartTheFirstCallerBecomesMain)
{
    // Forgets any main thread set by earlier tests, so that the next one to ask takes the role.
    Threads::unregisterMainThread();
    bool workerIsMain = false;
    platform::ThreadId workerId = 0;
    std::thread first([&] {
        workerIsMain = isMainThread();
        // Kept in a variable because the thread has ended by the time the id is compared.
        workerId = platform::currentThreadId();
    });
    first.join();
    EXPECT_TRUE(workerIsMain);
    EXPECT_EQ(Threads::mainThreadId(), workerId);
    EXPECT_FALSE(isMainThread());
    // The ended worker still holds the role. Without this step no living thread would count as
    // main for what follows.
    Threads::unregisterMainThread();
    EXPECT_TRUE(isMainThread());
    FrameworkThread* main = mainThreadObject();
    ASSERT_NE(main, nullptr);
    // This thread was not made by createThread, so its object has a fixed name, yet it is listed
    // like the others.
    EXPECT_STREQ(main->getName(), "Win32 Thread");
    EXPECT_TRUE(main->isListed());
}

}  // namespace framework_thread_test
