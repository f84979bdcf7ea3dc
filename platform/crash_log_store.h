#pragma once
// The crash log's ring of entries. Only crash_log.cpp and the tests' reader
// of the log include this.

#include "platform/crash_log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

namespace platform {

struct Crash_log_slot {
    LogLevel level;
    std::int64_t unixMillis;
    std::uint16_t length;
    char16_t text[CrashLog::kMaxEntryUnits];
};

struct CrashLog::Impl {
    mutable std::mutex lock;
    std::unique_ptr<Crash_log_slot[]> slots{new Crash_log_slot[kDefaultCapacity]};
    std::size_t capacity = kDefaultCapacity;
    std::size_t first = 0;  // index of the oldest entry
    std::size_t count = 0;
    std::filesystem::path file;
    bool echo = false;
};

}  // namespace platform
