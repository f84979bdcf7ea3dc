/*
 * Checks how peers find and admit each other over the network: the secret file, the signed
 * announcements, the gate that filters them, and the TCP connection that follows. The pairing
 * tests call the functions directly. The two network tests drive the one manager behind net(), so
 * each sets the environment, transport and address before startup, and removes its listener, shuts
 * down and clears the address at the end. Progress there comes from polling with waitFor, and
 * Recorder and Echo collect what the manager reports and delivers.
 */
#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_pairing.h"
#include "platform/farcon/farcon_wire.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "tests/platform/farcon/farcon_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Korvanta::Farcon {
namespace network_test {

using farcon_test::net;
using farcon_test::TempFolder;
using farcon_test::waitFor;

namespace fs = std::filesystem;

// The second load must return the bytes of the first, which shows that the secret is read back
// from the file and not drawn anew.
TEST(FarconPairing, TheSecretFileIsMadeOwnerOnlyAndCheckedWhenRead)
{
    TempFolder folder;
    const fs::path path = folder.path / "config" / "farcon-pairing.key";
    pairing::Secret made{};
    std::string error;
    ASSERT_TRUE(pairing::loadOrCreateSecret(path, made, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_NE(made, pairing::Secret{});
    pairing::Secret again{};
    ASSERT_TRUE(pairing::loadOrCreateSecret(path, again, error));
    EXPECT_EQ(again, made);

    // Readable by others, a link, the wrong length: refused.
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(pairing::loadOrCreateSecret(path, again, error));
    // The message has to name the mode the file needs, so that a user can put it right.
    EXPECT_NE(error.find("0600"), std::string::npos) << error;
    // The right mode is restored first, so that the link below is refused for being a link and not
    // for what it points at.
    chmod(path.c_str(), 0600);
    const fs::path link = folder.path / "link.key";
    fs::create_symlink(path, link);
    EXPECT_FALSE(pairing::loadOrCreateSecret(link, again, error));
    const fs::path shortFile = folder.path / "short.key";
    std::ofstream(shortFile) << "too short";
    // With mode 0600 only the length is left to refuse: 9 bytes instead of 32.
    chmod(shortFile.c_str(), 0600);
    EXPECT_FALSE(pairing::loadOrCreateSecret(shortFile, again, error));
}

TEST(FarconPairing, ProgramsStartingTogetherShareOneSecret)
{
    // Several programs making the secret at once: each either makes it or
    // reads the whole of the one made, never a half-written file.
    TempFolder folder;
    constexpr int kRounds = 40;
    constexpr int kStarters = 6;
    for (int round = 0; round < kRounds; ++round) {
        // A new folder each round, not made here, so the starters race to create the folder as
        // well as the file.
        const fs::path path = folder.path / std::to_string(round) / "farcon-pairing.key";
        std::vector<pairing::Secret> secrets(kStarters);
        std::vector<std::string> errors(kStarters);
        // Chars and not bools: vector<bool> packs its elements into shared words, and threads
        // writing neighbouring ones would race.
        std::vector<char> made(kStarters, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> starters;
        for (int k = 0; k < kStarters; ++k)
            starters.emplace_back([&, k] {
                ++ready;
                // Holds each thread until the last has started, so that the calls overlap instead
                // of running one after another.
                while (ready < kStarters)
                    std::this_thread::yield();
                made[k] = pairing::loadOrCreateSecret(path, secrets[k], errors[k]);
            });
        for (auto& starter : starters)
            starter.join();
        for (int k = 0; k < kStarters; ++k) {
            ASSERT_TRUE(made[k]) << "round " << round << ": " << errors[k];
            // Comparing each with the first is enough to show that they are all equal.
            EXPECT_EQ(secrets[k], secrets[0]) << "round " << round;
        }
        // Only the secret is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    }
}

TEST(FarconPairing, AnnouncementsProveTheSecret)
{
    pairing::Secret secret{};
    secret.fill(7);
    pairing::Announcement sent;
    sent.instance.fill(3);
    sent.port = 4321;
    sent.address = 0x7F000001;
    sent.timeMs = 1'800'000'000'123;
    std::array<std::uint8_t, pairing::kAnnouncementSize> datagram{};
    // Besides filling the datagram, this writes the nonce it drew back into `sent`, which is why
    // the nonce can be compared after reading.
    ASSERT_TRUE(pairing::makeAnnouncement(secret, sent, datagram));
    EXPECT_NE(sent.nonce, pairing::AnnouncementNonce{});
    pairing::Announcement read;
    ASSERT_TRUE(pairing::readAnnouncement(secret, datagram.data(), datagram.size(), read));
    EXPECT_EQ(read.instance, sent.instance);
    EXPECT_EQ(read.port, 4321);
    EXPECT_EQ(read.address, 0x7F000001u);
    EXPECT_EQ(read.timeMs, sent.timeMs);
    EXPECT_EQ(read.nonce, sent.nonce);
    // Each announcement draws its own nonce.
    std::array<std::uint8_t, pairing::kAnnouncementSize> again{};
    // The copy starts with the nonce of `sent`, so the check below fails if makeAnnouncement keeps
    // a nonce that is already there.
    pairing::Announcement second = sent;
    ASSERT_TRUE(pairing::makeAnnouncement(secret, second, again));
    EXPECT_NE(second.nonce, sent.nonce);

    pairing::Secret other = secret;
    // One bit of difference in the secret is enough for the proof to fail.
    other[0] ^= 1;
    EXPECT_FALSE(pairing::readAnnouncement(other, datagram.data(), datagram.size(), read));
    // The magic, the instance, the port, the address, the time, the nonce,
    // the proof: each covered.
    for (std::size_t k : {0, 4, 20, 22, 26, 34, 50, int(datagram.size()) - 1}) {
        // A new copy each time, so that exactly one bit differs from the valid datagram and a
        // refusal can be put down to that field.
        auto changed = datagram;
        changed[k] ^= 0x40;
        EXPECT_FALSE(pairing::readAnnouncement(secret, changed.data(), changed.size(), read)) << k;
    }
    EXPECT_FALSE(pairing::readAnnouncement(secret, datagram.data(), datagram.size() - 1, read));
}

TEST(FarconAnnouncements, TheGateTakesEachOnceFromItsAddressWithinTheWindow)
{
    constexpr std::int64_t kNow = 1'800'000'000'000;
    constexpr std::uint32_t kFrom = 0x7F000001;
    constexpr std::int64_t kWindow = pairing::AnnouncementGate::kWindowMs;
    // Instance, address and port are the same in each announcement, so the cases differ only in
    // nonce and time.
    auto announcement = [](std::uint8_t nonce, std::int64_t timeMs) {
        pairing::Announcement a;
        a.instance.fill(9);
        a.address = kFrom;
        a.port = 1234;
        a.timeMs = timeMs;
        a.nonce.fill(nonce);
        return a;
    };
    // `from` is the address the datagram came from, which the gate compares with the one named
    // inside the announcement; `now` is passed in, so the test needs no real clock.
    struct Case {
        const char* name;
        pairing::Announcement announcement;
        std::uint32_t from;
        std::int64_t now;
        bool taken;
    };
    // In order, through one gate.
    const std::vector<Case> cases = {
        {"fresh", announcement(1, kNow), kFrom, kNow, true},
        {"the same again", announcement(1, kNow), kFrom, kNow + 1, false},
        {"the same from another address", announcement(1, kNow), 0x7F000002, kNow + 1, false},
        {"a fresh one from another address than it names", announcement(2, kNow), 0x7F000002, kNow, false},
        {"the one refused for its address, from its own", announcement(2, kNow), kFrom, kNow, true},
        {"at the window's edge", announcement(3, kNow - kWindow), kFrom, kNow, true},
        {"older than the window", announcement(4, kNow - kWindow - 1), kFrom, kNow, false},
        {"from beyond the window ahead", announcement(5, kNow + kWindow + 1), kFrom, kNow, false},
        {"a time that would overflow", announcement(6, std::numeric_limits<std::int64_t>::min()), kFrom, kNow, false},
        {"the first again, just before it left the window", announcement(1, kNow), kFrom, kNow + kWindow, false},
        {"the first again, once out of the window", announcement(1, kNow), kFrom, kNow + kWindow + 1, false},
    };
    // The order of the rows matters, since the gate remembers what it took. Nonce 2 is refused
    // from the wrong address and then taken from its own, so a refusal must not be remembered. A
    // difference of exactly kWindowMs is still inside the window and one millisecond more is
    // outside. At kNow + kWindow nonce 1 is refused because it is remembered; one millisecond
    // later its age alone refuses it.
    pairing::AnnouncementGate gate;
    for (const Case& c : cases)
        EXPECT_EQ(gate.admit(c.announcement, c.from, c.now), c.taken) << c.name;

    // Past its memory the gate takes nothing new until old ones leave.
    pairing::AnnouncementGate full;
    for (std::size_t k = 0; k < pairing::AnnouncementGate::kMaxRemembered; ++k) {
        pairing::Announcement a = announcement(0, kNow);
        // Writes the counter over the first bytes of a zero nonce, which makes each announcement
        // distinct without a random draw.
        std::memcpy(a.nonce.data(), &k, sizeof(k));
        ASSERT_TRUE(full.admit(a, kFrom, kNow));
    }
    // Its time, address and nonce would pass, so only the full memory can refuse it.
    EXPECT_FALSE(full.admit(announcement(0xAA, kNow), kFrom, kNow));
    // One millisecond past the window the entries made at kNow no longer count, and there is room
    // again. The announcement carries the new time, or it would be too old itself.
    EXPECT_TRUE(full.admit(announcement(0xAA, kNow + kWindow + 1), kFrom, kNow + kWindow + 1));
}

// Keeps the servers the manager announces, so that a test can poll for one by name. The mutex
// guards the list between the callback and find().
struct Recorder final : INetworkListener {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, std::string>> available;
    void serverAvailable(std::int32_t id, const ServerDescription& d) override
    {
        std::lock_guard lock(mutex);
        // A std::string must not be built from a null pointer, so a missing name is kept as empty.
        available.emplace_back(id, d.name ? d.name : "");
    }
    void serverUnavailable(std::int32_t) override {}
    void serverChanged(std::int32_t) override {}
    std::int32_t find(const std::string& name)
    {
        std::lock_guard lock(mutex);
        for (const auto& [id, n] : available)
            if (n == name)
                return id;
        // Zero stands for "not found", and the tests wait for any other value.
        return 0;
    }
};

// Sends each attribute message back to its sender and keeps its text. Both ends of the TCP test
// use it, so a message goes on bouncing between them and only the first one heard is compared.
struct Echo final : IEventHandler {
    std::int32_t id = 0;
    std::vector<std::string> heard;
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        // The type must be checked before the cast below, because only attribute messages have a
        // payload pointer and a length behind the header.
        if (!isAttributeMessageType(m.type))
            return 0;
        const auto& a = reinterpret_cast<const AttributeMessageRecord&>(m);
        heard.emplace_back(reinterpret_cast<const char*>(a.payload), std::size_t(a.length));
        // The copy shares the payload pointer with the message received, so it is sent here,
        // before the handler returns.
        AttributeMessageRecord echo = a;
        // `id` was filled in when the handler was registered through &id; the answer goes out
        // under it.
        echo.header.sender = id;
        echo.header.receiver = m.sender;
        net().sendMessage(echo.header, 0);
        return 0;
    }
};

// One port per test process, the same in its children.
std::string networkSetting()
{
    // Worked out on the first call and then kept. With process id 12345 the port is 40000 + 12345
    // = 52345. A child has another process id, so the first call must come before the fork.
    static const std::string setting = "127.0.0.1:" + std::to_string(40000 + getpid() % 20000);
    return setting;
}

// A peer in a child process that shares the secret but not the local
// transport's folder: it can be reached over the network only.
[[noreturn]] void runNetworkPeer(const fs::path& runtime, int parentGone)
{
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setTransport(Transport::local);
    setNetworkAddress(networkSetting().c_str());
    // The exit code 2 tells the parent that startup failed. _exit leaves without running the exit
    // handlers inherited from the test program.
    if (net().startup(0) != kResultOk)
        _exit(2);
    net().setLocalName("far-host");
    Echo echo;
    ServerDescription d;
    d.name = "NetPeer";
    d.cat = "DAW";
    net().registerServer(&echo.id, &echo, d, 0);
    char byte = 0;
    // The pipe does not block: while the parent holds its end open read gives -1 and the loop goes
    // on, and once that end closes it gives 0. The child therefore also stops if the parent dies.
    while (read(parentGone, &byte, 1) != 0)
        net().process();
    net().shutdown();
    _exit(0);
}

TEST(FarconNetwork, PeersThatShareTheSecretMeetOverTcp)
{
    TempFolder folder;
    setenv("XDG_CONFIG_HOME", (folder.path / "config").c_str(), 1);
    // Called for its effect: it fixes the port before the fork.
    networkSetting();
    pairing::Secret secret{};
    std::string error;
    // The secret is made before the fork, so that both processes find the same file.
    ASSERT_TRUE(pairing::loadOrCreateSecret(pairing::secretPath(), secret, error)) << error;
    fs::create_directory(folder.path / "a");
    fs::create_directory(folder.path / "b");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The fork comes before startup, so the child inherits no running manager and starts its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must drop its copy of the writing end, or it would never see the pipe close.
        close(pipeFds[1]);
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        runNetworkPeer(folder.path / "b", pipeFds[0]);
    }
    close(pipeFds[0]);

    setenv("XDG_RUNTIME_DIR", (folder.path / "a").c_str(), 1);
    setTransport(Transport::local);
    setNetworkAddress(networkSetting().c_str());
    ASSERT_EQ(net().startup(0), kResultOk);
    Recorder recorder;
    net().addListener(&recorder);
    std::int32_t peer = 0;
    // The predicate also keeps the id it found. A failure here does not leave the test, so the
    // clean-up below still stops the child.
    EXPECT_TRUE(waitFor([&] { return (peer = recorder.find("NetPeer")) != 0; }));
    if (peer != 0) {
        ServerInfo info;
        ASSERT_EQ(net().getServerInfo(info, peer), kResultOk);
        EXPECT_EQ(info.location, 0);
        EXPECT_STREQ(info.computerName, "far-host");
        Echo me;
        ASSERT_EQ(net().registerEventHandler(&me.id, &me), kResultOk);
        const std::string text = "{\"id\":\"over the network\"}";
        AttributeMessageRecord m;
        m.header = makeHeader(kTypeJsonMessage, me.id, peer);
        // The record only points at the text, which has to outlive the send.
        m.payload = reinterpret_cast<const std::uint8_t*>(text.data());
        m.length = std::int32_t(text.size());
        ASSERT_EQ(net().sendMessage(m.header, 0), kResultOk);
        EXPECT_TRUE(waitFor([&] { return !me.heard.empty(); }));
        if (!me.heard.empty()) {
            EXPECT_EQ(me.heard[0], text);
        }
        // The handler lives in this block, so it is unregistered before it goes out of scope.
        net().unregisterEventHandler(&me);
    }
    net().removeListener(&recorder);
    EXPECT_EQ(net().shutdown(), kResultOk);
    // The setting belongs to the process, so it is cleared for the tests that run after this one.
    setNetworkAddress("");
    // Closing the last writing end is what makes the child leave its loop; waiting for it first
    // would never return.
    close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(FarconNetwork, APeerWithoutTheSecretIsNeverRead)
{
    TempFolder folder;
    setenv("XDG_CONFIG_HOME", (folder.path / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
    const std::string setting = networkSetting();
    const int udpPort = std::stoi(setting.substr(setting.find(':') + 1));

    // Listen for the announcements as any program on the network may.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(udp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // The manager hears announcements on the same port, so the port has to be shareable for both
    // binds to succeed.
    setsockopt(udp, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(std::uint16_t(udpPort));
    ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);

    setTransport(Transport::local);
    setNetworkAddress(setting.c_str());
    ASSERT_EQ(net().startup(0), kResultOk);
    Recorder recorder;
    net().addListener(&recorder);
    std::uint8_t datagram[512];
    ssize_t got = -1;
    // Polls without blocking and passes over datagrams of any other size.
    ASSERT_TRUE(waitFor([&] {
        got = recv(udp, datagram, sizeof(datagram), MSG_DONTWAIT);
        return got == ssize_t(pairing::kAnnouncementSize);
    }));
    // The port is at bytes 20 and 21, low byte first: 0x39 0x30 reads as 0x3039, which is 12345.
    const std::uint16_t tcpPort = std::uint16_t(datagram[20] | (datagram[21] << 8));

    // Connect, say hello, then a wrong proof and a server list: the list
    // must never be read and the connection must be closed.
    const int tcp = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(tcpPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(tcp, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    pairing::Instance stranger{};
    stranger.fill(0xEE);
    pairing::Nonce nonce{};
    const auto hello = pairing::makeHello(stranger, nonce);
    std::vector<std::uint8_t> bytes(hello.begin(), hello.end());
    // Appends kProofSize bytes of 0xAB where the proof belongs, a value not derived from the
    // secret.
    bytes.resize(bytes.size() + pairing::kProofSize, 0xAB);
    wire::WireServers servers;
    servers.computerName = "intruder";
    servers.servers.push_back({77, 0, "Evil", "DAW", "", ""});
    wire::appendServersFrame(bytes, servers);
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the test program.
    ASSERT_EQ(send(tcp, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));

    // Its hello and proof come back, then the end of the connection.
    std::vector<std::uint8_t> answer;
    bool closed = false;
    ASSERT_TRUE(waitFor([&] {
        std::uint8_t buffer[256];
        const ssize_t n = recv(tcp, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            answer.insert(answer.end(), buffer, buffer + n);
        // Zero is an orderly end. A reset counts as closed too, since closing a socket with unread
        // bytes can cause one.
        closed = n == 0 || (n < 0 && errno == ECONNRESET);
        return closed;
    }));
    // (A reset may take bytes that were still on their way.)
    EXPECT_LE(answer.size(), pairing::kHelloSize + pairing::kProofSize);
    // A few more rounds give a list that was wrongly accepted the time to show up before the
    // checks below.
    for (int k = 0; k < 10; ++k)
        net().process();
    EXPECT_EQ(recorder.find("Evil"), 0);
    ServerInfo info;
    // The id from the refused list must be unknown to the manager itself, not just unreported to
    // the listener.
    EXPECT_EQ(net().getServerInfo(info, 77), kErrorUnknownServer);
    close(tcp);
    close(udp);
    net().removeListener(&recorder);
    EXPECT_EQ(net().shutdown(), kResultOk);
    setNetworkAddress("");
}

}  // namespace network_test
}  // namespace Korvanta::Farcon
