#pragma once
// How the cloud service's stored forms and replies read named values: a
// value's text (a number gives its decimal text, a missing value an empty
// text) and its number (an integer as it is, a floating-point value
// truncated, anything else 0).

#include "cloud/base/attributes.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

String storedText(const Attributes& attributes, const char* name);
// Out-of-range and not-a-number floating-point values are clamped, NaN is 0.
std::int64_t storedInteger(double value);
std::int64_t storedNumber(const Variant& value);
std::int64_t storedNumber(const Attributes& attributes, const char* name);
// The number is not 0 (so 0.5 and "yes" are not set).
bool storedFlag(const Attributes& attributes, const char* name);

void storeInteger(Attributes& attributes, const char* name, std::int64_t value);
void storeFloat(Attributes& attributes, const char* name, double value);

}  // namespace Zyn
