#pragma once
// Random identifiers: the one source of them in the program. Any thread.

#include <array>
#include <cstdint>

namespace platform {

// A random version-4 identifier in GUID layout: a 32-bit, two 16-bit words and eight bytes.
struct RandomId {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4 = {};
};

// 16 bytes from the kernel's random source with the version-4 and variant
// bits set. False, with id all zero, when the source fails.
bool makeRandomId(RandomId& id);

// The identifier's 16 bytes in RFC 4122 order (the three words big-endian).
std::array<std::uint8_t, 16> randomIdBytes(const RandomId& id);

}  // namespace platform
