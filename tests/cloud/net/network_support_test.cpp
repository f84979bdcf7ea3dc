/*
 * Checks NetworkSupport, a single shared object, against real sockets. The wait tests pass lists
 * of sockets to waitForSockets(), which edits the lists in place, so what remains in them is the
 * answer. The others convert addresses, run a TCP stream against a loopback listener and query the
 * object for its interface. Pairs supplies the sockets for the waits and holds their far ends,
 * through which a test decides which socket is ready.
 */
#include "cloud/base/object_list.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/network_support.h"
#include "cloud/net/socket_errors.h"
#include "cloud/net/socket_stream.h"
#include "cloud/system/error_handler.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace network_support_test {

using namespace Zyn;
namespace sockets = platform::sockets;

std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

// Socket objects over one end of UNIX socket pairs; the other ends stay here.
struct Pairs {
    explicit Pairs(int count)
    {
        // The list owns the sockets, so the destructor closes just the far ends. The pointers in
        // objects serve to compare identity; don't use one after a wait may have removed its
        // socket.
        list.setOwnsObjects(true);
        for (int i = 0; i < count; ++i) {
            int fds[2];
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
            Socket* socket = new Socket(fds[0]);
            objects.push_back(socket);
            peers.push_back(fds[1]);
            list.add(socket);
        }
    }
    ~Pairs()
    {
        for (int fd : peers)
            ::close(fd);
    }
    // One unread byte from the far end is enough to make the socket at the same index readable.
    void makeReadable(int index) { EXPECT_EQ(::write(peers[static_cast<std::size_t>(index)], "r", 1), 1); }

    ObjectList list;
    std::vector<Socket*> objects;
    std::vector<int> peers;
};

TEST(NetworkSupportWait, AReadySocketIsKeptAndTheOthersAreRemoved)
{
    Pairs pairs(3);
    pairs.makeReadable(1);
    // The second list is null and this one is empty: a wait must accept both forms of having
    // nothing to watch.
    ObjectList none;
    none.setOwnsObjects(true);
    EXPECT_EQ(NetworkSupport::instance().waitForSockets(&pairs.list, nullptr, &none, 5000), kResultOk);
    ASSERT_EQ(pairs.list.count(), 1);
    EXPECT_EQ(pairs.list.at(0), pairs.objects[1]);
}

TEST(NetworkSupportWait, ATimeOutEmptiesEveryListAndFails)
{
    // No far end writes anything, so neither list has a ready socket and the time must run out.
    Pairs reading(2);
    Pairs failing(1);
    EXPECT_EQ(NetworkSupport::instance().waitForSockets(&reading.list, nullptr, &failing.list, 1), kResultFailed);
    EXPECT_TRUE(reading.list.isEmpty());
    EXPECT_TRUE(failing.list.isEmpty());
}

TEST(NetworkSupportWait, OnlyTheFirstSixtyFourOfSeventyWait)
{
    // All 70 are readable, so the six that go missing, 64 to 69, are lost to the limit and not to
    // readiness. The loop below also checks that the order is kept.
    Pairs pairs(70);
    for (int i = 0; i < 70; ++i)
        pairs.makeReadable(i);
    EXPECT_EQ(NetworkSupport::instance().waitForSockets(&pairs.list, nullptr, nullptr, 5000), kResultOk);
    ASSERT_EQ(pairs.list.count(), 64);
    for (std::int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(pairs.list.at(i), pairs.objects[static_cast<std::size_t>(i)]);
}

TEST(NetworkSupportAddresses, TextsConvertBothWaysAndMalformedOnesFail)
{
    NetworkSupport& support = NetworkSupport::instance();
    SocketAddress address;
    ASSERT_EQ(support.stringToAddress(address, String("127.0.0.1")), kResultOk);
    EXPECT_EQ(address.family(), sockets::kFamilyIPv4);
    String text;
    ASSERT_EQ(support.addressToString(text, address), kResultOk);
    EXPECT_EQ(units(text), u"127.0.0.1");

    // A failed conversion must leave the address as it was, so its bytes are compared after each
    // bad text.
    const SocketAddress before = address;
    for (const char* bad : {"127.0.0.300", "localhost:80", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(support.stringToAddress(address, String(bad)), kResultFailed);
        EXPECT_EQ(address.bytes, before.bytes);
    }
    EXPECT_EQ(support.addressToString(text, SocketAddress()), kResultFailed);
    // A host name of 300 letters is longer than DNS allows, so this fails whatever network the
    // machine has.
    EXPECT_EQ(support.resolveHostName(address, String(std::string(300, 'a').c_str())), kResultFailed);
    EXPECT_EQ(support.createSocket(99, sockets::kTypeStream, 0), nullptr);

    String host;
    EXPECT_EQ(support.getLocalHostName(host), kResultOk);
    EXPECT_FALSE(host.isEmpty());
}

TEST(NetworkSupportConnect, ATcpStreamCarriesBytesBothWaysAndARefusedOneIsNull)
{
    const int listener = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
    SocketAddress address;
    ASSERT_TRUE(sockets::parseAddress("127.0.0.1", 0, address));
    ASSERT_EQ(sockets::bind(listener, address), 0);
    ASSERT_EQ(sockets::listen(listener, 4), 0);
    // Port 0 was bound; this puts the port the system chose into address, which both connects
    // below use.
    ASSERT_EQ(sockets::localAddress(listener, address), 0);

    IStream* stream = NetworkSupport::instance().connectTcp(address, 0);
    ASSERT_NE(stream, nullptr);
    // A time of 0 passed to connectTcp() gives the stream its default of 60000. The cast holds
    // only while connectTcp() returns a SocketStream.
    EXPECT_EQ(static_cast<SocketStream*>(stream)->timeoutMs(), 60000);
    const int peer = sockets::accept(listener, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(stream->write("ping", 4), 4);
    char buffer[8] = {};
    EXPECT_EQ(::read(peer, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    ASSERT_EQ(::write(peer, "pong!", 5), 5);
    ::close(peer);
    // The peer has closed, so the loop gets the five bytes and then 0, the end of the stream; a
    // negative count would be an error.
    std::string got;
    std::int32_t count;
    while ((count = stream->read(buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(got, "pong!");
    // The position counts both directions: 4 bytes written and 5 read make 9.
    EXPECT_EQ(stream->tell(), 9);
    stream->release();

    sockets::close(listener);
    // With the listener gone the same port refuses. The scope must be open before the call to
    // collect the error it reports.
    ErrorScope scope;
    EXPECT_EQ(NetworkSupport::instance().connectTcp(address, 0), nullptr);
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_EQ(scope.context()->getEvent(0).resultCode, kResultConnectionRefused);
}

}  // namespace network_support_test

namespace network_support_identity_test {

using namespace Zyn;

TEST(NetworkSupport, OneObjectAnswersItsInterfaceAndTheRoot)
{
    NetworkSupport& first = NetworkSupport::instance();
    EXPECT_EQ(&first, &NetworkSupport::instance());
    void* answer = nullptr;
    ASSERT_EQ(first.queryInterface(kIidNetworkSupport, &answer), kResultOk);
    // A base class may lie at another address than the whole object, so the cast to the interface
    // comes before the one to void*.
    EXPECT_EQ(answer, static_cast<void*>(static_cast<INetworkSupport*>(&first)));
    static_cast<INetworkSupport*>(answer)->release();
    answer = &first;
    EXPECT_NE(first.queryInterface(iidFromText("{00000000-0000-0000-0000-000000000001}"), &answer), kResultOk);
}

}  // namespace network_support_identity_test
