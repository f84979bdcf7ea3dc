#include "cloud/base/signal_handler.h"

#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/object.h"
#include "cloud/base/sync_object.h"
#include "platform/crash_log.h"
#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace Zyn {

namespace {

enum class EntryKind : std::uint8_t { subject, changed, observer };

// Completion flag values.
constexpr std::int32_t kPending = 0;
constexpr std::int32_t kDelivered = 1;
constexpr std::int32_t kCancelled = 2;

class CompletionFlag final : public Unknown {
public:
    std::atomic<std::int32_t> value{kPending};
};

struct ObserverNode {
    IObserver* observer;
    ObserverNode* next;
    ObserverNode* previous;
};

// One delivery in progress over a subject's observers.
struct Delivery {
    ObserverNode* next;
    Delivery* outer;
};

}  // namespace

struct SignalHandler::SubjectRecord final : public Unknown {
    explicit SubjectRecord(ISubject* subject) : key(subject) {}
    ~SubjectRecord() override
    {
        while (first != nullptr) {
            ObserverNode* following = first->next;
            delete first;
            first = following;
        }
    }

    ISubject* key;
    ObserverNode* first = nullptr;
    ObserverNode* last = nullptr;
    Delivery* deliveries = nullptr;
    SubjectRecord* nextInBucket = nullptr;
    SubjectRecord* previousInBucket = nullptr;
};

struct SignalHandler::Entry {
    EntryKind kind;
    // A subject record or an observer.
    const void* target;
    Message* message;
    std::int64_t due;
    CompletionFlag* flag;
    Entry* next = nullptr;
    Entry* previous = nullptr;
};

struct SignalHandler::Pass {
    Chain keptBack;
    Pass* next = nullptr;
};

// The handler's lock, held for a scope.
class SignalHandler::Hold {
public:
    explicit Hold(const SignalHandler& handler) : m_lock(handler.m_lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~Hold()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    ISyncObject* m_lock;
};

namespace {

using Entry = SignalHandler::Entry;

template <typename Chain>
void pushBack(Chain& chain, Entry* entry)
{
    entry->next = nullptr;
    entry->previous = chain.last;
    if (chain.last != nullptr)
        chain.last->next = entry;
    else
        chain.first = entry;
    chain.last = entry;
}

template <typename Chain>
void unlink(Chain& chain, Entry* entry)
{
    (entry->previous != nullptr ? entry->previous->next : chain.first) = entry->next;
    (entry->next != nullptr ? entry->next->previous : chain.last) = entry->previous;
    entry->next = nullptr;
    entry->previous = nullptr;
}

template <typename Chain>
Entry* popFront(Chain& chain)
{
    Entry* entry = chain.first;
    if (entry != nullptr)
        unlink(chain, entry);
    return entry;
}

// Moves every entry of from in front of (or behind) those of to.
template <typename Chain>
void splice(Chain& to, Chain& from, bool inFront)
{
    if (from.first == nullptr)
        return;
    if (to.first == nullptr) {
        to = from;
    } else if (inFront) {
        from.last->next = to.first;
        to.first->previous = from.last;
        to.first = from.first;
    } else {
        to.last->next = from.first;
        from.first->previous = to.last;
        to.last = from.last;
    }
    from.first = nullptr;
    from.last = nullptr;
}

template <typename Chain>
Entry* findEntry(const Chain& chain, EntryKind kind, const void* target, const Message* message, bool byIdentifier)
{
    for (Entry* entry = chain.first; entry != nullptr; entry = entry->next)
        if (entry->kind == kind && entry->target == target &&
            (!byIdentifier || sameIdentifier(entry->message, message)))
            return entry;
    return nullptr;
}

void logCapOnce()
{
    static const char16_t text[] =
        u"Signal handler: a flush stopped after its delivery limit; the rest waits for the next flush";
    platform::CrashLog::instance().add(platform::LogLevel::warning, text, sizeof text / sizeof text[0] - 1);
}

}  // namespace

SignalHandler::SignalHandler()
    : m_lock(LocalClassFactory::createInstance(kClassLock)), m_changed(new (std::nothrow) Message("changed"))
{}

SignalHandler::~SignalHandler()
{
    while (Entry* entry = popFront(m_queue))
        discard(entry, kCancelled);
    for (SubjectRecord*& bucket : m_buckets) {
        while (SubjectRecord* record = bucket) {
            bucket = record->nextInBucket;
            record->release();
        }
    }
    releaseInterface(m_changed);
    releaseInterface(m_lock);
}

SignalHandler& SignalHandler::instance()
{
    // Never destroyed: objects released late in the process may still ask for it.
    static SignalHandler* const handler = new SignalHandler;
    return *handler;
}

std::int64_t SignalHandler::performanceMilliseconds()
{
    static const double secondsPerTick = 1.0 / static_cast<double>(platform::performanceFrequency());
    return static_cast<std::int64_t>(static_cast<double>(platform::performanceCounter()) * secondsPerTick * 1000.0);
}

void SignalHandler::setClock(Clock clock)
{
    m_clock = clock;
}

std::int64_t SignalHandler::now() const
{
    return m_clock != nullptr ? m_clock() : performanceMilliseconds();
}

Result SignalHandler::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidSignalHandler || iid == kIidUnknown) {
        retain();
        *object = static_cast<ISignalHandler*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::uint32_t SignalHandler::bucketOf(const ISubject* subject)
{
    return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(subject) >> 6) & 0x1FF);
}

