#pragma once
// The allocations the calling thread makes while an Allocation_count lives,
// through a replacement operator new: what real-time paths are tested with.
// Include in one source file of a test program only: the operators are the
// program's.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>

namespace allocation_count_detail {
inline thread_local bool t_counting = false;
inline thread_local std::size_t t_allocations = 0;
}  // namespace allocation_count_detail

class Allocation_count {
public:
    Allocation_count()
    {
        allocation_count_detail::t_allocations = 0;
        allocation_count_detail::t_counting = true;
    }
    ~Allocation_count() { allocation_count_detail::t_counting = false; }
    Allocation_count(const Allocation_count&) = delete;
    Allocation_count& operator=(const Allocation_count&) = delete;
    // Stops counting; the number counted.
    std::size_t stop()
    {
        allocation_count_detail::t_counting = false;
        return allocation_count_detail::t_allocations;
    }
};

// Counts the allocations of one thread over its calls from warm_up to
// warm_up + batches; tick is called once per batch on that thread, done and
// allocations are read from any thread.
class Batch_allocation_counter {
public:
    explicit Batch_allocation_counter(int batches, int warm_up = 20) : m_batches(batches), m_warm_up(warm_up) {}
    void tick()
    {
        const int call = ++m_calls;
        if (call == m_warm_up)
            m_count.emplace();
        if (call == m_warm_up + m_batches) {
            m_allocations = m_count->stop();
            m_count.reset();
            m_done = true;
        }
    }
    bool done() const { return m_done; }
    std::size_t allocations() const { return m_allocations; }

private:
    const int m_batches;
    const int m_warm_up;
    int m_calls = 0;
    std::optional<Allocation_count> m_count;
    std::size_t m_allocations = 0;
    std::atomic<bool> m_done{false};
};

void* operator new(std::size_t size)
{
    if (allocation_count_detail::t_counting)
        ++allocation_count_detail::t_allocations;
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
// The library's temporary buffers (stable_sort) come from the nothrow form and
// go back through the plain delete above: both must be ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (allocation_count_detail::t_counting)
        ++allocation_count_detail::t_allocations;
    return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
