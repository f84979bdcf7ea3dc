#include "cloud/base/thread_slots.h"

#include <mutex>
#include <new>

namespace Zyn {

namespace {

struct SlotEntry {
    std::uint32_t index = platform::kInvalidTlsSlot;
    ThreadSlotDestructor destructor = nullptr;
    SlotEntry* previous = nullptr;
    SlotEntry* next = nullptr;
};

// The entries in allocation order and the lock that guards them, made on
// first use in static storage and never destroyed: a thread left to run to
// its end (FrameworkThread::terminate) may clean up its slots while the
// statics go at exit. Entries are freed with their slots. The lock is
// re-entrant: a destructor may free its own slot.
class SlotRegistry {
public:
    static SlotRegistry& instance()
    {
        alignas(SlotRegistry) static unsigned char storage[sizeof(SlotRegistry)];
        static SlotRegistry* const registry = new (storage) SlotRegistry;
        return *registry;
    }

    std::recursive_mutex& lock() { return m_lock; }

    // Under the lock.
    bool append(std::uint32_t index, ThreadSlotDestructor destructor)
    {
        auto* entry = new (std::nothrow) SlotEntry{index, destructor, m_last, nullptr};
        if (entry == nullptr)
            return false;
        (m_last != nullptr ? m_last->next : m_first) = entry;
        m_last = entry;
        return true;
    }
    SlotEntry* find(std::uint32_t index) const
    {
        for (SlotEntry* entry = m_first; entry != nullptr; entry = entry->next) {
            if (entry->index == index)
                return entry;
        }
        return nullptr;
    }
    void unlink(SlotEntry* entry)
    {
        (entry->previous != nullptr ? entry->previous->next : m_first) = entry->next;
        (entry->next != nullptr ? entry->next->previous : m_last) = entry->previous;
        delete entry;
    }
    SlotEntry* first() const { return m_first; }

private:
    SlotRegistry() = default;

    std::recursive_mutex m_lock;
    SlotEntry* m_first = nullptr;
    SlotEntry* m_last = nullptr;
};

}  // namespace

std::uint32_t allocateThreadSlot(ThreadSlotDestructor destructor)
{
    const std::uint32_t index = platform::tlsAllocate();
    if (index == platform::kInvalidTlsSlot || destructor == nullptr)
        return index;
    SlotRegistry& registry = SlotRegistry::instance();
    bool registered = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(registry.lock());
        registered = registry.append(index, destructor);
    }
    if (!registered) {
        platform::tlsFree(index);
        return platform::kInvalidTlsSlot;
    }
    return index;
}

bool freeThreadSlot(std::uint32_t index)
{
    SlotRegistry& registry = SlotRegistry::instance();
    {
        const std::lock_guard<std::recursive_mutex> guard(registry.lock());
        if (SlotEntry* entry = registry.find(index)) {
            // Forgotten first, so that a destructor freeing the slot again finds nothing.
            const ThreadSlotDestructor destructor = entry->destructor;
            registry.unlink(entry);
            void* value = platform::tlsGetValue(index);
            if (value != nullptr)
                destructor(value);
        }
    }
    return platform::tlsFree(index);
}

void cleanupThreadSlots()
{
    SlotRegistry& registry = SlotRegistry::instance();
    const std::lock_guard<std::recursive_mutex> guard(registry.lock());
    for (SlotEntry* entry = registry.first(); entry != nullptr;) {
        // Read the next entry first: a destructor may free its own slot.
        SlotEntry* next = entry->next;
        void* value = platform::tlsGetValue(entry->index);
        if (value != nullptr)
            entry->destructor(value);
        entry = next;
    }
}

}  // namespace Zyn