SignalHandler::SubjectRecord* SignalHandler::findRecord(ISubject* subject) const
{
    for (SubjectRecord* record = m_buckets[bucketOf(subject)]; record != nullptr; record = record->nextInBucket)
        if (record->key == subject)
            return record;
    return nullptr;
}

void SignalHandler::append(Entry* entry)
{
    std::int64_t due = 0;
    {
        const Hold hold(*this);
        // Read here: once in the queue, the main thread may deliver it.
        due = entry->due;
        pushBack(m_queue, entry);
    }
    requestIdle(due);
}

void SignalHandler::setIdleRequest(IdleRequest request, void* context)
{
    m_idleContext.store(context);
    m_idleRequest.store(request);
    std::int64_t due = -1;
    {
        const Hold hold(*this);
        due = firstDueLocked();
    }
    if (due >= 0)
        requestIdle(due);
}

std::int32_t SignalHandler::nextDueDelay()
{
    std::int64_t due = -1;
    {
        const Hold hold(*this);
        due = firstDueLocked();
    }
    if (due <= 0)
        return static_cast<std::int32_t>(due);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(due - now(), 0, INT32_MAX));
}

std::int64_t SignalHandler::firstDueLocked() const
{
    std::int64_t first = -1;
    for (const Entry* entry = m_queue.first; entry != nullptr; entry = entry->next) {
        if (entry->due <= 0)
            return 0;
        if (first < 0 || entry->due < first)
            first = entry->due;
    }
    return first;
}

void SignalHandler::requestIdle(std::int64_t due)
{
    const IdleRequest request = m_idleRequest.load();
    if (request == nullptr || due < 0)
        return;
    const std::int64_t delay = due == 0 ? 0 : std::clamp<std::int64_t>(due - now(), 0, INT32_MAX);
    request(m_idleContext.load(), static_cast<std::int32_t>(delay));
}

void SignalHandler::discard(Entry* entry, std::int32_t flagValue)
{
    if (entry->flag != nullptr) {
        entry->flag->value.store(flagValue);
        entry->flag->release();
    }
    releaseInterface(entry->message);
    delete entry;
}

Result SignalHandler::addObserver(ISubject* subject, IObserver* observer)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    const Hold hold(*this);
    SubjectRecord* record = findRecord(subject);
    if (record == nullptr) {
        record = new (std::nothrow) SubjectRecord(subject);
        if (record == nullptr)
            return kResultOutOfMemory;
        SubjectRecord*& bucket = m_buckets[bucketOf(subject)];
        record->nextInBucket = bucket;
        if (bucket != nullptr)
            bucket->previousInBucket = record;
        bucket = record;
    }
    auto* node = new (std::nothrow) ObserverNode{observer, nullptr, record->last};
    if (node == nullptr)
        return kResultOutOfMemory;
    (record->last != nullptr ? record->last->next : record->first) = node;
    record->last = node;
    // A delivery that has reached the end takes the new observer too.
    for (Delivery* delivery = record->deliveries; delivery != nullptr; delivery = delivery->outer)
        if (delivery->next == nullptr)
            delivery->next = node;
    return kResultOk;
}

Result SignalHandler::removeObserver(ISubject* subject, IObserver* observer)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    const Hold hold(*this);
    SubjectRecord* record = findRecord(subject);
    if (record == nullptr)
        return kResultOk;
    ObserverNode* node = record->first;
    while (node != nullptr && node->observer != observer)
        node = node->next;
    if (node == nullptr)
        return kResultOk;
    for (Delivery* delivery = record->deliveries; delivery != nullptr; delivery = delivery->outer)
        if (delivery->next == node)
            delivery->next = node->next;
    (node->previous != nullptr ? node->previous->next : record->first) = node->next;
    (node->next != nullptr ? node->next->previous : record->last) = node->previous;
    delete node;
    if (record->first != nullptr)
        return kResultOk;
    removeEntries(record);
    (record->previousInBucket != nullptr ? record->previousInBucket->nextInBucket : m_buckets[bucketOf(subject)]) =
        record->nextInBucket;
    if (record->nextInBucket != nullptr)
        record->nextInBucket->previousInBucket = record->previousInBucket;
    record->nextInBucket = nullptr;
    record->previousInBucket = nullptr;
    record->release();
    return kResultOk;
}

