/*
 * Presents a connected socket as a byte stream, holding a reference to the socket for its whole
 * life. Each read or write first waits in waitReady and then tries the socket, going back to
 * waiting when the socket reports that it would block. Both directions add to one position, which
 * is what tell returns.
 */
#include "cloud/net/socket_stream.h"

#include "cloud/net/socket.h"
#include "cloud/net/socket_wait_cancel.h"

#include <algorithm>
#include <chrono>

namespace Zyn {

SocketStream::SocketStream(ISocket* socket, std::int32_t timeoutMs) : m_socket(socket), m_timeoutMs(timeoutMs)
{
    m_socket->retain();
}

SocketStream::~SocketStream()
{
    m_socket->release();
}

Result SocketStream::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidStream) {
        retain();
        *object = static_cast<IStream*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::int32_t SocketStream::read(void* buffer, std::int32_t size)
{
    if (buffer == nullptr || size < 0)
        return -1;
    if (size == 0)
        return 0;
    // Readiness is no promise of data: a TLS socket may wake for a partial record and yield
    // nothing yet. Such a receive waits again with a fresh time-out; other errors end the read.
    for (;;) {
        if (!waitReady(true))
            return -1;
        const std::ptrdiff_t count = m_socket->receive(buffer, static_cast<std::size_t>(size), 0);
        if (count >= 0) {
            m_position += count;
            return static_cast<std::int32_t>(count);
        }
        if (!m_socket->wouldBlock(true))
            return -1;
    }
}

std::int32_t SocketStream::write(const void* buffer, std::int32_t size)
{
    if (buffer == nullptr || size < 0)
        return -1;
    const char* bytes = static_cast<const char*>(buffer);
    std::int32_t done = 0;
    // The time-out applies to each wait, not to the whole write. When a later part fails the
    // result is -1, though m_position already counts the bytes sent before it.
    while (done < size) {
        if (!waitReady(false))
            return -1;
        const std::ptrdiff_t count = m_socket->send(bytes + done, static_cast<std::size_t>(size - done), 0);
        if (count > 0) {
            done += static_cast<std::int32_t>(count);
            m_position += count;
            continue;
        }
        if (count == 0 || !m_socket->wouldBlock(false))
            return -1;
    }
    return done;
}

bool SocketStream::waitReady(bool reading)
{
    const auto ready = [&](std::int32_t ms) { return reading ? m_socket->isReadable(ms) : m_socket->isWritable(ms); };
    if (!SocketWaitCancel::active())
        return ready(m_timeoutMs);
    using Clock = std::chrono::steady_clock;
    // With a cancel scope, a time-out of zero or less sets no deadline: the wait lasts until the
    // socket is ready, fails or is told to stop.
    const bool bounded = m_timeoutMs > 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? m_timeoutMs : 0);
    for (;;) {
        if (SocketWaitCancel::requested())
            return false;
        std::int32_t slice = SocketWaitCancel::kSliceMs;
        if (bounded) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            // The last slice is cut to the time left: a time-out of 120 ms is waited as 50, 50 and
            // about 20.
            slice = static_cast<std::int32_t>(std::min<long long>(slice, left));
        }
        if (ready(slice))
            return true;
        // A failed socket fails the wait at once, as one long wait would.
        if (m_socket->hasError(0))
            return false;
    }
}

}  // namespace Zyn
