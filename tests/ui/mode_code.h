#pragma once
// A four-character mode code from a runtime text, for tables of modes.

#include <cstdint>

inline std::uint32_t modeCodeOf(const char* text)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<std::uint8_t>(text[i]);
    return code;
}
