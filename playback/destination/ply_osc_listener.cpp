/*
 * Receives UDP packets on a worker thread and hands them to a consumer through a bounded queue.
 * run binds the socket and stays in its receive loop, where the packet adapter forwards each
 * datagram to handlePacket; popOscMessage takes packets out in arrival order. A small spin lock
 * covers the queue, and a separate mutex covers the socket pointer that stopListening uses to
 * break the loop. The free functions own the process-wide listener under g_listener_mutex, while
 * getOscListener reads an atomic pointer without locking.
 */
#include "playback/destination/ply_osc_listener.h"

#include "platform/threads.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <oscpack/ip/PacketListener.h>
#include <oscpack/ip/UdpSocket.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr unsigned long kLoopbackAddress = 0x7F000001UL;

class Ply_osc_packet_listener : public PacketListener {
public:
    explicit Ply_osc_packet_listener(Ply_osc_listener& owner) : m_owner(owner) {}
    void ProcessPacket(const char* data, int size, const IpEndpointName&) override
    {
        // The check comes before the cast, since a negative size would turn into a huge unsigned
        // one.
        if (size > 0)
            m_owner.handlePacket(data, static_cast<std::size_t>(size));
    }

private:
    Ply_osc_listener& m_owner;
};

std::mutex g_listener_mutex;
std::unique_ptr<Ply_osc_listener> g_listener;
// Stopped listeners live on until the process ends: a window thread may
// still hold the pointer getOscListener gave it.
std::vector<std::unique_ptr<Ply_osc_listener>> g_retired;
std::atomic<Ply_osc_listener*> g_current{nullptr};

}  // namespace

Ply_osc_listener::~Ply_osc_listener()
{
    stopListening();
}

void Ply_osc_listener::lock()
{
    std::int32_t expected = 0;
    while (!m_spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        // A failed exchange writes the value it found into expected. Without this reset the next
        // try would compare against 1 and could succeed while another thread holds the lock.
        expected = 0;
        platform::yieldThread();
    }
}

void Ply_osc_listener::unlock()
{
    m_spin.store(0, std::memory_order_release);
}

void Ply_osc_listener::handlePacket(const char* data, std::size_t size)
{
    if (!data || size == 0 || size > kOscMaxPacketBytes) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Ply_osc_packet packet;
    packet.bytes.assign(data, data + size);
    const char* end = static_cast<const char*>(std::memchr(data, 0, size));
    packet.address.assign(data, end ? static_cast<std::size_t>(end - data) : size);
    // The packet's copies are made before this point, so the spin lock covers only the size check
    // and a move.
    lock();
    const bool full = m_queue.size() >= kOscQueueCapacity;
    if (!full)
        m_queue.push_back(std::move(packet));
    unlock();
    if (full)
        m_dropped.fetch_add(1, std::memory_order_relaxed);
}

bool Ply_osc_listener::popOscMessage(Ply_osc_packet& packet)
{
    lock();
    const bool any = !m_queue.empty();
    if (any) {
        packet = std::move(m_queue.front());
        m_queue.pop_front();
    }
    unlock();
    return any;
}

bool Ply_osc_listener::run()
{
    bool ok = true;
    try {
        Ply_osc_packet_listener listener(*this);
        UdpListeningReceiveSocket socket(IpEndpointName(kLoopbackAddress, m_port), &listener);
        {
            std::lock_guard<std::mutex> guard(m_socket_mutex);
            // A stop that came before the socket was published had nothing to break. It left this
            // flag instead, read under the same mutex, so the loop is not entered.
            if (m_stop_requested)
                return true;
            m_socket = &socket;
        }
        m_listening = true;
        socket.Run();
        m_listening = false;
        std::lock_guard<std::mutex> guard(m_socket_mutex);
        m_socket = nullptr;
    } catch (const std::exception& error) {
        m_listening = false;
        logMessage(kLogErrors, u"The OSC listener could not receive on port %d: %s", m_port,
                   utf8StringToWide(error.what()).c_str());
        ok = false;
    }
    return ok;
}

void Ply_osc_listener::stopListening()
{
    {
        std::lock_guard<std::mutex> guard(m_socket_mutex);
        m_stop_requested = true;
        if (m_socket)
            m_socket->AsynchronousBreak();
    }
    stop();
}

void createOscListener()
{
    std::lock_guard<std::mutex> guard(g_listener_mutex);
    if (g_listener) {
        logMessage(kLogErrors, u"The OSC listener is already created.");
        return;
    }
    g_listener = std::make_unique<Ply_osc_listener>();
    g_current = g_listener.get();
    if (!g_listener->start(u"OSC"))
        logMessage(kLogErrors, u"The OSC listener thread could not be created.");
}

void stopOscListener()
{
    Ply_osc_listener* listener = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_listener_mutex);
        g_current = nullptr;
        listener = g_listener.get();
        if (g_listener)
            g_retired.push_back(std::move(g_listener));
    }
    // Done after g_listener_mutex is released, so waiting for the thread does not block other
    // users of that mutex. The raw pointer stays valid because g_retired now owns the listener.
    if (listener)
        listener->stopListening();
}

Ply_osc_listener* getOscListener()
{
    return g_current.load();
}
