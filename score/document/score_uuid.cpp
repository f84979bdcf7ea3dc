/*
 * Makes random identities from the platform's generator and reads their dashed hex text into the
 * same byte-vector form; the two functions share no state.
 */
#include "score/document/score_uuid.h"

#include "platform/random_id.h"
#include "text/text_convert.h"

#include <array>

std::vector<std::uint8_t> makeRandomUuid()
{
    platform::RandomId id;
    platform::makeRandomId(id);
    const std::array<std::uint8_t, 16> bytes = platform::randomIdBytes(id);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool parseUuidText(std::string_view text, std::vector<std::uint8_t>& out)
{
    // Where the dashes stand in the 36 characters.
    constexpr std::size_t kTextLength = 36;
    if (text.size() != kTextLength)
        return false;
    // Collected locally, so a bad digit late in the text leaves out untouched.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kUuidBytes);
    for (std::size_t i = 0; i < kTextLength;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        // Each group between dashes has an even length, so i + 1 never meets a dash position or
        // passes the end.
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
