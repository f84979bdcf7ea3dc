/*
 * Servers and event handlers in this process register as endpoints with random ids, and route()
 * puts a message in the inbox for a local endpoint or hands it to the link for a remote one.
 * process() drives the rest on the calling thread: it pumps the link, reads out file blocks, fires
 * queued server events and then delivers the inbox messages whose handler belongs to that thread.
 * A thread that owns handlers or transfers therefore has to keep calling process(), and can sleep
 * in waitForWork() between calls. Shared state sits behind one non-recursive mutex, so callbacks
 * that may re-enter the manager run after it is released.
 */
#include "platform/farcon/farcon_manager.h"

#include "platform/farcon/farcon_wait.h"

#include "platform/debug_output.h"
#include "platform/random_id.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Korvanta::Farcon {

namespace {

// Blocks read per process() call, and blocks or bytes left waiting for a
// peer before a sender pauses.
constexpr int kBlocksPerProcess = 256;
// Limit for one receiver; pending() maps a link's byte backlog onto the same scale so that a
// single comparison serves local and remote peers.
constexpr std::size_t kMaxQueuedBlocks = 64;
constexpr std::size_t kMaxLinkBacklog = std::size_t(1) << 20;

// Atomic rather than guarded by the manager's mutex, so a report can be made whether or not the
// caller holds that lock.
std::atomic<FarconReportSink> g_sink{nullptr};

wire::WireServer describe(std::int32_t id, const ServerDescription& description)
{
    // A null text becomes an empty one here, and borrowedDescription() turns an empty cid or pid
    // back into null.
    auto text = [](const char* value) { return value ? std::string(value) : std::string(); };
    wire::WireServer server;
    server.id = id;
    server.flags = description.flags;
    server.name = text(description.name);
    server.cat = text(description.cat);
    server.cid = text(description.cid);
    server.pid = text(description.pid);
    return server;
}

// The listener's view of a server; its texts point into `server`.
ServerDescription borrowedDescription(const wire::WireServer& server)
{
    // The result is valid only while `server` lives unchanged. Callers keep their own copy of the
    // WireServer across the listener call, since the endpoint itself may go once the lock is
    // released.
    ServerDescription d;
    d.name = server.name.c_str();
    d.cat = server.cat.c_str();
    d.cid = server.cid.empty() ? nullptr : server.cid.c_str();
    d.pid = server.pid.empty() ? nullptr : server.pid.c_str();
    d.flags = server.flags;
    return d;
}

// Holds no state of its own; transfers live in the Manager, under the same lock as the endpoints
// and routes they depend on.
class FileTransferManager final : public IFileTransferManager {
public:
    std::int32_t handleEvent(void*, const MessageHeader& message) override
    {
        return Manager::instance().transferEvent(message);
    }
    std::int32_t requestFile(FileRequestRecord& request, IFileRequestHandler* handler, std::int32_t) override
    {
        return Manager::instance().requestFile(request, handler);
    }
    std::int32_t startTransfer(IFileRequestHandler* handler, std::int32_t direction,
                               const FileRequestRecord& request) override
    {
        return Manager::instance().startTransfer(handler, direction, request);
    }
    std::int32_t cancelTransfers(std::int32_t peerId, std::int32_t) override
    {
        return Manager::instance().cancelTransfers(peerId);
    }
    bool isBusy() override { return Manager::instance().isBusy(); }
};

}  // namespace

Manager& Manager::instance()
{
    static Manager manager;
    return manager;
}

void setNetworkAddress(const char* address)
{
    Manager::instance().setNetworkAddress(address);
}

void Manager::setNetworkAddress(const char* address)
{
    Lock lock(m_mutex);
    // The address is read only by the startup() that builds the link, so a call made while the
    // manager is started is ignored. Null clears the address, which leaves the next start with the
    // local link alone.
    if (m_started == 0)
        m_networkAddress = address ? address : "";
}

void setHandlerThread(IEventHandler* handler, bool pin)
{
    Manager::instance().setHandlerThread(handler, pin);
}

