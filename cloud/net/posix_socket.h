#pragma once
// Core::Platform::PosixSocket: one platform socket descriptor, closed when
// destroyed, with a connected flag and the thread's last error.
// Core::Platform::PosixSocketIDSet: up to 64 descriptors in insertion order,
// waited on through poll.

#include "platform/sockets.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Core::Platform {

using SocketAddress = platform::sockets::Address;

// The framework's socket option numbers; 103 and every other number are refused.
inline constexpr int kSocketOptionNonBlocking = 100;
inline constexpr int kSocketOptionBroadcast = 101;
inline constexpr int kSocketOptionReuseAddress = 102;
inline constexpr int kSocketOptionSendBuffer = 104;
inline constexpr int kSocketOptionReceiveBuffer = 105;
inline constexpr int kSocketOptionNoDelay = 106;

// Kinds of waitFor.
inline constexpr int kWaitRead = 0;
inline constexpr int kWaitWrite = 1;
inline constexpr int kWaitException = 2;

// The address's size is the one its family has (16 for IPv4, 28 for IPv6).
bool isWellFormed(const SocketAddress& address);

class PosixSocket {
public:
    explicit PosixSocket(int descriptor) : m_fd(descriptor) {}
    virtual ~PosixSocket();
    PosixSocket(const PosixSocket&) = delete;
    PosixSocket& operator=(const PosixSocket&) = delete;

    int descriptor() const { return m_fd; }

    // False when already connected or for a malformed address; true once
    // connected or, on a non-blocking socket, while connecting.
    virtual bool connect(const SocketAddress& address);
    // Shuts both directions down, then closes.
    virtual bool disconnect();
    virtual bool isConnected() const { return m_connected; }
    virtual bool bind(const SocketAddress& address);
    virtual bool listen(int backlog);
    // A new descriptor or -1.
    virtual int accept();
    virtual bool getPeerAddress(SocketAddress& address);
    virtual bool getLocalAddress(SocketAddress& address);
    // The framework's option numbers (kSocketOption...).
    virtual bool setOption(int option, int value);
    // Options 104 and 105 only.
    virtual bool getOption(int option, int& value);
    // Waits for the kind (kWaitRead, kWaitWrite, kWaitException) without
    // limit when timeoutMs is 0 or less: 1 ready, 0 not, -1 on failure or a
    // pending error on the socket.
    virtual int waitFor(int kind, int timeoutMs);
    virtual bool hasPendingError();
    // Readiness within timeoutMs (0: at once).
    virtual bool isReadable(int timeoutMs);
    virtual bool isWritable(int timeoutMs);
    virtual bool hasError(int timeoutMs);
    // Byte counts or -1; a failure other than would-block clears the
    // connected flag.
    virtual std::ptrdiff_t send(const void* data, std::size_t size, int flags);
    virtual std::ptrdiff_t receive(void* buffer, std::size_t size, int flags);
    virtual std::ptrdiff_t sendTo(const void* data, std::size_t size, const SocketAddress& address, int flags);
    virtual std::ptrdiff_t receiveFrom(void* buffer, std::size_t size, SocketAddress& address, int flags);
    virtual int getLastError() const;
    // True when the last error means the call would have blocked.
    virtual bool wouldBlock(bool reading) const;
    virtual bool joinGroup(const SocketAddress& group, const SocketAddress& interfaceAddress);
    virtual bool leaveGroup(const SocketAddress& group, const SocketAddress& interfaceAddress);

protected:
    std::ptrdiff_t transferred(std::ptrdiff_t count);

    int m_fd = -1;
    bool m_connected = false;
};

class ISocketIDSet {
public:
    virtual ~ISocketIDSet() = default;
    virtual void add(int socket) = 0;
    virtual void remove(int socket) = 0;
    virtual bool isSet(int socket) const = 0;
    virtual void clear() = 0;
};

class PosixSocketIDSet final : public ISocketIDSet {
public:
    static constexpr std::int32_t kCapacity = 64;

    // A held descriptor, or the 65th, changes nothing.
    void add(int socket) override;
    // Keeps the order of the others.
    void remove(int socket) override;
    // After a wait: whether the wait marked the descriptor; before one:
    // whether it is held.
    bool isSet(int socket) const override;
    void clear() override;

    std::int32_t count() const { return m_count; }
    int at(std::int32_t index) const { return m_fds[static_cast<std::size_t>(index)]; }
    bool contains(int socket) const;

    // Waits on the three sets (any may be null); each keeps only its marked
    // descriptors. A negative time-out waits without limit. The count of
    // marked descriptors, 0 on time-out, -1 on failure (sets unchanged).
    static int wait(PosixSocketIDSet* read, PosixSocketIDSet* write, PosixSocketIDSet* error, int timeoutMs);

private:
    std::int32_t m_count = 0;
    std::array<int, kCapacity> m_fds{};
};

}  // namespace Core::Platform
