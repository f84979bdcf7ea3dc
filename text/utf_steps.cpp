/*
 * Converts one character at a time between code points and UTF-8 or UTF-16 bytes. The decoders
 * read only the front of the buffer and report how many bytes they used, so a streaming caller can
 * keep a cut sequence, append input and call again from the same start. No state survives a call,
 * and codePoint is written only on success.
 */
#include "text/utf_steps.h"

#include <cstdint>

int decodeUtf8(const unsigned char* bytes, std::size_t count, char32_t& codePoint)
{
    if (count == 0)
        return kUtfStepNeedMore;
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 80h-BFh are continuation bytes, and C0h or C1h could only begin an over-long form of a value
    // below 80h.
    if (lead < 0xC2 || lead >= 0xFE)
        return kUtfStepInvalid;
    std::size_t length = 2;
    std::uint32_t value = lead & 0x1Fu;
    if (lead >= 0xFC) {
        length = 6;
        value = lead & 0x01u;
    } else if (lead >= 0xF8) {
        length = 5;
        value = lead & 0x03u;
    } else if (lead >= 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    }
    // Bytes are judged in order, so a bad one is reported before a missing one: E2 41 is invalid
    // at once, while E2 82 asks for more.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= count)
            return kUtfStepNeedMore;
        if ((bytes[i] & 0xC0u) != 0x80u)
            return kUtfStepInvalid;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    // Indexed by length. E0 80 80 yields 0, below the 800h a three-byte form must reach, and is
    // refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    if (value < kSmallest[length])
        return kUtfStepInvalid;
    codePoint = value;
    return static_cast<int>(length);
}

int encodeUtf8(char32_t codePoint, unsigned char* out)
{
    const auto value = static_cast<std::uint32_t>(codePoint);
    if (value < 0x80) {
        out[0] = static_cast<unsigned char>(value);
        return 1;
    }
    if (value > 0x7FFFFFFFu)
        return 0;
    int length = 2;
    // A form of n bytes carries 5n + 1 bits: 11 for two, 16 for three, 31 for six. 20ACh exceeds
    // 7FFh and so takes three.
    while (length < 6 && value >= (1u << (5 * length + 1)))
        ++length;
    std::uint32_t rest = value;
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80u | (rest & 0x3Fu));
        rest >>= 6;
    }
    // The cast keeps the low byte of the shifted mask. For 20ACh, FF00h >> 3 leaves E0h and rest
    // is 2, giving E2 82 AC.
    out[0] = static_cast<unsigned char>((0xFF00u >> length) | rest);
    return length;
}

namespace {

std::uint32_t utf16Unit(const unsigned char* p, bool bigEndian)
{
    return bigEndian ? (std::uint32_t{p[0]} << 8) | p[1] : (std::uint32_t{p[1]} << 8) | p[0];
}

void putUtf16Unit(std::uint32_t unit, bool bigEndian, unsigned char* out)
{
    out[bigEndian ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
    out[bigEndian ? 1 : 0] = static_cast<unsigned char>(unit & 0xFFu);
}

}  // namespace

int decodeUtf16(const unsigned char* bytes, std::size_t count, bool bigEndian, char32_t& codePoint)
{
    if (count < 2)
        return kUtfStepNeedMore;
    const std::uint32_t first = utf16Unit(bytes, bigEndian);
    if (first < 0xD800 || first > 0xDFFF) {
        codePoint = first;
        return 2;
    }
    if (!isHighSurrogate(static_cast<char16_t>(first)))
        return kUtfStepInvalid;
    if (count < 4)
        return kUtfStepNeedMore;
    const std::uint32_t second = utf16Unit(bytes + 2, bigEndian);
    if (second < 0xDC00 || second > 0xDFFF)
        return kUtfStepInvalid;
    codePoint = combineSurrogates(static_cast<char16_t>(first), static_cast<char16_t>(second));
    return 4;
}

int encodeUtf16(char32_t codePoint, bool bigEndian, unsigned char* out)
{
    const auto value = static_cast<std::uint32_t>(codePoint);
    if ((value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
        return 0;
    if (value < 0x10000) {
        putUtf16Unit(value, bigEndian, out);
        return 2;
    }
    // 1F600h less 10000h is F600h; its upper bits 3Dh give D83Dh and its lower ten, 200h, give
    // DE00h.
    putUtf16Unit(0xD800 + ((value - 0x10000) >> 10), bigEndian, out);
    putUtf16Unit(0xDC00 + ((value - 0x10000) & 0x3FFu), bigEndian, out + 2);
    return 4;
}