void Manager::setHandlerThread(IEventHandler* handler, bool pin)
{
    // Pinning also moves endpoints that are already registered, so messages waiting in the inbox
    // for them are delivered on the new thread. Unpinning changes neither m_homes nor the
    // endpoints: the handler stays on this thread until its last endpoint is unregistered.
    Lock lock(m_mutex);
    if (!pin) {
        m_pinned.erase(handler);
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    m_pinned[handler] = self;
    m_homes[handler] = self;
    for (Endpoint& e : m_endpoints)
        if (e.handler == handler)
            e.thread = self;
}

std::thread::id Manager::homeOf(IEventHandler* handler)
{
    // A pin wins; otherwise the thread of the first registration sticks, because emplace() leaves
    // an existing entry alone. If a handler registers first on thread A and again on thread B,
    // both endpoints belong to A and are served only by A's process().
    if (const auto pinned = m_pinned.find(handler); pinned != m_pinned.end())
        return pinned->second;
    return m_homes.emplace(handler, std::this_thread::get_id()).first->second;
}

std::int32_t Manager::handleEvent(void*, const MessageHeader&)
{
    return 0;
}

std::int32_t Manager::startup(std::int32_t)
{
    Lock lock(m_mutex);
    // Starts are counted and only the first builds the link; each successful startup() needs its
    // own shutdown().
    if (m_started++ > 0)
        return kResultOk;
    if (m_transport == Transport::local) {
        std::string error;
        m_link = makeLocalLink(error);
        if (m_link && !m_networkAddress.empty()) {
            pairing::Secret secret{};
            std::unique_ptr<Transport_link> network;
            if (pairing::loadOrCreateSecret(pairing::secretPath(), secret, error))
                network = makeNetworkLink(m_networkAddress, secret, error);
            secret.fill(0);
            // With an address set, both links are required: if the secret or the network link
            // fails, the local link is dropped too and the start fails.
            m_link = network ? pairLinks(std::move(m_link), std::move(network)) : nullptr;
        }
        if (!m_link) {
            // Back to zero so that a later startup() tries again instead of counting on a link
            // that does not exist.
            m_started = 0;
            // Released before reporting, since the report sink is outside code and may call the
            // manager.
            lock.unlock();
            FarconReportMessage(0, "Cannot start the local transport: %s", error.c_str());
            return kErrorTransport;
        }
        // Endpoints survive a shutdown, so after a restart this tells the peers about servers
        // registered earlier.
        announce(lock);
    }
    return kResultOk;
}

std::int32_t Manager::shutdown()
{
    Lock lock(m_mutex);
    if (m_started == 0)
        return kErrorNotStarted;
    if (--m_started > 0)
        return kResultOk;
    // Only the last shutdown() gets here. The link goes first, under the lock, so nothing more can
    // arrive while the tables are emptied.
    m_link.reset();
    wakeWaiter(lock);
    // Listeners are told that the remote servers are gone. Local endpoints stay registered and
    // cause no event.
    for (const auto& [id, remote] : m_remote)
        m_events.push_back({EventKind::unavailable, id, remote.description});
    m_remote.clear();
    m_routes.clear();
    m_inbox.clear();
    std::vector<Transfer> ended;
    // Taken out under the lock and finished after it is released, because finished() is the
    // handler's own code.
    ended.swap(m_transfers);
    unlockAndFire(lock);
    finishTransfers(ended);
    return kResultOk;
}

std::int32_t Manager::setLocalName(const char* name)
{
    if (name == nullptr)
        return kErrorBadArgument;
    // Cut as the server info field will hold it, never inside a character.
    char field[kInfoTextSize];
    copyTextField(field, sizeof field, name);
    Lock lock(m_mutex);
    m_localName = field;
    announce(lock);
    return kResultOk;
}

std::int32_t Manager::addListener(INetworkListener* listener)
{
    if (listener == nullptr)
        return kErrorBadArgument;
    Lock lock(m_mutex);
    // Adding the same listener again succeeds but does not repeat the servers already reported.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return kResultOk;
    m_listeners.push_back(listener);
    // What is there already, as if it had just appeared.
    std::vector<wire::WireServer> known;
    for (const Endpoint& e : m_endpoints)
        if (e.server)
            known.push_back(e.description);
    for (const auto& [id, remote] : m_remote)
        known.push_back(remote.description);
    // The list was copied above so that the listener can call back into the manager from
    // serverAvailable() without deadlock.
    lock.unlock();
    for (const wire::WireServer& s : known) {
        const ServerDescription d = borrowedDescription(s);
        listener->serverAvailable(s.id, d);
    }
    return kResultOk;
}

std::int32_t Manager::removeListener(INetworkListener* listener)
{
    Lock lock(m_mutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    return kResultOk;
}

std::int32_t Manager::addErrorReporter(INetworkErrorReporter* reporter)
{
    if (reporter == nullptr)
        return kErrorBadArgument;
    Lock lock(m_mutex);
    if (std::find(m_reporters.begin(), m_reporters.end(), reporter) == m_reporters.end())
        m_reporters.push_back(reporter);
    return kResultOk;
}

std::int32_t Manager::removeErrorReporter(INetworkErrorReporter* reporter)
{
    Lock lock(m_mutex);
    m_reporters.erase(std::remove(m_reporters.begin(), m_reporters.end(), reporter), m_reporters.end());
    return kResultOk;
}

std::int32_t Manager::newId(const Lock&)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        platform::RandomId random;
        if (!platform::makeRandomId(random))
            break;
        // The mask keeps 31 bits, so an id is never negative; 0 is kept back as the failure value.
        // The id must also be unknown as a local endpoint, a remote server and a learnt route, or
        // route() could pick the wrong target. After 64 tries, or when no random id can be made, 0
        // is returned and registration fails.
        const std::int32_t id = std::int32_t(random.data1 & 0x7FFFFFFFu);
        if (id != 0 && endpoint(id) == nullptr && m_remote.count(id) == 0 && m_routes.count(id) == 0)
            return id;
    }
    return 0;
}

