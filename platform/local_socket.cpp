/*
 * Connects, accepts and watches UNIX stream sockets. Both Local_socket::connect and
 * Local_listener::accept check the peer's user before they build a Local_socket, so one that
 * exists has passed that test. A lost connection sets m_closed for good: later calls fail without
 * using the descriptor, which stays open until the destructor. Local_listener::wait polls the
 * listener, the given connections and an event descriptor through which interrupt() ends the
 * sleep.
 */
#include "platform/local_socket.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// bind() creates the socket file 0777 less the umask: this leaves 0600.
constexpr mode_t kSocketUmask = 0177;

// The path must leave room for its terminating zero: sun_path has 108 bytes on Linux, so 107
// characters fit and 108 are refused rather than cut.
bool fillAddress(const std::filesystem::path& path, sockaddr_un& address, std::string& error)
{
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof(address.sun_path)) {
        error = "No usable socket path: '" + text + "'";
        return false;
    }
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool readCredentials(int fd, Peer_credentials& out)
{
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return false;
    out.pid = credentials.pid;
    out.uid = credentials.uid;
    out.gid = credentials.gid;
    return true;
}

}  // namespace

std::filesystem::path runtimeSocketPath(const char* name)
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] != '/')
        return {};
    return std::filesystem::path(folder) / name;
}

// Callers pass geteuid(), since SO_PEERCRED reports the peer's effective user.
bool peerAllowed(const Peer_credentials& peer, std::uint32_t own_uid)
{
    return peer.uid == own_uid;
}

// ---------------------------------------------------------------- connected socket

Local_socket::Local_socket(int fd, const Peer_credentials& peer) : m_fd(fd), m_peer(peer) {}

Local_socket::~Local_socket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<Local_socket> Local_socket::connect(const std::filesystem::path& path, std::string& error)
{
    sockaddr_un address;
    if (!fillAddress(path, address, error))
        return nullptr;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("Cannot make a socket: ") + std::strerror(errno);
        return nullptr;
    }
    // The socket is still in blocking mode here, so this can wait while the listener's queue is
    // full. O_NONBLOCK is added once the peer has been accepted.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = "Cannot connect to " + path.string() + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    Peer_credentials peer;
    // Credentials that cannot be read count as a refusal, with the same message.
    if (!readCredentials(fd, peer) || !peerAllowed(peer, geteuid())) {
        error = "Refused " + path.string() + ": the listener runs as another user";
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<Local_socket>(new Local_socket(fd, peer));
}

bool Local_socket::send(const std::uint8_t* bytes, std::size_t size) noexcept
{
    if (m_closed)
        return false;
    std::size_t done = 0;
    while (done < size) {
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which ends the process by
        // default.
        const ssize_t n = ::send(m_fd, bytes + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing has gone out yet, so the stream is intact: the connection stays open and the
        // caller may offer the same bytes again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && done == 0)
            return false;
        // Part of a frame is out: the rest must follow or the stream is lost.
        // A peer that reads nothing for that long counts as gone.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The limit holds for each wait, not for the whole call. If 600 of 1000 bytes went out
            // and the socket is full, this waits up to 100 ms for room, then goes on with the
            // remaining 400.
            pollfd writable{m_fd, POLLOUT, 0};
            if (poll(&writable, 1, kPartialSendWaitMs) > 0 && (writable.revents & POLLOUT) != 0)
                continue;
        }
        m_closed = true;
        return false;
    }
    return true;
}

std::ptrdiff_t Local_socket::sendSome(const std::uint8_t* bytes, std::size_t size) noexcept
{
    if (m_closed)
        return -1;
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::send(m_fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_closed = true;
        return -1;
    }
}

// capacity must not be 0: recv would return 0, which is read below as the end of the stream.
std::ptrdiff_t Local_socket::receive(std::uint8_t* bytes, std::size_t capacity) noexcept
{
    if (m_closed)
        return -1;
    for (;;) {
        const ssize_t n = ::recv(m_fd, bytes, capacity, MSG_DONTWAIT);
        if (n > 0)
            return n;
        if (n == 0) {
            m_closed = true;
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_closed = true;
        return -1;
    }
}

bool Local_socket::connected() noexcept
{
    if (m_closed)
        return false;
    std::uint8_t probe = 0;
    // MSG_PEEK leaves the byte for receive(). While unread bytes wait, the answer stays true even
    // if the peer has closed already.
    const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        m_closed = true;
    return !m_closed;
}

// ---------------------------------------------------------------- listener

Local_listener::Local_listener(int fd, int wake_fd, std::filesystem::path path)
    : m_fd(fd), m_wake_fd(wake_fd), m_path(std::move(path))
{}

Local_listener::~Local_listener()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        unlink(m_path.c_str());
    }
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
}

