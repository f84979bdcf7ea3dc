#pragma once
// The small clock helpers of the dispatcher, the file writers and the drawn
// toolkit: the system time in milliseconds and seconds, the local time, and
// the null time stamp of a position change. Any thread.

#include <cstdint>
#include <ctime>

// Milliseconds of the system clock (wraps); the same in seconds.
std::uint32_t currentTimeMs();
double currentTimeSeconds();
void currentLocalTime(std::tm& out);
// The time stamp of a position change; always 0.
std::uint32_t nullTimestamp();
