// The network transport: a TCP listener on the configured address, signed
// UDP announcements of its port to the address's subnet broadcast, and TCP
// connections that exchange hellos and prove the pairing secret over both
// hellos before any frame of the peer is read; after that every frame is
// sealed (farcon_channel.h). Every socket is bound to the configured address,
// but for the one that hears announcements, which is bound to its subnet's
// broadcast address. The instance whose id sorts lower connects.

#include "platform/farcon/farcon_channel.h"
#include "platform/farcon/farcon_manager.h"
#include "platform/farcon/farcon_pairing.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace Korvanta::Farcon {

namespace {

// Time between two announcements. pump() compares it with the steady clock, so a slow caller sends
// fewer announcements and no burst makes up for it.
constexpr auto kAnnounceInterval = std::chrono::milliseconds(500);
// Most that pump() reads from one connection before it turns to the next, so that a busy peer
// cannot hold up the others: 8 MiB is 128 full receives of 65536 bytes. The limit is tested before
// each receive, so short reads can carry the total slightly past it.
constexpr std::size_t kNetReadBudget = std::size_t(8) << 20;
constexpr std::size_t kNetReceiveBytes = 65536;
// 256 MiB, handed to settleSent() by each flush as the limit for bytes still waiting to go out.
constexpr std::size_t kNetMaxBacklog = std::size_t(256) << 20;
// Port of the announcements, not of the TCP listener, whose port the system picks. Instances hear
// each other only when their settings give the same port.
constexpr std::uint16_t kDefaultPort = 47810;
// A connection that has not proved the secret within this time is closed.
constexpr auto kHandshakeLimit = std::chrono::seconds(5);

// Errors that mean "not yet": no room, or a connection still being made.
bool notYet(int error)
{
    // A connection started without waiting can still be unfinished when flush() or pump() first
    // touches it. Counting these errors as failures would close it before it could open.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ENOTCONN;
}

bool parseSetting(const std::string& text, sockaddr_in& address)
{
    std::string host = text;
    std::uint16_t port = kDefaultPort;
    if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        // At most five digits, so std::stoul can neither throw nor overflow: the largest text let
        // through is 99999, which the range check below then refuses.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long value = std::stoul(digits);
        if (value == 0 || value > 65535)
            return false;
        port = std::uint16_t(value);
    }
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton takes only a dotted IPv4 address, so host names and an empty host fail here.
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

// Wall clock, not steady clock, since the time is compared with that of another computer. The two
// clocks must agree to within the gate's window, or announcements are refused.
std::int64_t wallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The broadcast address of the subnet of an interface that holds `address`
// (both network order): the interface of that very address, else the first
// whose subnet holds it (127.0.0.2 on the loopback's 127.0.0.1/8); false when
// none does.
bool subnetBroadcast(in_addr_t address, in_addr_t& broadcast)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool exact = false;
    bool found = false;
    for (const ifaddrs* at = list; at && !exact; at = at->ifa_next) {
        // An interface may have no address at all, and other families would be misread by the
        // casts below.
        if (!at->ifa_addr || !at->ifa_netmask || at->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr_t own = reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr.s_addr;
        const in_addr_t mask = reinterpret_cast<const sockaddr_in*>(at->ifa_netmask)->sin_addr.s_addr;
        // An exact match ends the loop and replaces an earlier subnet match; a subnet match alone
        // lets the search go on in case the exact interface comes later.
        exact = own == address;
        if (exact || (!found && (own & mask) == (address & mask))) {
            broadcast = address | ~mask;
            found = true;
        }
    }
    freeifaddrs(list);
    return found;
}

bool bindTo(int fd, const sockaddr_in& address)
{
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// Owns the three sockets and all connections. Nothing runs in the background: pump() accepts,
// connects, reads and drops connections, while send() and announce() only queue and flush. Call
// open() once, before the first pump().
class NetworkLink final : public Transport_link {
public:
    NetworkLink(int idBase, const pairing::Secret& secret) : m_nextConnection(idBase), m_secret(secret) {}
    ~NetworkLink() override
    {
        for (auto& [id, c] : m_connections)
            ::close(c.fd);
        for (const int fd : {m_listenFd, m_sendFd, m_hearFd})
            if (fd >= 0)
                ::close(fd);
    }

    // Must succeed before the link is used. On failure it sets error and may leave some sockets
    // open, which the destructor closes.
    bool open(const sockaddr_in& address, const std::string& setting, std::string& error)
    {
        if (!pairing::randomBytes(m_instance.data(), m_instance.size())) {
            error = "No random source";
            return false;
        }
        m_address = address;
        // Port 0 lets the system choose. Listener, announcement sender and outgoing connections
        // all bind to this address, so several instances can share one address.
        m_address.sin_port = 0;
        in_addr_t broadcast = 0;
        if (!subnetBroadcast(address.sin_addr.s_addr, broadcast)) {
            error = "\"" + setting + "\" is not an address of this computer";
            return false;
        }
        // Keeps the port of the setting: announcements are sent to it, and m_hearFd binds to it.
        m_broadcast = address;
        m_broadcast.sin_addr.s_addr = broadcast;

        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // A copy, because getsockname() below overwrites it with the port the system picked. That
        // port goes into every announcement, so it has to be known before the first pump().
        sockaddr_in tcp = m_address;
        socklen_t length = sizeof(tcp);
        if (m_listenFd < 0 || !bindTo(m_listenFd, tcp) || ::listen(m_listenFd, 8) != 0 ||
            getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&tcp), &length) != 0) {
            error = std::string("Cannot listen on the network address: ") + std::strerror(errno);
            return false;
        }
        m_tcpPort = ntohs(tcp.sin_port);

        const int on = 1;
        m_sendFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        m_hearFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // Without SO_BROADCAST the system refuses to send to a broadcast address. The sender is
        // bound to the configured address because the receiver compares a datagram's source with
        // the address signed inside it. The reuse options must be set before the bind, so that
        // several instances on one computer can hear on the same port.
        if (m_sendFd < 0 || setsockopt(m_sendFd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0 ||
            !bindTo(m_sendFd, m_address) || m_hearFd < 0 ||
            setsockopt(m_hearFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
            setsockopt(m_hearFd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on)) != 0 || !bindTo(m_hearFd, m_broadcast)) {
            error = std::string("Cannot open the announcement sockets: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    // One round of work, none of which waits: announce when due, hear announcements, accept, then
    // serve each connection. Connections are erased only here, and std::map keeps its elements in
    // place, so the reference c stays valid while others are added or removed.
    void pump(Manager& manager) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAnnounce >= kAnnounceInterval) {
            // Set before the datagram is made, so a failed attempt waits for the next interval
            // instead of being repeated on each call.
            m_lastAnnounce = now;
            pairing::Announcement announcement;
            announcement.instance = m_instance;
            announcement.port = m_tcpPort;
            // Host order, as the gate compares it with the source address after ntohl().
            announcement.address = ntohl(m_address.sin_addr.s_addr);
            announcement.timeMs = wallClockMs();
            std::array<std::uint8_t, pairing::kAnnouncementSize> datagram{};
            if (pairing::makeAnnouncement(m_secret, announcement, datagram))
                ::sendto(m_sendFd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&m_broadcast), sizeof(m_broadcast));
        }
        receiveAnnouncements();
        for (;;) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            // Who is calling is not known yet, so the peer stays all zero until the handshake has
            // proved it.
            add(fd, {}, pairing::Role::responder);
        }
        std::vector<std::uint8_t>& buffer = m_receiveBuffer;
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            Connection& c = it->second;
            // Output goes first. It carries what earlier calls could not send, including the hello
            // of a connection that was still being made.
            bool alive = flush(c);
            std::size_t read = 0;
            while (alive && read < kNetReadBudget) {
                // Before the proof, never more than the handshake's bytes.
                const std::size_t want = c.proven ? buffer.size() : handshakeLeft(c);
                // A receive of zero bytes would return 0 and be taken for a close by the peer.
                if (want == 0)
                    break;
                const ssize_t n = ::recv(c.fd, buffer.data(), want, MSG_DONTWAIT);
                // 0 means that the peer has closed. "Not yet" only ends this round of reading and
                // leaves the connection alive.
                if (n == 0 || (n < 0 && !notYet(errno)))
                    alive = false;
                if (n <= 0)
                    break;
                read += std::size_t(n);
                // The handshake can finish inside this loop, and the next turn then reads sealed
                // records with the full buffer.
                alive = c.proven ? frames(manager, it->first, c, buffer.data(), std::size_t(n))
                                 : handshake(c, buffer.data(), std::size_t(n));
            }
            // now was taken at the start of this call, so a connection added during it has a
            // negative age and is kept.
            if (alive && !c.proven && now - c.opened > kHandshakeLimit)
                alive = false;
            if (!alive) {
                // The manager hears of a close only for a proven connection. It must be told
                // before the entry, and the id with it, is erased.
                if (c.proven)
                    manager.linkClosed(it->first);
                // Lets the next announcement of this peer start a new connection. For an accepted
                // connection without proof the peer is all zero, which add() keeps out of the set,
                // so nothing is removed.
                m_peers.erase(c.peer);
                ::close(c.fd);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    // True means sealed and queued, not delivered. A connection that is unknown or not yet proven
    // gives false, so no frame goes out ahead of the proof.
    bool send(int connection, const std::vector<std::uint8_t>& frame) override
    {
        const auto it = m_connections.find(connection);
        if (it == m_connections.end() || !it->second.proven)
            return false;
        Connection& c = it->second;
        return c.sealer.seal(frame.data(), frame.size(), c.out) && flush(c);
    }

    // Sealed bytes not yet handed to the system, so slightly more than the frames themselves. An
    // unknown connection counts as 0.
    std::size_t backlog(int connection) const override
    {
        const auto it = m_connections.find(connection);
        return it == m_connections.end() ? 0 : it->second.out.size() - it->second.sent;
    }

    void announce(const wire::WireServers& servers) override
    {
        // The frame is kept after sending, because handshake() sends it to each peer that proves
        // itself later.
        m_announced.clear();
        wire::appendServersFrame(m_announced, servers);
        // A connection that cannot take the list is closed by the next pump.
        for (auto& [id, c] : m_connections)
            if (c.proven && !(c.sealer.seal(m_announced.data(), m_announced.size(), c.out) && flush(c)))
                ::shutdown(c.fd, SHUT_RDWR);
    }

    bool sameComputer(int) const override { return false; }

private:
    // State of one TCP connection. It starts in the handshake, where handshakeBytes collects what
    // arrives, and changes once to proven, after which opener, plain and reader take over.
    struct Connection {
        int fd = -1;
        pairing::Role role = pairing::Role::responder;
        // This side's random value, fresh for each connection, so the session keys differ even
        // between the same two instances.
        pairing::Nonce nonce{};
        // Known from its announcement (initiator) or once proven.
        pairing::Instance peer{};
        // What its hello said.
        pairing::Instance claimed{};
        // Keeps the hello from being handled again when the proof arrives in a later receive.
        bool helloRead = false;
        bool proven = false;
        pairing::Session session;
        std::vector<std::uint8_t> handshakeBytes;
        channel::Sealer sealer;
        channel::Opener opener;
        std::vector<std::uint8_t> plain;
        // Kept between receives, so a frame may be spread over several records.
        wire::FrameReader reader;
        // Bytes for the socket, of which the first `sent` have gone. Hello and proof go in plain,
        // then sealed records, all in this one queue so that their order holds.
        std::vector<std::uint8_t> out;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point opened;
    };

    // Reads every waiting datagram and connects to new peers whose id sorts higher.
    void receiveAnnouncements()
    {
        std::uint8_t datagram[512];
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n = ::recvfrom(m_hearFd, datagram, sizeof(datagram), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0)
                return;
            pairing::Announcement announcement;
            // The signature is checked first, so only announcements made with the secret take up
            // room in the gate. This instance's own broadcasts come back on this socket and are
            // dropped before they reach it.
            if (!pairing::readAnnouncement(m_secret, datagram, std::size_t(n), announcement) ||
                announcement.instance == m_instance ||
                !m_gate.admit(announcement, ntohl(from.sin_addr.s_addr), wallClockMs()))
                continue;
            // Both sides hear each other, and this test makes exactly one of them connect: with
            // ids starting 0x12 and 0x9a, the first connects and the second waits to accept. The
            // lookup stops the repeated announcements from opening a second connection.
            if (!(m_instance < announcement.instance) || m_peers.count(announcement.instance) != 0)
                continue;
            // The source port belongs to the peer's announcement socket; its listener is at the
            // port it announced.
            from.sin_port = htons(announcement.port);
            // Never waits: the connection completes while the hello waits to go.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            // Nothing is recorded for the peer yet, so its next announcement brings another
            // attempt.
            if (fd < 0)
                continue;
            // The port is picked at connect(), so many peers need not use up ports.
            const int on = 1;
            setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof(on));
            if (!bindTo(fd, m_address) ||
                (::connect(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 && errno != EINPROGRESS)) {
                ::close(fd);
                // As above, the peer is not in m_peers, so it is tried again when next heard.
                continue;
            }
            add(fd, announcement.instance, pairing::Role::initiator);
        }
    }

    // Takes over fd, and closes it when no random nonce can be had. The hello is queued at once on
    // both sides, neither waiting for the other.
    void add(int fd, const pairing::Instance& peer, pairing::Role role)
    {
        const int on = 1;
        // Small frames leave at once instead of being held back to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        Connection c;
        c.fd = fd;
        c.role = role;
        c.peer = peer;
        c.opened = std::chrono::steady_clock::now();
        if (!pairing::randomBytes(c.nonce.data(), c.nonce.size())) {
            ::close(fd);
            return;
        }
        const auto hello = pairing::makeHello(m_instance, c.nonce);
        c.out.assign(hello.begin(), hello.end());
        // Entered while still connecting, so announcements heard meanwhile do not start another
        // connection.
        if (peer != pairing::Instance{})
            m_peers.insert(peer);
        // The result can be ignored because pump() flushes each connection again and drops it on
        // failure.
        flush(m_connections.emplace(m_nextConnection++, std::move(c)).first->second);
    }

    // Limits each receive to what the handshake still needs. Bytes behind the proof belong to
    // sealed records, which must go to the opener, and that has no key yet.
    static std::size_t handshakeLeft(const Connection& c)
    {
        return pairing::kHelloSize + pairing::kProofSize - c.handshakeBytes.size();
    }

    // False when the peer does not prove the secret over this connection's
    // transcript in its own role.
    bool handshake(Connection& c, const std::uint8_t* bytes, std::size_t size)
    {
        // Hello and proof may arrive in any number of pieces. Both steps below work on the
        // collected bytes, and one call can run both.
        c.handshakeBytes.insert(c.handshakeBytes.end(), bytes, bytes + size);
        const pairing::Role peerRole =
            c.role == pairing::Role::initiator ? pairing::Role::responder : pairing::Role::initiator;
        if (!c.helloRead && c.handshakeBytes.size() >= pairing::kHelloSize) {
            pairing::Instance instance{};
            pairing::Nonce peerNonce{};
            // Refuses a connection to itself and, on the connecting side, an instance other than
            // the one announced.
            if (!pairing::readHello(c.handshakeBytes.data(), instance, peerNonce) || instance == m_instance ||
                (c.peer != pairing::Instance{} && c.peer != instance))
                return false;
            pairing::Transcript transcript;
            const bool initiator = c.role == pairing::Role::initiator;
            // Both ends must fill this in alike, so it goes by role and not by "mine" and
            // "theirs"; otherwise they would derive different proofs and keys.
            transcript.initiator = initiator ? m_instance : instance;
            transcript.responder = initiator ? instance : m_instance;
            transcript.initiatorNonce = initiator ? c.nonce : peerNonce;
            transcript.responderNonce = initiator ? peerNonce : c.nonce;
            if (!pairing::deriveSession(m_secret, transcript, c.session))
                return false;
            c.helloRead = true;
            c.claimed = instance;
            // Sent as soon as the peer's hello is known, by both sides, so neither waits for the
            // other's proof.
            const pairing::Proof& proof = c.session.proofOf(c.role);
            c.out.insert(c.out.end(), proof.begin(), proof.end());
            if (!flush(c))
                return false;
        }
        if (c.handshakeBytes.size() < pairing::kHelloSize + pairing::kProofSize)
            return true;
        // Compared with the proof of the opposite role, so a peer that merely sends back this
        // side's own proof fails.
        if (!pairing::sameProof(c.session.proofOf(peerRole), c.handshakeBytes.data() + pairing::kHelloSize))
            return false;
        // One key per direction: what one side uses to send, the other uses to receive.
        if (!c.sealer.start(c.session.sendKey(c.role)) || !c.opener.start(c.session.receiveKey(c.role)))
            return false;
        // Drops the proofs and keys from the connection, now that sealer and opener have been
        // started.
        c.session = pairing::Session();
        // Only now: a stranger claiming a paired instance never stands for it.
        c.peer = c.claimed;
        m_peers.insert(c.peer);
        c.proven = true;
        c.handshakeBytes.clear();
        // The current server list is the first thing sealed on a new connection, so a peer that
        // joins late need not wait for the next announce().
        return c.sealer.seal(m_announced.data(), m_announced.size(), c.out) && flush(c);
    }

    // Sends as much as the system takes now and keeps the rest for a later call. False means the
    // connection has failed, or that settleSent() refused what is left.
    static bool flush(Connection& c)
    {
        while (c.sent < c.out.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal
            // that would end the program.
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && notYet(errno))
                break;
            if (n <= 0)
                return false;
            c.sent += std::size_t(n);
        }
        return wire::settleSent(c.out, c.sent, kNetMaxBacklog);
    }

