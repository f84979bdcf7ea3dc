#pragma once
// A bounded first-in first-out queue of plain records that any number of
// threads may push to and pop from without a lock (a ring of slots, each with
// a sequence number that says whose turn it is). Capacity is fixed at
// compile time; nothing here allocates, so real-time threads may use it.
// A push into a full queue fails at once and the caller decides what is lost.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <class T, std::size_t Capacity>
class Lockfree_fifo {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "records are copied as plain bytes");

public:
    Lockfree_fifo()
    {
        for (std::size_t i = 0; i < Capacity; ++i)
            m_slots[i].sequence.store(i, std::memory_order_relaxed);
    }
    Lockfree_fifo(const Lockfree_fifo&) = delete;
    Lockfree_fifo& operator=(const Lockfree_fifo&) = delete;

    static constexpr std::size_t capacity() { return Capacity; }

    // Any thread. False when the queue is full.
    bool push(const T& value) noexcept
    {
        std::size_t pos = m_tail.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = m_slots[pos & (Capacity - 1)];
            const std::size_t seq = slot.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos);
            if (diff == 0) {
                if (m_tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    slot.value = value;
                    slot.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = m_tail.load(std::memory_order_relaxed);
            }
        }
    }

    // Any thread. False when the queue is empty.
    bool pop(T& out) noexcept
    {
        std::size_t pos = m_head.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = m_slots[pos & (Capacity - 1)];
            const std::size_t seq = slot.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos + 1);
            if (diff == 0) {
                if (m_head.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    out = slot.value;
                    slot.sequence.store(pos + Capacity, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = m_head.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Slot {
        std::atomic<std::size_t> sequence;
        T value;
    };
    // Head and tail on their own cache lines: producers and the consumer
    // would otherwise fight over one line.
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
    alignas(64) Slot m_slots[Capacity];
};
