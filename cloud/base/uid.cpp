#include "cloud/base/uid.h"

#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "text/format.h"

#include <cstring>

namespace Zyn {

void UID::toCString(char (&buffer)[kTextBytes]) const
{
    formatNarrow(buffer, sizeof buffer, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                 static_cast<unsigned long>(data1), static_cast<unsigned>(data2), static_cast<unsigned>(data3),
                 static_cast<unsigned>(data4[0]), static_cast<unsigned>(data4[1]), static_cast<unsigned>(data4[2]),
                 static_cast<unsigned>(data4[3]), static_cast<unsigned>(data4[4]), static_cast<unsigned>(data4[5]),
                 static_cast<unsigned>(data4[6]), static_cast<unsigned>(data4[7]));
}

void UID::toString(String& text) const
{
    char buffer[kTextBytes];
    toCString(buffer);
    text = String(buffer, kEncodingAscii);
}

bool UID::fromCString(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    // A bounded, terminated copy: the scan never reads past it.
    char bounded[kTextBytes] = {};
    std::memcpy(bounded, text, strnlen(text, kTextBytes - 1));
    unsigned long first = 0;
    unsigned second = 0;
    unsigned third = 0;
    unsigned bytes[8] = {};
    const int fields =
        scanNarrow(bounded, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", &first, &second, &third, &bytes[0],
                   &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]);
    if (fields != 11)
        return false;
    data1 = static_cast<std::uint32_t>(first);
    data2 = static_cast<std::uint16_t>(second);
    data3 = static_cast<std::uint16_t>(third);
    for (int i = 0; i < 8; ++i)
        data4[i] = static_cast<std::uint8_t>(bytes[i] & 0xFF);
    return true;
}

bool UID::fromString(const String& text)
{
    char buffer[kTextBytes] = {};
    if (text.text() != nullptr)
        text.text()->toCString(kEncodingAscii, buffer, kTextBytes);
    buffer[kTextBytes - 1] = '\0';
    return fromCString(buffer);
}

}  // namespace Zyn
