/*
 * Wraps one socket descriptor with a connected flag, and lets groups of descriptors be waited on
 * together. Most calls pass through platform::sockets, while getOption, waitFor and
 * hasPendingError ask the system directly. connect sets the flag, and disconnect or a hard
 * transfer failure clears it, so after a -1 on a connected socket the flag tells a lost connection
 * from a call to repeat. A wait shrinks its descriptor sets in place, so they have to be filled
 * again before the next one.
 */
#include "cloud/net/posix_socket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace Core::Platform {

namespace sockets = platform::sockets;

PosixSocket::~PosixSocket()
{
    // disconnect leaves -1 here, which keeps a number the system may have handed out again from
    // being closed twice.
    if (m_fd >= 0)
        sockets::close(m_fd);
}

bool isWellFormed(const SocketAddress& address)
{
    const int family = address.family();
    return (family == sockets::kFamilyIPv4 && address.size == sizeof(sockaddr_in)) ||
           (family == sockets::kFamilyIPv6 && address.size == sizeof(sockaddr_in6));
}

bool PosixSocket::connect(const SocketAddress& address)
{
    if (m_connected || !isWellFormed(address))
        return false;
    // A non-blocking connect usually ends with EINPROGRESS while the handshake goes on. That
    // counts as success, so the flag can mean "started"; a handshake that fails later shows up in
    // hasPendingError or in a transfer.
    if (sockets::connect(m_fd, address) != 0 && sockets::lastError() != EINPROGRESS &&
        !sockets::isWouldBlock(sockets::lastError()))
        return false;
    m_connected = true;
    return true;
}

bool PosixSocket::disconnect()
{
    if (m_fd < 0)
        return false;
    // The two results are taken in separate statements so that close runs even when shutdown
    // fails. Joining the calls with && would leak the descriptor in that case.
    const bool shut = sockets::shutdown(m_fd) == 0;
    const bool closed = sockets::close(m_fd) == 0;
    // From here on a second disconnect returns false and the destructor has nothing to close.
    m_fd = -1;
    m_connected = false;
    return shut && closed;
}

bool PosixSocket::bind(const SocketAddress& address)
{
    return sockets::bind(m_fd, address) == 0;
}

bool PosixSocket::listen(int backlog)
{
    return sockets::listen(m_fd, backlog) == 0;
}

int PosixSocket::accept()
{
    // The peer's address is not asked for here. The new descriptor belongs to the caller, who has
    // to close it.
    return sockets::accept(m_fd, nullptr);
}

bool PosixSocket::getPeerAddress(SocketAddress& address)
{
    return sockets::peerAddress(m_fd, address) == 0;
}

bool PosixSocket::getLocalAddress(SocketAddress& address)
{
    return sockets::localAddress(m_fd, address) == 0;
}

namespace {

// The platform's number for a framework option, or 0.
int platformOption(int option)
{
    switch (option) {
    case kSocketOptionNonBlocking:
        return sockets::kOptionNonBlocking;
    case kSocketOptionBroadcast:
        return sockets::kOptionBroadcast;
    case kSocketOptionReuseAddress:
        return sockets::kOptionReuseAddress;
    case kSocketOptionSendBuffer:
        return sockets::kOptionSendBuffer;
    case kSocketOptionReceiveBuffer:
        return sockets::kOptionReceiveBuffer;
    case kSocketOptionNoDelay:
        return sockets::kOptionNoDelay;
    default:
        return 0;
    }
}

}  // namespace

bool PosixSocket::setOption(int option, int value)
{
    const int mapped = platformOption(option);
    return mapped != 0 && sockets::setOption(m_fd, mapped, value) == 0;
}

bool PosixSocket::getOption(int option, int& value)
{
    // 0 stands for "not readable through here" and stops the call below before it reaches the
    // system.
    const int name = option == kSocketOptionSendBuffer      ? SO_SNDBUF
                     : option == kSocketOptionReceiveBuffer ? SO_RCVBUF
                                                            : 0;
    socklen_t size = sizeof value;
    return name != 0 && ::getsockopt(m_fd, SOL_SOCKET, name, &value, &size) == 0;
}

int PosixSocket::waitFor(int kind, int timeoutMs)
{
    if (kind < kWaitRead || kind > kWaitException)
        return 0;
    // Each kind asks for a single event; kWaitException asks for POLLPRI, which signals urgent
    // data rather than a socket error.
    pollfd waiting{m_fd, static_cast<short>(kind == kWaitRead ? POLLIN : kind == kWaitWrite ? POLLOUT : POLLPRI), 0};
    int result;
    // A signal can interrupt poll with EINTR, which is no failure of the socket, so the wait is
    // started again. A timeoutMs of 0 becomes -1 and waits without limit, unlike in isReadable,
    // where 0 returns at once.
    do
        result = ::poll(&waiting, 1, timeoutMs > 0 ? timeoutMs : -1);
    while (result < 0 && errno == EINTR);
    // The pending error is checked after a time-out too, so an error takes precedence over both 0
    // and 1.
    if (result < 0 || hasPendingError())
        return -1;
    // poll can also report events nobody asked for, such as POLLHUP. The mask drops them: waiting
    // for POLLOUT and getting only POLLHUP gives 0.
    return (waiting.revents & waiting.events) != 0 ? 1 : 0;
}

// Reading SO_ERROR also resets it, so an error is seen by one call and gone for the next. waitFor
// consumes it in the same way. A failing getsockopt counts as an error.
bool PosixSocket::hasPendingError()
{
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0;
}

