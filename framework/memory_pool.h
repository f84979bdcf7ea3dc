#pragma once
// Core::MemoryPool: fixed-size elements carved from large blocks and kept
// on a free list. Taking and giving back may happen on any thread. A pool
// never grows on its own: when it is empty the pooled classes fall back to
// the heap.

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Core {

namespace Portable {

// The pools' thread policy: a shared free list and an atomic in-use count.
struct AtomicPolicy;

}  // namespace Portable

class PoolFreeList;

template <class Policy>
class MemoryPool {
public:
    static constexpr std::int32_t kElementAlignment = 16;

    MemoryPool(std::int32_t elementSize, std::int32_t count, const char* name);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // None when the free list is empty.
    void* take();
    void giveBack(void* element);
    // Adds a further block of count elements.
    bool addBlock(std::int32_t count);

    std::int32_t inUse() const { return m_inUse.load(std::memory_order_relaxed); }
    std::int64_t total() const { return m_total; }
    std::int32_t elementSize() const { return m_elementSize; }
    const char* name() const { return m_name; }
    bool owns(const void* element) const;

    // Switches every pooled class and the string storage to the heap (or
    // back) from now on; answers the former setting.
    static bool setPoolsDisabled(bool disabled);
    // Takes a setting that setPoolsDisabled answered and restores it.
    static void restorePoolsDisabled(bool former) { setPoolsDisabled(former); }
    static bool arePoolsDisabled();

private:
    struct Block {
        void* address;
        std::int32_t count;
    };

    std::unique_ptr<PoolFreeList> m_freeList;
    std::int32_t m_elementSize;
    std::atomic<std::int32_t> m_inUse{0};
    std::int64_t m_total = 0;
    const char* m_name;
    std::vector<Block> m_blocks;
};

namespace Portable {
struct AtomicPolicy {};
}  // namespace Portable

using AtomicMemoryPool = MemoryPool<Portable::AtomicPolicy>;
extern template class MemoryPool<Portable::AtomicPolicy>;

// Objects of a class derived from PooledObject<Pool> are created with
// createPooled, which takes memory from the pool and falls back to a heap
// object of Fallback when the pool is empty or pools are off. Deleting a
// pooled object gives its memory back to the pool.
template <AtomicMemoryPool& (*Pool)()>
class PooledObject {
public:
    static void* operator new(std::size_t, void* element) noexcept { return element; }
    static void operator delete(void* element) { Pool().giveBack(element); }
    static void operator delete(void*, void*) noexcept {}

    template <class Pooled, class Fallback>
    static Fallback* createPooled()
    {
        if (!AtomicMemoryPool::arePoolsDisabled()) {
            static_assert(sizeof(Pooled) <= 256, "pooled objects are small");
            if (void* element = Pool().take())
                return new (element) Pooled();
        }
        return new Fallback();
    }
};

}  // namespace Core
