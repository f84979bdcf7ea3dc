/*
 * Carries discovery events from the library's callbacks to the polling thread. Each callback packs
 * its arguments into a MessageAttributes and appends it to m_events under m_lock; poll() pops them
 * in arrival order and turns each id back into a hook call. poll() does nothing until start() has
 * succeeded, and stop() detaches from the library and drops what is still queued.
 */
#include "ui/services/farcon_listener.h"

#include <cstring>

namespace Korvanta::Farcon {

namespace {

// Copies at most kRecordTextSize - 1 bytes and then ends the field with a zero: 70 bytes of text
// leave 63, and null text gives an empty field.
void copyCut(char* field, const char* text, std::size_t n)
{
    n = std::min(n, kRecordTextSize - 1);
    if (text != nullptr && n > 0)
        std::memcpy(field, text, n);
    field[n] = 0;
}

void copyCut(char* field, const char* text)
{
    copyCut(field, text, text ? std::strlen(text) : 0);
}

// Leaves the attribute out for a null value, so that a reader gets null rather than an empty
// string.
void setText(MessageAttributes& event, const char* name, const char* value)
{
    if (value != nullptr)
        event.getOrAdd(name)->setString(value);
}

}  // namespace

ServerRecord makeServerRecord(std::int32_t id, const ServerInfo& info, const MessageAttributes& event)
{
    ServerRecord record;
    record.id = id;
    record.location = info.location;
    // strnlen() stops at the size of the info field, in case the text fills it without a closing
    // zero.
    copyCut(record.libraryText, info.libraryText, strnlen(info.libraryText, kInfoTextSize));
    copyCut(record.computerName, info.computerName, strnlen(info.computerName, kInfoTextSize));
    record.port = info.port;
    const char* name = event.getString("name");
    const char* slash = name ? std::strrchr(name, '/') : nullptr;
    // "studio/a/main" gives application "studio/a" and instance "main". Without a slash the whole
    // name is the application and the instance stays empty.
    if (slash != nullptr) {
        copyCut(record.applicationName, name, std::size_t(slash - name));
        copyCut(record.instanceName, slash + 1);
    } else {
        copyCut(record.applicationName, name);
    }
    copyCut(record.cat, event.getString("cat"));
    copyCut(record.cid, event.getString("cid"));
    copyCut(record.pid, event.getString("pid"));
    record.flags = std::int32_t(event.getInt("flags"));
    return record;
}

NetworkListener::NetworkListener(INetworkManager* network) : m_network(network) {}

// Only empties the queue; detaching from the library is the work of stop(), which comes first when
// start() has succeeded.
NetworkListener::~NetworkListener()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

void NetworkListener::queue(std::unique_ptr<MessageAttributes> event)
{
    std::lock_guard lock(m_lock);
    m_events.push_back(std::move(event));
}

// Holds the lock for one removal only, so poll() runs the hooks unlocked: library threads can go
// on queueing, and a hook may call stop() without a deadlock on m_lock.
std::unique_ptr<MessageAttributes> NetworkListener::take()
{
    std::lock_guard lock(m_lock);
    if (m_events.empty())
        return nullptr;
    auto event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

void NetworkListener::serverAvailable(std::int32_t serverId, const ServerDescription& description)
{
    auto event = std::make_unique<MessageAttributes>("serverAvailable");
    event->sender = serverId;
    setText(*event, "name", description.name);
    setText(*event, "cat", description.cat);
    setText(*event, "cid", description.cid);
    setText(*event, "pid", description.pid);
    event->getOrAdd("flags")->setInt(description.flags);
    queue(std::move(event));
}

void NetworkListener::serverUnavailable(std::int32_t serverId)
{
    auto event = std::make_unique<MessageAttributes>("serverUnavailable");
    event->sender = serverId;
    queue(std::move(event));
}

void NetworkListener::serverChanged(std::int32_t serverId)
{
    auto event = std::make_unique<MessageAttributes>("serverChanged");
    event->sender = serverId;
    queue(std::move(event));
}

void NetworkListener::reportError(const ErrorInfo& error)
{
    auto event = std::make_unique<MessageAttributes>("errorReported");
    event->getOrAdd("error")->setInt(error.error);
    setText(*event, "host", error.host);
    event->getOrAdd("port")->setInt(error.port);
    queue(std::move(event));
}

bool NetworkListener::start()
{
    // On failure m_started stays false, which turns poll() and stop() into no-ops.
    if (m_network->startup(0) != kResultOk)
        return false;
    m_started = true;
    m_network->addListener(this);
    m_network->addErrorReporter(this);
    return true;
}

void NetworkListener::stop()
{
    if (!m_started)
        return;
    // The queue is cleared last, so events that arrive up to shutdown() are dropped too. m_lock is
    // not held during the library calls, because a callback made from them would take it in
    // queue().
    m_network->removeListener(this);
    m_network->removeErrorReporter(this);
    m_network->process();
    m_network->shutdown();
    m_started = false;
    std::lock_guard lock(m_lock);
    m_events.clear();
}

void NetworkListener::poll()
{
    if (!m_started)
        return;
    m_network->process();
    while (auto event = take()) {
        const char* id = event->id();
        if (id == nullptr)
            continue;
        if (std::strcmp(id, "serverAvailable") == 0) {
            // The queued event carries only the description; details such as the port are asked
            // for now, as the event is replayed.
            ServerInfo info;
            info.size = std::int32_t(sizeof(ServerInfo));
            info.location = 0;
            m_network->getServerInfo(info, event->sender);
            addServer(makeServerRecord(event->sender, info, *event));
        } else if (std::strcmp(id, "serverUnavailable") == 0) {
            removeServer(event->sender);
        } else if (std::strcmp(id, "serverChanged") == 0) {
            serverDidChange(event->sender);
        } else if (std::strcmp(id, "errorReported") == 0) {
            handleError(std::int32_t(event->getInt("error")), event->getString("host"),
                        std::uint16_t(event->getInt("port")));
        }
    }
}

}  // namespace Korvanta::Farcon
