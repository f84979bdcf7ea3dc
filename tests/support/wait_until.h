#pragma once
// Waiting in tests for a state another thread or process brings about: the
// state is polled, and one generous deadline only guards against a hang, so
// a loaded machine makes the wait longer, never the test fail.

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

inline constexpr double kPatienceSeconds = 60.0;

// True once done() holds; false when `seconds` pass first.
inline bool waitUntil(const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        // The poll's step, not a wait for anything: the state decides.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test_support
