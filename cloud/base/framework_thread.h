#pragma once
// The framework's own threads over Core::Threads::Thread: the entry flushes
// denormals to zero, turns a throw into the exit code -1 and runs the
// thread-slot clean-ups; every thread object stands in one locked list.

#include "cloud/base/object.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidFrameworkThread = iidFromText("{5FE0A233-31BF-4E65-B736-838DED1E12F6}");

// MXCSR: flush to zero, denormals are zero, denormal and underflow masked.
inline constexpr std::uint32_t kDenormalControlBits = 0x8940;

class IFrameworkThread : public IUnknown {
public:
    // 0 before the thread starts.
    virtual std::uint32_t getThreadId() = 0;
    virtual std::int32_t getPriority() = 0;
    // Stored; applied when the thread starts.
    virtual void setPriority(std::int32_t priority) = 0;
    // Sets the caller's control word as the entry does, then applies the index.
    virtual void setIdealProcessor(std::int32_t index) = 0;
    // False when no thread could be made.
    virtual bool start() = 0;
    // Never kills: the thread is left to run to its end (logged).
    virtual void terminate() = 0;
    // True when the thread has ended within the time.
    virtual bool join(std::uint32_t milliseconds) = 0;

protected:
    ~IFrameworkThread() = default;
};

using ThreadFunction = std::int32_t (*)(void* userData);
using ThreadDataRelease = void (*)(void* userData);

class FrameworkThread final : public Object, public IFrameworkThread {
public:
    // Owner thread. Unstarted, in no list; function null for an attached thread.
    FrameworkThread(ThreadFunction function, const char* name, void* userData);
    ~FrameworkThread() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::uint32_t getThreadId() override;
    std::int32_t getPriority() override;
    void setPriority(std::int32_t priority) override;
    void setIdealProcessor(std::int32_t index) override;
    bool start() override;
    void terminate() override;
    bool join(std::uint32_t milliseconds) override;

    // Refers to the recorded main thread; false when it does not exist.
    bool attachToCurrentThread();
    // Owner thread, after a join that timed out: the thread runs out on its
    // own, and releaseData (when given) gets the user data once the thread
    // function has returned, never before. The object forgets the thread.
    void abandon(ThreadDataRelease releaseData);

    // The thread function's result once joined (-1 after a throw); 0 before.
    std::int32_t getExitCode() const;
    // At most 63 characters.
    const char* getName() const { return m_name; }

    // Under the list lock: append once, remove once.
    void addToList();
    void removeFromList();
    bool isListed() const { return (m_flags & kListed) != 0; }

    // Threads in the framework's list.
    static std::int32_t listedCount();

private:
    class Body;
    static constexpr std::uint32_t kListed = 1;

    char m_name[64];
    Body* m_body;
    std::uint32_t m_id = 0;
    std::uint32_t m_flags = 0;
    FrameworkThread* m_next = nullptr;
    FrameworkThread* m_previous = nullptr;
};

// Sets the calling thread's MXCSR bits kDenormalControlBits.
void setThreadFloatingPointControl();

// A new listed, unstarted thread with one reference for the caller; null
// without a function. A name is cut to 63 characters.
IFrameworkThread* createThread(ThreadFunction function, const char* name, void* userData);

// The main-thread object "Win32 Thread": made for the calling thread and
// listed once when none exists. Not retained for the caller.
FrameworkThread* mainThreadObject();
// Unlists the main-thread object (the framework's stop); it stays until releaseMainThreadObject.
void unlistMainThreadObject();
void releaseMainThreadObject();

// True on the main thread; the first caller becomes it when none is set.
bool isMainThread();

}  // namespace Zyn
