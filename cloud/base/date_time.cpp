/*
 * Converts the date-time record to and from its text form, an ordering key and Unix time. Both
 * text directions share one format string and work through a stack buffer. The two Unix
 * conversions go to the system information service, which must be in place before either is
 * called.
 */
#include "cloud/base/date_time.h"

#include "cloud/base/system_information.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "text/format.h"

namespace Zyn {

namespace {

constexpr const char* kTextForm = "%04d/%02d/%02d %02d:%02d:%02d.%03d";
constexpr int kScanBytes = 255;

}  // namespace

String DateTime::toString(const DateTime& time)
{
    char buffer[128];
    formatNarrow(buffer, sizeof buffer, kTextForm, time.year, time.month, time.day, time.hour, time.minute, time.second,
                 time.millisecond);
    return String(buffer, kEncodingAscii);
}

bool DateTime::fromString(const String& text, DateTime& time)
{
    char buffer[kScanBytes] = {};
    if (text.text() != nullptr)
        text.text()->toCString(kEncodingAscii, buffer, kScanBytes);
    buffer[kScanBytes - 1] = '\0';
    DateTime read;
    // A new record starts at 1900-01-01, so the date is cleared first: "2024/05" then gives year
    // 2024, month 5 and day 0, not day 1.
    read.year = read.month = read.day = 0;
    // Each field takes at most four digits: no overflow.
    scanNarrow(buffer, kTextForm, &read.year, &read.month, &read.day, &read.hour, &read.minute, &read.second,
               &read.millisecond);
    time = read;
    return true;
}

std::int64_t DateTime::toSeconds(const DateTime& time)
{
    // The first product wraps as 32-bit arithmetic does; the rest is 64-bit.
    const auto months = static_cast<std::uint32_t>(12u * static_cast<std::uint32_t>(time.year) +
                                                   static_cast<std::uint32_t>(time.month) - 13u);
    // 0001/01/31 has month count 0 and gives day 31; 0001/02/01 has month count 1 and gives day
    // 32, so order holds across month ends.
    const std::int64_t days = static_cast<std::int64_t>(static_cast<std::int32_t>(months)) * 31 + time.day;
    return days * 86400 + (static_cast<std::int64_t>(time.hour) * 60 + time.minute) * 60 + time.second;
}

DateTime DateTime::fromUnixTime(std::int64_t seconds)
{
    DateTime time;
    getSystemInformation()->convertUnixTimeToUTC(time, seconds);
    return time;
}

std::int64_t DateTime::toUnixTime(const DateTime& utc)
{
    return getSystemInformation()->convertUTCToUnixTime(utc);
}

}  // namespace Zyn
