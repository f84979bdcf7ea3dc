/*
 * Parses a printf format down to its precision and writes a double with that many decimals. A
 * caller passes the parser's answer to the formatter, after replacing kPrecisionFromArguments with
 * the argument's value; -1 from either leaves the number to other means.
 */
#include "tools/scrivo-convert/pdf_number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxPrecision = 40;
// Sign, the 309 digits of the largest double, the point and the digits after.
constexpr std::size_t kMaxFixedChars = 1 + 309 + 1 + kMaxPrecision;

}  // namespace

int fixedPointPrecision(const char* format)
{
    if (std::strcmp(format, "%f") == 0)
        return 6;
    if (std::strcmp(format, "%.*f") == 0)
        return kPrecisionFromArguments;
    if (format[0] != '%' || format[1] != '.')
        return -1;
    int precision = 0;
    const char* p = format + 2;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
        // A third digit is refused before it is added, so precision stays at or below 99 and
        // cannot overflow.
        if (digits == 2)
            return -1;
        precision = precision * 10 + (*p - '0');
    }
    if (p == format + 2 || p[0] != 'f' || p[1] != '\0' || precision > kMaxPrecision)
        return -1;
    return precision;
}

int formatFixedPoint(char* out, std::size_t size, double value, int precision)
{
    if (!std::isfinite(value) || precision < 0 || precision > kMaxPrecision)
        return -1;
    char text[kMaxFixedChars];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return -1;
    const auto length = static_cast<std::size_t>(end - text);
    if (size != 0) {
        // The count returned ignores this cut: 12.5 at precision 2 with size 4 stores "12." and
        // returns 5.
        const std::size_t written = length < size - 1 ? length : size - 1;
        std::memcpy(out, text, written);
        out[written] = '\0';
    }
    return static_cast<int>(length);
}
