/*
 * Checks the mapping of system errors to result codes and texts, the Socket object over real
 * loopback connections, and the parsing of numeric addresses. Failures are provoked in the kernel
 * and read back as events of an ErrorScope, which has to be open before the failing call. Listener
 * supplies a live port, and newTcpSocket wraps a fresh descriptor in a counted object that the
 * test ends with release.
 */
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/posix_socket.h"
#include "cloud/net/socket.h"
#include "cloud/net/socket_errors.h"
#include "cloud/system/error_handler.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace socket_test {

using namespace Zyn;
namespace sockets = platform::sockets;

std::u16string units(const String& value)
{
    // The copy matters because callers pass temporary strings, whose view would not outlive the
    // call.
    return std::u16string(value.view());
}

SocketAddress loopback(int port)
{
    SocketAddress address;
    EXPECT_TRUE(sockets::parseAddress("127.0.0.1", port, address));
    return address;
}

// A listening socket on 127.0.0.1 with a port the system picked.
struct Listener {
    Listener()
    {
        fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(sockets::bind(fd, loopback(0)), 0);
        EXPECT_EQ(sockets::listen(fd, 8), 0);
        SocketAddress own;
        // The port is known only after bind, so it is read back from the socket and not from the
        // address that was passed in.
        EXPECT_EQ(sockets::localAddress(fd, own), 0);
        port = own.port();
    }
    ~Listener()
    {
        // A value of -1 means that nothing was opened or that a test has handed the descriptor to
        // a Socket, which then owns it.
        if (fd >= 0)
            sockets::close(fd);
    }
    int fd = -1;
    int port = 0;
};

Socket* newTcpSocket()
{
    const int fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
    EXPECT_GE(fd, 0);
    return new Socket(fd);
}

struct ErrorCase {
    int error;
    std::uint32_t code;
    std::u16string text;
};

TEST(SocketErrors, EveryPlatformErrorMapsToItsCodeAndText)
{
    // Several errors share one code, such as ENOMEM and ENOBUFS. Errors without an entry of their
    // own, here EACCES and EPIPE, get the general code and keep their number in the text: EACCES
    // is 13, so the text ends in "code 13."
    const ErrorCase cases[] = {
        {ENOMEM, 0x8007000Eu, u"Network error, out of memory."},
        {ENOBUFS, 0x8007000Eu, u"Network error, out of memory."},
        {EADDRINUSE, 0x80010048u, u"Socket bind error, address is already in use."},
        {ENETUNREACH, 0x80010051u, u"Network is unreachable."},
        {ENETRESET, 0x80010052u, u"The network connection was reset by peer."},
        {ECONNRESET, 0x80010052u, u"The network connection was reset by peer."},
        {ECONNABORTED, 0x80010053u, u"The network connection was aborted by client."},
        {ENOTCONN, 0x80010053u, u"The network connection was aborted by client."},
        {ESHUTDOWN, 0x80010053u, u"The network connection was aborted by client."},
        {ETIMEDOUT, 0x80010060u, u"The network connection timed out."},
        {ECONNREFUSED, 0x80010061u, u"The network connection was refused."},
        {EACCES, 0x80010000u, u"Unspecified socket error, system error code 13."},
        {EPIPE, 0x80010000u, u"Unspecified socket error, system error code 32."},
    };
    for (const ErrorCase& entry : cases) {
        // Adds the error number to a failure message, since the checks in the loop look alike for
        // every case.
        SCOPED_TRACE(entry.error);
        EXPECT_EQ(static_cast<std::uint32_t>(mapSocketError(entry.error)), entry.code);
        EXPECT_EQ(units(socketErrorText(entry.error)), entry.text);
    }
    EXPECT_TRUE(sockets::isWouldBlock(EAGAIN));
    EXPECT_FALSE(sockets::isWouldBlock(ECONNRESET));
}

TEST(SocketErrors, AReportedErrorReachesTheOpenContext)
{
    ErrorScope scope;
    EXPECT_EQ(static_cast<std::uint32_t>(reportSocketError(EACCES)), 0x80010000u);
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(scope.context()->getEvent(0).resultCode), 0x80010000u);
    EXPECT_EQ(units(scope.context()->getEvent(0).message), u"Unspecified socket error, system error code 13.");
}

TEST(SocketObject, AConnectToAClosedLoopbackPortIsRefusedAndReported)
{
    int port = 0;
    {
        // The listener lends its port number and closes at the end of the scope. Nothing listens
        // there afterwards, so the connect is refused at once instead of waiting for a time-out.
        Listener gone;
        port = gone.port;
    }
    ErrorScope scope;
    Socket* socket = newTcpSocket();
    EXPECT_EQ(static_cast<std::uint32_t>(socket->connect(loopback(port))), 0x80010061u);
    EXPECT_FALSE(socket->isConnected());
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_EQ(units(scope.context()->getEvent(0).message), u"The network connection was refused.");
    EXPECT_EQ(static_cast<std::uint32_t>(scope.context()->getEvent(0).resultCode), 0x80010061u);
    socket->release();
}

