/*
 * Gives today's date through a replaceable clock kept in an atomic pointer, and seeds rand() from
 * the real time, which a replaced clock does not touch.
 */
#include "util/date_seed.h"

#include "platform/threads.h"

#include <atomic>
#include <cstdlib>

namespace {

std::time_t systemTodayClock()
{
    return std::time(nullptr);
}

std::atomic<Today_clock> g_todayClock{&systemTodayClock};

}  // namespace

void setTodayClock(Today_clock clock)
{
    // Null is never stored, so todayAsNumber calls the pointer unchecked.
    g_todayClock.store(clock != nullptr ? clock : &systemTodayClock, std::memory_order_relaxed);
}

std::int32_t todayAsNumber()
{
    const std::time_t now = g_todayClock.load(std::memory_order_relaxed)();
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    // tm_year counts from 1900 and tm_mon from 0: 126, 11 and day 14 give 202612 * 100 + 14 =
    // 20261214.
    return ((local.tm_year + 1900) * 100 + local.tm_mon + 1) * 100 + local.tm_mday;
}

void seedRandom()
{
    // The load address differs between runs where the program is position independent.
    const auto module = reinterpret_cast<std::uintptr_t>(&systemTodayClock);
    const auto seconds = static_cast<std::uintmax_t>(std::time(nullptr));
    std::srand(static_cast<unsigned>(std::uint32_t(module + seconds + platform::millisecondClock())));
}
