/*
 * Moves zero-terminated strings between the stream and string objects, one character per readBytes
 * or writeBytes call. Nothing is read past the terminator, so the next read starts right behind
 * it. Both readers empty the result first, then collect characters in a stack buffer that is
 * appended when full and at the terminator.
 */
#include "cloud/io/streamer.h"

namespace Zyn {

namespace {

constexpr std::int32_t kChunk = 512;

}  // namespace

bool Streamer::readCString(CString& text)
{
    text = CString();
    char pending[kChunk + 1];
    std::int32_t count = 0;
    for (;;) {
        char byte = 0;
        if (readBytes(&byte, 1) != 1)
            return false;  // the pending bytes are dropped
        if (byte == 0) {
            // The buffer has one byte more than kChunk because this append takes zero-terminated
            // text; after 512 bytes the zero goes into pending[512].
            pending[count] = '\0';
            text.append(pending);
            return true;
        }
        pending[count++] = byte;
        if (count == kChunk) {
            pending[count] = '\0';
            text.append(pending);
            count = 0;
        }
    }
}

bool Streamer::writeString(const String& text, bool withTerminator)
{
    const std::int32_t length = text.length();
    const char16_t* units = text.chars();
    for (std::int32_t i = 0; i <= length; ++i) {
        if (i == length && !withTerminator)
            break;
        const char16_t unit = i < length ? units[i] : u'\0';
        // Shifts make the order independent of the host: 0x0041 is written as 41 00, or as 00 41
        // when swapped.
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        const auto high = static_cast<unsigned char>(unit >> 8);
        const unsigned char bytes[2] = {isByteSwapped() ? high : low, isByteSwapped() ? low : high};
        if (writeBytes(bytes, 2) != 2)
            return false;
    }
    return true;
}

bool Streamer::readString(String& text)
{
    text.clear();
    char16_t pending[kChunk];
    std::int32_t count = 0;
    for (;;) {
        unsigned char bytes[2] = {};
        if (readBytes(bytes, 2) != 2) {
            text.append(pending, count);
            return false;
        }
        const auto unit =
            static_cast<char16_t>(isByteSwapped() ? (bytes[0] << 8) | bytes[1] : (bytes[1] << 8) | bytes[0]);
        if (unit == 0) {
            text.append(pending, count);
            return true;
        }
        pending[count++] = unit;
        if (count == kChunk) {
            text.append(pending, count);
            count = 0;
        }
    }
}

}  // namespace Zyn
