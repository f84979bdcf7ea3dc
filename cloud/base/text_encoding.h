#pragma once
// Four-character codes naming text encodings (first character in the most
// significant byte) and the Windows code pages behind them.

#include <cstdint>

namespace Zyn {

using TextEncoding = std::uint32_t;

constexpr TextEncoding fourCharCode(const char (&code)[5])
{
    return static_cast<TextEncoding>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<TextEncoding>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<TextEncoding>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<TextEncoding>(static_cast<unsigned char>(code[3]));
}

inline constexpr TextEncoding kEncodingAscii = fourCharCode("ASCI");
inline constexpr TextEncoding kEncodingLatin1 = fourCharCode("Lat1");
inline constexpr TextEncoding kEncodingWindowsWestern = fourCharCode("ANSI");
inline constexpr TextEncoding kEncodingOemUs = fourCharCode("C437");
inline constexpr TextEncoding kEncodingMacRoman = fourCharCode("MacR");
inline constexpr TextEncoding kEncodingShiftJis = fourCharCode("SJIS");
inline constexpr TextEncoding kEncodingUtf8 = fourCharCode("UTF8");
inline constexpr TextEncoding kEncodingUtf16Le = fourCharCode("U16L");
inline constexpr TextEncoding kEncodingUtf16Be = fourCharCode("U16B");
inline constexpr TextEncoding kEncodingSystem = fourCharCode("Syst");

// The code page of an encoding the 8-bit conversions accept, 0 for any other
// (UTF-16 included). The system's code page is UTF-8 here.
std::uint32_t conversionCodePage(TextEncoding encoding);

// The code page of any encoding of the table; a code not in it falls back to
// the system's.
std::uint32_t codePageOf(TextEncoding encoding);

}  // namespace Zyn