TEST(SocketObject, ConnectAcceptAndExchangeBytesOverLoopback)
{
    Listener listener;
    ErrorScope scope;
    Socket* client = newTcpSocket();
    // The kernel completes the connection from the listen backlog, so connect returns before
    // accept is called and one thread can play both sides.
    ASSERT_EQ(client->connect(loopback(listener.port)), kResultOk);
    EXPECT_TRUE(client->isConnected());

    Socket* accepting = new Socket(listener.fd);
    // The descriptor now belongs to the accepting Socket; without this line the listener's
    // destructor would close it as well.
    listener.fd = -1;
    ISocket* accepted = accepting->accept();
    ASSERT_NE(accepted, nullptr);
    SocketAddress peer;
    ASSERT_EQ(accepted->getPeerAddress(peer), kResultOk);
    EXPECT_EQ(peer.hostText(), "127.0.0.1");
    SocketAddress own;
    ASSERT_EQ(client->getLocalAddress(own), kResultOk);
    // What the server sees as its peer is the client's own end, so the two ports have to match.
    EXPECT_EQ(peer.port(), own.port());

    EXPECT_EQ(client->send("hello", 5, 0), 5);
    char buffer[8] = {};
    // Waiting for the bytes keeps the receive independent of how fast loopback delivers them.
    ASSERT_TRUE(accepted->isReadable(5000));
    EXPECT_EQ(accepted->receive(buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    // An object answers its three interfaces.
    void* found = nullptr;
    ASSERT_EQ(client->queryInterface(kIidSocketObject, &found), kResultOk);
    EXPECT_EQ(found, static_cast<void*>(client));
    // A successful queryInterface adds a reference, so each one is paired with a release. The
    // client's original reference is given up only at the end.
    client->release();
    ASSERT_EQ(client->queryInterface(kIidMulticastSocket, &found), kResultOk);
    // The void pointer has to be cast to the very interface that was asked for, since that part of
    // the object may lie at another address than the object itself.
    static_cast<IMulticastSocket*>(found)->release();

    EXPECT_EQ(client->disconnect(), kResultOk);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(scope.context()->getEventCount(), 0);
    client->release();
    accepted->release();
    accepting->release();
}

TEST(SocketObject, AWouldBlockSendIsNotReportedAndAResetPeerIs)
{
    Listener listener;
    ErrorScope scope;
    Socket* client = newTcpSocket();
    ASSERT_EQ(client->connect(loopback(listener.port)), kResultOk);
    const int peer = sockets::accept(listener.fd, nullptr);
    ASSERT_GE(peer, 0);

    Variant on;
    on.setInt(1);
    // Non-blocking mode is switched on only after the connect, which would otherwise return before
    // the connection was made.
    ASSERT_EQ(client->setOption(Core::Platform::kSocketOptionNonBlocking, on), kResultOk);
    // The peer reads nothing, so the buffers fill until a send would block.
    const std::vector<char> block(65536, 'x');
    std::ptrdiff_t sent = 0;
    int rounds = 0;
    // The loop normally ends when the buffers are full and send returns -1. The cap on rounds only
    // keeps a failing test from running on without end.
    while ((sent = client->send(block.data(), block.size(), 0)) > 0 && rounds < 100000)
        ++rounds;
    EXPECT_EQ(sent, -1);
    // A full buffer is a passing state: the socket stays connected and no event is recorded, so a
    // caller can simply try again later.
    EXPECT_TRUE(client->wouldBlock(false));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(scope.context()->getEventCount(), 0);

    // The peer aborts: a zero linger time makes close send a reset.
    struct linger abort_now = {1, 0};
    ASSERT_EQ(::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort_now, sizeof abort_now), 0);
    ::close(peer);
    // The reset needs a moment to arrive. Without this wait the next send could still fail as
    // would-block, because the buffers are full.
    ASSERT_TRUE(client->hasError(5000));
    EXPECT_EQ(client->send("y", 1, 0), -1);
    EXPECT_FALSE(client->isConnected());
    // Exactly one event shows that the reset was reported once and that the would-block before it
    // left nothing behind.
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(scope.context()->getEvent(0).resultCode), 0x80010052u);
    EXPECT_EQ(units(scope.context()->getEvent(0).message), u"The network connection was reset by peer.");
    client->release();
}

TEST(SocketObject, AFailedAcceptAndAFailedBindAreReported)
{
    Listener listener;
    ErrorScope scope;
    Socket* second = newTcpSocket();
    // The listener still holds this port, so the system refuses the second bind.
    EXPECT_EQ(static_cast<std::uint32_t>(second->bind(loopback(listener.port))), 0x80010048u);
    Socket* unbound = newTcpSocket();
    // This socket never listened, so accept fails. The test asks only that some error is reported,
    // not which one.
    EXPECT_EQ(unbound->accept(), nullptr);
    // Both failures land in the same context in the order of the calls: the bind at index 0, the
    // accept at index 1.
    ASSERT_EQ(scope.context()->getEventCount(), 2);
    EXPECT_EQ(units(scope.context()->getEvent(0).message), u"Socket bind error, address is already in use.");
    EXPECT_NE(scope.context()->getEvent(1).resultCode, kResultOk);
    second->release();
    unbound->release();
}

TEST(SocketAddresses, NumericTextsParseAndMalformedOnesFail)
{
    SocketAddress address;
    ASSERT_TRUE(sockets::parseAddress("::1", 8080, address));
    EXPECT_EQ(address.family(), sockets::kFamilyIPv6);
    EXPECT_EQ(address.port(), 8080);
    EXPECT_EQ(address.hostText(), "::1");
    // The texts break different rules: 256 is above the largest octet, 255, and g is not a
    // hexadecimal digit.
    for (const char* text : {"127.0.0.256", "not an address", "::g", ""}) {
        SCOPED_TRACE(text);
        SocketAddress bad;
        EXPECT_FALSE(sockets::parseAddress(text, 1, bad));
        // A failed parse leaves the size at 0, so the address cannot be mistaken for a filled one.
        EXPECT_EQ(bad.size, 0u);
    }
}

}  // namespace socket_test
