#include "score/document/score_uuid.h"

#include "text/text_convert.h"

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

bool parseUuidText(std::string_view text, std::vector<std::uint8_t>& out)
{
    // Where the dashes stand in the 36 characters.
    constexpr std::size_t kTextLength = 36;
    if (text.size() != kTextLength)
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kUuidBytes);
    for (std::size_t i = 0; i < kTextLength;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    out = std::move(bytes);
    return true;
}
