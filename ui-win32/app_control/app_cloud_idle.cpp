/*
 * Sets m_due when idle work should run, driven either by a periodic timer or by delays that the
 * cloud library requests through a callback. findSetter looks up the library's entry, start
 * registers the callback or arms the periodic timer, request merges the delays into one timer, and
 * stop undoes both. m_mutex guards the state these share.
 */
#include "ui-win32/app_control/app_cloud_idle.h"

#include "cloud/api/cloud_library_api.h"
#include "platform/system_library.h"

#include <algorithm>
#include <string>

App_cloud_idle::~App_cloud_idle()
{
    stop();
}

// False means that the library could not be opened. True with a null setter means that it lacks
// the entry, and start then falls back to the periodic timer.
bool App_cloud_idle::findSetter(const std::filesystem::path& libraryFile, Request_setter& setter)
{
    // The library is loaded already; this takes the same handle.
    platform::System_library library;
    std::string error;
    setter = nullptr;
    if (!library.open(libraryFile.c_str(), error))
        return false;
    if (!library.find(kCloudLibraryIdleRequestEntry, setter, error))
        setter = nullptr;
    return true;
}

bool App_cloud_idle::start(Request_setter setter, std::uint32_t firstTickMs, std::uint32_t tickMs)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_running = true;
        m_start = platform::millisecondClock();
        m_first_tick = firstTickMs;
        m_setter = setter;
        if (setter == nullptr)
            return m_timer.armPeriodic(firstTickMs, tickMs, m_due);
    }
    // Outside the lock: what the library has queued is requested at once.
    setter(&App_cloud_idle::onRequest, this);
    return true;
}

void App_cloud_idle::stop()
{
    Request_setter setter = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_running = false;
        m_armed = false;
        m_timer.cancel();
        // Copied under the lock but called after it, because request takes the same mutex and a
        // callback made during the call would block. Clearing m_setter lets the destructor stop
        // again without unregistering twice.
        setter = m_setter;
        m_setter = nullptr;
    }
    if (setter != nullptr)
        setter(nullptr, nullptr);
}

void App_cloud_idle::onRequest(void* context, std::int32_t delayMs)
{
    static_cast<App_cloud_idle*>(context)->request(delayMs);
}

void App_cloud_idle::request(std::int32_t delayMs)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A request that arrives after stop must not arm the timer again.
    if (!m_running)
        return;
    const std::uint32_t now = platform::millisecondClock();
    // Unsigned differences stay right across the clock's wrap.
    const std::uint32_t since = now - m_start;
    // Negative delays count as 0, and nothing fires before the first tick. With start at 1000, a
    // first tick of 5000 and a request at 3000 for 100 ms, the delay is raised to 3000 and falls
    // due at 6000.
    std::uint32_t delay = static_cast<std::uint32_t>(std::max(delayMs, 0));
    if (since < m_first_tick)
        delay = std::max(delay, m_first_tick - since);
    // This sum may wrap. The signed differences below still order the times correctly while they
    // lie less than 2^31 ms, about 24 days, apart.
    const std::uint32_t due = now + delay;
    // An armed timer that fires no later serves this request too.
    if (m_armed && static_cast<std::int32_t>(m_armed_due - now) > 0 &&
        static_cast<std::int32_t>(m_armed_due - due) <= 0)
        return;
    if (delay == 0) {
        // The pending timer is dropped because this signal already serves it.
        m_timer.cancel();
        m_armed = false;
        m_due.set();
        return;
    }
    // If arming fails, the signal is set at once below, so the work runs early instead of being
    // lost.
    m_armed = m_timer.arm(delay, m_due);
    m_armed_due = due;
    if (!m_armed)
        m_due.set();
}
