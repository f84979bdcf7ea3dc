// The network transport on loopback against peers that break its rules:
// records changed, replayed, reordered, reflected or cut; a proof reflected
// between two paired instances; announcements replayed; sockets bound wider
// than configured.
#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_channel.h"
#include "platform/farcon/farcon_pairing.h"
#include "platform/farcon/farcon_wire.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "tests/platform/farcon/farcon_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Korvanta::Farcon {
namespace sealed_test {

using farcon_test::Bytes;
using farcon_test::net;
using farcon_test::sealed;
using farcon_test::TempFolder;
using farcon_test::waitFor;

namespace fs = std::filesystem;

// One port per test process (and its children, once it is fixed).
std::uint16_t announcementPort()
{
    static const std::uint16_t port = std::uint16_t(40000 + getpid() % 20000);
    return port;
}

std::string networkSetting()
{
    return "127.0.0.1:" + std::to_string(announcementPort());
}

sockaddr_in loopback(const char* address, std::uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    inet_pton(AF_INET, address, &out.sin_addr);
    return out;
}

// A socket bound to the address (port 0: any), -1 when it cannot be.
int boundSocket(int type, const char* address, std::uint16_t port, bool shared = false)
{
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (shared) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
    }
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    const sockaddr_in at = loopback(address, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t localPort(int fd)
{
    sockaddr_in at{};
    socklen_t length = sizeof(at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
}

int connectTo(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = loopback("127.0.0.1", port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const Bytes& bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// Exactly `size` bytes from the connection, the manager processing meanwhile;
// fewer when it ends first.
Bytes receive(int fd, std::size_t size)
{
    Bytes bytes;
    waitFor([&] {
        std::uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), size - bytes.size()), MSG_DONTWAIT);
        if (n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        return bytes.size() == size || n == 0 || (n < 0 && errno != EAGAIN);
    });
    return bytes;
}

// Waits for the manager to end the connection; what it sent before is
// added to `got`.
bool waitClosed(int fd, Bytes* got = nullptr)
{
    return waitFor([&] {
        std::uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0 && got)
            got->insert(got->end(), buffer, buffer + n);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    });
}

struct Recorder final : INetworkListener {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, std::string>> available;
    std::set<std::int32_t> unavailable;
    void serverAvailable(std::int32_t id, const ServerDescription& d) override
    {
        std::lock_guard lock(mutex);
        available.emplace_back(id, d.name ? d.name : "");
    }
    void serverUnavailable(std::int32_t id) override
    {
        std::lock_guard lock(mutex);
        unavailable.insert(id);
    }
    void serverChanged(std::int32_t) override {}
    std::int32_t find(const std::string& name)
    {
        std::lock_guard lock(mutex);
        for (const auto& [id, n] : available)
            if (n == name)
                return id;
        return 0;
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return available.size();
    }
    bool gone(std::int32_t id)
    {
        std::lock_guard lock(mutex);
        return unavailable.count(id) != 0;
    }
};

// The manager on the loopback setting with a fresh secret, which it leaves in
// `secret`; started at once unless asked not to (a child forked later must not
// inherit a started manager).
struct NetworkInstance {
    TempFolder folder;
    pairing::Secret secret{};
    Recorder recorder;
    bool started = false;
    explicit NetworkInstance(bool startNow = true)
    {
        setenv("XDG_CONFIG_HOME", (folder.path / "config").c_str(), 1);
        std::string error;
        if (pairing::loadOrCreateSecret(pairing::secretPath(), secret, error) && startNow)
            start();
    }
    void start()
    {
        fs::create_directory(folder.path / "own");
        setenv("XDG_RUNTIME_DIR", (folder.path / "own").c_str(), 1);
        setTransport(Transport::local);
        setNetworkAddress(networkSetting().c_str());
        started = net().startup(0) == kResultOk;
        net().addListener(&recorder);
    }
    ~NetworkInstance()
    {
        net().removeListener(&recorder);
        if (started)
            net().shutdown();
        setNetworkAddress("");
    }
};

// This process's sockets, by descriptor.
std::set<int> ownSockets()
{
    std::set<int> fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        const int fd = std::atoi(entry.path().filename().c_str());
        if (fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            fds.insert(fd);
    }
    return fds;
}

bool isInet(int fd, sockaddr_in& at)
{
    socklen_t length = sizeof(at);
    return getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0 && at.sin_family == AF_INET;
}

// The TCP port the manager listens on, found among this process's sockets.
std::uint16_t listeningPort(const std::set<int>& before)
{
    for (const int fd : ownSockets()) {
        sockaddr_in at{};
        int listening = 0;
        socklen_t length = sizeof(listening);
        if (before.count(fd) == 0 && isInet(fd, at) &&
            getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening)
            return ntohs(at.sin_port);
    }
    return 0;
}

// The test as a paired peer that holds the secret: it opens a connection to
// the manager and completes the handshake as the initiator.
struct PairedPeer {
    int fd = -1;
    pairing::Instance instance{};
    channel::Sealer sealer;
    channel::Opener opener;
    // The first record the manager sealed (its server list).
    Bytes firstRecord;

    bool connect(const pairing::Secret& secret, std::uint16_t port)
    {
        fd = connectTo(port);
        instance.fill(0xEE);
        pairing::Transcript transcript;
        transcript.initiator = instance;
        if (fd < 0 || !pairing::randomBytes(transcript.initiatorNonce.data(), pairing::kNonceSize))
            return false;
        const auto hello = pairing::makeHello(instance, transcript.initiatorNonce);
        if (!sendAll(fd, Bytes(hello.begin(), hello.end())))
            return false;
        const Bytes answer = receive(fd, pairing::kHelloSize + pairing::kProofSize);
        if (answer.size() != pairing::kHelloSize + pairing::kProofSize ||
            !pairing::readHello(answer.data(), transcript.responder, transcript.responderNonce))
            return false;
        pairing::Session session;
        if (!pairing::deriveSession(secret, transcript, session) ||
            !pairing::sameProof(session.responderProof, answer.data() + pairing::kHelloSize))
            return false;
        const pairing::Proof& proof = session.initiatorProof;
        if (!sendAll(fd, Bytes(proof.begin(), proof.end())))
            return false;
        if (!sealer.start(session.initiatorToResponder) || !opener.start(session.responderToInitiator))
            return false;
        // The manager's server list comes first; its record is kept whole.
        const Bytes header = receive(fd, channel::kRecordHeaderSize);
        if (header.size() != channel::kRecordHeaderSize)
            return false;
        const std::size_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (std::size_t(header[3]) << 24);
        const Bytes rest = receive(fd, length + channel::kTagSize);
        firstRecord = header;
        firstRecord.insert(firstRecord.end(), rest.begin(), rest.end());
        Bytes plain;
        opener.append(firstRecord.data(), firstRecord.size());
        return opener.next(plain) == channel::Opener::Result::record;
    }
    ~PairedPeer()
    {
        if (fd >= 0)
            close(fd);
    }
    // The record of the bytes, kept as the last one sealed.
    Bytes seal(const Bytes& plain) { return lastSealed = sealed(sealer, plain); }
    Bytes lastSealed;
};

Bytes serversFrame(std::int32_t id, const std::string& name)
{
    wire::WireServers servers;
    servers.computerName = "paired";
    servers.servers.push_back({id, 0, name, "DAW", "", ""});
    Bytes frame;
    wire::appendServersFrame(frame, servers);
    return frame;
}

TEST(FarconSealedConnection, AFrameChangedAfterTheHandshakeEndsTheConnection)
{
    NetworkInstance a;
    ASSERT_TRUE(a.started);
    const std::uint16_t port = listeningPort({});
    ASSERT_NE(port, 0);
    struct Case {
        const char* name;
        // What the peer sends after a good frame, given the next two frames.
        std::function<Bytes(PairedPeer&, const Bytes&, const Bytes&)> bytes;
        bool endStream = false;
    };
    auto flip = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x20;
        return bytes;
    };
    const std::vector<Case> cases = {
        // Inside the server's name, where the frame would still read well.
        {"a byte of the frame changed",
         [&](PairedPeer& p, const Bytes& f, const Bytes&) {
             const std::string name = "Bad";
             const auto at = std::search(f.begin(), f.end(), name.begin(), name.end()) - f.begin();
             return flip(p.seal(f), channel::kRecordHeaderSize + std::size_t(at) + 1);
         }},
        {"a byte of the tag changed",
         [&](PairedPeer& p, const Bytes& f, const Bytes&) {
             const Bytes r = p.seal(f);
             return flip(r, r.size() - 3);
         }},
        {"the length made shorter",
         [&](PairedPeer& p, const Bytes& f, const Bytes&) {
             Bytes r = p.seal(f);
             r[0] -= 1;
             return r;
         }},
        {"the good record replayed", [&](PairedPeer& p, const Bytes&, const Bytes&) { return p.lastSealed; }},
        {"two records reordered",
         [&](PairedPeer& p, const Bytes& f, const Bytes& g) {
             const Bytes first = p.seal(f);
             Bytes out = p.seal(g);
             out.insert(out.end(), first.begin(), first.end());
             return out;
         }},
        {"the manager's own record reflected",
         [&](PairedPeer& p, const Bytes&, const Bytes&) { return p.firstRecord; }},
        {"a record cut short, then the end of the stream",
         [&](PairedPeer& p, const Bytes& f, const Bytes&) {
             const Bytes r = p.seal(f);
             return Bytes(r.begin(), r.end() - 1);
         },
         true},
    };
    std::int32_t id = 500;
    std::size_t goods = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairedPeer peer;
        ASSERT_TRUE(peer.connect(a.secret, port));
        const std::int32_t goodId = ++id;
        const std::string good = "Good" + std::to_string(goodId);
        const Bytes goodRecord = peer.seal(serversFrame(goodId, good));
        ASSERT_TRUE(sendAll(peer.fd, goodRecord));
        ASSERT_TRUE(waitFor([&] { return a.recorder.find(good) != 0; }));

        const std::int32_t badId = ++id;
        const std::string bad = "Bad" + std::to_string(badId);
        const Bytes next = c.bytes(peer, serversFrame(badId, bad), serversFrame(badId, bad + "+"));
        ASSERT_TRUE(sendAll(peer.fd, next));
        if (c.endStream)
            shutdown(peer.fd, SHUT_WR);
        EXPECT_TRUE(waitClosed(peer.fd));
        EXPECT_TRUE(waitFor([&] { return a.recorder.gone(goodId); }));
        // Only the good server of each case so far was ever listed.
        EXPECT_EQ(a.recorder.count(), ++goods);
    }
}

