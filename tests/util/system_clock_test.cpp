/*
 * Checks that the clock functions agree with each other and give plausible values.
 */
#include "util/system_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, SecondsFollowMillisecondsAndPositionStampsAreZero)
{
    const std::uint32_t before = currentTimeMs();
    const double seconds = currentTimeSeconds();
    const std::uint32_t after = currentTimeMs();
    // One millisecond of slack allows for rounding to whole milliseconds.
    EXPECT_GE(seconds * 1000.0, static_cast<double>(before) - 1.0);
    EXPECT_LE(seconds * 1000.0, static_cast<double>(after) + 1.0);
    std::tm now{};
    currentLocalTime(now);
    // tm_year counts from 1900, so 100 stands for the year 2000.
    EXPECT_GE(now.tm_year, 100);
    EXPECT_EQ(nullTimestamp(), 0u);
}

}  // namespace