Manager::Endpoint* Manager::endpoint(std::int32_t id)
{
    // The pointer goes into m_endpoints and is good only while the lock is held and the vector is
    // not changed.
    for (Endpoint& e : m_endpoints)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::int32_t Manager::registerServer(std::int32_t* id, IEventHandler* handler, const ServerDescription& description,
                                     std::int32_t)
{
    if (id == nullptr || handler == nullptr || description.size != std::int32_t(sizeof(ServerDescription)))
        return kErrorBadArgument;
    Lock lock(m_mutex);
    if (m_started == 0)
        return kErrorNotStarted;
    // One server per handler, because unregisterServer() finds it by handler alone. The same
    // handler may still hold plain event handler endpoints beside it.
    for (const Endpoint& e : m_endpoints)
        if (e.handler == handler && e.server)
            return kErrorBadArgument;
    Endpoint e;
    e.id = newId(lock);
    if (e.id == 0)
        return kErrorTransport;
    e.handler = handler;
    e.thread = homeOf(handler);
    e.server = true;
    e.description = describe(e.id, description);
    m_endpoints.push_back(e);
    m_events.push_back({EventKind::available, e.id, e.description});
    announce(lock);
    *id = e.id;
    // The id has been written to the caller by now, so a listener called from here can already
    // rely on it.
    unlockAndFire(lock);
    return kResultOk;
}

std::int32_t Manager::unregister(IEventHandler* handler, bool server)
{
    Lock lock(m_mutex);
    // Removes one endpoint, the first that matches. A handler registered several times through
    // registerEventHandler() needs as many unregister calls.
    const auto it = std::find_if(m_endpoints.begin(), m_endpoints.end(),
                                 [&](const Endpoint& e) { return e.handler == handler && e.server == server; });
    if (it == m_endpoints.end())
        return kErrorUnknownHandler;
    if (server)
        m_events.push_back({EventKind::unavailable, it->id, it->description});
    // Messages still queued for this id are not searched for here; process() drops them when it
    // finds no endpoint.
    m_endpoints.erase(it);
    // A handler that is gone may come back at the same address on another thread.
    if (std::none_of(m_endpoints.begin(), m_endpoints.end(), [&](const Endpoint& e) { return e.handler == handler; }))
        m_homes.erase(handler);
    announce(lock);
    unlockAndFire(lock);
    return kResultOk;
}

std::int32_t Manager::unregisterServer(IEventHandler* handler)
{
    return unregister(handler, true);
}

std::int32_t Manager::registerEventHandler(std::int32_t* id, IEventHandler* handler)
{
    if (id == nullptr || handler == nullptr)
        return kErrorBadArgument;
    Lock lock(m_mutex);
    if (m_started == 0)
        return kErrorNotStarted;
    Endpoint e;
    e.id = newId(lock);
    if (e.id == 0)
        return kErrorTransport;
    e.handler = handler;
    e.thread = homeOf(handler);
    m_endpoints.push_back(e);
    *id = e.id;
    return kResultOk;
}

std::int32_t Manager::unregisterEventHandler(IEventHandler* handler)
{
    return unregister(handler, false);
}

std::int32_t Manager::route(const wire::ReceivedMessage& message, const Lock& lock)
{
    // Wakes the waiting thread before the message is queued. That thread cannot miss it, since the
    // state it looks at is guarded by the lock held here.
    wakeWaiter(lock);
    const std::int32_t receiver = message.header().receiver;
    if (endpoint(receiver) != nullptr) {
        // A local receiver is not called from here, even if it belongs to the sending thread. The
        // message waits for process() on the receiver's thread, so a sender is not re-entered by
        // its own send.
        m_inbox.push_back({receiver, message});
        return kResultOk;
    }
    int connection = -1;
    // A server that a peer has announced takes precedence over a route learnt from a sender id.
    if (const auto remote = m_remote.find(receiver); remote != m_remote.end())
        connection = remote->second.connection;
    else if (const auto known = m_routes.find(receiver); known != m_routes.end())
        connection = known->second;
    if (connection < 0 || !m_link)
        return kErrorNoRoute;
    std::vector<std::uint8_t> frame;
    if (!wire::appendMessageFrame(frame, message.header()))
        return kErrorBadArgument;
    return m_link->send(connection, frame) ? kResultOk : kErrorTransport;
}

std::int32_t Manager::sendMessage(const MessageHeader& message, std::int32_t)
{
    wire::ReceivedMessage copy;
    if (!copy.assign(message))
        return kErrorBadArgument;
    Lock lock(m_mutex);
    if (m_started == 0)
        return kErrorNotStarted;
    return route(copy, lock);
}

std::size_t Manager::pending(std::int32_t receiver) const
{
    // The integer division makes this a threshold, not a count. A backlog of 1048575 bytes gives 0
    // and the sender goes on; 1048576 gives 1 * 64 = 64, which reaches kMaxQueuedBlocks and pauses
    // it. Without a link the answer is 0, so the send is tried and fails in route() instead of
    // waiting forever.
    if (const auto remote = m_remote.find(receiver); remote != m_remote.end())
        return m_link ? m_link->backlog(remote->second.connection) / kMaxLinkBacklog * kMaxQueuedBlocks : 0;
    if (const auto known = m_routes.find(receiver); known != m_routes.end())
        return m_link ? m_link->backlog(known->second) / kMaxLinkBacklog * kMaxQueuedBlocks : 0;
    return std::size_t(
        std::count_if(m_inbox.begin(), m_inbox.end(), [&](const Queued& q) { return q.receiver == receiver; }));
}

void Manager::pumpTransfers(std::thread::id thread, Lock& lock)
{
    std::vector<Transfer> ended;
    // Each pass gives every ready transfer one block, so a large file does not hold up the others.
    // With three sends that never pause, 85 passes use 255 of the 256 blocks and the next pass
    // sends one. A pass that sends nothing ends the loop.
    for (int budget = kBlocksPerProcess; budget > 0;) {
        bool sent = false;
        for (std::size_t k = 0; k < m_transfers.size() && budget > 0; ++k) {
            // A copy, because the vector may change while the lock is released for readBlock().
            // Transfers of other threads are skipped so that a handler is read only on the thread
            // that started it.
            Transfer t = m_transfers[k];
            if (t.direction != kTransferSend || t.thread != thread || t.done || pending(t.peer) >= kMaxQueuedBlocks)
                continue;
            auto block = std::make_unique<FileDataRecord>();
            block->header = makeHeader(kTypeFileData, t.own, t.peer);
            block->transferId = t.transferId;
            lock.unlock();
            if (!t.handler->readBlock(*block))
                block->status = kBlockReadError;
            // A length beyond the block's capacity cannot be sent, so the block goes out empty
            // with an error status, which also ends the transfer.
            if (block->length > kFileBlockSize) {
                block->length = 0;
                block->status = kBlockReadError;
            }
            lock.lock();
            // Looked up afresh, as the index and any reference are stale after the unlock. A
            // transfer cancelled or shut down meanwhile is no longer found, and the block just
            // read is discarded.
            const auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& x) {
                return x.handler == t.handler && x.direction == kTransferSend;
            });
            if (it == m_transfers.end())
                continue;
            wire::ReceivedMessage message;
            message.assign(block->header);
            const bool delivered = route(message, lock) == kResultOk;
            // A block with any status other than kBlockMore is the last one. It is routed first,
            // so the receiver learns of the end or the error before the entry goes.
            if (!delivered || block->status != kBlockMore) {
                ended.push_back(*it);
                m_transfers.erase(it);
            }
            sent = true;
            --budget;
        }
        if (!sent)
            break;
    }
    if (!ended.empty()) {
        lock.unlock();
        finishTransfers(ended);
        lock.lock();
    }
}

