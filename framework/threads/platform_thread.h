#pragma once
// The framework's thread object and the calling thread's functions, on the
// program's one thread layer (platform/threads). Failures show only in
// results.

#include "platform/threads.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Core::Platform {

// Framework priority levels.
using ThreadPriority = std::int32_t;
inline constexpr ThreadPriority kPriorityLowest = 0;
inline constexpr ThreadPriority kPriorityBelowNormal = 1;
inline constexpr ThreadPriority kPriorityNormal = 2;
inline constexpr ThreadPriority kPriorityAboveNormal = 3;
inline constexpr ThreadPriority kPriorityHighest = 4;
// From here on a starting thread joins the "Zuv Audio" real-time class.
inline constexpr ThreadPriority kPriorityRealtime = 5;
inline constexpr ThreadPriority kPriorityRealtimeHigh = 6;
inline constexpr ThreadPriority kPriorityRealtimeCritical = 7;

// The body a thread runs; run answers the thread's exit code.
class IThreadEntry {
public:
    virtual ~IThreadEntry() = default;
    virtual std::int32_t run() = 0;
};

struct ThreadDescription {
    const char* name = nullptr;
    IThreadEntry* entry = nullptr;
};

class IThread {
public:
    virtual ~IThread() = default;
    virtual bool open(std::uint32_t threadId) = 0;
    virtual std::int32_t start(const ThreadDescription& description) = 0;
    virtual bool join(std::uint32_t milliseconds) = 0;
    virtual void terminate() = 0;
    virtual ThreadPriority getPriority() const = 0;
    virtual void setPriority(ThreadPriority priority) = 0;
    virtual void setIdealProcessor(std::int32_t index) = 0;
    virtual std::int32_t getPlatformPriority() const = 0;
    virtual std::int64_t getUserTime() const = 0;
    virtual std::uint32_t getId() const = 0;
};

// start, join, terminate and the destructor run on the owner's thread; the
// queries on any thread.
class PosixThread : public IThread {
public:
    PosixThread() = default;
    // Neither waits for nor stops the thread.
    ~PosixThread() override = default;
    PosixThread(const PosixThread&) = delete;
    PosixThread& operator=(const PosixThread&) = delete;

    // Refers to a running thread of this process; true when it exists.
    bool open(std::uint32_t threadId) override;
    // Runs the entry on a new thread (realtime levels join "Zuv Audio" first).
    // Answers 1, the previous suspend count of a thread created suspended and
    // resumed, or -1 when no thread could be created.
    std::int32_t start(const ThreadDescription& description) override;
    // True when the thread has ended within the time (at once when it has).
    bool join(std::uint32_t milliseconds) override;
    // A running thread is never killed: it is left to run to its end on its
    // own, and this object forgets it. Its entry must outlive it.
    void terminate() override;
    ThreadPriority getPriority() const override { return m_priority; }
    // Stored only; takes effect when the thread starts.
    void setPriority(ThreadPriority priority) override { m_priority = priority; }
    void setIdealProcessor(std::int32_t index) override;
    // The platform priority value (the table's second column) of the thread.
    std::int32_t getPlatformPriority() const override;
    // User-mode processor time in 100-nanosecond units; -1 when unknown.
    std::int64_t getUserTime() const override;
    std::uint32_t getId() const override { return m_id; }

    const std::string& getName() const { return m_name; }

    // Owner thread. Leaves the running thread to end on its own and deletes
    // the entry once the entry's run has returned (at once if it already has).
    // The entry must have been made with new, and nobody else may delete it.
    void abandon();

private:
    platform::Thread m_thread;
    // Shared with the running thread: who deletes an abandoned entry.
    std::shared_ptr<std::atomic<int>> m_entryState;
    bool m_opened = false;
    std::uint32_t m_id = 0;
    IThreadEntry* m_entry = nullptr;
    ThreadPriority m_priority = kPriorityNormal;
    std::string m_name = "Win32 Thread";
    std::int32_t m_idealProcessor = -1;
};

using Win32Thread = PosixThread;

// The real-time registration of a thread at level (5..7), on the thread
// itself; true when the level's scheduler priority was set.
bool applyRealtimePriority(ThreadPriority level, std::int32_t idealProcessor);

// Functions for the calling thread.
std::uint32_t getCurrentThreadId();
void sleepMilliseconds(std::uint32_t milliseconds);
// Sleeps microseconds / 1000 milliseconds (so 999 does not sleep).
void sleepMicroseconds(std::uint32_t microseconds);
void yieldThread();
// Sets the calling thread's priority and answers the level it had before.
ThreadPriority setCurrentThreadPriority(ThreadPriority level);
// Nothing for a negative index. Linux has no soft processor preference, and
// binding the thread to the processor would promise more than a hint, so the
// hint is dropped.
void setThreadIdealProcessor(std::uint32_t threadId, std::int32_t index);

using TlsSlot = platform::TlsSlot;
inline constexpr TlsSlot kInvalidTlsSlot = platform::kInvalidTlsSlot;
TlsSlot tlsAllocate();
void* tlsGetValue(TlsSlot slot);
bool tlsSetValue(TlsSlot slot, void* value);
bool tlsFree(TlsSlot slot);

}  // namespace Core::Platform