bool PosixSocket::isReadable(int timeoutMs)
{
    return sockets::isReadable(m_fd, timeoutMs);
}

bool PosixSocket::isWritable(int timeoutMs)
{
    return sockets::isWritable(m_fd, timeoutMs);
}

bool PosixSocket::hasError(int timeoutMs)
{
    return sockets::hasError(m_fd, timeoutMs);
}

// Common last step of the four transfer calls. It has to run straight after the system call,
// before anything else can change the thread's last error. A count of 0 leaves the flag as it is.
std::ptrdiff_t PosixSocket::transferred(std::ptrdiff_t count)
{
    if (count < 0 && !sockets::isWouldBlock(sockets::lastError()))
        m_connected = false;
    return count;
}

std::ptrdiff_t PosixSocket::send(const void* data, std::size_t size, int flags)
{
    return transferred(sockets::send(m_fd, data, size, flags));
}

std::ptrdiff_t PosixSocket::receive(void* buffer, std::size_t size, int flags)
{
    return transferred(sockets::receive(m_fd, buffer, size, flags));
}

std::ptrdiff_t PosixSocket::sendTo(const void* data, std::size_t size, const SocketAddress& address, int flags)
{
    return transferred(sockets::sendTo(m_fd, data, size, address, flags));
}

std::ptrdiff_t PosixSocket::receiveFrom(void* buffer, std::size_t size, SocketAddress& address, int flags)
{
    return transferred(sockets::receiveFrom(m_fd, buffer, size, address, flags));
}

int PosixSocket::getLastError() const
{
    return sockets::lastError();
}

// The direction is ignored because the last error reads the same for sending and receiving.
bool PosixSocket::wouldBlock(bool) const
{
    return sockets::isWouldBlock(sockets::lastError());
}

bool PosixSocket::joinGroup(const SocketAddress& group, const SocketAddress& interfaceAddress)
{
    return sockets::joinGroup(m_fd, group, interfaceAddress) == 0;
}

bool PosixSocket::leaveGroup(const SocketAddress& group, const SocketAddress& interfaceAddress)
{
    return sockets::leaveGroup(m_fd, group, interfaceAddress) == 0;
}

bool PosixSocketIDSet::contains(int socket) const
{
    // Slots from m_count on may hold leftovers of removed descriptors, so the search ends there
    // and not at the end of the array.
    return std::find(m_fds.begin(), m_fds.begin() + m_count, socket) != m_fds.begin() + m_count;
}

void PosixSocketIDSet::add(int socket)
{
    if (contains(socket) || m_count >= kCapacity)
        return;
    m_fds[static_cast<std::size_t>(m_count++)] = socket;
}

void PosixSocketIDSet::remove(int socket)
{
    auto end = m_fds.begin() + m_count;
    auto found = std::find(m_fds.begin(), end, socket);
    if (found == end)
        return;
    // Closes the gap by shifting the tail one slot down: removing 7 from {5, 7, 9} moves 9 to
    // index 1 and leaves a count of 2. The ranges may overlap because the target starts before the
    // source.
    std::move(found + 1, end, found);
    --m_count;
}

bool PosixSocketIDSet::isSet(int socket) const
{
    return contains(socket);
}

void PosixSocketIDSet::clear()
{
    m_count = 0;
}

// Works in three steps: merge the sets into one list, poll it once, then cut each set down to what
// was marked.
int PosixSocketIDSet::wait(PosixSocketIDSet* read, PosixSocketIDSet* write, PosixSocketIDSet* error, int timeoutMs)
{
    // One poll entry per distinct descriptor, asking for what its sets want.
    std::vector<sockets::PollEntry> entries;
    // A descriptor in both the read and write sets gets one entry with both wishes. The returned
    // reference lasts only until the next call, since emplace_back may move the entries.
    auto entryFor = [&entries](int fd) -> sockets::PollEntry& {
        for (sockets::PollEntry& entry : entries)
            if (entry.fd == fd)
                return entry;
        entries.emplace_back();
        entries.back().fd = fd;
        return entries.back();
    };
    if (read != nullptr)
        for (std::int32_t i = 0; i < read->m_count; ++i)
            entryFor(read->at(i)).wantRead = true;
    if (write != nullptr)
        for (std::int32_t i = 0; i < write->m_count; ++i)
            entryFor(write->at(i)).wantWrite = true;
    // Being listed is enough here; no wish is set, and failed is read after the poll.
    if (error != nullptr)
        for (std::int32_t i = 0; i < error->m_count; ++i)
            entryFor(error->at(i));
    if (sockets::poll(entries, timeoutMs) < 0)
        return -1;

    // Counted per set, so a descriptor that is both readable and writable adds 2.
    int marked = 0;
    // Compacts a set in place. kept never passes i, so a write lands only on slots already read:
    // {4, 6, 8} with 6 and 8 ready becomes {6, 8}.
    auto keep = [&entries, &marked](PosixSocketIDSet* set, auto ready) {
        if (set == nullptr)
            return;
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < set->m_count; ++i) {
            const int fd = set->at(i);
            for (const sockets::PollEntry& entry : entries)
                if (entry.fd == fd && ready(entry)) {
                    set->m_fds[static_cast<std::size_t>(kept++)] = fd;
                    break;
                }
        }
        set->m_count = kept;
        marked += kept;
    };
    keep(read, [](const sockets::PollEntry& entry) { return entry.readable; });
    keep(write, [](const sockets::PollEntry& entry) { return entry.writable; });
    keep(error, [](const sockets::PollEntry& entry) { return entry.failed; });
    return marked;
}

}  // namespace Core::Platform
