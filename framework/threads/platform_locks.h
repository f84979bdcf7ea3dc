#pragma once
// The framework's locks and signals, on the program's one thread layer
// (platform/threads). Failures show only in results.

#include "platform/threads.h"

#include <atomic>
#include <cstdint>

namespace Core::Platform {

// Recursive mutual-exclusion lock.
class ILock {
public:
    virtual ~ILock() = default;
    virtual void lock() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
};

// Many readers or one writer; a waiting writer goes before new readers.
class IReadWriteLock {
public:
    virtual ~IReadWriteLock() = default;
    virtual void lockWrite() = 0;
    virtual void unlockWrite() = 0;
    virtual void lockRead() = 0;
    virtual void unlockRead() = 0;
};

// An event. wait takes milliseconds (kWaitForever: no limit) and answers
// whether the event was signalled.
class ISignal {
public:
    virtual ~ISignal() = default;
    virtual void signal() = 0;
    virtual void reset() = 0;
    virtual bool wait(std::uint32_t milliseconds) = 0;
};

inline constexpr std::uint32_t kWaitForever = platform::kWaitForever;

// Any thread. The owning thread may lock again; each lock needs its unlock.
class PosixLock : public ILock {
public:
    void lock() override { m_section.lock(); }
    bool tryLock() override { return m_section.tryLock(); }
    void unlock() override { m_section.unlock(); }

private:
    platform::CriticalSection m_section;
};

// Any thread. Unsignalled after construction; manualReset picks a signal
// that stays set until reset over one that a wait clears.
class PosixSignal : public ISignal {
public:
    explicit PosixSignal(bool manualReset);
    void signal() override;
    void reset() override;
    bool wait(std::uint32_t milliseconds) override;

private:
    platform::Event m_event;
};

// Any thread. Readers pass a fast path on an atomic count while readers hold
// the lock and no writer waits; otherwise they queue at the writer lock,
// which a writer holds from the moment it waits. Lock order: writer lock,
// then reader-state lock; the writer-count lock is never held with another.
class PosixReadWriteLock : public IReadWriteLock {
public:
    PosixReadWriteLock();
    void lockWrite() override;
    void unlockWrite() override;
    void lockRead() override;
    void unlockRead() override;

private:
    // Under the reader-state lock: the reader count falls by one, and the
    // last reader out lets a waiting writer in.
    void leaveReader();

    platform::CriticalSection m_writerLock;
    platform::CriticalSection m_readerStateLock;
    platform::CriticalSection m_writerCountLock;
    platform::Event m_noReaders;
    platform::Event m_readersActive;
    platform::Event m_writerWaiting;
    bool m_readersActiveFlag = false;
    std::atomic<std::int32_t> m_readerCount{-1};  // readers minus one
    std::atomic<std::int32_t> m_writerCount{-1};  // writers waiting or writing, minus one
};

// The names the rest of the framework uses for these classes.
using Win32Lock = PosixLock;
using Win32Signal = PosixSignal;
using Win32ReadWriteLock = PosixReadWriteLock;

}  // namespace Core::Platform
