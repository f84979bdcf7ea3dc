#pragma once
// Text, path, four-character-code and number conversion. All functions are
// pure and may be called from any thread. This is the one place where UTF-8
// and UTF-16 are converted into each other.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 -> UTF-16. On failure out is left unchanged.
bool utf8ToWide(std::string_view in, ustring& out);
ustring utf8StringToWide(std::string_view in);
ustring utf8CStringToWide(const char* in);
bool utf8ToUtf16Units(std::string_view in, unit_vector& out);
// Tolerant decoding (markup files): a bad or cut sequence gives "?", a zero
// byte ends the text. Returns the bytes consumed.
std::size_t utf8ToWideTolerant(std::string_view in, ustring& out);

// UTF-16 -> UTF-8. out is cleared first; on failure it holds what was encoded so far.
bool utf16ToUtf8(const char16_t* begin, const char16_t* end, std::string& out);
bool utf16ToUtf8(const unit_vector& in, std::string& out);
bool wideToUtf8(ustring_view in, std::string& out);  // up to the first zero unit
bool wideToUtf8Checked(ustring_view in, std::string& out);  // whole string, zeros included
// Best-effort UTF-8 of a wide string for the operating system and libraries;
// invalid units are dropped.
std::string toUtf8(ustring_view in);
// Lossless UTF-8 for stored text that must read back unit for unit through
// utf8ToWide: a zero unit becomes the overlong C0 80 and a lone surrogate
// its own three-byte form (ED A0 80 for U+D800). The result holds no zero
// byte. Not for text handed to the operating system or other programs.
std::string wideToUtf8Portable(ustring_view in);

bool wideToUnits(ustring_view in, unit_vector& out);
unit_vector wideToUnits(ustring_view in);
bool utf16UnitsToWide(const unit_vector& in, ustring& out);
bool copyWideText(ustring_view in, ustring& out);
bool copyWideToZero(ustring_view in, ustring& out);
bool cp1252ToUtf8(const char* text, std::size_t length, std::string& out);
// Windows Western (1252) one character at a time: the unit of a byte, and the
// byte of a unit or -1 when the code page has none.
char16_t cp1252ByteToUnit(unsigned char byte);
int cp1252UnitToByte(char16_t unit);

// Windows code pages by number (code_pages.cpp). Decoding is tolerant, as the
// system's own conversion without its strict flag: a byte sequence the code
// page does not map becomes "?" (UTF-8, as utf8ToWideTolerant) or U+FFFD, and
// a zero byte is a character like any other. Encoding writes "?" for a unit
// the code page cannot hold. Both answer false only for a code page not listed.
inline constexpr std::uint32_t kCodePageUtf8 = 65001;
inline constexpr std::uint32_t kCodePageWestern = 1252;
inline constexpr std::uint32_t kCodePageUsAscii = 20127;
inline constexpr std::uint32_t kCodePageLatin1 = 28591;
inline constexpr std::uint32_t kCodePageOemUs = 437;
inline constexpr std::uint32_t kCodePageMacRoman = 10000;
inline constexpr std::uint32_t kCodePageShiftJis = 932;
bool isSupportedCodePage(std::uint32_t codePage);
bool codePageToWide(std::uint32_t codePage, std::string_view bytes, ustring& out);
bool wideToCodePage(std::uint32_t codePage, ustring_view text, std::string& out);

// Four-character keys: first character in the most significant byte.
std::uint32_t fourCharCodeFromText(ustring_view text);
ustring fourCharCodeToText(std::uint32_t key);

// Numbers and booleans read from wide text.
bool parseDouble(ustring_view text, double& out);
bool parseFloat(ustring_view text, float& out);
bool parseInt(ustring_view text, std::int32_t& out);
bool parseIntInRange(ustring_view text, std::int32_t& out, std::int32_t min, std::int32_t max);
bool parseBool(ustring_view text, bool& out);
// The value of a hexadecimal digit (either case), -1 for any other character.
int hexDigitValue(char c);

bool isAllUpperLetters(ustring_view text);
void toUpperText(ustring& text);

// Throws std::runtime_error("Cannot uncomplete a path relative path from a
// rooted base") when path is relative and base is rooted.
ustring makeRelativePath(const ustring& path, const ustring& base);

ustring indentXmlText(ustring_view xml);

// Joins two message parts through "%1% %2%".
void setTwoPartMessage(ustring& target, ustring_view first, ustring_view second);
