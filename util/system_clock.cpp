/*
 * Reads the platform's millisecond clock and the C library's local time; seconds are derived from
 * the milliseconds, so both wrap together.
 */
#include "util/system_clock.h"

#include "platform/threads.h"

std::uint32_t currentTimeMs()
{
    return platform::millisecondClock();
}

double currentTimeSeconds()
{
    return currentTimeMs() / 1000.0;
}

void currentLocalTime(std::tm& out)
{
    const std::time_t now = std::time(nullptr);
    if (localtime_r(&now, &out) == nullptr)
        out = std::tm{};
}

std::uint32_t nullTimestamp()
{
    return 0;
}
