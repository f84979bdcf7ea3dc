#pragma once
// A framework thread: an object whose run is the body of its own platform
// thread.

#include "framework/threads/platform_thread.h"

#include <cstdint>

namespace Core::Threads {

class Thread : public Core::Platform::IThreadEntry {
public:
    static constexpr int kNameCapacity = 64;  // bytes, terminator included

    explicit Thread(const char* name);
    ~Thread() override = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Owner thread. Starts the platform thread with this object as its entry;
    // false when no thread could be created.
    bool start();
    bool join(std::uint32_t milliseconds) { return m_thread.join(milliseconds); }
    // Owner thread, when a join timed out and the thread cannot be stopped:
    // the thread runs to its end on its own and then deletes this object
    // (made with new; the caller forgets it).
    void abandon() { m_thread.abandon(); }

    const char* getName() const { return m_name; }
    Core::Platform::PosixThread& getPlatformThread() { return m_thread; }

private:
    char m_name[kNameCapacity];
    Core::Platform::PosixThread m_thread;
};

}  // namespace Core::Threads
