/*
 * Supplies the process-wide system information object, with a small built-in clock to fall back
 * on. getSystemInformation reads one atomic pointer and answers the static clock while that is
 * null; setSystemInformation replaces the pointer without taking a reference. The clock's
 * getLocalTime goes through readLocalTime, which can also be called directly.
 */
#include "cloud/base/system_information.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace Zyn {

namespace {

// Answers the local time; the rest keeps its outputs as they are.
class LocalClock final : public ISystemInformation {
public:
    Result queryInterface(const Iid& iid, void** object) override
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
    // The clock is a static object that no release may free, so the count is a constant 1 and
    // queryInterface takes no reference.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    void setApplicationInfo(const String&, const String&, std::int32_t) override {}
    bool setLocation(std::uint32_t, const IUrl&) override { return false; }
    bool getLocation(IUrl&, std::uint32_t) override { return false; }
    bool resolveLocation(IUrl&, const IUrl&) override { return false; }
    void getLocalTime(DateTime& time) override { readLocalTime(time); }
    void convertLocalToUTC(DateTime& utc, const DateTime& local) override { utc = local; }
    void convertUTCToLocal(DateTime& local, const DateTime& utc) override { local = utc; }
    std::int64_t getUnixTime() override { return static_cast<std::int64_t>(std::time(nullptr)); }
    void convertUnixTimeToUTC(DateTime&, std::int64_t) override {}
    std::int64_t convertUTCToUnixTime(const DateTime&) override { return 0; }
    void getComputerName(String&) override {}
    void getUserName(String&) override {}
    std::int32_t getNumberOfCPUs() override
    {
        // The standard library answers 0 when it cannot tell the number; callers get at least 1.
        const unsigned count = std::thread::hardware_concurrency();
        return count == 0 ? 1 : static_cast<std::int32_t>(count);
    }
    std::int32_t getNumberOfCores() override { return 1; }
    void getMemoryInfo(MemoryInfo&) override {}
};

LocalClock gClock;
std::atomic<ISystemInformation*> gInformation{nullptr};

}  // namespace

ISystemInformation* getSystemInformation()
{
    // Loaded once into a local, so that a null stored by another thread cannot slip in between the
    // test and the return.
    ISystemInformation* information = gInformation.load();
    return information != nullptr ? information : &gClock;
}

void setSystemInformation(ISystemInformation* information)
{
    gInformation.store(information);
}

void readLocalTime(DateTime& time)
{
    timespec now{};
    // A failure here or in localtime_r returns before the first write, so time keeps its old
    // value.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return;
    // Follows a TZ changed since the last call, as the system's own clock would.
    tzset();
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr)
        return;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    // The division cuts off and does not round: 987654321 ns gives 987, so the result stays within
    // 0 to 999.
    time.millisecond = static_cast<std::int32_t>(now.tv_nsec / 1000000);
}

}  // namespace Zyn
