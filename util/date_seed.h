#pragma once
// Today's local date as a number, and the seed of the C random generator.

#include <cstdint>
#include <ctime>

// The clock todayAsNumber reads: seconds since the epoch. Tests replace it;
// nullptr restores the system clock. Start-up thread, before other threads.
using Today_clock = std::time_t (*)();
void setTodayClock(Today_clock clock);

// (year x 100 + month) x 100 + day of the local date: 20261214. Any thread.
std::int32_t todayAsNumber();

// Seeds rand() from the program's load address, the time in seconds and the
// monotonic milliseconds, summed and cut to 32 bits. Start-up thread.
void seedRandom();
