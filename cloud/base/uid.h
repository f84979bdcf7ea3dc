#pragma once
// Zyn::UID: a 16-byte identifier in the GUID layout and its text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal).

#include <cstdint>

namespace Zyn {

class String;

struct UID {
    static constexpr int kTextBytes = 128;

    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    friend bool operator==(const UID&, const UID&) = default;

    void toCString(char (&buffer)[kTextBytes]) const;
    void toString(String& text) const;
    // At most 127 characters are read; true when all eleven fields convert
    // (hexadecimal of either case), else false and the UID unchanged.
    bool fromCString(const char* text);
    bool fromString(const String& text);
};

}  // namespace Zyn