    // False when a record does not open or a frame in it is malformed.
    static bool frames(Manager& manager, int id, Connection& c, const std::uint8_t* bytes, std::size_t size)
    {
        c.opener.append(bytes, size);
        // Holds only what this call opens; the beginning of an unfinished frame is kept in reader.
        c.plain.clear();
        for (;;) {
            const auto result = c.opener.next(c.plain);
            // Records opened earlier in this call are dropped too, since plain has not been handed
            // on yet.
            if (result == channel::Opener::Result::bad)
                return false;
            if (result == channel::Opener::Result::needMore)
                break;
        }
        // The usual case when only part of a record has arrived.
        if (c.plain.empty())
            return true;
        c.reader.append(c.plain.data(), c.plain.size());
        return manager.linkFrames(id, c.reader);
    }

    // Only counts up, so an id is not given to a second connection.
    int m_nextConnection;
    pairing::Secret m_secret;
    pairing::Instance m_instance{};
    pairing::AnnouncementGate m_gate;
    int m_listenFd = -1;
    int m_sendFd = -1;
    int m_hearFd = -1;
    std::uint16_t m_tcpPort = 0;
    // The configured address with port 0, and its subnet's broadcast with
    // the announcement port.
    sockaddr_in m_address{};
    sockaddr_in m_broadcast{};
    std::map<int, Connection> m_connections;
    // Peers being connected to or already proven; receiveAnnouncements() skips them.
    std::set<pairing::Instance> m_peers;
    std::vector<std::uint8_t> m_announced;
    std::chrono::steady_clock::time_point m_lastAnnounce{};
    // Made once: process() runs in a busy loop while a transfer waits.
    std::vector<std::uint8_t> m_receiveBuffer = std::vector<std::uint8_t>(kNetReceiveBytes);
};

