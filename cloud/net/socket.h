#pragma once
// Zyn::Socket: a framework object owning one platform socket. Every call is
// forwarded; a failure is reported into the calling thread's error context
// with its mapped code and text. Used by one thread at a time.

#include "cloud/base/object.h"
#include "cloud/base/unknown.h"
#include "cloud/net/posix_socket.h"

#include <cstddef>
#include <cstdint>

namespace Zyn {

class Variant;

inline constexpr Iid kIidSocket = iidFromText("{CA64F7AC-7736-4DFB-8775-8CD699220815}");
inline constexpr Iid kIidMulticastSocket = iidFromText("{95A59A0A-5DED-42BA-9B67-77B25791AB39}");
// Answered with the socket object itself.
inline constexpr Iid kIidSocketObject = iidFromText("{C59EEAEE-6ECD-4F77-853D-1886503FB87C}");

using SocketAddress = Core::Platform::SocketAddress;

class ISocket : public IUnknown {
public:
    // 0 on success, else the mapped code.
    virtual Result connect(const SocketAddress& address) = 0;
    virtual Result disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual Result getPeerAddress(SocketAddress& address) = 0;
    virtual Result bind(const SocketAddress& address) = 0;
    virtual Result listen(std::int32_t backlog) = 0;
    // A new socket (one reference for the caller), or null.
    virtual ISocket* accept() = 0;
    virtual Result getLocalAddress(SocketAddress& address) = 0;
    // The value: an integer, a float truncated, anything else 0.
    virtual Result setOption(std::int32_t option, const Variant& value) = 0;
    virtual bool isReadable(std::int32_t timeoutMs) = 0;
    virtual bool isWritable(std::int32_t timeoutMs) = 0;
    virtual bool hasError(std::int32_t timeoutMs) = 0;
    // Byte counts or -1; reported only when the socket is no longer
    // connected.
    virtual std::ptrdiff_t send(const void* data, std::size_t length, std::int32_t flags) = 0;
    virtual std::ptrdiff_t receive(void* buffer, std::size_t size, std::int32_t flags) = 0;
    virtual std::ptrdiff_t sendTo(const void* data, std::size_t length, const SocketAddress& address,
                                  std::int32_t flags) = 0;
    virtual std::ptrdiff_t receiveFrom(void* buffer, std::size_t size, SocketAddress& address, std::int32_t flags) = 0;
    virtual bool wouldBlock(bool reading) = 0;

protected:
    ~ISocket() = default;
};

class IMulticastSocket : public IUnknown {
public:
    virtual Result joinGroup(const SocketAddress& group, const SocketAddress& interfaceAddress) = 0;
    virtual Result leaveGroup(const SocketAddress& group, const SocketAddress& interfaceAddress) = 0;

protected:
    ~IMulticastSocket() = default;
};

class Socket : public Object, public ISocket, public IMulticastSocket {
public:
    // Takes over the descriptor (closed with the object).
    explicit Socket(int descriptor);
    ~Socket() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    int descriptor() const { return m_socket->descriptor(); }

    Result connect(const SocketAddress& address) override;
    Result disconnect() override;
    bool isConnected() override;
    Result getPeerAddress(SocketAddress& address) override;
    Result bind(const SocketAddress& address) override;
    Result listen(std::int32_t backlog) override;
    ISocket* accept() override;
    Result getLocalAddress(SocketAddress& address) override;
    Result setOption(std::int32_t option, const Variant& value) override;
    bool isReadable(std::int32_t timeoutMs) override;
    bool isWritable(std::int32_t timeoutMs) override;
    bool hasError(std::int32_t timeoutMs) override;
    std::ptrdiff_t send(const void* data, std::size_t length, std::int32_t flags) override;
    std::ptrdiff_t receive(void* buffer, std::size_t size, std::int32_t flags) override;
    std::ptrdiff_t sendTo(const void* data, std::size_t length, const SocketAddress& address,
                          std::int32_t flags) override;
    std::ptrdiff_t receiveFrom(void* buffer, std::size_t size, SocketAddress& address, std::int32_t flags) override;
    bool wouldBlock(bool reading) override;

    Result joinGroup(const SocketAddress& group, const SocketAddress& interfaceAddress) override;
    Result leaveGroup(const SocketAddress& group, const SocketAddress& interfaceAddress) override;

protected:
    // Takes over a platform socket of a derived kind.
    explicit Socket(Core::Platform::PosixSocket* socket);

    // 0 when ok, else the reported mapped code.
    Result checked(bool ok);
    std::ptrdiff_t counted(std::ptrdiff_t count);

    Core::Platform::PosixSocket* m_socket;
};

}  // namespace Zyn
