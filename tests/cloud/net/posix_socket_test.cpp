// The platform socket layer: options, connects, waits, the resolver's walk
// and the adapters' texts.
#include "cloud/net/posix_socket.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace posix_socket_test {

using namespace Core::Platform;
namespace sockets = platform::sockets;

// A listener on 127.0.0.1 with the system's port.
struct Listener {
    Listener()
    {
        fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
        EXPECT_TRUE(sockets::parseAddress("127.0.0.1", 0, address));
        EXPECT_EQ(sockets::bind(fd, address), 0);
        EXPECT_EQ(sockets::listen(fd, 4), 0);
        // Replaces port 0 in address with the real port, so tests can connect to it directly. The
        // system completes connects into the listen queue, so a test needs to accept only when it
        // wants the other end.
        EXPECT_EQ(sockets::localAddress(fd, address), 0);
    }
    ~Listener() { sockets::close(fd); }
    int fd = -1;
    SocketAddress address;
};

TEST(PosixSocketOptions, OnlyTheFrameworksNumbersAreTaken)
{
    PosixSocket socket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    for (int option : {kSocketOptionNonBlocking, kSocketOptionBroadcast, kSocketOptionReuseAddress,
                       kSocketOptionSendBuffer, kSocketOptionReceiveBuffer, kSocketOptionNoDelay})
        EXPECT_TRUE(socket.setOption(option, 1)) << option;
    EXPECT_TRUE(socket.setOption(kSocketOptionNonBlocking, 0));
    // A number outside the set above must be refused, not handed on to the system.
    for (int option : {103, 1, 7, 107, 0})
        EXPECT_FALSE(socket.setOption(option, 1)) << option;
    ASSERT_TRUE(socket.setOption(kSocketOptionSendBuffer, 65536));
    int value = 0;
    EXPECT_TRUE(socket.getOption(kSocketOptionSendBuffer, value));
    // Linux doubles the size it is given and reports the doubled value, so 65536 can come back as
    // 131072; hence "at least".
    EXPECT_GE(value, 65536);
    EXPECT_TRUE(socket.getOption(kSocketOptionReceiveBuffer, value));
    // No-delay can be set, as the loop above shows, but not read back.
    EXPECT_FALSE(socket.getOption(kSocketOptionNoDelay, value));
}

TEST(PosixSocketConnect, ASecondConnectAndAMalformedAddressAreRefused)
{
    Listener listener;
    PosixSocket socket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    ASSERT_TRUE(socket.setOption(kSocketOptionNonBlocking, 1));
    // The address is right except for its size. It has to be tried before the good one: after a
    // connect has begun, a refusal would prove nothing about the size.
    SocketAddress malformed = listener.address;
    malformed.size = 32;
    EXPECT_FALSE(socket.connect(malformed));
    EXPECT_FALSE(socket.isConnected());
    // Non-blocking: true while the connection is still being made.
    EXPECT_TRUE(socket.connect(listener.address));
    // Refused even though the first connect may still be under way.
    EXPECT_FALSE(socket.connect(listener.address));
    EXPECT_EQ(socket.waitFor(kWaitWrite, 0), 1);
    // 7 is no known kind of wait, so the answer is 0 at once; a time of 0 would otherwise wait
    // without end.
    EXPECT_EQ(socket.waitFor(7, 0), 0);
}

TEST(PosixSocketWait, ATimeOfZeroWaitsUntilTheSocketIsReady)
{
    Listener listener;
    PosixSocket socket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    ASSERT_TRUE(socket.connect(listener.address));
    const int peer = sockets::accept(listener.fd, nullptr);
    ASSERT_GE(peer, 0);
    // Nothing has been sent yet, so a time of 1 runs out and gives 0, which sets it apart from the
    // unlimited wait below.
    EXPECT_EQ(socket.waitFor(kWaitRead, 1), 0);
    // The byte may arrive before or after the wait begins; the result is 1 either way, so the test
    // needs no sleep.
    std::thread writer([peer] { ::send(peer, "x", 1, MSG_NOSIGNAL); });
    EXPECT_EQ(socket.waitFor(kWaitRead, 0), 1);
    // The thread uses peer, so it must end before the descriptor is closed.
    writer.join();
    sockets::close(peer);
}

