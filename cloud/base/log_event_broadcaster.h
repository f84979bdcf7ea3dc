#pragma once
// Zyn::LogEventBroadcaster: the one process-wide object that hands every
// reported event to the registered listeners, in registration order, under
// its lock. Any thread.

#include "cloud/base/alert_event.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/sync_object.h"

namespace Zyn {

inline constexpr Iid kIidLogEventBroadcaster = iidFromText("{5166D278-4AF9-4543-9AF5-E2B6673C3C4C}");

// Answered for both identifiers, kIidLogEventBroadcaster and kIidEventSink:
// its first operation is the sinks' reportEvent, the dispatch.
class ILogEventBroadcaster : public IEventSink {
public:
    // Not retained; a listener added twice is called twice.
    virtual void addListener(IEventSink* listener) = 0;
    // The first entry of the listener; nothing when it is not listed.
    virtual void removeListener(IEventSink* listener) = 0;

protected:
    ~ILogEventBroadcaster() = default;
};

class LogEventBroadcaster final : public ILogEventBroadcaster {
public:
    // Created on first call, destroyed at module unload.
    static LogEventBroadcaster& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    // The object is static: the count is kept but never deletes it.
    std::uint32_t retain() override;
    std::uint32_t release() override;

    // A copy of the event, its unset time filled with the local time, to
    // every listener. Listeners run on the caller's thread under the lock,
    // so they must not add or remove listeners.
    Result reportEvent(const AlertEvent& event) override;
    void addListener(IEventSink* listener) override;
    void removeListener(IEventSink* listener) override;

    LogEventBroadcaster(const LogEventBroadcaster&) = delete;
    LogEventBroadcaster& operator=(const LogEventBroadcaster&) = delete;

private:
    struct Entry {
        IEventSink* listener;
        Entry* next;
        Entry* previous;
    };

    LogEventBroadcaster();
    ~LogEventBroadcaster();
    void unlink(Entry* entry);

    std::atomic<std::int32_t> m_count{1};
    AutoPtr<ISyncObject> m_lock;
    Entry* m_first = nullptr;
    Entry* m_last = nullptr;
};

// The broadcaster's interface, creating it on first call.
ILogEventBroadcaster* getLogEventBroadcaster();

}  // namespace Zyn
