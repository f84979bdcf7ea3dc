#pragma once
// The largest single allocation made while an Allocation_watch lives, through
// a replacement operator new. Include in one source file of a test program
// only: the operators are the program's.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace largest_allocation_detail {
inline std::atomic<bool> g_watching{false};
inline std::atomic<std::size_t> g_largest{0};
}  // namespace largest_allocation_detail

class Allocation_watch {
public:
    Allocation_watch()
    {
        largest_allocation_detail::g_largest = 0;
        largest_allocation_detail::g_watching = true;
    }
    ~Allocation_watch() { largest_allocation_detail::g_watching = false; }
    Allocation_watch(const Allocation_watch&) = delete;
    Allocation_watch& operator=(const Allocation_watch&) = delete;
    std::size_t largest() const { return largest_allocation_detail::g_largest; }
};

void* operator new(std::size_t size)
{
    using namespace largest_allocation_detail;
    if (g_watching.load(std::memory_order_relaxed) && size > g_largest.load(std::memory_order_relaxed))
        g_largest.store(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Kept out of line: inlined into callers, the pairing of this operator new with
// free() is not visible to the compiler's new/delete matching.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
