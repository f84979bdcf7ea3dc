#pragma once
// UNIX-domain stream sockets between two processes of one user, in
// $XDG_RUNTIME_DIR. The listening side's socket file has mode 0600; either
// side takes a connection only when the peer's credentials (SO_PEERCRED)
// name this user. Reads and writes never block; a listener's wait() is the
// one call that sleeps.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// $XDG_RUNTIME_DIR/<name>; empty when the variable is unset or not an
// absolute path (no shared fallback folder is used).
std::filesystem::path runtimeSocketPath(const char* name);

struct Peer_credentials {
    std::int64_t pid = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
};

// A peer is taken only when it runs as the same user as we do.
bool peerAllowed(const Peer_credentials& peer, std::uint32_t own_uid);

class Local_socket {
public:
    ~Local_socket();
    Local_socket(const Local_socket&) = delete;
    Local_socket& operator=(const Local_socket&) = delete;

    // Connects to a listening socket; null with error set when nobody
    // listens or the listener is another user's.
    static std::unique_ptr<Local_socket> connect(const std::filesystem::path& path, std::string& error);

    // Any thread. Sends all bytes or none: false when the peer is gone or the
    // socket would block. Once part is out, waits at most kPartialSendWaitMs
    // for room for the rest, and drops the connection when none comes.
    static constexpr int kPartialSendWaitMs = 100;
    bool send(const std::uint8_t* bytes, std::size_t size) noexcept;
    // Any thread. Never waits: the bytes the socket took now (0: no room),
    // or -1 when the peer is gone. For streams larger than the socket's
    // buffer, which the caller keeps and offers again.
    std::ptrdiff_t sendSome(const std::uint8_t* bytes, std::size_t size) noexcept;
    // Any thread. Bytes read (0: none waiting), or -1 when the peer is gone.
    std::ptrdiff_t receive(std::uint8_t* bytes, std::size_t capacity) noexcept;
    // False once the peer has closed its end.
    bool connected() noexcept;
    const Peer_credentials& peer() const { return m_peer; }
    // For a caller's own poll set: readable when bytes wait or the peer left.
    int descriptor() const { return m_fd; }

private:
    friend class Local_listener;
    Local_socket(int fd, const Peer_credentials& peer);

    int m_fd = -1;
    bool m_closed = false;
    Peer_credentials m_peer;
};

class Local_listener {
public:
    ~Local_listener();
    Local_listener(const Local_listener&) = delete;
    Local_listener& operator=(const Local_listener&) = delete;

    // Replaces a stale socket file and listens.
    static std::unique_ptr<Local_listener> listen(const std::filesystem::path& path, std::string& error);
    // Never blocks: the next waiting connection from this user, or null.
    // Connections from other users are closed at once.
    std::unique_ptr<Local_socket> accept();
    const std::filesystem::path& path() const { return m_path; }
    // For a caller's own poll set: readable when a connection waits.
    int descriptor() const { return m_fd; }

    enum class Wait_result : std::uint8_t { ready, interrupted, timedOut };
    // Sleeps until a connection waits to be accepted, one of connections has
    // bytes or its peer has gone, interrupt() is called, or timeoutMs passes
    // (kWaitNoLimit: no limit). An interrupt made while nobody waits ends the
    // next wait. One thread waits at a time.
    static constexpr int kWaitNoLimit = -1;
    Wait_result wait(const std::vector<const Local_socket*>& connections, int timeoutMs);
    // Any thread.
    void interrupt() noexcept;

private:
    Local_listener(int fd, int wake_fd, std::filesystem::path path);

    int m_fd = -1;
    // Written by interrupt(), read by wait().
    int m_wake_fd = -1;
    std::filesystem::path m_path;
};

}  // namespace platform
