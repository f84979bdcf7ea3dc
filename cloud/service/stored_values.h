#pragma once
// How the cloud service's stored forms and replies read and write named
// values: a value's text (a number gives its decimal text, a missing value
// an empty text), its number (an integer as it is, a floating-point value
// truncated, anything else 0), versions, flags and unnamed children.

#include "cloud/base/attributes.h"
#include "cloud/base/container.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "cloud/system/system_information.h"

#include <cstdint>

namespace Zyn {

// The queue of the unnamed child objects of a stored object.
inline constexpr const char* kUnnamedChildren = "";

// No upper limit: at or above it a maximum version is written as "*".
inline constexpr VersionNumber kUnlimitedVersion{1000, 1000, 1000, 1000000};

// Component by component from the first; <0, 0 or >0.
int compareVersions(const VersionNumber& first, const VersionNumber& second);
// Not 0.0.0.0.
bool isVersionSet(const VersionNumber& version);
// Up to four numbers between dots; missing or non-numeric ones are 0.
VersionNumber storedVersion(const Attributes& attributes, const char* name);
void storeVersionIfSet(Attributes& attributes, const char* name, const VersionNumber& version);

String storedText(const Attributes& attributes, const char* name);
// Out-of-range and not-a-number floating-point values are clamped, NaN is 0.
std::int64_t storedInteger(double value);
std::int64_t storedNumber(const Variant& value);
std::int64_t storedNumber(const Attributes& attributes, const char* name);
// The number is not 0 (so 0.5 and "yes" are not set).
bool storedFlag(const Attributes& attributes, const char* name);

// The flag from "<name>-<language>" (the locale manager's language) when the
// list holds it, else from the name.
bool storedLanguageFlag(const Attributes& attributes, const char* name);

void storeTextIfAny(Attributes& attributes, const char* name, const String& value);
// Appended to the unnamed children with the queue mode (0 borrowed, 4
// retained); nothing for an empty container, so that its element stays empty.
void queueChildren(Attributes& attributes, const Container& children, std::int32_t mode);
void storeInteger(Attributes& attributes, const char* name, std::int64_t value);
void storeFloat(Attributes& attributes, const char* name, double value);

}  // namespace Zyn
