#include "cloud/io/char_codec.h"

#include "text/utf_steps.h"

#include <cstring>

namespace Zyn {

int encodeChar(TextEncoding encoding, char32_t codePoint, unsigned char* target, std::int32_t capacity)
{
    if (encoding == kEncodingUtf8 || isUtf16Encoding(encoding)) {
        unsigned char bytes[6];
        const int length = encoding == kEncodingUtf8 ? encodeUtf8(codePoint, bytes)
                                                     : encodeUtf16(codePoint, encoding == kEncodingUtf16Be, bytes);
        if (length == 0)
            return -1;
        if (capacity < length)
            return 0;
        std::memcpy(target, bytes, static_cast<std::size_t>(length));
        return length;
    }
    if (capacity <= 0)
        return 0;
    const char32_t limit = encoding == kEncodingLatin1 ? 256 : 128;
    target[0] = codePoint < limit ? static_cast<unsigned char>(codePoint) : '?';
    return 1;
}

int decodeChar(TextEncoding encoding, char32_t& codePoint, const unsigned char* source, std::int32_t length)
{
    if (length <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(length);
    if (encoding == kEncodingUtf8)
        return decodeUtf8(source, count, codePoint);
    if (isUtf16Encoding(encoding))
        return decodeUtf16(source, count, encoding == kEncodingUtf16Be, codePoint);
    codePoint = source[0];
    return 1;
}

Result encodeBuffer(TextEncoding encoding, const CodecBuffer& buffer, std::int32_t& consumed, std::int32_t& produced)
{
    consumed = 0;
    produced = 0;
    while (buffer.sourceLength - consumed >= 4) {
        char32_t codePoint = 0;
        std::memcpy(&codePoint, buffer.source + consumed, 4);
        unsigned char* at = buffer.target + produced;
        const std::int32_t room = buffer.targetCapacity - produced;
        int written = encodeChar(encoding, codePoint, at, room);
        if (written == -1)
            written = encodeChar(encoding, kReplacementCodePoint, at, room);
        if (written < 1)
            break;
        consumed += 4;
        produced += written;
    }
    return buffer.sourceLength - consumed < 4 ? kResultOk : kResultFailed;
}

Result decodeBuffer(TextEncoding encoding, const CodecBuffer& buffer, std::int32_t& consumed, std::int32_t& produced)
{
    consumed = 0;
    produced = 0;
    while (buffer.targetCapacity - produced >= 4) {
        char32_t codePoint = 0;
        const int used = decodeChar(encoding, codePoint, buffer.source + consumed, buffer.sourceLength - consumed);
        if (used <= 0)
            break;
        std::memcpy(buffer.target + produced, &codePoint, 4);
        produced += 4;
        consumed += used;
    }
    return kResultOk;
}

}  // namespace Zyn
