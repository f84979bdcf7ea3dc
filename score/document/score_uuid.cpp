#include "score/document/score_uuid.h"

#include <random>

std::vector<std::uint8_t> makeRandomUuid()
{
    std::random_device device;
    std::vector<std::uint8_t> uuid(kUuidBytes);
    for (std::uint8_t& byte : uuid)
        byte = static_cast<std::uint8_t>(device() & 0xFFu);
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0Fu) | 0x40u);
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3Fu) | 0x80u);
    return uuid;
}
