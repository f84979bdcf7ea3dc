#pragma once
// The process-wide network and file transfer managers. One lock guards all
// state; handlers and listeners are called with it released.

#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_pairing.h"
#include "platform/farcon/farcon_wire.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Korvanta::Farcon {

// A header-only status record of the transfer manager ('FS'): the receiving
// end gave up the transfer.
struct TransferStatusRecord {
    MessageHeader header;
    std::int32_t transferId = 0;
    std::int32_t status = 0;
};
static_assert(sizeof(TransferStatusRecord) == 24);

class Manager;

struct Watched_descriptor {
    int fd = -1;
    bool writable = false;
};

// Reaches other processes. Called with the manager's lock held.
class Transport_link {
public:
    virtual ~Transport_link() = default;
    // Moves bytes both ways and reports what arrived to the manager.
    virtual void pump(Manager& manager) = 0;
    // Queues the frame for the connection; false when it is gone.
    virtual bool send(int connection, const std::vector<std::uint8_t>& frame) = 0;
    // Bytes queued and not yet taken by the connection.
    virtual std::size_t backlog(int connection) const = 0;
    // Tells every connection this process's server list.
    virtual void announce(const wire::WireServers& servers) = 0;
    // Whether the peer on the connection runs on this computer.
    virtual bool sameComputer(int) const { return true; }
    // Appends the descriptors that turn ready when pump() has work; false
    // when some of its work falls due on a clock instead.
    virtual bool watch(std::vector<Watched_descriptor>&) const { return false; }
};

// Owner-only sockets folder under $XDG_RUNTIME_DIR; null with error set.
std::unique_ptr<Transport_link> makeLocalLink(std::string& error);
// TCP and signed UDP announcements on the address ("a.b.c.d" or
// "a.b.c.d:port"); null with error set.
std::unique_ptr<Transport_link> makeNetworkLink(const std::string& setting, const pairing::Secret& secret,
                                                std::string& error);
// The second link's connection ids are kept apart from the first's.
std::unique_ptr<Transport_link> pairLinks(std::unique_ptr<Transport_link> first,
                                          std::unique_ptr<Transport_link> second);

class Manager final : public INetworkManager {
public:
    static Manager& instance();

    // INetworkManager
    std::int32_t handleEvent(void* context, const MessageHeader& message) override;
    std::int32_t startup(std::int32_t flags) override;
    std::int32_t shutdown() override;
    std::int32_t setLocalName(const char* name) override;
    std::int32_t addListener(INetworkListener* listener) override;
    std::int32_t removeListener(INetworkListener* listener) override;
    std::int32_t registerServer(std::int32_t* id, IEventHandler* handler, const ServerDescription& description,
                                std::int32_t flags) override;
    std::int32_t unregisterServer(IEventHandler* handler) override;
    std::int32_t registerEventHandler(std::int32_t* id, IEventHandler* handler) override;
    std::int32_t unregisterEventHandler(IEventHandler* handler) override;
    std::int32_t sendMessage(const MessageHeader& message, std::int32_t flags) override;
    std::int32_t process() override;
    std::int32_t getServerInfo(ServerInfo& info, std::int32_t serverId) override;
    std::int32_t addErrorReporter(INetworkErrorReporter* reporter) override;
    std::int32_t removeErrorReporter(INetworkErrorReporter* reporter) override;

    // The file transfer manager's work.
    std::int32_t transferEvent(const MessageHeader& message);
    std::int32_t requestFile(FileRequestRecord& request, IFileRequestHandler* handler);
    std::int32_t startTransfer(IFileRequestHandler* handler, std::int32_t direction, const FileRequestRecord& request);
    std::int32_t cancelTransfers(std::int32_t peerId);
    bool isBusy();
    // Any thread: see farcon_wait.h.
    bool waitForWork(int wakeFd);

    void setNetworkAddress(const char* address);
    void setHandlerThread(IEventHandler* handler, bool pin);

    // From the link, with the lock held.
    void linkServers(int connection, const wire::WireServers& servers);
    void linkMessage(int connection, const wire::ReceivedMessage& message);
    // Every whole frame the reader holds, taken in; false when the peer sent something malformed.
    bool linkFrames(int connection, wire::FrameReader& reader);
    void linkClosed(int connection);

private:
    struct Endpoint {
        std::int32_t id = 0;
        IEventHandler* handler = nullptr;
        std::thread::id thread;
        bool server = false;
        wire::WireServer description;
    };
    struct RemoteServer {
        int connection = 0;
        bool sameComputer = true;
        std::string computerName;
        wire::WireServer description;
    };
    struct Queued {
        std::int32_t receiver = 0;
        wire::ReceivedMessage message;
    };
    struct Transfer {
        std::int32_t transferId = 0;
        std::int32_t peer = 0;
        // The id the blocks are sent from (send direction).
        std::int32_t own = 0;
        std::int32_t direction = kTransferReceive;
        IFileRequestHandler* handler = nullptr;
        std::thread::id thread;
        bool done = false;
    };
    enum class EventKind : std::uint8_t { available, unavailable, changed };
    struct Event {
        EventKind kind{};
        std::int32_t id = 0;
        wire::WireServer description;
    };
    using Lock = std::unique_lock<std::mutex>;

    Manager() = default;
    std::int32_t newId(const Lock&);
    Endpoint* endpoint(std::int32_t id);
    std::int32_t route(const wire::ReceivedMessage& message, const Lock&);
    void announce(const Lock&);
    void fire(std::vector<Event>& events);
    // The queued events taken, the lock let go, then the events fired.
    void unlockAndFire(Lock& lock);
    void pumpTransfers(std::thread::id thread, Lock& lock);
    std::size_t pending(std::int32_t receiver) const;
    void finishTransfers(const std::vector<Transfer>& done);
    std::int32_t unregister(IEventHandler* handler, bool server);
    // Tells a thread in waitForWork that the state it waits over changed.
    void wakeWaiter(const Lock&);

    friend struct Manager_test_access;
    std::mutex m_mutex;
    int m_started = 0;
    Transport m_transport = Transport::local;
    std::string m_networkAddress;
    std::unique_ptr<Transport_link> m_link;
    std::string m_localName;
    std::vector<Endpoint> m_endpoints;
    std::thread::id homeOf(IEventHandler* handler);
    std::map<IEventHandler*, std::thread::id> m_homes;
    std::map<IEventHandler*, std::thread::id> m_pinned;
    std::vector<INetworkListener*> m_listeners;
    std::vector<INetworkErrorReporter*> m_reporters;
    std::map<std::int32_t, RemoteServer> m_remote;
    // Peers that are not servers, learnt from what they send.
    std::map<std::int32_t, int> m_routes;
    std::deque<Queued> m_inbox;
    std::vector<Transfer> m_transfers;
    std::int32_t m_nextTransfer = 1;
    std::vector<Event> m_events;
    // An eventfd that wakeWaiter writes; made by the first waitForWork.
    int m_waiterWake = -1;
};

}  // namespace Korvanta::Farcon
