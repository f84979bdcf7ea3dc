#include "framework/memory_pool.h"

#include "framework/threads/atomic_stack.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Core {

namespace {

std::atomic<bool> gPoolsDisabled{false};

// Each slot of a block is the free list's entry, then the element: a pop
// that loses its race reads the entry of a slot another thread has just
// taken, so the element's owner never writes over it. The entry takes a whole
// alignment step so that the elements stay aligned.
constexpr std::int32_t kLinkBytes = AtomicMemoryPool::kElementAlignment;
static_assert(sizeof(Platform::AtomicStackEntry) <= std::size_t(kLinkBytes));

std::uintptr_t slotBytes(std::int32_t elementSize)
{
    return std::uintptr_t(kLinkBytes) + std::uintptr_t(elementSize);
}

}  // namespace

// The free list of a pool: the framework's lock-free stack over the entries
// in front of the free elements. Any thread.
class PoolFreeList {
public:
    void push(void* element) { m_stack.push(entryOf(element)); }
    void* pop()
    {
        Platform::AtomicStackEntry* entry = m_stack.pop();
        return entry != nullptr ? reinterpret_cast<char*>(entry) + kLinkBytes : nullptr;
    }
    void clear() { m_stack.popAll(); }

private:
    static Platform::AtomicStackEntry* entryOf(void* element)
    {
        return reinterpret_cast<Platform::AtomicStackEntry*>(static_cast<char*>(element) - kLinkBytes);
    }

    Platform::PosixAtomicStack m_stack;
};

template <class Policy>
MemoryPool<Policy>::MemoryPool(std::int32_t elementSize, std::int32_t count, const char* name)
    : m_freeList(std::make_unique<PoolFreeList>()),
      m_elementSize((std::max(elementSize, kLinkBytes) + kElementAlignment - 1) / kElementAlignment *
                    kElementAlignment),
      m_name(name != nullptr ? name : "")
{
    if (count > 0)
        addBlock(count);
}

template <class Policy>
MemoryPool<Policy>::~MemoryPool()
{
    m_freeList->clear();
    for (const Block& block : m_blocks)
        std::free(block.address);
    m_blocks.clear();
    m_total = 0;
}

template <class Policy>
bool MemoryPool<Policy>::addBlock(std::int32_t count)
{
    if (count <= 0)
        return false;
    const std::size_t bytes = std::size_t(count) * slotBytes(m_elementSize) + kElementAlignment;
    void* address = std::malloc(bytes);
    if (address == nullptr)
        return false;
    auto first = reinterpret_cast<std::uintptr_t>(address);
    first = (first + kElementAlignment - 1) & ~std::uintptr_t(kElementAlignment - 1);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uintptr_t slot = first + std::uintptr_t(i) * slotBytes(m_elementSize);
        new (reinterpret_cast<void*>(slot)) Platform::AtomicStackEntry();
        m_freeList->push(reinterpret_cast<void*>(slot + kLinkBytes));
    }
    m_blocks.push_back({address, count});
    m_total += count;
    return true;
}

template <class Policy>
void* MemoryPool<Policy>::take()
{
    void* element = m_freeList->pop();
    if (element != nullptr)
        m_inUse.fetch_add(1, std::memory_order_relaxed);
    return element;
}

template <class Policy>
void MemoryPool<Policy>::giveBack(void* element)
{
    if (element == nullptr)
        return;
    m_freeList->push(element);
    m_inUse.fetch_sub(1, std::memory_order_relaxed);
}

template <class Policy>
bool MemoryPool<Policy>::owns(const void* element) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    for (const Block& block : m_blocks) {
        const auto start = reinterpret_cast<std::uintptr_t>(block.address);
        if (address >= start &&
            address < start + std::uintptr_t(block.count) * slotBytes(m_elementSize) + kElementAlignment)
            return true;
    }
    return false;
}

template <class Policy>
bool MemoryPool<Policy>::setPoolsDisabled(bool disabled)
{
    return gPoolsDisabled.exchange(disabled);
}

template <class Policy>
bool MemoryPool<Policy>::arePoolsDisabled()
{
    return gPoolsDisabled.load(std::memory_order_relaxed);
}

template class MemoryPool<Portable::AtomicPolicy>;

}  // namespace Core
