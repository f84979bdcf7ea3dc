#include "platform/process_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr int kHeapTopPad = 64 << 20;
constexpr int kHeapTrimThreshold = 256 << 20;
// Blocks up to this size come from the kept heap rather than mappings of their own.
constexpr int kHeapMapThreshold = 256 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void keepProcessHeap(std::size_t reserve)
{
    mallopt(M_TOP_PAD, kHeapTopPad);
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold);
    // The block grows the heap's top and returns to it untouched; the top
    // stays, as it is below the trim threshold.
    const auto begin = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* block = std::malloc(reserve);
    if (block == nullptr)
        return;
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace platform
