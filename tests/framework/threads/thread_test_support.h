#pragma once
// Helpers for tests that must know another thread has reached a wait.

#include "platform/threads.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace test_support {

// Long enough for anything that must happen to have happened on a busy machine.
inline constexpr std::uint32_t kPatience = 5000;

// The scheduler state letter of a thread of this process ('S' while it
// sleeps in a wait), or 0 when it cannot be read.
inline char threadState(platform::ThreadId id)
{
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    return end != nullptr && end[1] == ' ' ? end[2] : 0;
}

// Waits until the thread sleeps (in the wait the test expects it to reach
// next); false when it does not within kPatience.
inline bool waitUntilBlocked(platform::ThreadId id)
{
    const std::uint32_t start = platform::millisecondClock();
    while (std::uint32_t(platform::millisecondClock() - start) < kPatience) {
        if (threadState(id) == 'S') {
            // Seen twice in a row, so a passing sleep (a page fault, a lock
            // hand-over) is not taken for the wait.
            platform::sleepMilliseconds(2);
            if (threadState(id) == 'S')
                return true;
        }
        platform::yieldThread();
    }
    return false;
}

}  // namespace test_support
