#pragma once
// Korvanta::Farcon::NetworkListener: takes discovery events and errors from
// the farcon library on any thread, queues them, and replays them to its
// hooks on the thread that polls.

#include "platform/farcon/farcon.h"
#include "ui/services/farcon_message.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace Korvanta::Farcon {

inline constexpr std::size_t kRecordTextSize = 64;

// What addServer receives; texts cut to 63 bytes.
struct ServerRecord {
    std::int32_t id = 0;
    std::int32_t location = 0;
    char libraryText[kRecordTextSize] = {};
    char computerName[kRecordTextSize] = {};
    std::uint16_t port = 0;
    // The "name" attribute split at its last '/'.
    char applicationName[kRecordTextSize] = {};
    char instanceName[kRecordTextSize] = {};
    char cat[kRecordTextSize] = {};
    char cid[kRecordTextSize] = {};
    char pid[kRecordTextSize] = {};
    std::int32_t flags = 0;
};

ServerRecord makeServerRecord(std::int32_t id, const ServerInfo& info, const MessageAttributes& event);

class NetworkListener : public INetworkListener, public INetworkErrorReporter {
public:
    explicit NetworkListener(INetworkManager* network = FarconGetNetworkManager());
    NetworkListener(const NetworkListener&) = delete;
    NetworkListener& operator=(const NetworkListener&) = delete;

    // Library threads.
    void serverAvailable(std::int32_t serverId, const ServerDescription& description) override;
    void serverUnavailable(std::int32_t serverId) override;
    void serverChanged(std::int32_t serverId) override;
    void reportError(const ErrorInfo& error) override;

    virtual ~NetworkListener();
    // Starts the library and adds this listener; false when startup fails.
    virtual bool start();
    virtual void stop();
    // The library's pending work, then the queued events, one at a time.
    virtual void poll();
    virtual void addServer(const ServerRecord& server) = 0;
    virtual void removeServer(std::int32_t serverId) = 0;
    virtual void serverDidChange(std::int32_t) {}
    virtual void handleError(std::int32_t error, const char* host, std::uint16_t port) = 0;

    bool started() const { return m_started; }

protected:
    INetworkManager* m_network;

private:
    void queue(std::unique_ptr<MessageAttributes> event);
    std::unique_ptr<MessageAttributes> take();

    std::mutex m_lock;
    std::list<std::unique_ptr<MessageAttributes>> m_events;
    bool m_started = false;
};

}  // namespace Korvanta::Farcon
