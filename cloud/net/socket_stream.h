#pragma once
// Zyn::SocketStream: the framework stream over a connected socket object,
// which it holds. A read or write waits at most the time-out for the socket
// to become ready (less when the thread's SocketWaitCancel says stop); a
// write sends all its bytes or fails.

#include "cloud/base/object.h"
#include "cloud/base/stream.h"

#include <cstdint>

namespace Zyn {

class ISocket;

class SocketStream final : public Object, public IStream {
public:
    static constexpr std::int32_t kDefaultTimeoutMs = 60000;

    // Retains the socket.
    SocketStream(ISocket* socket, std::int32_t timeoutMs);
    ~SocketStream() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // 0 when the peer has closed its end, -1 on failure or time-out.
    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    // The bytes read and written so far.
    std::int64_t tell() override { return m_position; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    ISocket* socket() const { return m_socket; }
    std::int32_t timeoutMs() const { return m_timeoutMs; }

private:
    // Whether the socket became ready for reading (else writing) in time.
    bool waitReady(bool reading);

    ISocket* m_socket;
    std::int32_t m_timeoutMs;
    std::int64_t m_position = 0;
};

}  // namespace Zyn
