#include "framework/threads/atomic_stack.h"

namespace Core::Platform {

namespace {

constexpr std::uint64_t kDepthMask = 0xFFFF;
constexpr std::uint64_t kChangeStep = 0x10000;

// The next counter: one more change, depth moved by delta (kept to 16 bits
// like the depth it reports).
std::uint64_t nextCounter(std::uint64_t counter, std::int32_t delta)
{
    const std::uint64_t depth = (counter + std::uint64_t(std::int64_t(delta))) & kDepthMask;
    return ((counter & ~kDepthMask) + kChangeStep) | depth;
}

}  // namespace

AtomicStackEntry* PosixAtomicStack::push(AtomicStackEntry* entry)
{
    Head old = m_head.load(std::memory_order_relaxed);
    Head updated{};
    do {
        entry->next.store(old.top, std::memory_order_relaxed);
        updated = Head{entry, nextCounter(old.counter, 1)};
    } while (!m_head.compare_exchange_weak(old, updated, std::memory_order_release, std::memory_order_relaxed));
    return old.top;
}

AtomicStackEntry* PosixAtomicStack::pop()
{
    Head old = m_head.load(std::memory_order_acquire);
    Head updated{};
    do {
        if (old.top == nullptr)
            return nullptr;
        updated = Head{old.top->next.load(std::memory_order_relaxed), nextCounter(old.counter, -1)};
    } while (!m_head.compare_exchange_weak(old, updated, std::memory_order_acquire, std::memory_order_acquire));
    return old.top;
}

AtomicStackEntry* PosixAtomicStack::popAll()
{
    Head old = m_head.load(std::memory_order_acquire);
    Head updated{};
    do {
        if (old.top == nullptr)
            return nullptr;
        updated = Head{nullptr, (old.counter & ~kDepthMask) + kChangeStep};
    } while (!m_head.compare_exchange_weak(old, updated, std::memory_order_acquire, std::memory_order_acquire));
    return old.top;
}

std::uint16_t PosixAtomicStack::depth() const
{
    return std::uint16_t(m_head.load(std::memory_order_acquire).counter & kDepthMask);
}

}  // namespace Core::Platform
