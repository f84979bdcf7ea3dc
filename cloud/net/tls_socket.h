#pragma once
// Core::Sockets::SSLSocket: a stream socket with a TLS client connection.
// Zyn::TlsSocket: the framework socket object over one; the handshake is
// stepped until it ends, checking a cancel monitor between steps.

#include "cloud/net/socket.h"
#include "platform/tls.h"

#include <memory>
#include <string>

namespace Zyn {
class IProgressNotify;
class String;
}  // namespace Zyn

namespace Core::Sockets {

class SSLSocket final : public Core::Platform::PosixSocket {
public:
    explicit SSLSocket(int descriptor) : PosixSocket(descriptor) {}

    // The server name the handshake sends and checks (8-bit text).
    void setHostName(const std::string& name) { m_hostName = name; }
    const std::string& hostName() const { return m_hostName; }

    // Connects, then makes the TLS connection; the socket is non-blocking
    // from here on.
    bool connect(const Core::Platform::SocketAddress& address) override;
    // platform::tls's kDone, kInProgress or kFailed.
    int handshakeStep();
    void tlsShutdown();
    // Through the TLS connection; status as platform::tls gives it.
    std::size_t tlsRead(void* buffer, std::size_t size, int& status);
    std::size_t tlsWrite(const void* data, std::size_t size, int& status);
    // Also true while decrypted bytes wait.
    bool isReadable(int timeoutMs) override;
    bool disconnect() override;
    // Why the last TLS step failed.
    std::string tlsError() const;

private:
    std::string m_hostName;
    std::unique_ptr<platform::tls::Connection> m_tls;
    std::string m_error;
};

}  // namespace Core::Sockets

namespace Zyn {

class TlsSocket final : public Socket {
public:
    explicit TlsSocket(int descriptor);
    ~TlsSocket() override;

    // Converted to the system's 8-bit code page.
    void setHostName(const String& name);

    // 0 when the handshake finished, kResultFailed when it failed, else the
    // connect's mapped code.
    Result connect(const SocketAddress& address) override;
    // As connect; kResultAbort as soon as the monitor is cancelled. A
    // handshake that has not finished within the time-out fails.
    Result connect(const SocketAddress& address, IProgressNotify* monitor);
    static constexpr std::int32_t kHandshakeTimeoutMs = 60000;
    void setHandshakeTimeout(std::int32_t milliseconds) { m_handshakeTimeoutMs = milliseconds; }
    Result disconnect() override;
    std::ptrdiff_t send(const void* data, std::size_t length, std::int32_t flags) override;
    std::ptrdiff_t receive(void* buffer, std::size_t size, std::int32_t flags) override;
    bool wouldBlock(bool reading) override;

    Core::Sockets::SSLSocket& platformSocket() { return *m_tls; }

private:
    Core::Sockets::SSLSocket* m_tls;
    int m_status = platform::tls::kDone;
    std::int32_t m_handshakeTimeoutMs = kHandshakeTimeoutMs;
};

}  // namespace Zyn
