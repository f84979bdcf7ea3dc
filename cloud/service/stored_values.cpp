#include "cloud/service/stored_values.h"

#include "cloud/base/translated_string.h"

#include <cmath>
#include <limits>
#include <string>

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

bool storedLanguageFlag(const Attributes& attributes, const char* name)
{
    ILocaleManager* manager = getLocaleManager();
    const CString language = manager != nullptr ? manager->getLanguage() : CString();
    if (!language.isEmpty()) {
        const std::string localName = std::string(name) + "-" + language.chars();
        if (attributes.contains(localName.c_str()))
            return storedFlag(attributes, localName.c_str());
    }
    return storedFlag(attributes, name);
}

int compareVersions(const VersionNumber& first, const VersionNumber& second)
{
    const std::int32_t a[] = {first.major, first.minor, first.revision, first.build};
    const std::int32_t b[] = {second.major, second.minor, second.revision, second.build};
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool isVersionSet(const VersionNumber& version)
{
    return compareVersions(version, VersionNumber{}) != 0;
}

VersionNumber storedVersion(const Attributes& attributes, const char* name)
{
    return VersionNumber::fromString(storedText(attributes, name));
}

void storeVersionIfSet(Attributes& attributes, const char* name, const VersionNumber& version)
{
    if (isVersionSet(version))
        attributes.setString(name, VersionNumber::toString(version));
}

void storeTextIfAny(Attributes& attributes, const char* name, const String& value)
{
    if (!value.isEmpty())
        attributes.setString(name, value);
}

void queueChildren(Attributes& attributes, const Container& children, std::int32_t mode)
{
    if (children.count() > 0)
        attributes.queueObjects(kUnnamedChildren, const_cast<Container&>(children), mode);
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
