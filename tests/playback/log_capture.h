/*
 * Empties the process-wide log when built and reads it afresh for each query, so a newer capture
 * also wipes what an older one would have found.
 */
#pragma once
// The log entries written since a capture began, for tests that check which
// message a fault gave.

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/realtime_log.h"

#include <string>
#include <vector>

class Log_capture {
public:
    Log_capture()
    {
        // Messages still waiting in the realtime log go over first, so that the clear removes them
        // too.
        drainRealtimeLog();
        platform::CrashLog_test_access::clear();
    }
    std::vector<std::string> lines() const
    {
        // Realtime messages reach the crash log only when drained, so each query does it.
        drainRealtimeLog();
        std::vector<std::string> out;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            out.push_back(toUtf8(entry.text));
        return out;
    }
    bool has(const std::string& text) const
    {
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::size_t count(const std::string& text) const
    {
        std::size_t n = 0;
        for (const std::string& line : lines())
            n += line.find(text) != std::string::npos;
        return n;
    }
};
