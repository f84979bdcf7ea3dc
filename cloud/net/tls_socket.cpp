/*
 * Adds a TLS client connection to the plain socket and offers it through the framework's socket
 * interface. Connecting opens the transport, makes the socket non-blocking, creates the TLS
 * connection and then steps the handshake until it is done, fails, is cancelled or runs out of
 * time. Afterwards send and receive go through the TLS connection and leave their outcome in
 * m_status, which wouldBlock reads.
 */
#include "cloud/net/tls_socket.h"

#include "cloud/base/cstring.h"
#include "cloud/base/file_system.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/socket_errors.h"
#include "cloud/net/socket_wait_cancel.h"
#include "cloud/system/error_handler.h"

#include <cerrno>
#include <chrono>

namespace Core::Sockets {

namespace sockets = platform::sockets;
namespace tls = platform::tls;

// The host name must be set before this call, as the TLS connection is created with it. A failed
// creation still returns true here; the first handshakeStep then answers kFailed and tlsError
// falls back to m_error.
bool SSLSocket::connect(const Core::Platform::SocketAddress& address)
{
    if (!PosixSocket::connect(address))
        return false;
    if (!setOption(Core::Platform::kSocketOptionNonBlocking, 1))
        return false;
    m_tls = tls::Connection::create(m_fd, m_hostName, m_error);
    return true;
}

int SSLSocket::handshakeStep()
{
    if (m_tls == nullptr)
        return tls::kFailed;
    return m_tls->handshakeStep();
}

void SSLSocket::tlsShutdown()
{
    if (m_tls != nullptr)
        m_tls->shutdown();
}

std::size_t SSLSocket::tlsRead(void* buffer, std::size_t size, int& status)
{
    if (m_tls == nullptr) {
        status = tls::kFailed;
        return 0;
    }
    return m_tls->read(buffer, size, status);
}

std::size_t SSLSocket::tlsWrite(const void* data, std::size_t size, int& status)
{
    if (m_tls == nullptr) {
        status = tls::kFailed;
        return 0;
    }
    return m_tls->write(data, size, status);
}

// Bytes that TLS has already decrypted no longer show on the descriptor, so waiting on it alone
// could sleep while data is at hand.
bool SSLSocket::isReadable(int timeoutMs)
{
    return (m_tls != nullptr && m_tls->pending() > 0) || PosixSocket::isReadable(timeoutMs);
}

bool SSLSocket::disconnect()
{
    const bool done = PosixSocket::disconnect();
    m_tls.reset();
    return done;
}

std::string SSLSocket::tlsError() const
{
    if (m_tls != nullptr && !m_tls->lastError().empty())
        return m_tls->lastError();
    return m_error;
}

}  // namespace Core::Sockets

namespace Zyn {

namespace tls = platform::tls;

// The base class holds the new SSLSocket; m_tls is a second, typed pointer to the same object and
// is not deleted here.
TlsSocket::TlsSocket(int descriptor) : Socket(new Core::Sockets::SSLSocket(descriptor))
{
    m_tls = static_cast<Core::Sockets::SSLSocket*>(m_socket);
}

TlsSocket::~TlsSocket()
{
    if (m_tls->isConnected())
        m_tls->disconnect();
}

void TlsSocket::setHostName(const String& name)
{
    CString converted;
    converted.fromString(name, kEncodingSystem);
    m_tls->setHostName(converted.chars());
}

Result TlsSocket::connect(const SocketAddress& address)
{
    return connect(address, nullptr);
}

Result TlsSocket::connect(const SocketAddress& address, IProgressNotify* monitor)
{
    if (!m_tls->connect(address))
        return reportSocketError(m_tls->getLastError());
    // The clock starts after the transport has connected, so the limit covers the handshake alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_handshakeTimeoutMs);
    for (;;) {
        const int step = m_tls->handshakeStep();
        if (step == tls::kDone)
            return kResultOk;
        if (step != tls::kInProgress) {
            reportError(String(("TLS handshake failed: " + m_tls->tlsError()).c_str()), kResultFailed);
            return kResultFailed;
        }
        if ((monitor != nullptr && monitor->isCanceled()) || SocketWaitCancel::requested())
            return kResultAbort;
        if (std::chrono::steady_clock::now() >= deadline) {
            reportError(String("TLS handshake failed: the server did not answer in time."), kResultFailed);
            return kResultFailed;
        }
        // Wakes at once when the peer answers, else after a millisecond.
        m_tls->PosixSocket::isReadable(1);
    }
}

// The TLS shutdown goes first because disconnecting the platform socket also destroys the TLS
// connection.
Result TlsSocket::disconnect()
{
    m_tls->tlsShutdown();
    return checked(m_tls->disconnect());
}

std::ptrdiff_t TlsSocket::send(const void* data, std::size_t length, std::int32_t)
{
    const std::size_t count = m_tls->tlsWrite(data, length, m_status);
    return m_status == tls::kDone ? static_cast<std::ptrdiff_t>(count) : -1;
}

std::ptrdiff_t TlsSocket::receive(void* buffer, std::size_t size, std::int32_t)
{
    const std::size_t count = m_tls->tlsRead(buffer, size, m_status);
    return m_status == tls::kDone ? static_cast<std::ptrdiff_t>(count) : -1;
}

// Tells about the latest send or receive, whichever direction is asked, so it must be called
// before the next transfer call overwrites m_status.
bool TlsSocket::wouldBlock(bool)
{
    return m_status == tls::kInProgress;
}

}  // namespace Zyn