void SignalHandler::deliver(SubjectRecord& record, Message* message)
{
    record.retain();
    Delivery delivery{record.first, record.deliveries};
    record.deliveries = &delivery;
    while (ObserverNode* node = delivery.next) {
        delivery.next = node->next;
        node->observer->notify(record.key, message);
    }
    Delivery** link = &record.deliveries;
    while (*link != nullptr && *link != &delivery)
        link = &(*link)->outer;
    if (*link != nullptr)
        *link = delivery.outer;
    record.release();
}

Result SignalHandler::signal(ISubject* subject, Message* message)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    // Only the main thread changes the table, so it reads it without the lock.
    SubjectRecord* record = findRecord(subject);
    if (record != nullptr)
        deliver(*record, message);
    return kResultOk;
}

Result SignalHandler::deferSignal(ISubject* subject, Message* message)
{
    if (subject == nullptr || message == nullptr) {
        releaseInterface(message);
        return kResultInvalidPointer;
    }
    {
        const Hold hold(*this);
        SubjectRecord* record = findRecord(subject);
        if (record == nullptr) {
            message->release();
            return kResultOk;
        }
        if (Entry* queued = findEntry(m_queue, EntryKind::subject, record, message, true)) {
            releaseInterface(queued->message);
            queued->message = message;
            return kResultOk;
        }
        auto* entry = new (std::nothrow) Entry{EntryKind::subject, record, message, 0, nullptr};
        if (entry == nullptr) {
            message->release();
            return kResultOutOfMemory;
        }
        pushBack(m_queue, entry);
    }
    requestIdle(0);
    return kResultOk;
}

Result SignalHandler::deferChanged(ISubject* subject)
{
    if (subject == nullptr)
        return kResultInvalidPointer;
    {
        const Hold hold(*this);
        SubjectRecord* record = findRecord(subject);
        if (record == nullptr || findEntry(m_queue, EntryKind::changed, record, nullptr, false) != nullptr)
            return kResultOk;
        auto* entry = new (std::nothrow) Entry{EntryKind::changed, record, nullptr, 0, nullptr};
        if (entry == nullptr)
            return kResultOutOfMemory;
        pushBack(m_queue, entry);
    }
    requestIdle(0);
    return kResultOk;
}

void SignalHandler::removeEntries(const void* target)
{
    auto sweep = [target](Chain& chain) {
        Entry* entry = chain.first;
        while (entry != nullptr) {
            Entry* following = entry->next;
            if (entry->target == target) {
                unlink(chain, entry);
                discard(entry, kCancelled);
            }
            entry = following;
        }
    };
    sweep(m_queue);
    for (Pass* pass = m_passes; pass != nullptr; pass = pass->next)
        sweep(pass->keptBack);
}

Result SignalHandler::cancelSignals(ISubject* subject)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    const Hold hold(*this);
    if (SubjectRecord* record = findRecord(subject))
        removeEntries(record);
    return kResultOk;
}

Result SignalHandler::cancelMessages(IObserver* observer)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    const Hold hold(*this);
    removeEntries(observer);
    return kResultOk;
}

Result SignalHandler::postMessage(IObserver* observer, Message* message, std::int32_t delayMs)
{
    if (observer == nullptr || message == nullptr) {
        releaseInterface(message);
        return kResultInvalidPointer;
    }
    std::int64_t due = 0;
    if (delayMs != 0) {
        due = now() + delayMs;
        bool moved = false;
        {
            const Hold hold(*this);
            Entry* queued = findEntry(m_queue, EntryKind::observer, observer, message, true);
            for (Pass* pass = m_passes; queued == nullptr && pass != nullptr; pass = pass->next)
                queued = findEntry(pass->keptBack, EntryKind::observer, observer, message, true);
            if (queued != nullptr) {
                queued->due = due;
                releaseInterface(queued->message);
                queued->message = message;
                moved = true;
            }
        }
        if (moved) {
            requestIdle(due);
            return kResultOk;
        }
    }
    auto* entry = new (std::nothrow) Entry{EntryKind::observer, observer, message, due, nullptr};
    if (entry == nullptr) {
        message->release();
        return kResultOutOfMemory;
    }
    append(entry);
    return kResultOk;
}

