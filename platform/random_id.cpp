#include "platform/random_id.h"

#include <cerrno>
#include <cstddef>
#include <sys/random.h>

namespace platform {

namespace {

bool fillRandom(std::uint8_t* bytes, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool makeRandomId(RandomId& id)
{
    std::uint8_t bytes[16] = {};
    if (!fillRandom(bytes, sizeof bytes)) {
        id = RandomId{};
        return false;
    }
    id.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    id.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    // Version 4 in the top nibble of the third word, variant 10 in the next byte.
    id.data3 = static_cast<std::uint16_t>(((bytes[6] & 0x0F) | 0x40) << 8 | bytes[7]);
    for (std::size_t i = 0; i < id.data4.size(); ++i)
        id.data4[i] = bytes[8 + i];
    id.data4[0] = static_cast<std::uint8_t>((id.data4[0] & 0x3F) | 0x80);
    return true;
}

std::array<std::uint8_t, 16> randomIdBytes(const RandomId& id)
{
    std::array<std::uint8_t, 16> bytes = {};
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id.data1 >> (24 - 8 * i));
    bytes[4] = static_cast<std::uint8_t>(id.data2 >> 8);
    bytes[5] = static_cast<std::uint8_t>(id.data2);
    bytes[6] = static_cast<std::uint8_t>(id.data3 >> 8);
    bytes[7] = static_cast<std::uint8_t>(id.data3);
    for (std::size_t i = 0; i < id.data4.size(); ++i)
        bytes[8 + i] = id.data4[i];
    return bytes;
}

}  // namespace platform
