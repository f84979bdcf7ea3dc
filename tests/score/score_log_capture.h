#pragma once
// Reads what the code under test logged: clears the log on construction and
// answers the entries since then.

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"

#include <string>
#include <vector>

class Score_log_capture {
public:
    Score_log_capture() { platform::CrashLog_test_access::clear(); }

    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> out;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            out.push_back(entry.text);
        return out;
    }
    // Category 1 (errors) enters at the error level, every other at the warning level.
    std::vector<platform::LogLevel> levels() const
    {
        std::vector<platform::LogLevel> out;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            out.push_back(entry.level);
        return out;
    }
};
