#pragma once
// The per-character conversions of the text codecs ("ASCI", "Lat1", "UTF8",
// "U16L", "U16B"; any other code converts as "ASCI") and the two loops that
// run one over a buffer. Code points travel as 32-bit values in the
// machine's byte order, four bytes each. Pure functions, any thread.

#include "cloud/base/text_encoding.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

inline constexpr char32_t kReplacementCodePoint = 0xFFFD;

constexpr bool isUtf16Encoding(TextEncoding encoding)
{
    return encoding == kEncodingUtf16Le || encoding == kEncodingUtf16Be;
}

// Bytes written; 0 when the target has no room, -1 when the code point cannot be encoded.
int encodeChar(TextEncoding encoding, char32_t codePoint, unsigned char* target, std::int32_t capacity);
// Bytes consumed; 0 when the source is empty or holds an incomplete character, -1 for an invalid sequence.
int decodeChar(TextEncoding encoding, char32_t& codePoint, const unsigned char* source, std::int32_t length);

struct CodecBuffer {
    const unsigned char* source = nullptr;
    std::int32_t sourceLength = 0;
    unsigned char* target = nullptr;
    std::int32_t targetCapacity = 0;
};

// Code points to bytes; one that cannot be encoded becomes U+FFFD (or what
// the encoding makes of it). kResultOk when the whole source was converted,
// kResultFailed when the target ran out first.
Result encodeBuffer(TextEncoding encoding, const CodecBuffer& buffer, std::int32_t& consumed, std::int32_t& produced);
// Bytes to code points until the target is full or the source ends, is cut
// off or does not decode; kResultOk, the counts tell how far it got.
Result decodeBuffer(TextEncoding encoding, const CodecBuffer& buffer, std::int32_t& consumed, std::int32_t& produced);

}  // namespace Zyn