std::unique_ptr<Local_listener> Local_listener::listen(const std::filesystem::path& path, std::string& error)
{
    sockaddr_un address;
    if (!fillAddress(path, address, error))
        return nullptr;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("Cannot make a socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        error = std::string("Cannot make a wake-up handle: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Bound under a name of its own and renamed into place once it listens:
    // a peer that finds the path can connect, and never takes a socket still
    // being set up for one that a process left behind.
    static std::atomic<unsigned> staged_count{0};
    // Process id and counter keep names apart between processes and between calls, as in
    // ".listen-4242-0". The folder is that of path, because rename works within one file system.
    const std::filesystem::path staging =
        path.parent_path() / (".listen-" + std::to_string(getpid()) + "-" + std::to_string(staged_count++));
    sockaddr_un staged;
    std::string staging_error;
    // The staging name can be too long for sun_path where path itself fits. The socket is then
    // bound directly at path.
    const bool renamed = fillAddress(staging, staged, staging_error);
    const sockaddr_un& bound_address = renamed ? staged : address;
    // bind fails on a name that exists, even when no process listens there any more.
    unlink(renamed ? staging.c_str() : path.c_str());
    // Created 0600 from the start (bind takes the umask off 0777): no moment
    // in which another user connects.
    const mode_t old_mask = umask(kSocketUmask);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&bound_address), sizeof(bound_address));
    umask(old_mask);
    // The order matters: the rename comes last, so path leads to a socket that listens already. It
    // replaces an old file there in one step.
    if (bound != 0 || ::listen(fd, 4) != 0 || (renamed && ::rename(staging.c_str(), path.c_str()) != 0)) {
        // Built before the clean-up calls, which could change errno.
        error = "Cannot listen on " + path.string() + ": " + std::strerror(errno);
        if (bound == 0 && renamed)
            unlink(staging.c_str());
        ::close(fd);
        ::close(wake_fd);
        return nullptr;
    }
    return std::unique_ptr<Local_listener>(new Local_listener(fd, wake_fd, path));
}

std::unique_ptr<Local_socket> Local_listener::accept()
{
    for (;;) {
        // Without a waiting connection this fails at once, as the listening socket does not block.
        // A refused peer is closed and the loop takes the next one.
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return nullptr;
        Peer_credentials peer;
        if (readCredentials(fd, peer) && peerAllowed(peer, geteuid()))
            return std::unique_ptr<Local_socket>(new Local_socket(fd, peer));
        ::close(fd);
    }
}

Local_listener::Wait_result Local_listener::wait(const std::vector<const Local_socket*>& connections, int timeoutMs)
{
    std::vector<pollfd> watched;
    watched.reserve(connections.size() + 2);
    // Stays first, as the test after the poll looks for the wake-up at index 0.
    watched.push_back({m_wake_fd, POLLIN, 0});
    watched.push_back({m_fd, POLLIN, 0});
    for (const Local_socket* connection : connections)
        if (connection != nullptr && !connection->m_closed)
            watched.push_back({connection->m_fd, POLLIN, 0});
    int ready;
    // A signal starts the poll again with the full timeout.
    do
        ready = ::poll(watched.data(), watched.size(), timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return Wait_result::timedOut;
    if (ready > 0 && (watched[0].revents & POLLIN) != 0) {
        eventfd_t count = 0;
        // Sets the counter back to 0, or the next wait would end at once. Several interrupts
        // before this point count as one. Connections that are ready as well are not lost: the
        // next poll reports them again.
        eventfd_read(m_wake_fd, &count);
        return Wait_result::interrupted;
    }
    // A failed poll reads as activity: the caller looks and finds nothing.
    return Wait_result::ready;
}

void Local_listener::interrupt() noexcept
{
    eventfd_write(m_wake_fd, 1);
}

}  // namespace platform
