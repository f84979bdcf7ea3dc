#pragma once
// One-character UTF-8 and UTF-16 steps for streaming codecs: the lenient
// mode of the conversion module (text_convert.h keeps the strict whole-text
// conversions). Pure functions, any thread.

#include <cstddef>
#include <cstdint>

// Results of a decoding step: bytes consumed (> 0), or one of these.
inline constexpr int kUtfStepNeedMore = 0;
inline constexpr int kUtfStepInvalid = -1;

// RFC 2279 forms of one to six bytes, code points up to 7FFFFFFFh. Refuses
// lead bytes 80h-C1h and FEh-FFh, a missing continuation and over-long forms.
int decodeUtf8(const unsigned char* bytes, std::size_t count, char32_t& codePoint);
// Bytes written to out (room for 6), 0 for a code point above 7FFFFFFFh.
int encodeUtf8(char32_t codePoint, unsigned char* out);

// One code point of UTF-16 in the byte order; a surrogate pair is combined,
// an unpaired surrogate refused.
int decodeUtf16(const unsigned char* bytes, std::size_t count, bool bigEndian, char32_t& codePoint);
// Bytes written to out (room for 4), 0 for D800h-DFFFh and from 110000h on.
int encodeUtf16(char32_t codePoint, bool bigEndian, unsigned char* out);

// A unit of D800h-DBFFh.
constexpr bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
// The code point of a high and a low surrogate.
constexpr char32_t combineSurrogates(char16_t high, char16_t low)
{
    return static_cast<char32_t>((static_cast<std::uint32_t>(high) - 0xD800u) * 1024u +
                                 (static_cast<std::uint32_t>(low) - 0xDC00u) + 0x10000u);
}
