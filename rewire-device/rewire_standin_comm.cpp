#include "rewire-device/rewire_standin_comm.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// ---------------------------------------------------------------- ring

void Rewire_message_ring::copyIn(std::size_t at, const std::uint8_t* bytes, std::size_t size) noexcept
{
    const std::size_t start = at % kBytes;
    const std::size_t first = std::min(size, kBytes - start);
    std::memcpy(m_bytes.data() + start, bytes, first);
    std::memcpy(m_bytes.data(), bytes + first, size - first);
}

void Rewire_message_ring::copyOut(std::size_t at, std::uint8_t* bytes, std::size_t size) const noexcept
{
    const std::size_t start = at % kBytes;
    const std::size_t first = std::min(size, kBytes - start);
    std::memcpy(bytes, m_bytes.data() + start, first);
    std::memcpy(bytes + first, m_bytes.data(), size - first);
}

bool Rewire_message_ring::push(const std::uint8_t* bytes, std::size_t size) noexcept
{
    if (size == 0 || size > kRewireMaxMessageBytes)
        return false;
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    const std::size_t read = m_read.load(std::memory_order_acquire);
    if (kBytes - (written - read) < 2 + size)
        return false;
    const std::uint8_t length[2] = {std::uint8_t(size & 0xFF), std::uint8_t(size >> 8)};
    copyIn(written, length, 2);
    copyIn(written + 2, bytes, size);
    m_written.store(written + 2 + size, std::memory_order_release);
    return true;
}

std::size_t Rewire_message_ring::nextSize() const noexcept
{
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    if (m_written.load(std::memory_order_acquire) == read)
        return 0;
    std::uint8_t length[2];
    copyOut(read, length, 2);
    return std::size_t(length[0]) | std::size_t(length[1]) << 8;
}

std::size_t Rewire_message_ring::pendingBytes() const noexcept
{
    const std::size_t read = m_read.load(std::memory_order_acquire);
    return m_written.load(std::memory_order_acquire) - read;
}

bool Rewire_message_ring::pop(std::uint8_t* buffer, std::size_t capacity, std::size_t& size) noexcept
{
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    const std::size_t length = nextSize();
    if (length == 0)
        return false;
    size = std::min(length, capacity);
    copyOut(read + 2, buffer, size);
    m_read.store(read + 2 + length, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------- comm

Rewire_standin_comm::Rewire_standin_comm(std::unique_ptr<Rewire_port_listener> listener)
    : m_listener(std::move(listener))
{}

std::unique_ptr<Rewire_standin_comm> Rewire_standin_comm::create(const Rewire_link_names& names, std::string& error)
{
    auto listener = Rewire_port_listener::listen(names, error);
    if (!listener)
        return nullptr;
    std::unique_ptr<Rewire_standin_comm> comm(new Rewire_standin_comm(std::move(listener)));
    comm->m_thread = std::thread([raw = comm.get()] { raw->run(); });
    return comm;
}

Rewire_standin_comm::~Rewire_standin_comm()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::int32_t Rewire_standin_comm::checkConnection() const noexcept
{
    return m_connected.load(std::memory_order_acquire) ? kRewireConnected : 0;
}

bool Rewire_standin_comm::send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) noexcept
{
    if (pipe >= kRewirePipeCount || !m_connected.load(std::memory_order_acquire))
        return false;
    return m_to_panel[pipe].push(bytes, size);
}

bool Rewire_standin_comm::read(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity,
                               std::size_t& size) noexcept
{
    return pipe < kRewirePipeCount && m_from_panel[pipe].pop(buffer, capacity, size);
}

std::size_t Rewire_standin_comm::nextSize(std::uint32_t pipe) const noexcept
{
    return pipe < kRewirePipeCount ? m_from_panel[pipe].nextSize() : 0;
}

std::size_t Rewire_standin_comm::pendingBytes(std::uint32_t pipe) const noexcept
{
    return pipe < kRewirePipeCount ? m_from_panel[pipe].pendingBytes() : 0;
}

void Rewire_standin_comm::move()
{
    if (!m_port) {
        m_port = m_listener->accept();
        if (!m_port)
            return;
    }
    std::size_t size = 0;
    if (m_port->checkConnection() != kRewireConnected) {
        m_connected.store(false, std::memory_order_release);
        m_port.reset();
        // What was meant for the panel that left is not handed to the next.
        for (auto& ring : m_to_panel)
            while (ring.pop(m_moving.data(), m_moving.size(), size)) {
            }
        return;
    }
    m_connected.store(true, std::memory_order_release);
    // Bounded, so a panel that never stops sending cannot hold the thread.
    for (int pass = 0, more = 1; more != 0 && pass < kMaxMovesPerPass; ++pass) {
        more = 0;
        for (std::uint32_t pipe = 0; pipe < kRewirePipeCount; ++pipe) {
            if (m_port->read(pipe, m_moving.data(), m_moving.size(), size)) {
                more = 1;
                if (!m_from_panel[pipe].push(m_moving.data(), size))
                    m_lost.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    for (std::uint32_t pipe = 0; pipe < kRewirePipeCount; ++pipe) {
        while (m_to_panel[pipe].pop(m_moving.data(), m_moving.size(), size)) {
            if (!m_port->send(pipe, m_moving.data(), size))
                m_lost.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

void Rewire_standin_comm::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        move();
        const int pass = m_port ? kConnectedPassMs : kWaitingPassMs;
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(pass), [this] { return m_stopping; });
    }
    m_connected.store(false, std::memory_order_release);
}
