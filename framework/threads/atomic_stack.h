#pragma once
// A stack of entries that any number of threads push and pop at once without
// a lock: the head and a change counter are swapped together by one 16-byte
// compare-and-swap, so an entry popped and pushed again between another
// thread's read and its swap cannot be mistaken for an unchanged head.

#include <atomic>
#include <cstdint>

namespace Core::Platform {

// Embedded by the caller in its own objects. A pop that loses its race may
// still read the link of an entry another thread has just popped, so while
// other threads may pop, an entry's memory stays allocated and its link is
// written only by push: the caller keeps its own data beside the entry, never
// over it.
struct AtomicStackEntry {
    std::atomic<AtomicStackEntry*> next{nullptr};

    // Walks a chain that popAll returned.
    AtomicStackEntry* getNext() const { return next.load(std::memory_order_relaxed); }
};

class IAtomicStack {
public:
    virtual ~IAtomicStack() = default;
    // Null when empty.
    virtual AtomicStackEntry* pop() = 0;
    // Answers the entry that was on top before.
    virtual AtomicStackEntry* push(AtomicStackEntry* entry) = 0;
    // Takes every entry at once: answers the former top (its chain follows
    // getNext) or null.
    virtual AtomicStackEntry* popAll() = 0;
    // The number of entries, cut to 16 bits; a snapshot while others work.
    virtual std::uint16_t depth() const = 0;
};

// Any thread.
class PosixAtomicStack : public IAtomicStack {
public:
    PosixAtomicStack() = default;
    // Entries still on the stack belong to their owners.
    ~PosixAtomicStack() override = default;
    PosixAtomicStack(const PosixAtomicStack&) = delete;
    PosixAtomicStack& operator=(const PosixAtomicStack&) = delete;

    AtomicStackEntry* pop() override;
    AtomicStackEntry* push(AtomicStackEntry* entry) override;
    AtomicStackEntry* popAll() override;
    std::uint16_t depth() const override;

private:
    // counter: change count in the high 48 bits, depth in the low 16.
    struct alignas(16) Head {
        AtomicStackEntry* top;
        std::uint64_t counter;
    };

    std::atomic<Head> m_head{Head{nullptr, 0}};
};

using Win32AtomicStack = PosixAtomicStack;

}  // namespace Core::Platform
