#include "cloud/base/system_information.h"

#include <ctime>
#include <thread>

namespace Zyn {

SystemInformation& SystemInformation::instance()
{
    static SystemInformation information;
    return information;
}

Result SystemInformation::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidSystemInformation || iid == kIidUnknown) {
        *object = static_cast<ISystemInformation*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

void SystemInformation::getLocalTime(DateTime& time)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return;
    // Follows a TZ changed since the last call, as the system's own clock would.
    tzset();
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr)
        return;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = static_cast<std::int32_t>(now.tv_nsec / 1000000);
}

std::int32_t SystemInformation::processorCount() const
{
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<std::int32_t>(count);
}

}  // namespace Zyn
