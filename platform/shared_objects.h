#pragma once
// Named objects two processes of one user share: POSIX shared memory and
// counting semaphores. Every name is made private to the user (the user id
// is part of it), objects are created with mode 0600, and an object opened
// by name is checked with fstat (owner, mode, size) before it is mapped, so
// another local user cannot hand us a record of the wrong size or take ours.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// "/<name>.<uid>": the system name behind a shared object's name.
std::string privateObjectName(const char* name);

class Shared_memory {
public:
    ~Shared_memory();
    Shared_memory(const Shared_memory&) = delete;
    Shared_memory& operator=(const Shared_memory&) = delete;

    // Removes any object of that name, creates it anew (zero-filled) and
    // maps it whole. Null with error set on failure.
    static std::unique_ptr<Shared_memory> create(const char* name, std::size_t size, std::string& error);
    // Opens an existing object read-write and maps it whole; refused unless
    // it belongs to this user, is not open to others and is exactly size
    // bytes long.
    static std::unique_ptr<Shared_memory> open(const char* name, std::size_t size, std::string& error);
    static void remove(const char* name);

    void* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    Shared_memory(int fd, void* data, std::size_t size);

    int m_fd = -1;
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

class Named_semaphore {
public:
    ~Named_semaphore();
    Named_semaphore(const Named_semaphore&) = delete;
    Named_semaphore& operator=(const Named_semaphore&) = delete;

    // Creates the semaphore with the initial count, or opens it when it
    // exists and belongs to this user. Releases beyond maximum are refused.
    static std::unique_ptr<Named_semaphore> createOrOpen(const char* name, std::uint32_t initial, std::uint32_t maximum,
                                                         std::string& error);
    static void remove(const char* name);

    // Any thread; never blocks. False when the count is at its maximum.
    bool release() noexcept;
    // Any thread; false when no count was pending.
    bool tryWait() noexcept;
    // Waits without a time limit.
    void wait() noexcept;
    // Waits at most milliseconds; false on time-out.
    bool waitFor(std::uint32_t milliseconds) noexcept;
    // The pending count.
    std::int32_t count() const noexcept;

private:
    Named_semaphore(void* handle, std::uint32_t maximum);

    void* m_handle = nullptr;
    std::uint32_t m_maximum = 0;
};

}  // namespace platform