// Two links as one; the second's connection ids start at kSecondBase.
class PairLink final : public Transport_link {
public:
    // 16777216. The first link's ids must stay below it, since pick() tells the links apart by the
    // id alone.
    static constexpr int kSecondBase = 1 << 24;
    PairLink(std::unique_ptr<Transport_link> first, std::unique_ptr<Transport_link> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {}
    void pump(Manager& manager) override
    {
        m_first->pump(manager);
        m_second->pump(manager);
    }
    bool send(int connection, const std::vector<std::uint8_t>& frame) override
    {
        return pick(connection).send(connection, frame);
    }
    std::size_t backlog(int connection) const override { return pick(connection).backlog(connection); }
    bool watch(std::vector<Watched_descriptor>& watched) const override
    {
        // The second link is asked only if the first returned true, so after a false result the
        // list may be incomplete.
        return m_first->watch(watched) && m_second->watch(watched);
    }
    void announce(const wire::WireServers& servers) override
    {
        m_first->announce(servers);
        m_second->announce(servers);
    }
    bool sameComputer(int connection) const override { return pick(connection).sameComputer(connection); }

private:
    Transport_link& pick(int connection) const { return connection >= kSecondBase ? *m_second : *m_first; }
    std::unique_ptr<Transport_link> m_first;
    std::unique_ptr<Transport_link> m_second;
};

}  // namespace

// Returns null with error set when the setting cannot be read or the sockets cannot be opened.
std::unique_ptr<Transport_link> makeNetworkLink(const std::string& setting, const pairing::Secret& secret,
                                                std::string& error)
{
    sockaddr_in address{};
    if (!parseSetting(setting, address)) {
        error = "\"" + setting + "\" is not an IPv4 address with an optional port";
        return nullptr;
    }
    // Ids start where PairLink expects those of its second link. Passed to pairLinks() as the
    // first, this link's connections would be looked up in the other one.
    auto link = std::make_unique<NetworkLink>(PairLink::kSecondBase, secret);
    if (!link->open(address, setting, error))
        return nullptr;
    return link;
}

// Takes ownership of both links. Neither may be null, as each call is passed on without a test.
std::unique_ptr<Transport_link> pairLinks(std::unique_ptr<Transport_link> first, std::unique_ptr<Transport_link> second)
{
    return std::make_unique<PairLink>(std::move(first), std::move(second));
}

}  // namespace Korvanta::Farcon
