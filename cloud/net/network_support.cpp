#include "cloud/net/network_support.h"

#include "cloud/base/cstring.h"
#include "cloud/base/object_list.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/socket_errors.h"
#include "cloud/net/socket_stream.h"
#include "cloud/net/tls_socket.h"
#include "platform/sockets.h"

#include <string>
#include <vector>

namespace Zyn {

namespace sockets = platform::sockets;

namespace {

constexpr std::int32_t kMaxNameBytes = 256;

// The text in the given 8-bit encoding; false when it is longer than a
// name may be.
bool eightBit(const String& text, TextEncoding encoding, std::string& out)
{
    CString converted;
    converted.fromString(text, encoding);
    out = converted.chars();
    return out.size() < static_cast<std::size_t>(kMaxNameBytes);
}

Socket* socketOf(Object* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(kIidSocketObject, &found) != kResultOk)
        return nullptr;
    Socket* socket = static_cast<Socket*>(found);
    socket->release();
    return socket;
}

void fill(ObjectList* list, Core::Platform::PosixSocketIDSet& set)
{
    if (list == nullptr)
        return;
    for (std::int32_t i = 0; i < list->count(); ++i)
        if (Socket* socket = socketOf(list->at(i)))
            set.add(socket->descriptor());
}

// Unlinks and releases every socket the wait did not mark.
bool reduce(ObjectList* list, const Core::Platform::PosixSocketIDSet& set)
{
    if (list == nullptr)
        return false;
    std::vector<Object*> gone;
    for (std::int32_t i = 0; i < list->count(); ++i) {
        Socket* socket = socketOf(list->at(i));
        if (socket == nullptr || !set.isSet(socket->descriptor()))
            gone.push_back(list->at(i));
    }
    for (Object* object : gone) {
        list->remove(object);
        object->release();
    }
    return !list->isEmpty();
}

}  // namespace

NetworkSupport& NetworkSupport::instance()
{
    static NetworkSupport* support = new NetworkSupport;
    return *support;
}

Result NetworkSupport::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidNetworkSupport) {
        retain();
        *object = static_cast<INetworkSupport*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Result NetworkSupport::getLocalHostName(String& name)
{
    std::string text;
    if (!sockets::localHostName(text))
        return kResultFailed;
    name = String(text.c_str(), kEncodingSystem);
    return kResultOk;
}

Result NetworkSupport::getLocalAddress(SocketAddress& address)
{
    String name;
    if (getLocalHostName(name) != kResultOk)
        return kResultFailed;
    return resolveHostName(address, name);
}

Result NetworkSupport::resolveHostName(SocketAddress& address, const String& hostName)
{
    std::string name;
    if (!eightBit(hostName, kEncodingSystem, name))
        return kResultFailed;
    return sockets::resolve(name.c_str(), 0, address) ? kResultOk : kResultFailed;
}

Result NetworkSupport::getHostNameForAddress(String& name, const SocketAddress& address)
{
    std::string text;
    if (!sockets::hostNameOf(address, text))
        return kResultFailed;
    name = String(text.c_str(), kEncodingSystem);
    return kResultOk;
}

Result NetworkSupport::addressToString(String& text, const SocketAddress& address)
{
    const std::string numeric = address.hostText();
    if (numeric.empty())
        return kResultFailed;
    text = String(numeric.c_str(), kEncodingAscii);
    return kResultOk;
}

Result NetworkSupport::stringToAddress(SocketAddress& address, const String& text)
{
    std::string numeric;
    if (!eightBit(text, kEncodingSystem, numeric))
        return kResultFailed;
    SocketAddress parsed;
    if (!sockets::parseAddress(numeric.c_str(), 0, parsed))
        return kResultFailed;
    address = parsed;
    return kResultOk;
}

ISocket* NetworkSupport::createSocket(std::int32_t family, std::int32_t type, std::int32_t protocol)
{
    // Callers may give IPv6 in the portable numbering (30).
    const int fd = sockets::open(sockets::systemFamily(family), type, protocol);
    if (fd < 0)
        return nullptr;
    return new Socket(fd);
}

IStream* NetworkSupport::connectTcp(const SocketAddress& address, std::int32_t protocol)
{
    ISocket* socket = createSocket(address.family(), sockets::kTypeStream, protocol);
    if (socket == nullptr)
        return nullptr;
    if (socket->connect(address) != kResultOk) {
        socket->release();
        return nullptr;
    }
    SocketStream* stream = new SocketStream(socket, SocketStream::kDefaultTimeoutMs);
    socket->release();
    return stream;
}

IStream* NetworkSupport::connectTls(const SocketAddress& address, const String& hostName, IProgressNotify* monitor)
{
    const int fd = sockets::open(address.family(), sockets::kTypeStream, 0);
    if (fd < 0)
        return nullptr;
    TlsSocket* socket = new TlsSocket(fd);
    socket->setHostName(hostName);
    if (socket->connect(address, monitor) != kResultOk) {
        socket->release();
        return nullptr;
    }
    SocketStream* stream = new SocketStream(socket, SocketStream::kDefaultTimeoutMs);
    socket->release();
    return stream;
}

Result NetworkSupport::waitForSockets(ObjectList* read, ObjectList* write, ObjectList* error, std::int32_t timeoutMs)
{
    Core::Platform::PosixSocketIDSet readSet;
    Core::Platform::PosixSocketIDSet writeSet;
    Core::Platform::PosixSocketIDSet errorSet;
    fill(read, readSet);
    fill(write, writeSet);
    fill(error, errorSet);
    if (Core::Platform::PosixSocketIDSet::wait(
            read != nullptr ? &readSet : nullptr, write != nullptr ? &writeSet : nullptr,
            error != nullptr ? &errorSet : nullptr, timeoutMs > 0 ? timeoutMs : -1) < 0)
        return kResultSocketError;
    const bool readKept = reduce(read, readSet);
    const bool writeKept = reduce(write, writeSet);
    const bool errorKept = reduce(error, errorSet);
    return readKept || writeKept || errorKept ? kResultOk : kResultFailed;
}

}  // namespace Zyn
