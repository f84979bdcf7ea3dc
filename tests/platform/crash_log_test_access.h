#pragma once
// What tests do to the process-wide crash log that the program never does.

#include "platform/crash_log.h"
#include "platform/crash_log_store.h"

#include <mutex>

namespace platform {

struct CrashLog_test_access {
    // Forgets every entry, so that a test reads only what it logged.
    static void clear()
    {
        CrashLog::Impl& impl = *CrashLog::instance().m_impl;
        std::lock_guard guard(impl.lock);
        impl.first = 0;
        impl.count = 0;
    }
};

}  // namespace platform
