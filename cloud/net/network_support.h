#pragma once
// Zyn::NetworkSupport: the process's one entry point for host names,
// socket addresses, sockets, connected streams and waiting on sockets.
// Failures show only in the results.

#include "cloud/base/object.h"
#include "cloud/base/unknown.h"
#include "cloud/net/socket.h"

#include <cstdint>

namespace Zyn {

class IProgressNotify;
class IStream;
class ObjectList;
class String;

inline constexpr Iid kIidNetworkSupport = iidFromText("{9BCD3EDE-2A33-4A9E-8E4F-7AE084E5A63A}");

class INetworkSupport : public IUnknown {
public:
    virtual Result getLocalHostName(String& name) = 0;
    virtual Result getLocalAddress(SocketAddress& address) = 0;
    virtual Result resolveHostName(SocketAddress& address, const String& hostName) = 0;
    virtual Result getHostNameForAddress(String& name, const SocketAddress& address) = 0;
    virtual Result addressToString(String& text, const SocketAddress& address) = 0;
    // The port is 0; a malformed text leaves the address unchanged.
    virtual Result stringToAddress(SocketAddress& address, const String& text) = 0;
    // A new socket (one reference for the caller), or null.
    virtual ISocket* createSocket(std::int32_t family, std::int32_t type, std::int32_t protocol) = 0;
    // A connected stream (one reference for the caller), or null.
    virtual IStream* connectTcp(const SocketAddress& address, std::int32_t protocol) = 0;
    // A stream over a TLS socket whose peer proved to be the host name, or
    // null (also when the monitor cancels).
    virtual IStream* connectTls(const SocketAddress& address, const String& hostName, IProgressNotify* monitor) = 0;
    // Each list (null: none) keeps only its ready sockets; the others are
    // unlinked and released. Only the first 64 of a list are waited on. A
    // time-out of 0 or less waits without limit. 0 when a socket is ready,
    // kResultFailed when none, kResultSocketError when the wait failed
    // (lists untouched).
    virtual Result waitForSockets(ObjectList* read, ObjectList* write, ObjectList* error, std::int32_t timeoutMs) = 0;

protected:
    ~INetworkSupport() = default;
};

class NetworkSupport final : public Object, public INetworkSupport {
public:
    // Made on first use, kept for the process.
    static NetworkSupport& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result getLocalHostName(String& name) override;
    Result getLocalAddress(SocketAddress& address) override;
    Result resolveHostName(SocketAddress& address, const String& hostName) override;
    Result getHostNameForAddress(String& name, const SocketAddress& address) override;
    Result addressToString(String& text, const SocketAddress& address) override;
    Result stringToAddress(SocketAddress& address, const String& text) override;
    ISocket* createSocket(std::int32_t family, std::int32_t type, std::int32_t protocol) override;
    IStream* connectTcp(const SocketAddress& address, std::int32_t protocol) override;
    IStream* connectTls(const SocketAddress& address, const String& hostName, IProgressNotify* monitor) override;
    Result waitForSockets(ObjectList* read, ObjectList* write, ObjectList* error, std::int32_t timeoutMs) override;
};

}  // namespace Zyn
