#pragma once
// Internal to sample memory: an entry of the table and the spin lock over its
// block list. Include only from ply_loader*.cpp.

#include "platform/threads.h"
#include "playback/sampler/ply_loader.h"

#include <atomic>
#include <memory>

struct Ply_loader::Entry {
    Ply_sample_entry info;
    // Room for every block of the sample, sized at registration, so that
    // loading never grows it; the first `held` are the resident prefix.
    std::unique_ptr<Ply_block[]> blocks;
    std::atomic<std::uint32_t> held{0};
    std::atomic<std::uint32_t> keep{0};
    std::atomic<std::uint32_t> last_use{0};
    std::atomic<std::int32_t> busy{0};
    std::atomic<std::int32_t> lock{0};

    bool claim() noexcept
    {
        std::int32_t idle = 0;
        return busy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel);
    }
    void release() noexcept { busy.store(0, std::memory_order_release); }
    void raiseKeep(std::uint32_t n) noexcept
    {
        std::uint32_t now = keep.load(std::memory_order_relaxed);
        while (now < n && !keep.compare_exchange_weak(now, n, std::memory_order_relaxed)) {
        }
    }
};

namespace loader_detail {

// Spin lock over an entry's block list, held only to publish or cut blocks
// and to compute read pointers.
class Spin_guard {
public:
    explicit Spin_guard(std::atomic<std::int32_t>& lock) noexcept : m_lock(lock)
    {
        for (;;) {
            std::int32_t idle = 0;
            if (m_lock.compare_exchange_weak(idle, 1, std::memory_order_acquire))
                return;
            platform::yieldThread();
        }
    }
    ~Spin_guard() { m_lock.store(0, std::memory_order_release); }
    Spin_guard(const Spin_guard&) = delete;
    Spin_guard& operator=(const Spin_guard&) = delete;

private:
    std::atomic<std::int32_t>& m_lock;
};

}  // namespace loader_detail
