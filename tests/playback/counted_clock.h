#pragma once
// The millisecond clock replaced for a test: it counts its reads and either
// follows the monotonic clock or stands where the test puts it. A worker's
// timed loop reads it at the start and the end of every pass, also while it
// idles, so the count shows passes that have run: a test that checks that
// nothing happens waits for passes instead of for time. One at a time.

#include "platform/threads.h"
#include "tests/support/wait_until.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class Counted_clock {
public:
    enum class Mode { follows, frozen };

    explicit Counted_clock(Mode mode, std::uint32_t start = 0)
    {
        s_frozen.store(mode == Mode::frozen);
        s_now.store(start);
        platform::setMillisecondSource(&read);
    }
    ~Counted_clock() { platform::setMillisecondSource(nullptr); }
    Counted_clock(const Counted_clock&) = delete;
    Counted_clock& operator=(const Counted_clock&) = delete;

    // A frozen clock only.
    void set(std::uint32_t ms) { s_now.store(ms); }
    void advance(std::uint32_t ms) { s_now.fetch_add(ms); }

    // True once the loop reading the clock has ended the pass it was in and
    // run `passes` whole passes after it. A pass of the destinations' loops
    // reads the clock at most four times.
    static bool waitForPasses(int passes = 1)
    {
        const std::uint64_t target = s_reads.load() + 4u * static_cast<std::uint64_t>(passes + 1);
        return test_support::waitUntil([&] { return s_reads.load() >= target; });
    }

private:
    static std::uint32_t read()
    {
        s_reads.fetch_add(1);
        if (s_frozen.load())
            return s_now.load();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }

    static inline std::atomic<std::uint64_t> s_reads{0};
    static inline std::atomic<std::uint32_t> s_now{0};
    static inline std::atomic<bool> s_frozen{false};
};