// A paired instance in a child process, over the network only, until the
// parent's end of the pipe closes.
[[noreturn]] void runPairedInstance(const fs::path& runtime, int parentGone)
{
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setTransport(Transport::local);
    setNetworkAddress(networkSetting().c_str());
    if (net().startup(0) != kResultOk)
        _exit(2);
    char byte = 0;
    while (read(parentGone, &byte, 1) != 0)
        net().process();
    net().shutdown();
    _exit(0);
}

TEST(FarconSealedConnection, AProofReflectedBetweenTwoPairedInstancesIsRefused)
{
    NetworkInstance a(false);
    // Fixed before the fork, so that both instances share it.
    announcementPort();
    fs::create_directory(a.folder.path / "other");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[1]);
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        runPairedInstance(a.folder.path / "other", pipeFds[0]);
    }
    close(pipeFds[0]);
    const std::set<int> before = ownSockets();
    a.start();
    ASSERT_TRUE(a.started);
    const std::uint16_t portA = listeningPort(before);
    ASSERT_NE(portA, 0);
    const int hear = boundSocket(SOCK_DGRAM, "127.255.255.255", announcementPort(), true);
    ASSERT_GE(hear, 0);

    // B's port, as anyone on the network hears it (the port's place in an
    // announcement is no secret).
    std::uint16_t portB = 0;
    ASSERT_TRUE(waitFor([&] {
        std::uint8_t datagram[512];
        const ssize_t n = recv(hear, datagram, sizeof(datagram), MSG_DONTWAIT);
        if (n == ssize_t(pairing::kAnnouncementSize)) {
            const std::uint16_t port = std::uint16_t(datagram[20] | (datagram[21] << 8));
            if (port != portA)
                portB = port;
        }
        return portB != 0;
    }));

    // The attacker knows no secret. It takes A's hello, hands A's nonce to B
    // in a hello of its own, and gives A B's hello and B's proof.
    const int toA = connectTo(portA);
    const int toB = connectTo(portB);
    ASSERT_GE(toA, 0);
    ASSERT_GE(toB, 0);
    const Bytes helloA = receive(toA, pairing::kHelloSize);
    ASSERT_EQ(helloA.size(), pairing::kHelloSize);
    ASSERT_TRUE(sendAll(toB, helloA));
    const Bytes fromB = receive(toB, pairing::kHelloSize + pairing::kProofSize);
    ASSERT_EQ(fromB.size(), pairing::kHelloSize + pairing::kProofSize);
    ASSERT_TRUE(sendAll(toA, fromB));

    // A sends its own proof at most, then ends the connection: nothing it
    // would send a paired peer (its server list) comes.
    Bytes got;
    EXPECT_TRUE(waitClosed(toA, &got));
    EXPECT_LE(got.size(), pairing::kProofSize);
    // Frames in the clear after that are not read either.
    sendAll(toA, serversFrame(77, "Evil"));
    for (int k = 0; k < 10; ++k)
        net().process();
    EXPECT_EQ(a.recorder.find("Evil"), 0);
    ServerInfo info;
    EXPECT_EQ(net().getServerInfo(info, 77), kErrorUnknownServer);

    close(toA);
    close(toB);
    close(hear);
    close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(FarconAnnouncements, AReplayedAnnouncementIsIgnored)
{
    NetworkInstance a;
    ASSERT_TRUE(a.started);
    const int first = boundSocket(SOCK_STREAM, "127.0.0.1", 0);
    const int second = boundSocket(SOCK_STREAM, "127.0.0.1", 0);
    ASSERT_TRUE(first >= 0 && second >= 0 && listen(first, 4) == 0 && listen(second, 4) == 0);
    fcntl(first, F_SETFL, O_NONBLOCK);
    fcntl(second, F_SETFL, O_NONBLOCK);
    const int sender = boundSocket(SOCK_DGRAM, "127.0.0.1", 0);
    const int elsewhere = boundSocket(SOCK_DGRAM, "127.0.0.2", 0);
    ASSERT_TRUE(sender >= 0 && elsewhere >= 0);
    const sockaddr_in broadcast = loopback("127.255.255.255", announcementPort());
    auto announce = [&](std::uint16_t port, std::uint8_t last) {
        pairing::Announcement announcement;
        // Sorts above any instance the manager draws, so that it connects.
        announcement.instance.fill(0xFF);
        announcement.instance[pairing::kInstanceSize - 1] = last;
        announcement.port = port;
        announcement.address = 0x7F000001;
        announcement.timeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::array<std::uint8_t, pairing::kAnnouncementSize> datagram{};
        EXPECT_TRUE(pairing::makeAnnouncement(a.secret, announcement, datagram));
        return datagram;
    };
    auto sendFrom = [&](int fd, const std::array<std::uint8_t, pairing::kAnnouncementSize>& datagram) {
        EXPECT_EQ(sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&broadcast),
                         sizeof(broadcast)),
                  ssize_t(datagram.size()));
    };
    auto accepted = [](int listener) {
        int fd = -1;
        waitFor([&] { return (fd = accept(listener, nullptr, nullptr)) >= 0; });
        return fd;
    };

    // Taken once: the manager connects; a wrong hello makes it drop the
    // connection and forget the peer, so that only freshness can refuse
    // the replays.
    const auto captured = announce(localPort(first), 0xFF);
    sendFrom(sender, captured);
    const int taken = accepted(first);
    ASSERT_GE(taken, 0);
    ASSERT_TRUE(sendAll(taken, Bytes(pairing::kHelloSize + pairing::kProofSize, 0x55)));
    ASSERT_TRUE(waitClosed(taken));
    close(taken);

    sendFrom(sender, captured);
    sendFrom(elsewhere, captured);
    // A fresh one of another instance after the replays: once it is taken,
    // they were read.
    sendFrom(sender, announce(localPort(second), 0xFE));
    const int fresh = accepted(second);
    EXPECT_GE(fresh, 0);
    EXPECT_LT(accept(first, nullptr, nullptr), 0);
    for (const int fd : {fresh, first, second, sender, elsewhere})
        close(fd);
}