Result SignalHandler::sendMessage(IObserver* observer, Message* message)
{
    if (observer == nullptr || message == nullptr)
        return kResultInvalidPointer;
    if (Threads::isMainThread()) {
        observer->notify(nullptr, message);
        return kResultOk;
    }
    auto* flag = new (std::nothrow) CompletionFlag;
    auto* entry = flag != nullptr ? new (std::nothrow) Entry{EntryKind::observer, observer, message, 0, flag} : nullptr;
    if (entry == nullptr) {
        releaseInterface(flag);
        return kResultOutOfMemory;
    }
    // The entry's references: the message and the flag.
    message->retain();
    flag->retain();
    append(entry);
    while (flag->value.load() == kPending)
        platform::sleepMilliseconds(1);
    const Result result = flag->value.load() == kDelivered ? kResultOk : kResultFailed;
    flag->release();
    return result;
}

void SignalHandler::run(Entry* entry)
{
    switch (entry->kind) {
    case EntryKind::subject:
        deliver(*static_cast<SubjectRecord*>(const_cast<void*>(entry->target)), entry->message);
        break;
    case EntryKind::changed:
        deliver(*static_cast<SubjectRecord*>(const_cast<void*>(entry->target)), m_changed);
        break;
    case EntryKind::observer:
        static_cast<IObserver*>(const_cast<void*>(entry->target))->notify(nullptr, entry->message);
        break;
    }
    discard(entry, kDelivered);
}

Result SignalHandler::flush(IObserver* target)
{
    if (!Threads::isMainThread())
        return kResultWrongThread;
    Pass pass;
    {
        const Hold hold(*this);
        if (m_queue.first == nullptr)
            return kResultOk;
        pass.next = m_passes;
        m_passes = &pass;
    }
    const std::int64_t time = now();
    std::int32_t delivered = 0;
    bool capped = false;
    for (;;) {
        Entry* entry = nullptr;
        {
            const Hold hold(*this);
            if (m_queue.first != nullptr && delivered >= kMaxFlushDeliveries) {
                capped = true;
                break;
            }
            entry = popFront(m_queue);
            if (entry == nullptr)
                break;
            const bool wanted = target != nullptr ? entry->target == target : entry->due <= 0 || time >= entry->due;
            if (!wanted) {
                pushBack(pass.keptBack, entry);
                continue;
            }
        }
        run(entry);
        ++delivered;
    }
    std::int64_t left = -1;
    {
        const Hold hold(*this);
        // Kept-back entries came off the queue before what a capped flush leaves in it.
        splice(m_queue, pass.keptBack, capped);
        Pass** link = &m_passes;
        while (*link != nullptr && *link != &pass)
            link = &(*link)->next;
        if (*link != nullptr)
            *link = pass.next;
        left = firstDueLocked();
    }
    requestIdle(left);
    if (capped && !m_capLogged) {
        m_capLogged = true;
        logCapOnce();
    }
    return kResultOk;
}

bool SignalHandler::hasObservers(ISubject* subject)
{
    const Hold hold(*this);
    return findRecord(subject) != nullptr;
}

bool SignalHandler::hasPendingMessages(IObserver* observer)
{
    const Hold hold(*this);
    for (const Entry* entry = m_queue.first; entry != nullptr; entry = entry->next)
        if (entry->target == observer)
            return true;
    for (const Pass* pass = m_passes; pass != nullptr; pass = pass->next)
        for (const Entry* entry = pass->keptBack.first; entry != nullptr; entry = entry->next)
            if (entry->target == observer)
                return true;
    return false;
}

std::int32_t SignalHandler::queuedCount()
{
    const Hold hold(*this);
    std::int32_t count = 0;
    for (const Entry* entry = m_queue.first; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

ISignalHandler* getSignalHandler()
{
    return &SignalHandler::instance();
}

namespace {

ISubject* subjectOf(IUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* subject = nullptr;
    if (unknown->queryInterface(kIidSubject, &subject) != kResultOk || subject == nullptr)
        return nullptr;
    return static_cast<ISubject*>(subject);
}

}  // namespace

void addObserver(IUnknown* subject, IObserver* observer)
{
    if (ISubject* target = subjectOf(subject)) {
        target->addObserver(observer);
        target->release();
    }
}

void removeObserver(IUnknown* subject, IObserver* observer)
{
    if (ISubject* target = subjectOf(subject)) {
        target->removeObserver(observer);
        target->release();
    }
}

}  // namespace Zyn
