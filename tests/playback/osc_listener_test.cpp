/*
 * Checks an OSC listener at two levels. Some tests hand bytes straight to handlePacket and read
 * them back with popOscMessage, which needs neither a socket nor a thread; others start the
 * listener on a free loopback port and follow its socket through start and stop. The socket test
 * compares the port with the kernel's tables under /proc, so it relies on Linux. The last test
 * covers the process-wide listener and expects none at its start, so nothing run earlier in the
 * process may leave one behind.
 */
#include "playback/destination/ply_osc_listener.h"

#include "log_capture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

void feed(Ply_osc_listener& listener, const std::string& bytes)
{
    listener.handlePacket(bytes.data(), bytes.size());
}

TEST(OscListener, AddressIsTheTextBeforeTheFirstZeroByte)
{
    struct Case {
        std::string bytes;
        std::string address;
    };
    // The lengths 16, 7 and 8 keep the zero bytes inside the strings; built from a bare literal, a
    // string would end at its first zero. The second case has no zero, so the whole text is its
    // address. The third begins with one, so its address is empty, yet the packet is still queued.
    const Case cases[] = {
        {std::string("/accxyz\0,fff\0\0\0\0", 16), "/accxyz"},
        {"/no/zero/byte", "/no/zero/byte"},
        {std::string("\0/after", 7), ""},
        {std::string("#bundle\0", 8), "#bundle"},
    };
    Ply_osc_listener listener;
    for (const Case& c : cases) {
        feed(listener, c.bytes);
        Ply_osc_packet packet;
        ASSERT_TRUE(listener.popOscMessage(packet));
        EXPECT_EQ(packet.address, c.address);
        // The record keeps the packet whole, including the zeros and what follows the address.
        EXPECT_EQ(std::string(packet.bytes.begin(), packet.bytes.end()), c.bytes);
    }
}

TEST(OscListener, PopOnAnEmptyQueueLeavesTheRecordAlone)
{
    Ply_osc_listener listener;
    Ply_osc_packet packet;
    packet.address = "/kept";
    packet.bytes = {1, 2, 3};
    EXPECT_FALSE(listener.popOscMessage(packet));
    EXPECT_EQ(packet.address, "/kept");
    EXPECT_EQ(packet.bytes.size(), 3u);
}

// Packets nobody takes pile up to the bound; the rest are dropped and
// counted, and the oldest are the ones kept.
TEST(OscListener, FloodStopsAtTheBound)
{
    Ply_osc_listener listener;
    for (std::size_t i = 0; i < kOscQueueCapacity + 40; ++i)
        feed(listener, "/n" + std::to_string(i));
    EXPECT_EQ(listener.droppedCount(), 40u);
    Ply_osc_packet packet;
    // The number in each address shows the order: packets come out first in, first out, from /n0
    // up to the bound less one.
    for (std::size_t i = 0; i < kOscQueueCapacity; ++i) {
        ASSERT_TRUE(listener.popOscMessage(packet));
        EXPECT_EQ(packet.address, "/n" + std::to_string(i));
    }
    EXPECT_FALSE(listener.popOscMessage(packet));
}

TEST(OscListener, DropsPacketsBeyondTheLongestAndEmptyOnes)
{
    Ply_osc_listener listener;
    feed(listener, std::string(kOscMaxPacketBytes + 1, 'a'));
    feed(listener, "");
    listener.handlePacket(nullptr, 4);
    feed(listener, std::string(kOscMaxPacketBytes, 'b'));
    // The three are the packet one byte too long, the empty one and the null pointer with a length
    // of 4. A packet of exactly the longest size is accepted, and having no zero byte it is all
    // address.
    EXPECT_EQ(listener.droppedCount(), 3u);
    Ply_osc_packet packet;
    ASSERT_TRUE(listener.popOscMessage(packet));
    EXPECT_EQ(packet.address.size(), kOscMaxPacketBytes);
}

// Binds a UDP socket to port 0, which makes the kernel pick a free port, and reads that port back
// with getsockname. The socket is closed before returning because the listener has to bind the
// port itself.
int freeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// True means the kernel took the whole datagram, not that the listener has it yet; callers still
// have to wait for it to show up in the queue.
bool sendTo(int port, const std::string& bytes)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto sent = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(bytes.size());
}

// The local addresses the kernel lists for a UDP port, as hex "ADDR:PORT".
std::vector<std::string> boundAddresses(int port)
{
    // The colon, four hex digits and the closing zero need 6 bytes; port 9000 gives ":2328".
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ":%04X", port);
    std::vector<std::string> out;
    // Both tables are read, so a socket bound through IPv6 would show up as well.
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line of each table holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            char slot[16], local[64];
            if (std::sscanf(line.c_str(), "%15s %63s", slot, local) == 2 && std::string(local).ends_with(suffix))
                out.push_back(local);
        }
    }
    return out;
}

template <typename Predicate>
bool waitFor(Predicate predicate)
{
    return test_support::waitUntil(predicate);
}

// A real packet over UDP arrives in the queue, the socket listens on the
// loopback address alone, and stopping ends the thread.
TEST(OscListener, ReceivesOnLoopbackOnly)
{
    Ply_osc_listener listener(freeLoopbackPort());
    ASSERT_TRUE(listener.start(u"OSC"));
    ASSERT_TRUE(waitFor([&] { return listener.isListening(); }));
    char loopback[16];
    std::snprintf(loopback, sizeof loopback, "0100007F:%04X", listener.port());
    EXPECT_EQ(boundAddresses(listener.port()), std::vector<std::string>{loopback});
    ASSERT_TRUE(sendTo(listener.port(), std::string("/accxyz\0,fff\0\0\0\0", 16)));
    Ply_osc_packet packet;
    // The predicate itself pops, so once the wait succeeds the packet is already in the record and
    // gone from the queue.
    ASSERT_TRUE(waitFor([&] { return listener.popOscMessage(packet); }));
    EXPECT_EQ(packet.address, "/accxyz");
    EXPECT_EQ(packet.bytes.size(), 16u);
    listener.stopListening();
    EXPECT_FALSE(listener.isListening());
    // The port has to leave the kernel's tables too, which shows that the socket was closed and
    // not just a flag cleared.
    EXPECT_TRUE(boundAddresses(listener.port()).empty());
}

TEST(OscListener, StopRightAfterStartDoesNotHang)
{
    Ply_osc_listener listener(freeLoopbackPort());
    ASSERT_TRUE(listener.start(u"OSC"));
    // There is no wait for isListening here, so the stop may come before the thread has got as far
    // as listening.
    listener.stopListening();
    EXPECT_FALSE(listener.isListening());
}

TEST(OscListener, OneListenerPerProcess)
{
    Log_capture log;
    EXPECT_EQ(getOscListener(), nullptr);
    createOscListener();
    Ply_osc_listener* first = getOscListener();
    ASSERT_NE(first, nullptr);
    // A second create keeps the first listener, the pointer already handed out stays the current
    // one, and the attempt is logged once.
    createOscListener();
    EXPECT_EQ(getOscListener(), first);
    EXPECT_EQ(log.count("The OSC listener is already created."), 1u);
    stopOscListener();
    EXPECT_EQ(getOscListener(), nullptr);
    // Stopping again finds none and does nothing.
    stopOscListener();
}

}  // namespace