void Manager::finishTransfers(const std::vector<Transfer>& done)
{
    for (const Transfer& t : done)
        t.handler->finished();
}

std::int32_t Manager::process()
{
    // The order below matters: pumping the link fills the inbox, the event queue and the done
    // marks that the later steps work off.
    Lock lock(m_mutex);
    if (m_started == 0)
        return kErrorNotStarted;
    if (m_link)
        m_link->pump(*this);
    const std::thread::id self = std::this_thread::get_id();
    pumpTransfers(self, lock);
    std::vector<Queued> mine;
    for (auto it = m_inbox.begin(); it != m_inbox.end();) {
        const Endpoint* e = endpoint(it->receiver);
        // The receiver was unregistered after the message was queued, so the message is dropped.
        if (e == nullptr) {
            it = m_inbox.erase(it);
        } else if (e->thread == self) {
            // Taken out in queue order, which keeps each receiver's messages in the order they
            // were routed. Those for other threads stay for their own process() call.
            mine.push_back(std::move(*it));
            it = m_inbox.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Transfer> ended;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        // linkClosed() may run on any thread's process(), so it only marks transfers; the owning
        // thread collects them here and calls finished() itself.
        if (it->done && it->thread == self) {
            ended.push_back(*it);
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    // Events go out before messages, so a listener hears of a new server before a message from it
    // that came in the same pump is handled.
    unlockAndFire(lock);
    finishTransfers(ended);
    for (Queued& q : mine) {
        lock.lock();
        // Checked again for each message, because an earlier handler in this loop may have
        // unregistered this one or moved it to another thread.
        const Endpoint* e = endpoint(q.receiver);
        IEventHandler* handler = e != nullptr && e->thread == self ? e->handler : nullptr;
        lock.unlock();
        if (handler != nullptr)
            handler->handleEvent(this, q.message.header());
    }
    return kResultOk;
}

std::int32_t Manager::getServerInfo(ServerInfo& info, std::int32_t serverId)
{
    if (info.size != std::int32_t(sizeof(ServerInfo)))
        return kErrorBadArgument;
    Lock lock(m_mutex);
    std::string computer;
    bool here = true;
    // Own servers are looked up first and report the local name; a remote one reports the computer
    // name its peer announced. A plain event handler id is not a server and gives
    // kErrorUnknownServer.
    if (const Endpoint* e = endpoint(serverId); e != nullptr && e->server) {
        computer = m_localName;
    } else if (const auto remote = m_remote.find(serverId); remote != m_remote.end()) {
        computer = remote->second.computerName;
        here = remote->second.sameComputer;
    } else {
        return kErrorUnknownServer;
    }
    info.location = here ? 1 : 0;
    copyTextField(info.libraryText, kInfoTextSize, "farcon");
    copyTextField(info.computerName, kInfoTextSize, computer.c_str());
    info.port = 0;
    return kResultOk;
}

void Manager::announce(const Lock& lock)
{
    // Done even without a link, since the set of endpoints or the started state may have changed
    // for the waiting thread.
    wakeWaiter(lock);
    if (!m_link)
        return;
    wire::WireServers servers;
    servers.computerName = m_localName;
    // The whole list is sent each time, because the receiving linkServers() treats an id that is
    // absent as a server that has gone. Plain event handlers are left out; peers learn those from
    // the messages they send.
    for (const Endpoint& e : m_endpoints)
        if (e.server)
            servers.servers.push_back(e.description);
    m_link->announce(servers);
}

void Manager::unlockAndFire(Lock& lock)
{
    auto events = std::move(m_events);
    // Leaves the member empty, so that another thread cannot fire the same events again once the
    // lock is released.
    m_events.clear();
    lock.unlock();
    fire(events);
}

void Manager::fire(std::vector<Event>& events)
{
    if (events.empty())
        return;
    std::vector<INetworkListener*> listeners;
    {
        // Takes the mutex itself, so the caller must have released it. Working on a copy of the
        // list lets a listener add or remove listeners from its callback.
        Lock lock(m_mutex);
        listeners = m_listeners;
    }
    for (const Event& event : events) {
        for (INetworkListener* listener : listeners) {
            if (event.kind == EventKind::available) {
                const ServerDescription d = borrowedDescription(event.description);
                listener->serverAvailable(event.id, d);
            } else if (event.kind == EventKind::unavailable) {
                listener->serverUnavailable(event.id);
            } else {
                listener->serverChanged(event.id);
            }
        }
    }
}

void Manager::linkServers(int connection, const wire::WireServers& servers)
{
    // The list replaces everything this connection announced before. If it held servers 10 and 11
    // and now sends 11 and 12, then 12 becomes available, 10 unavailable, and 11 is reported only
    // if its description or computer name differs.
    std::vector<std::int32_t> seen;
    for (const wire::WireServer& s : servers.servers) {
        // An id of our own, or one already held by another connection, is skipped so that a peer
        // cannot take it over. It is not added to `seen` either.
        if (endpoint(s.id) != nullptr)
            continue;
        auto it = m_remote.find(s.id);
        if (it != m_remote.end() && it->second.connection != connection)
            continue;
        seen.push_back(s.id);
        if (it == m_remote.end()) {
            m_remote[s.id] = RemoteServer{connection, m_link->sameComputer(connection), servers.computerName, s};
            // Only queued, as the link calls in with the lock held; process() fires the events
            // after releasing it.
            m_events.push_back({EventKind::available, s.id, s});
        } else if (!(it->second.description == s) || it->second.computerName != servers.computerName) {
            it->second.description = s;
            it->second.computerName = servers.computerName;
            m_events.push_back({EventKind::changed, s.id, s});
        }
    }
    for (auto it = m_remote.begin(); it != m_remote.end();) {
        if (it->second.connection == connection && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            m_events.push_back({EventKind::unavailable, it->first, it->second.description});
            it = m_remote.erase(it);
        } else {
            ++it;
        }
    }
}

void Manager::linkMessage(int connection, const wire::ReceivedMessage& message)
{
    const std::int32_t sender = message.header().sender;
    // A peer may not speak for an endpoint of ours or another peer's server.
    if (endpoint(sender) != nullptr)
        return;
    if (const auto remote = m_remote.find(sender); remote != m_remote.end() && remote->second.connection != connection)
        return;
    // Remembers where a non-server sender can be reached, so that a reply to its id finds a way
    // back. The latest connection wins, and a sender of 0 is not recorded.
    if (m_remote.count(sender) == 0 && sender != 0)
        m_routes[sender] = connection;
    // A message for an id that is not local is dropped; nothing is passed on from one peer to
    // another.
    if (endpoint(message.header().receiver) != nullptr)
        m_inbox.push_back({message.header().receiver, message});
}

bool Manager::linkFrames(int connection, wire::FrameReader& reader)
{
    for (;;) {
        wire::FrameKind kind{};
        const std::uint8_t* body = nullptr;
        std::size_t size = 0;
        const auto result = reader.next(kind, body, size);
        // A partial frame is no error: the reader keeps it and the loop resumes once more bytes
        // have come in.
        if (result == wire::FrameReader::Result::needMore)
            return true;
        if (result == wire::FrameReader::Result::bad)
            return false;
        if (kind == wire::FrameKind::servers) {
            wire::WireServers servers;
            if (!wire::decodeServers(body, size, servers))
                return false;
            linkServers(connection, servers);
        } else {
            wire::ReceivedMessage message;
            if (!wire::decodeMessage(body, size, message))
                return false;
            linkMessage(connection, message);
        }
    }
}

void Manager::linkClosed(int connection)
{
    // Collects the ids of both servers and learnt peers reached over this connection, because a
    // transfer's peer can be either kind.
    std::vector<std::int32_t> gone;
    for (auto it = m_remote.begin(); it != m_remote.end();) {
        if (it->second.connection == connection) {
            m_events.push_back({EventKind::unavailable, it->first, it->second.description});
            gone.push_back(it->first);
            it = m_remote.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_routes.begin(); it != m_routes.end();) {
        if (it->second == connection) {
            gone.push_back(it->first);
            it = m_routes.erase(it);
        } else {
            ++it;
        }
    }
    // Marked, not removed: finished() must run on the transfer's own thread and without the lock,
    // which is held here. The mark also stops further blocks from being read or accepted.
    for (Transfer& t : m_transfers)
        if (std::find(gone.begin(), gone.end(), t.peer) != gone.end())
            t.done = true;
}

std::int32_t Manager::requestFile(FileRequestRecord& request, IFileRequestHandler* handler)
{
    if (handler == nullptr)
        return kErrorBadArgument;
    Lock lock(m_mutex);
    std::int32_t result = kErrorNotStarted;
    if (m_started != 0 && request.header.type == kTypeFileRequest) {
        request.transferId = m_nextTransfer++;
        if (m_nextTransfer <= 0)
            m_nextTransfer = 1;
        Transfer t;
        t.transferId = request.transferId;
        t.peer = request.header.receiver;
        t.handler = handler;
        t.thread = std::this_thread::get_id();
        // Entered before the request is sent, so the transfer is known by the time an answer can
        // be handled. The lock is held throughout, so pop_back() below removes exactly this entry
        // when sending fails.
        m_transfers.push_back(t);
        wire::ReceivedMessage message;
        result = message.assign(request.header) ? route(message, lock) : kErrorBadArgument;
        if (result != kResultOk)
            m_transfers.pop_back();
    }
    lock.unlock();
    // The handler is the library's from here: finished even when nothing went.
    if (result != kResultOk)
        handler->finished();
    return result;
}

std::int32_t Manager::startTransfer(IFileRequestHandler* handler, std::int32_t direction,
                                    const FileRequestRecord& request)
{
    if (handler == nullptr || (direction != kTransferSend && direction != kTransferReceive))
        return kErrorBadArgument;
    Lock lock(m_mutex);
    // Once the arguments are accepted the handler gets its finished() call even on failure. A null
    // handler or an unknown direction returns earlier, without one.
    if (m_started == 0) {
        lock.unlock();
        handler->finished();
        return kErrorNotStarted;
    }
    Transfer t;
    t.transferId = request.transferId;
    // The request is seen from the answering side, so its ends swap. For a request from 7 to 42,
    // the peer is 7 and blocks are sent from 42.
    t.peer = request.header.sender;
    t.own = request.header.receiver;
    t.direction = direction;
    t.handler = handler;
    t.thread = std::this_thread::get_id();
    m_transfers.push_back(t);
    // A waiting thread may be sleeping without a timeout; it has to come back so that process()
    // starts reading blocks.
    wakeWaiter(lock);
    return kResultOk;
}

std::int32_t Manager::transferEvent(const MessageHeader& message)
{
    if (message.type != kTypeFileData && message.type != kTypeFileStatus)
        return 0;
    // The size is checked before the casts below read fields beyond the header. A status may come
    // as the full record or as the short 24-byte TransferStatusRecord.
    if (message.size != recordSizeOf(message.type) &&
        !(message.type == kTypeFileStatus && message.size == std::int32_t(sizeof(TransferStatusRecord))))
        return 0;
    const bool data = message.type == kTypeFileData;
    const std::int32_t transferId = data ? reinterpret_cast<const FileDataRecord&>(message).transferId
                                         : reinterpret_cast<const TransferStatusRecord&>(message).transferId;
    Lock lock(m_mutex);
    // Blocks match only a transfer we receive, and a status only one we send. Peer and id must
    // both fit, since ids are numbered by the requesting process and two peers may use the same
    // one.
    const auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
        return t.peer == message.sender && t.transferId == transferId && !t.done &&
               t.direction == (data ? kTransferReceive : kTransferSend);
    });
    if (it == m_transfers.end())
        return 0;
    Transfer t = *it;
    lock.unlock();
    bool more = false;
    if (data) {
        const auto& block = reinterpret_cast<const FileDataRecord&>(message);
        const bool written = t.handler->writeBlock(block);
        more = written && block.status == kBlockMore;
        // The sender is told to stop only if it has more to send; after a last block it has
        // already ended its side. sendMessage() takes the lock itself, which is why this runs
        // unlocked.
        if (!written && block.status == kBlockMore) {
            TransferStatusRecord stop;
            stop.header = makeHeader(kTypeFileStatus, message.receiver, message.sender);
            stop.header.size = std::int32_t(sizeof(stop));
            stop.transferId = transferId;
            stop.status = kBlockFailed;
            sendMessage(stop.header, 0);
        }
    }
    // For a status message `more` is still false, so a status of any value ends the transfer we
    // were sending.
    if (more)
        return 0;
    lock.lock();
    const auto again =
        std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& x) { return x.handler == t.handler; });
    // Another thread may have cancelled the transfer during writeBlock(). Whoever takes the entry
    // out calls finished(), so there is nothing left to do here.
    if (again == m_transfers.end())
        return 0;
    m_transfers.erase(again);
    lock.unlock();
    t.handler->finished();
    return 0;
}

