#pragma once
// A one-track standard MIDI file (format 0, 480 ticks a quarter): 4/4, 120
// beats a minute, a piano, and the keys as quarter notes one after another.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace test_support {

inline std::string quartersMidiFile(std::initializer_list<char> keys)
{
    std::string track = {0x00, char(0xFF), 0x51, 0x03, 0x07, char(0xA1), 0x20, 0x00,       char(0xFF),
                         0x58, 0x04,       0x04, 0x02, 0x18, 0x08,       0x00, char(0xC0), 0x00};
    for (const char key : keys) {
        track += {0x00, char(0x90), key, 0x64};
        track += {char(0x83), 0x60, char(0x80), key, 0x40};
    }
    track += {0x00, char(0xFF), 0x2F, 0x00};
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0), 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (const int shift : {24, 16, 8, 0})
        file += char((size >> shift) & 0xFF);
    return file + track;
}

}  // namespace test_support