// The local addresses (hex, as /proc/net lists them) of this process's
// sockets of one protocol, by inode.
std::map<ino_t, std::string> procNetAddresses(const char* table)
{
    std::map<ino_t, std::string> out;
    std::ifstream in(std::string("/proc/net/") + table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        ino_t inode = 0;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        out[inode] = local.substr(0, local.find(':'));
    }
    return out;
}

TEST(FarconNetworkSockets, EverySocketBindsTheConfiguredAddress)
{
    // No network address: no socket on the network at all.
    {
        TempFolder folder;
        setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
        const std::set<int> before = ownSockets();
        setTransport(Transport::local);
        setNetworkAddress("");
        ASSERT_EQ(net().startup(0), kResultOk);
        for (const int fd : ownSockets()) {
            sockaddr_in at{};
            EXPECT_FALSE(before.count(fd) == 0 && isInet(fd, at)) << fd;
        }
        net().shutdown();
    }

    // The wildcard is no address of this computer: refused, with no socket
    // left behind.
    {
        TempFolder folder;
        setenv("XDG_CONFIG_HOME", (folder.path / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
        static std::string reported;
        FarconSetReportSink([](int, const char* text) { reported += text; });
        for (const char* setting : {"0.0.0.0", "0.0.0.0:47811"}) {
            reported.clear();
            const std::set<int> before = ownSockets();
            setNetworkAddress(setting);
            EXPECT_EQ(net().startup(0), kErrorTransport) << setting;
            EXPECT_NE(reported.find(std::string("\"") + setting + "\" is not an address of this computer"),
                      std::string::npos)
                << reported;
            EXPECT_EQ(ownSockets(), before) << setting;
        }
        FarconSetReportSink(nullptr);
        setNetworkAddress("");
    }

    const int listener = boundSocket(SOCK_STREAM, "127.0.0.1", 0);
    const int sender = boundSocket(SOCK_DGRAM, "127.0.0.1", 0);
    ASSERT_TRUE(listener >= 0 && sender >= 0 && listen(listener, 4) == 0);
    fcntl(listener, F_SETFL, O_NONBLOCK);
    const std::set<int> before = ownSockets();
    NetworkInstance a;
    ASSERT_TRUE(a.started);
    // Make the manager connect out too.
    pairing::Announcement announcement;
    announcement.instance.fill(0xFF);
    announcement.port = localPort(listener);
    announcement.address = 0x7F000001;
    announcement.timeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::array<std::uint8_t, pairing::kAnnouncementSize> datagram{};
    ASSERT_TRUE(pairing::makeAnnouncement(a.secret, announcement, datagram));
    const sockaddr_in broadcast = loopback("127.255.255.255", announcementPort());
    sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&broadcast),
           sizeof(broadcast));
    int in = -1;
    ASSERT_TRUE(waitFor([&] { return (in = accept(listener, nullptr, nullptr)) >= 0; }));

    const std::map<ino_t, std::string> tcp = procNetAddresses("tcp");
    const std::map<ino_t, std::string> udp = procNetAddresses("udp");
    int tcpSockets = 0;
    int udpSockets = 0;
    for (const int fd : ownSockets()) {
        sockaddr_in at{};
        if (before.count(fd) != 0 || fd == in || !isInet(fd, at))
            continue;
        struct stat info {};
        ASSERT_EQ(fstat(fd, &info), 0);
        int type = 0;
        socklen_t length = sizeof(type);
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &at.sin_addr, text, sizeof(text));
        const auto& table = type == SOCK_STREAM ? tcp : udp;
        const auto listed = table.find(info.st_ino);
        ASSERT_NE(listed, table.end()) << fd;
        EXPECT_NE(listed->second, "00000000") << fd;
        if (type == SOCK_STREAM) {
            ++tcpSockets;
            EXPECT_STREQ(text, "127.0.0.1") << fd;
            EXPECT_EQ(listed->second, "0100007F") << fd;
        } else {
            // One sends from the address; the one that hears announcements
            // takes only its subnet's broadcasts.
            ++udpSockets;
            EXPECT_TRUE(std::strcmp(text, "127.0.0.1") == 0 || std::strcmp(text, "127.255.255.255") == 0) << text;
            EXPECT_TRUE(listed->second == "0100007F" || listed->second == "FFFFFF7F") << listed->second;
        }
    }
    // The listener and the connection out; the sender and the hearer.
    EXPECT_EQ(tcpSockets, 2);
    EXPECT_EQ(udpSockets, 2);
    for (const int fd : {in, listener, sender})
        close(fd);
}

}  // namespace sealed_test
}  // namespace Korvanta::Farcon
