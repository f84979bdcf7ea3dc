#pragma once
// UTF-16 working copies of framework strings, for the path and name code.

#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <string>

namespace Zyn {

inline std::u16string unitsOf(const String& value)
{
    return std::u16string(value.view());
}

inline String stringOfUnits(const std::u16string& units)
{
    String result;
    if (!units.empty())
        result.append(units.data(), static_cast<std::int32_t>(units.size()));
    return result;
}

}  // namespace Zyn
