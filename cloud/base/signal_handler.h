#pragma once
// The process-wide signal handler: the observers of every subject, delivery
// at once, and the deferred queue of signals and messages that any thread
// may fill and the main thread drains. Observers always run outside the lock.

#include "cloud/base/unknown.h"

#include <atomic>
#include <cstdint>

namespace Zyn {

class IObserver;
class ISubject;
class ISyncObject;
class Message;

inline constexpr Iid kIidSignalHandler = iidFromText("{677AFE67-5387-49E4-AED5-56FDF9354701}");

// One flush delivers at most this many entries; the rest waits, in order,
// for the next flush (so an observer that keeps deferring cannot hold it).
inline constexpr std::int32_t kMaxFlushDeliveries = 10000;

// Operations marked (main thread) answer kResultWrongThread elsewhere and
// change nothing.
class ISignalHandler : public IUnknown {
public:
    // (main thread) Appends the observer, not retained; it may stand twice.
    virtual Result addObserver(ISubject* subject, IObserver* observer) = 0;
    // (main thread) The first occurrence; the last one gone cancels the
    // subject's pending deliveries.
    virtual Result removeObserver(ISubject* subject, IObserver* observer) = 0;
    // (main thread) Delivers at once; the caller keeps its reference.
    virtual Result signal(ISubject* subject, Message* message) = 0;
    // Takes over the message's reference in every case; replaces the message
    // of a queued delivery to the subject with the same identifier.
    virtual Result deferSignal(ISubject* subject, Message* message) = 0;
    // At most one queued "changed" delivery per subject.
    virtual Result deferChanged(ISubject* subject) = 0;
    // (main thread)
    virtual Result cancelSignals(ISubject* subject) = 0;
    // Takes over the message's reference. With a delay, a queued message to
    // the observer with the same identifier is moved and replaced.
    virtual Result postMessage(IObserver* observer, Message* message, std::int32_t delayMs) = 0;
    // Runs notify on the main thread and returns when it has run; the caller
    // keeps its reference. From another thread: kResultFailed when the entry
    // was cancelled instead.
    virtual Result sendMessage(IObserver* observer, Message* message) = 0;
    // (main thread)
    virtual Result cancelMessages(IObserver* observer) = 0;
    // (main thread) Null: what is due; an observer: its entries, due or not.
    virtual Result flush(IObserver* target) = 0;
    virtual bool hasObservers(ISubject* subject) = 0;
    virtual bool hasPendingMessages(IObserver* observer) = 0;

protected:
    ~ISignalHandler() = default;
};

class SignalHandler final : public Unknown, public ISignalHandler {
public:
    static constexpr std::uint32_t kBucketCount = 512;
    // Milliseconds; tests replace it.
    using Clock = std::int64_t (*)();

    SignalHandler();
    ~SignalHandler() override;

    // The process-wide handler, made on first use; it lives to the end of the process.
    static SignalHandler& instance();
    // Milliseconds of the performance counter.
    static std::int64_t performanceMilliseconds();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result addObserver(ISubject* subject, IObserver* observer) override;
    Result removeObserver(ISubject* subject, IObserver* observer) override;
    Result signal(ISubject* subject, Message* message) override;
    Result deferSignal(ISubject* subject, Message* message) override;
    Result deferChanged(ISubject* subject) override;
    Result cancelSignals(ISubject* subject) override;
    Result postMessage(IObserver* observer, Message* message, std::int32_t delayMs) override;
    Result sendMessage(IObserver* observer, Message* message) override;
    Result cancelMessages(IObserver* observer) override;
    Result flush(IObserver* target) override;
    bool hasObservers(ISubject* subject) override;
    bool hasPendingMessages(IObserver* observer) override;

    // Told, from any thread and outside the lock, that a flush is wanted
    // within delayMs (0: now): when the queue gains an entry, when an entry's
    // due time moves, and after a flush that leaves entries. Null (the
    // default) tells no one.
    using IdleRequest = void (*)(void* context, std::int32_t delayMs);
    // An entry already queued is told at once.
    void setIdleRequest(IdleRequest request, void* context);
    // Milliseconds until the first queued entry is due (0: due now), -1 for
    // an empty queue.
    std::int32_t nextDueDelay();

    // Null restores the performance counter.
    void setClock(Clock clock);
    std::int64_t now() const;
    // Entries waiting in the queue (not those a running flush keeps back).
    std::int32_t queuedCount();

    struct SubjectRecord;
    struct Entry;
    struct Pass;

private:
    struct Chain {
        Entry* first = nullptr;
        Entry* last = nullptr;
    };
    class Hold;

    SubjectRecord* findRecord(ISubject* subject) const;
    static std::uint32_t bucketOf(const ISubject* subject);
    void append(Entry* entry);
    void deliver(SubjectRecord& record, Message* message);
    void run(Entry* entry);
    // Under the lock: every entry for the target leaves the queue and the keep-back lists.
    void removeEntries(const void* target);
    static void discard(Entry* entry, std::int32_t flagValue);
    // Under the lock: the earliest due time in the queue, 0 for one due now,
    // -1 for none.
    std::int64_t firstDueLocked() const;
    // Outside the lock: tells the idle request of an entry due then.
    void requestIdle(std::int64_t due);

    ISyncObject* m_lock;
    SubjectRecord* m_buckets[kBucketCount] = {};
    Chain m_queue;
    Pass* m_passes = nullptr;
    Message* m_changed;
    Clock m_clock = nullptr;
    bool m_capLogged = false;
    std::atomic<IdleRequest> m_idleRequest{nullptr};
    std::atomic<void*> m_idleContext{nullptr};
};

// The handler's interface; not retained, it lives to the end of the process.
ISignalHandler* getSignalHandler();

// Through the subject's ISubject; a subject without one is left alone.
void addObserver(IUnknown* subject, IObserver* observer);
void removeObserver(IUnknown* subject, IObserver* observer);

}  // namespace Zyn
