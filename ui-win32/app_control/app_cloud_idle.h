#pragma once
// When the main loop gives the cloud library its idle call: at the times the
// library asks for (its request may come from any of its threads), never
// before the first tick after start-up. A library without the request entry
// gets the fixed tick instead: first due after the first tick, then every
// tick period.

#include "platform/threads.h"

#include <cstdint>
#include <filesystem>
#include <mutex>

class App_cloud_idle {
public:
    // The request entry's type, as the library exports it.
    using Request_setter = void (*)(void (*request)(void* context, std::int32_t delayMs), void* context);

    App_cloud_idle() = default;
    // Takes the request back. Whoever calls stop may destroy it after that.
    ~App_cloud_idle();
    App_cloud_idle(const App_cloud_idle&) = delete;
    App_cloud_idle& operator=(const App_cloud_idle&) = delete;

    // Main thread, once the library started: requests through setter, or
    // the fixed tick when it is null. False when the fixed tick could not be
    // armed.
    bool start(Request_setter setter, std::uint32_t firstTickMs, std::uint32_t tickMs);
    // False when the library file cannot be loaded (no idle call is then
    // due at all); else setter is its request entry, or null when it has none.
    static bool findSetter(const std::filesystem::path& libraryFile, Request_setter& setter);
    // Main thread: no more ticks; a request that comes later is ignored.
    void stop();
    // Set when the idle call is due; the main loop waits on it.
    platform::Event& due() { return m_due; }
    // Any thread: the library wants idle within delayMs (0: now).
    void request(std::int32_t delayMs);

private:
    static void onRequest(void* context, std::int32_t delayMs);

    platform::Event m_due{platform::EventReset::automatic, false};
    std::mutex m_mutex;
    platform::OneShotTimer m_timer;
    Request_setter m_setter = nullptr;
    bool m_running = false;
    // The millisecond clock at start and the first tick after it.
    std::uint32_t m_start = 0;
    std::uint32_t m_first_tick = 0;
    // While armed: when the timer sets m_due.
    bool m_armed = false;
    std::uint32_t m_armed_due = 0;
};
