#pragma once
// Zyn::ISystemInformation: what the framework asks of the machine (folders,
// the application's identity, times, machine facts). The object behind it
// is set at load by the system services; until then a clock that answers
// the local time alone stands in. Any thread.

#include "cloud/base/date_time.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class IUrl;
class String;

inline constexpr Iid kIidSystemInformation = iidFromText("{B301D0F2-6D72-42D3-9234-853F38E30F9B}");

struct MemoryInfo {
    std::uint64_t physicalMemory = 0;
    std::uint64_t virtualMemory = 0;
    std::uint64_t availableVirtualMemory = 0;
};

class ISystemInformation : public IUnknown {
public:
    virtual void setApplicationInfo(const String& companyName, const String& applicationName,
                                    std::int32_t applicationVersion) = 0;
    // 'Cont' and 'Depl' only.
    virtual bool setLocation(std::uint32_t type, const IUrl& url) = 0;
    virtual bool getLocation(IUrl& url, std::uint32_t type) = 0;
    // A url whose host is "$" and a location name, made real.
    virtual bool resolveLocation(IUrl& url, const IUrl& placeholder) = 0;
    // The current local date and time, milliseconds included.
    virtual void getLocalTime(DateTime& time) = 0;
    virtual void convertLocalToUTC(DateTime& utc, const DateTime& local) = 0;
    virtual void convertUTCToLocal(DateTime& local, const DateTime& utc) = 0;
    virtual std::int64_t getUnixTime() = 0;
    virtual void convertUnixTimeToUTC(DateTime& utc, std::int64_t seconds) = 0;
    virtual std::int64_t convertUTCToUnixTime(const DateTime& utc) = 0;
    virtual void getComputerName(String& name) = 0;
    virtual void getUserName(String& name) = 0;
    virtual std::int32_t getNumberOfCPUs() = 0;
    virtual std::int32_t getNumberOfCores() = 0;
    virtual void getMemoryInfo(MemoryInfo& info) = 0;

protected:
    ~ISystemInformation() = default;
};

// The object set last, else the stand-in clock; never null.
ISystemInformation* getSystemInformation();
// Not retained: the object lives as long as the module (null restores the
// stand-in).
void setSystemInformation(ISystemInformation* information);

// The local time of the C library's TZ rules.
void readLocalTime(DateTime& time);

}  // namespace Zyn