std::int32_t Manager::cancelTransfers(std::int32_t peerId)
{
    Lock lock(m_mutex);
    std::vector<Transfer> ended;
    // Ends transfers in both directions with this peer and on whatever thread they were started;
    // finished() runs on the calling thread. The peer is sent no notice.
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (it->peer == peerId) {
            ended.push_back(*it);
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    finishTransfers(ended);
    return kResultOk;
}

bool Manager::isBusy()
{
    Lock lock(m_mutex);
    // A transfer whose connection has closed still counts until its own thread collects it in
    // process().
    return !m_transfers.empty();
}

void Manager::wakeWaiter(const Lock&)
{
    // Negative until some thread has first called waitForWork(); before that there is nobody to
    // wake.
    if (m_waiterWake >= 0) {
        const std::uint64_t one = 1;
        // A full counter still reads as ready.
        [[maybe_unused]] const ssize_t n = ::write(m_waiterWake, &one, sizeof(one));
    }
}

bool Manager::waitForWork(int wakeFd)
{
    std::vector<pollfd> set{{wakeFd, POLLIN, 0}};
    int timeoutMs = kPeriodicWaitMs;
    int woken = -1;
    {
        Lock lock(m_mutex);
        // Non-blocking, so that neither the write in wakeWaiter() nor the read below can stall a
        // thread.
        if (m_waiterWake < 0)
            m_waiterWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        woken = m_waiterWake;
        // Without the eventfd a change of state could not interrupt the poll, so the wait then
        // keeps its period and leaves the link out.
        if (woken >= 0) {
            set.push_back({woken, POLLIN, 0});
            std::vector<Watched_descriptor> watched;
            // Queued messages and transfers are worked off a share per
            // process(), so they keep the period until they are gone.
            if (m_started == 0 || (m_link && m_inbox.empty() && m_transfers.empty() && m_link->watch(watched)))
                timeoutMs = -1;
            // POLLOUT is asked for only where the link wants it, since a connection with room to
            // write would otherwise end every wait at once.
            for (const Watched_descriptor& w : watched)
                set.push_back({w.fd, short(POLLIN | (w.writable ? POLLOUT : 0)), 0});
        }
    }
    int ready = 0;
    do
        ready = ::poll(set.data(), set.size(), timeoutMs);
    while (ready < 0 && errno == EINTR);
    // The caller's descriptor comes first and has the last word: ready, hung up or invalid, it
    // ends the waiting with false. Everything else, a timeout included, returns true.
    if ((set[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0)
        return false;
    // Reading resets the counter, however many wakes it has gathered; left unread, it would make
    // the next poll return immediately.
    if (set.size() > 1 && set[1].revents != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(woken, &count, sizeof(count));
    }
    return true;
}

bool waitForWork(int wakeFd)
{
    return Manager::instance().waitForWork(wakeFd);
}

}  // namespace Korvanta::Farcon

Korvanta::Farcon::INetworkManager* FarconGetNetworkManager()
{
    return &Korvanta::Farcon::Manager::instance();
}

Korvanta::Farcon::IFileTransferManager* FarconGetFileTransferManager()
{
    static Korvanta::Farcon::FileTransferManager manager;
    return &manager;
}

void FarconSetReportSink(FarconReportSink sink)
{
    Korvanta::Farcon::g_sink.store(sink);
}

void FarconReportMessage(int level, const char* format, ...)
{
    char text[400];
    va_list arguments;
    va_start(arguments, format);
    // Text that does not fit is cut to 399 characters plus the terminating zero.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // Loaded once, so the pointer tested is the one called even if another thread replaces the
    // sink. With no sink set, the text goes to the debug output and the level is not shown.
    if (const FarconReportSink sink = Korvanta::Farcon::g_sink.load()) {
        sink(level, text);
        return;
    }
    std::string line = std::string("farcon: ") + text + "\n";
    platform::writeDebugOutput(line.c_str());
}
