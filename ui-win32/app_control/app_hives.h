#pragma once
// The registry hives of the run: the machine's, read at start-up, and the
// user's, which window threads (placements, preferences) read and write
// besides the main thread, always under its lock.

#include "platform/registry.h"

#include <mutex>
#include <utility>

class App_hives {
public:
    // Main thread, at start-up: both hives from their files.
    void open();
    const platform::RegistryHive& machine() const { return m_machine; }
    // Any thread: runs work(user hive) under the hive's lock and returns
    // what it returns.
    template <class Work>
    decltype(auto) withUser(Work&& work)
    {
        std::lock_guard lock(m_user_lock);
        return std::forward<Work>(work)(m_user);
    }

private:
    platform::RegistryHive m_machine;
    platform::RegistryHive m_user;
    std::mutex m_user_lock;
};
