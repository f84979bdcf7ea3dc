#include "cloud/service/stored_values.h"

#include <cmath>
#include <limits>

namespace Zyn {

String storedText(const Attributes& attributes, const char* name)
{
    return attributes.getString(name);
}

std::int64_t storedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double past the range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t storedNumber(const Variant& value)
{
    if (value.kind() == Variant::kInt)
        return value.intValue();
    if (value.kind() == Variant::kFloat)
        return storedInteger(value.floatValue());
    return 0;
}

std::int64_t storedNumber(const Attributes& attributes, const char* name)
{
    Variant value;
    if (!attributes.getAttribute(value, name))
        return 0;
    return storedNumber(value);
}

bool storedFlag(const Attributes& attributes, const char* name)
{
    return storedNumber(attributes, name) != 0;
}

void storeInteger(Attributes& attributes, const char* name, std::int64_t value)
{
    Variant number;
    number.setInt64(value);
    attributes.setAttribute(name, number, 0);
}

void storeFloat(Attributes& attributes, const char* name, double value)
{
    Variant number;
    number.setFloat(value);
    attributes.setAttribute(name, number, 0);
}

}  // namespace Zyn
