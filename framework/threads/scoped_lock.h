#pragma once
// Holds a lock that has just been locked and unlocks it when it goes out of
// scope, on every way out.

#include "framework/threads/platform_locks.h"

namespace Core::Threads {

class ScopedLock {
public:
    // lock must be locked already (or null: nothing to release).
    explicit ScopedLock(Core::Platform::ILock* lock) noexcept : m_lock(lock) {}
    // An exception from unlocking ends the process (noexcept).
    ~ScopedLock() noexcept
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Core::Platform::ILock* m_lock;
};

}  // namespace Core::Threads
