#pragma once
// Zyn::DateTime: the framework's date-time record (local time, each field
// 32-bit) and its portable text form "yyyy/mm/dd hh:mm:ss.mmm".

#include <cstdint>

namespace Zyn {

class String;

// A new one holds 1900-01-01 00:00:00.000, which means no time is set.
struct DateTime {
    std::int32_t year = 1900;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;

    static String toString(const DateTime& time);
    // At most 254 characters read; fields the text does not give become 0.
    // Always true.
    static bool fromString(const String& text, DateTime& time);
    // An ordering key that counts every month as 31 days; milliseconds are left out.
    static std::int64_t toSeconds(const DateTime& time);
    // The UTC fields of seconds since 1970-01-01 00:00:00 UTC, through the
    // system information service, and back.
    static DateTime fromUnixTime(std::int64_t seconds);
    static std::int64_t toUnixTime(const DateTime& utc);
};

}  // namespace Zyn
