// The network transport: a TCP listener on the configured address, signed
// UDP announcements of its port to the address's broadcast, and TCP
// connections that exchange hellos and prove the pairing secret before any
// frame of the peer is read. The instance whose id sorts lower connects.

#include "platform/farcon/farcon_manager.h"
#include "platform/farcon/farcon_pairing.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace Korvanta::Farcon {

namespace {

constexpr auto kAnnounceInterval = std::chrono::milliseconds(500);
constexpr std::size_t kNetReadBudget = std::size_t(8) << 20;
constexpr std::size_t kNetMaxBacklog = std::size_t(256) << 20;
constexpr std::uint16_t kDefaultPort = 47810;
// A connection that has not proved the secret within this time is closed.
constexpr auto kHandshakeLimit = std::chrono::seconds(5);

// Errors that mean "not yet": no room, or a connection still being made.
bool notYet(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ENOTCONN;
}

bool parseSetting(const std::string& text, sockaddr_in& address)
{
    std::string host = text;
    std::uint16_t port = kDefaultPort;
    if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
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
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

class NetworkLink final : public Transport_link {
public:
    NetworkLink(int idBase, const pairing::Secret& secret) : m_nextConnection(idBase), m_secret(secret) {}
    ~NetworkLink() override
    {
        for (auto& [id, c] : m_connections)
            ::close(c.fd);
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        if (m_udpFd >= 0)
            ::close(m_udpFd);
    }

    bool open(const sockaddr_in& address, std::string& error)
    {
        if (!pairing::randomBytes(m_instance.data(), m_instance.size())) {
            error = "No random source";
            return false;
        }
        m_udpPort = address.sin_port;
        // Directed broadcast of a loopback address, else the limited broadcast.
        m_broadcast = address;
        const std::uint32_t host = ntohl(address.sin_addr.s_addr);
        m_broadcast.sin_addr.s_addr = htonl((host >> 24) == 127 ? 0x7FFFFFFFu : 0xFFFFFFFFu);

        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in tcp = address;
        tcp.sin_port = 0;
        socklen_t length = sizeof(tcp);
        if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&tcp), sizeof(tcp)) != 0 ||
            ::listen(m_listenFd, 8) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&tcp), &length) != 0) {
            error = std::string("Cannot listen on the network address: ") + std::strerror(errno);
            return false;
        }
        m_tcpPort = ntohs(tcp.sin_port);

        m_udpFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int on = 1;
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = address.sin_port;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (m_udpFd < 0 || setsockopt(m_udpFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
            setsockopt(m_udpFd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on)) != 0 ||
            setsockopt(m_udpFd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0 ||
            ::bind(m_udpFd, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0) {
            error = std::string("Cannot open the announcement socket: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    void pump(Manager& manager) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAnnounce >= kAnnounceInterval) {
            m_lastAnnounce = now;
            const auto datagram = pairing::makeAnnouncement(m_secret, m_instance, m_tcpPort);
            ::sendto(m_udpFd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&m_broadcast), sizeof(m_broadcast));
        }
        receiveAnnouncements();
        for (;;) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            add(fd, {});
        }
        std::vector<std::uint8_t> buffer(65536);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            Connection& c = it->second;
            bool alive = flush(c);
            std::size_t read = 0;
            while (alive && read < kNetReadBudget) {
                // Before the proof, never more than the handshake's bytes.
                const std::size_t want = c.proven ? buffer.size() : handshakeLeft(c);
                if (want == 0)
                    break;
                const ssize_t n = ::recv(c.fd, buffer.data(), want, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && !notYet(errno)))
                    alive = false;
                if (n <= 0)
                    break;
                read += std::size_t(n);
                alive = c.proven ? frames(manager, it->first, c, buffer.data(), std::size_t(n))
                                 : handshake(c, buffer.data(), std::size_t(n));
            }
            if (alive && !c.proven && now - c.opened > kHandshakeLimit)
                alive = false;
            if (!alive) {
                if (c.proven)
                    manager.linkClosed(it->first);
                m_peers.erase(c.peer);
                ::close(c.fd);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool send(int connection, const std::vector<std::uint8_t>& frame) override
    {
        const auto it = m_connections.find(connection);
        if (it == m_connections.end() || !it->second.proven)
            return false;
        it->second.out.insert(it->second.out.end(), frame.begin(), frame.end());
        return flush(it->second);
    }

    std::size_t backlog(int connection) const override
    {
        const auto it = m_connections.find(connection);
        return it == m_connections.end() ? 0 : it->second.out.size() - it->second.sent;
    }

    void announce(const wire::WireServers& servers) override
    {
        m_announced.clear();
        wire::appendServersFrame(m_announced, servers);
        for (auto& [id, c] : m_connections)
            if (c.proven) {
                c.out.insert(c.out.end(), m_announced.begin(), m_announced.end());
                flush(c);
            }
    }

    bool sameComputer(int) const override { return false; }

private:
    struct Connection {
        int fd = -1;
        pairing::Nonce nonce{};
        pairing::Instance peer{};
        bool helloRead = false;
        bool proven = false;
        std::vector<std::uint8_t> handshakeBytes;
        wire::FrameReader reader;
        std::vector<std::uint8_t> out;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point opened;
    };

    void receiveAnnouncements()
    {
        std::uint8_t datagram[512];
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n = ::recvfrom(m_udpFd, datagram, sizeof(datagram), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0)
                return;
            pairing::Instance instance{};
            std::uint16_t port = 0;
            if (!pairing::readAnnouncement(m_secret, datagram, std::size_t(n), instance, port))
                continue;
            if (instance == m_instance || !(m_instance < instance) || m_peers.count(instance) != 0)
                continue;
            from.sin_port = htons(port);
            // Never waits: the connection completes while the hello waits to go.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                continue;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 && errno != EINPROGRESS) {
                ::close(fd);
                continue;
            }
            add(fd, instance);
        }
    }

    void add(int fd, const pairing::Instance& peer)
    {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        Connection c;
        c.fd = fd;
        c.peer = peer;
        c.opened = std::chrono::steady_clock::now();
        if (!pairing::randomBytes(c.nonce.data(), c.nonce.size())) {
            ::close(fd);
            return;
        }
        const auto hello = pairing::makeHello(m_instance, c.nonce);
        c.out.assign(hello.begin(), hello.end());
        if (peer != pairing::Instance{})
            m_peers.insert(peer);
        flush(m_connections.emplace(m_nextConnection++, std::move(c)).first->second);
    }

    static std::size_t handshakeLeft(const Connection& c)
    {
        return pairing::kHelloSize + pairing::kProofSize - c.handshakeBytes.size();
    }

    // False when the peer does not prove the secret.
    bool handshake(Connection& c, const std::uint8_t* bytes, std::size_t size)
    {
        c.handshakeBytes.insert(c.handshakeBytes.end(), bytes, bytes + size);
        if (!c.helloRead && c.handshakeBytes.size() >= pairing::kHelloSize) {
            pairing::Instance instance{};
            pairing::Nonce peerNonce{};
            if (!pairing::readHello(c.handshakeBytes.data(), instance, peerNonce) || instance == m_instance)
                return false;
            c.helloRead = true;
            const pairing::Proof proof = pairing::connectionProof(m_secret, peerNonce, c.nonce, m_instance);
            c.out.insert(c.out.end(), proof.begin(), proof.end());
            if (!flush(c))
                return false;
        }
        if (c.handshakeBytes.size() < pairing::kHelloSize + pairing::kProofSize)
            return true;
        pairing::Instance instance{};
        pairing::Nonce peerNonce{};
        pairing::readHello(c.handshakeBytes.data(), instance, peerNonce);
        const pairing::Proof expected = pairing::connectionProof(m_secret, c.nonce, peerNonce, instance);
        if (!pairing::sameProof(expected, c.handshakeBytes.data() + pairing::kHelloSize))
            return false;
        if (c.peer != pairing::Instance{} && c.peer != instance)
            return false;
        c.peer = instance;
        m_peers.insert(instance);
        c.proven = true;
        c.handshakeBytes.clear();
        c.out.insert(c.out.end(), m_announced.begin(), m_announced.end());
        return flush(c);
    }

    static bool flush(Connection& c)
    {
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && notYet(errno))
                break;
            if (n <= 0)
                return false;
            c.sent += std::size_t(n);
        }
        return wire::settleSent(c.out, c.sent, kNetMaxBacklog);
    }

    static bool frames(Manager& manager, int id, Connection& c, const std::uint8_t* bytes, std::size_t size)
    {
        c.reader.append(bytes, size);
        return manager.linkFrames(id, c.reader);
    }

    int m_nextConnection;
    pairing::Secret m_secret;
    pairing::Instance m_instance{};
    int m_listenFd = -1;
    int m_udpFd = -1;
    std::uint16_t m_tcpPort = 0;
    in_port_t m_udpPort = 0;
    sockaddr_in m_broadcast{};
    std::map<int, Connection> m_connections;
    std::set<pairing::Instance> m_peers;
    std::vector<std::uint8_t> m_announced;
    std::chrono::steady_clock::time_point m_lastAnnounce{};
};

// Two links as one; the second's connection ids start at kSecondBase.
class PairLink final : public Transport_link {
public:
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

std::unique_ptr<Transport_link> makeNetworkLink(const std::string& setting, const pairing::Secret& secret,
                                                std::string& error)
{
    sockaddr_in address{};
    if (!parseSetting(setting, address)) {
        error = "\"" + setting + "\" is not an IPv4 address with an optional port";
        return nullptr;
    }
    auto link = std::make_unique<NetworkLink>(PairLink::kSecondBase, secret);
    if (!link->open(address, error))
        return nullptr;
    return link;
}

std::unique_ptr<Transport_link> pairLinks(std::unique_ptr<Transport_link> first, std::unique_ptr<Transport_link> second)
{
    return std::make_unique<PairLink>(std::move(first), std::move(second));
}

}  // namespace Korvanta::Farcon
