#pragma once
// The pipe link of the stand-in ReWire library (libReWire.so; no ReWire
// system library exists here). The device side listens on the link's port
// (same-user panels only); a thread of the library's own accepts the panel
// and moves frames between the socket and one single-producer
// single-consumer queue per pipe and direction, so the host's reads, sends
// and connection checks make no system call, take no lock and allocate
// nothing.

#include "rewire-device/rewire_link.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Whole messages of at most kRewireMaxMessageBytes in a ring of bytes, each
// behind its 16-bit length. One producer thread, one consumer thread.
class Rewire_message_ring {
public:
    static constexpr std::size_t kBytes = std::size_t(1) << 16;

    // Producer. False, and nothing kept, when the message does not fit.
    bool push(const std::uint8_t* bytes, std::size_t size) noexcept;
    // Consumer. The oldest message, cut to capacity; false when none waits.
    bool pop(std::uint8_t* buffer, std::size_t capacity, std::size_t& size) noexcept;
    // Consumer: the size of the oldest message, 0 when none waits.
    std::size_t nextSize() const noexcept;
    // Any thread: bytes held, two per message included.
    std::size_t pendingBytes() const noexcept;

private:
    void copyIn(std::size_t at, const std::uint8_t* bytes, std::size_t size) noexcept;
    void copyOut(std::size_t at, std::uint8_t* bytes, std::size_t size) const noexcept;

    std::array<std::uint8_t, kBytes> m_bytes{};
    // Bytes written and read since the start; only their owner stores them.
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};
};

class Rewire_standin_comm {
public:
    // The pipes: host-side threads read one pipe each and send on one pipe
    // each (a pipe's reads from one thread, its sends from one thread).
    static std::unique_ptr<Rewire_standin_comm> create(const Rewire_link_names& names, std::string& error);
    ~Rewire_standin_comm();
    Rewire_standin_comm(const Rewire_standin_comm&) = delete;
    Rewire_standin_comm& operator=(const Rewire_standin_comm&) = delete;

    // Any thread.
    std::int32_t checkConnection() const noexcept;
    bool send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) noexcept;
    bool read(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity, std::size_t& size) noexcept;
    std::size_t nextSize(std::uint32_t pipe) const noexcept;
    std::size_t pendingBytes(std::uint32_t pipe) const noexcept;
    // Messages lost for a full queue or a failed socket send.
    std::uint64_t lost() const { return m_lost.load(std::memory_order_relaxed); }

    // Passes between moves while a panel is connected, and while none is.
    static constexpr int kConnectedPassMs = 1;
    static constexpr int kWaitingPassMs = 5;
    static constexpr int kMaxMovesPerPass = 4096;

private:
    explicit Rewire_standin_comm(std::unique_ptr<Rewire_port_listener> listener);
    void run();
    void move();

    std::unique_ptr<Rewire_port_listener> m_listener;
    std::unique_ptr<Rewire_socket_port> m_port;  // the link's thread only
    std::array<Rewire_message_ring, kRewirePipeCount> m_from_panel;
    std::array<Rewire_message_ring, kRewirePipeCount> m_to_panel;
    std::array<std::uint8_t, kRewireMaxMessageBytes> m_moving{};
    std::atomic<bool> m_connected{false};
    std::atomic<std::uint64_t> m_lost{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
