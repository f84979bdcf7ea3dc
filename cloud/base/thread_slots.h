#pragma once
// Thread-local slots whose values are destroyed when a thread ends: the
// slots are platform/threads' own; one process-wide registry, under a lock
// of its own, keeps the destructors. Any thread.

#include "platform/threads.h"

#include <cstdint>

namespace Zyn {

using ThreadSlotDestructor = void (*)(void* value);

// A new slot, or platform::kInvalidTlsSlot. A slot with a destructor is
// registered so that cleanupThreadSlots destroys each thread's value; when
// the registry entry cannot be made, the slot is freed again and the
// failure value answered.
std::uint32_t allocateThreadSlot(ThreadSlotDestructor destructor);

// Destroys the calling thread's value (when not null) through the slot's
// destructor, forgets the slot and frees it. Other threads' values are not
// destroyed. The platform's answer.
bool freeThreadSlot(std::uint32_t index);

// Runs the destructors of the calling thread's non-null values, in
// allocation order; the values stay set. Called by a thread just before it ends.
void cleanupThreadSlots();

}  // namespace Zyn