// A made resolver list of the families given, in order.
struct MadeList {
    explicit MadeList(const std::vector<int>& families)
    {
        for (std::size_t i = 0; i < families.size(); ++i) {
            entries.emplace_back();
            addrinfo& entry = entries.back();
            entry.ai_family = families[i];
            if (families[i] == AF_INET) {
                auto& address = v4.emplace_back();
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(0x0A000001u + static_cast<std::uint32_t>(i));
            } else {
                auto& address = v6.emplace_back();
                address.sin6_family = AF_INET6;
                address.sin6_addr.s6_addr[15] = static_cast<std::uint8_t>(i + 1);
            }
        }
        // Pointers are set in a second pass, once the vectors have stopped growing; an
        // emplace_back can move the elements and leave earlier pointers dangling. The two counters
        // walk v4 and v6 in the order the first pass filled them.
        std::size_t nextV4 = 0;
        std::size_t nextV6 = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            addrinfo& entry = entries[i];
            if (entry.ai_family == AF_INET) {
                entry.ai_addr = reinterpret_cast<sockaddr*>(&v4[nextV4++]);
                entry.ai_addrlen = sizeof(sockaddr_in);
            } else {
                entry.ai_addr = reinterpret_cast<sockaddr*>(&v6[nextV6++]);
                entry.ai_addrlen = sizeof(sockaddr_in6);
            }
            entry.ai_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        }
    }
    std::vector<addrinfo> entries;
    std::vector<sockaddr_in> v4;
    std::vector<sockaddr_in6> v6;

    // A copy's entries would still point into the vectors of the list it was copied from.
    MadeList(const MadeList&) = delete;
};

TEST(SocketResolver, TheFirstIPv4AddressWinsOverEarlierIPv6Ones)
{
    struct Case {
        std::vector<int> families;
        const char* chosen;
    };
    for (const Case& c : {Case{{AF_INET6, AF_INET6, AF_INET, AF_INET}, "10.0.0.3"},
                          Case{{AF_INET, AF_INET6}, "10.0.0.1"}, Case{{AF_INET6, AF_INET6}, "::1"}}) {
        SCOPED_TRACE(c.chosen);
        MadeList list(c.families);
        SocketAddress address;
        ASSERT_TRUE(sockets::chooseAddress(list.entries.data(), address));
        EXPECT_EQ(address.hostText(), c.chosen);
    }
    SocketAddress none;
    EXPECT_FALSE(sockets::chooseAddress(nullptr, none));
}

TEST(SocketNumbers, PortableFamiliesAndWouldBlock)
{
    // The portable number for IPv6 is 30, whatever the system's own constant is; the checks below
    // convert the other way, from a parsed address.
    EXPECT_EQ(sockets::systemFamily(30), sockets::kFamilyIPv6);
    EXPECT_EQ(sockets::systemFamily(2), sockets::kFamilyIPv4);
    SocketAddress six;
    ASSERT_TRUE(sockets::parseAddress("::1", 80, six));
    EXPECT_EQ(sockets::portableFamily(six), 30);
    SocketAddress four;
    ASSERT_TRUE(sockets::parseAddress("127.0.0.1", 80, four));
    EXPECT_EQ(sockets::portableFamily(four), 2);
    // A connect still in progress counts as would-block, as does 10035, which is checked beside
    // the errno values. A reset connection is a real error and must not count.
    for (int error : {EAGAIN, EWOULDBLOCK, EINPROGRESS, 10035})
        EXPECT_TRUE(sockets::isWouldBlock(error)) << error;
    EXPECT_FALSE(sockets::isWouldBlock(ECONNRESET));
}

TEST(SocketAdapters, MacTextAndTheLoopbackAdaptersName)
{
    // Each byte gives two upper-case digits, so 0x00 stays "00" and is not shortened.
    EXPECT_EQ(sockets::formatMacAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00:1A:2B:3C:4D:5E");
    std::array<std::uint8_t, 6> bytes{};
    // Machines differ: without a usable adapter the bytes are zeros.
    if (sockets::macAddress(bytes)) {
        // Six pairs of digits and five colons make 17 characters.
        EXPECT_EQ(sockets::formatMacAddress(bytes).size(), 17u);
    } else {
        EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{}));
    }
    SocketAddress loopback;
    ASSERT_TRUE(sockets::parseAddress("127.0.0.1", 0, loopback));
    std::string name;
    EXPECT_TRUE(sockets::adapterName(loopback, name));
    // The loopback interface is called "lo" on Linux, so this check is tied to that system.
    EXPECT_EQ(name, "lo");
}

}  // namespace posix_socket_test
