#include "cloud/base/log_event_broadcaster.h"

#include "cloud/base/system_information.h"

#include <new>

namespace Zyn {

namespace {

class LockHolder {
public:
    explicit LockHolder(ISyncObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~LockHolder()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    ISyncObject* m_lock;
};

}  // namespace

bool AlertEvent::hasTime() const
{
    // The ordering key of 1900-01-01 00:00:00; milliseconds do not count.
    constexpr std::int64_t kUnsetSeconds = 61035465600;
    return DateTime::toSeconds(time) != kUnsetSeconds;
}

String AlertEvent::toString(std::int32_t flags) const
{
    String text;
    if ((flags & 1) != 0 && hasTime()) {
        text.append(DateTime::toString(time));
        text.appendCString(kEncodingAscii, " ");
    }
    if ((flags & 2) != 0) {
        static const char* const kLabels[] = {"[Info]", "[Warning]", "[Error]", "[Exception]"};
        const auto kind = static_cast<std::int32_t>(severity);
        if (kind >= 0 && kind <= 3)
            text.appendCString(kEncodingAscii, kLabels[kind]);
        if (!module.isEmpty()) {
            text.appendCString(kEncodingAscii, " (");
            text.append(module);
            text.appendCString(kEncodingAscii, ")");
        }
        text.appendCString(kEncodingAscii, ": ");
    }
    text.append(message);
    return text;
}

LogEventBroadcaster::LogEventBroadcaster() : m_lock(LocalClassFactory::createInstance(kClassLock)) {}

LogEventBroadcaster::~LogEventBroadcaster()
{
    while (m_first != nullptr)
        unlink(m_first);
}

LogEventBroadcaster& LogEventBroadcaster::instance()
{
    static LogEventBroadcaster broadcaster;
    return broadcaster;
}

ILogEventBroadcaster* getLogEventBroadcaster()
{
    return &LogEventBroadcaster::instance();
}

Result LogEventBroadcaster::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidLogEventBroadcaster || iid == kIidEventSink || iid == kIidUnknown) {
        retain();
        *object = static_cast<ILogEventBroadcaster*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::uint32_t LogEventBroadcaster::retain()
{
    return static_cast<std::uint32_t>(m_count.fetch_add(1) + 1);
}

std::uint32_t LogEventBroadcaster::release()
{
    return static_cast<std::uint32_t>(m_count.fetch_sub(1) - 1);
}

Result LogEventBroadcaster::reportEvent(const AlertEvent& event)
{
    AlertEvent copy = event;
    if (!copy.hasTime())
        getSystemInformation()->getLocalTime(copy.time);
    const LockHolder holder(m_lock.get());
    for (Entry* entry = m_first; entry != nullptr;) {
        Entry* next = entry->next;
        entry->listener->reportEvent(copy);
        entry = next;
    }
    return kResultOk;
}

void LogEventBroadcaster::addListener(IEventSink* listener)
{
    if (listener == nullptr)
        return;
    auto* entry = new (std::nothrow) Entry{listener, nullptr, nullptr};
    if (entry == nullptr)
        return;
    const LockHolder holder(m_lock.get());
    entry->previous = m_last;
    (m_last != nullptr ? m_last->next : m_first) = entry;
    m_last = entry;
}

void LogEventBroadcaster::removeListener(IEventSink* listener)
{
    const LockHolder holder(m_lock.get());
    for (Entry* entry = m_first; entry != nullptr; entry = entry->next) {
        if (entry->listener == listener) {
            unlink(entry);
            return;
        }
    }
}

void LogEventBroadcaster::unlink(Entry* entry)
{
    (entry->previous != nullptr ? entry->previous->next : m_first) = entry->next;
    (entry->next != nullptr ? entry->next->previous : m_last) = entry->previous;
    delete entry;
}

}  // namespace Zyn
