#pragma once
// The OSC listener: a worker thread that receives Open Sound Control packets
// over UDP on the loopback interface and keeps them, up to a bound, for note
// entry to take out. At most one listener exists in the process; nothing in
// the program starts it yet.

#include "util/app_thread_win.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class UdpListeningReceiveSocket;

struct Ply_osc_packet {
    std::vector<std::uint8_t> bytes;
    // The bytes up to the first zero byte (all of them when there is none).
    std::string address;
};

inline constexpr int kOscPort = 7032;
// Packets kept while nobody takes them; later ones are dropped and counted.
inline constexpr std::size_t kOscQueueCapacity = 256;
// Longest packet kept; the UDP reader's own buffer is smaller still.
inline constexpr std::size_t kOscMaxPacketBytes = 8192;

class Ply_osc_listener : public App_thread_win {
public:
    explicit Ply_osc_listener(int port = kOscPort) : m_port(port) {}
    ~Ply_osc_listener() override;

    // Any thread but the listener's: ends the receive loop and waits for the
    // thread to end. Once stopped, the listener receives no more.
    void stopListening();

    // Window thread: the oldest packet, or false with packet untouched.
    bool popOscMessage(Ply_osc_packet& packet);
    // Listener thread (tests and the fuzz target call it directly): copies a
    // received packet into the queue. Any thread.
    void handlePacket(const char* data, std::size_t size);

    std::uint64_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }
    // Any thread: true while the socket is bound and the loop runs.
    bool isListening() const { return m_listening.load(); }
    int port() const { return m_port; }

protected:
    bool onThreadStart() override { return true; }
    bool run() override;
    void cleanup() override {}
    void onWake() override {}

private:
    void lock();
    void unlock();

    const int m_port;
    std::atomic<std::int32_t> m_spin{0};
    std::deque<Ply_osc_packet> m_queue;
    std::atomic<std::uint64_t> m_dropped{0};
    // Over the published socket: the loop frees it only under this lock, and
    // a stop breaks it only under this lock.
    std::mutex m_socket_mutex;
    UdpListeningReceiveSocket* m_socket = nullptr;
    bool m_stop_requested = false;
    std::atomic<bool> m_listening{false};
};

// Interface thread. Creates, publishes and starts the one listener.
void createOscListener();
// Interface thread. Ends the listener's loop and thread, and publishes none.
void stopOscListener();
// Any thread: the current listener or none.
Ply_osc_listener* getOscListener();
