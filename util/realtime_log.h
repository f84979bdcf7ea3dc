#pragma once
// Logging from threads that may not lock or allocate (the mixer, audio driver
// callbacks). logMessage locks and writes; these threads instead post a fixed
// record (category, a format with static storage, up to four 32-bit numbers)
// to a lock-free queue, and a normal thread formats and writes the records
// later with drainRealtimeLog. The format may use %u, %d and %x only.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kRealtimeLogCapacity = 256;
// Text records: lines formatted by the poster into a fixed buffer (the
// dispatcher's trace). Units of one line, the terminating zero included.
inline constexpr std::size_t kRealtimeLogTextUnits = 200;
inline constexpr std::size_t kRealtimeLogTextCapacity = 512;

// Any thread, real-time ones included: never blocks, never allocates. A record
// that finds the queue full is counted and dropped; the next drain says how
// many were lost. The format must outlive the drain (a string literal).
void postRealtimeLog(std::int32_t category, const char16_t* format, std::uint32_t a = 0, std::uint32_t b = 0,
                     std::uint32_t c = 0, std::uint32_t d = 0) noexcept;

// Any thread, real-time ones included: queues a copy of text (cut to
// kRealtimeLogTextUnits - 1 units), logged later as it stands. Never blocks,
// never allocates; a full queue drops the line and counts it.
void postRealtimeLogText(std::int32_t category, const char16_t* text) noexcept;

// A normal thread (the sampler's loader after each cycle, tests): writes out
// every waiting record through logMessage; answers how many it wrote.
std::size_t drainRealtimeLog();
