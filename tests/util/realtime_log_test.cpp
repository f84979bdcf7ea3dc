/*
 * Checks that log records posted by real-time threads wait in a queue until drainRealtimeLog
 * writes them to the crash log, and that the lock-free queue type keeps its promises under
 * contention. The log tests share one queue and one crash log with the rest of the process, so
 * each empties both before it posts.
 */
#include "util/realtime_log.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/lockfree_fifo.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> logLines()
{
    std::vector<std::string> out;
    for (const auto& entry : platform::CrashLog::instance().entries())
        out.push_back(toUtf8(entry.text));
    return out;
}

TEST(RealtimeLog, RecordsAreWrittenWhenDrained)
{
    // Drain first, then clear: draining may itself write leftover records to the log, and the
    // clear removes those too.
    drainRealtimeLog();
    platform::CrashLog_test_access::clear();
    postRealtimeLog(kLogErrors, u"Sampler: sample ID %d out of range", 7);
    postRealtimeLog(kLogSampler, u"Test: %u and %u", 1, 2);
    EXPECT_TRUE(logLines().empty()) << "nothing is written on the posting thread";
    EXPECT_EQ(drainRealtimeLog(), 2u);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Sampler: sample ID 7 out of range", "Test: 1 and 2"}));
}

TEST(RealtimeLog, AFullQueueDropsAndSaysHowMany)
{
    drainRealtimeLog();
    platform::CrashLog_test_access::clear();
    // The last five posts find the queue full and are dropped. The drain returns only the records
    // it wrote, while the loss is reported in an extra last line.
    for (std::size_t i = 0; i < kRealtimeLogCapacity + 5; ++i)
        postRealtimeLog(kLogErrors, u"Entry %u", static_cast<std::uint32_t>(i));
    EXPECT_EQ(drainRealtimeLog(), kRealtimeLogCapacity);
    const std::vector<std::string> lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Log: 5 entries of real-time threads were lost (queue full)");
    EXPECT_EQ(drainRealtimeLog(), 0u);
}

// Several producers and one consumer: every record arrives once.
TEST(LockfreeFifo, ManyProducersLoseAndRepeatNothing)
{
    // 64 places for 60000 values, so producers keep meeting a full queue and have to retry.
    Lockfree_fifo<std::uint32_t, 64> fifo;
    constexpr std::uint32_t kPerThread = 20000;
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (std::uint32_t t = 0; t < 3; ++t) {
        producers.emplace_back([&, t] {
            // Holds the producers until all are started, so that their pushes overlap.
            while (!go.load()) {
            }
            for (std::uint32_t i = 0; i < kPerThread; ++i) {
                // Each thread has its own range of numbers, thread 2 for example 40000 to 59999,
                // so a value seen twice can only be a repeated record.
                while (!fifo.push(t * kPerThread + i))
                    std::this_thread::yield();
            }
        });
    }
    go = true;
    std::set<std::uint32_t> seen;
    std::uint32_t value = 0;
    while (seen.size() < 3 * kPerThread) {
        if (fifo.pop(value)) {
            EXPECT_TRUE(seen.insert(value).second) << value;
        }
    }
    for (std::thread& p : producers)
        p.join();
    // All distinct values have arrived by now, so anything still in the queue would be a repeat.
    EXPECT_FALSE(fifo.pop(value));
}

}  // namespace
