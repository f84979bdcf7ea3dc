#pragma once
// The one printf-style formatter and scanner of the program.
//
// Wide formats (char16_t): "%s" takes a zero-terminated wide string
// (const char16_t*), "%S" an 8-bit UTF-8 string (const char*), "%c" a wide
// character. Narrow formats (char): "%s" takes const char*, "%S" a wide
// string; "%ws" (as "%ls") is wide text in either. In both, "%I64d" (also u, x, X, o) takes a 64-bit integer, "%I32d" a
// 32-bit one, and the usual flags, width, precision and the h, hh, l, ll, z, j,
// t and L lengths work as in C. "%n" is not supported. Widths and precisions of
// wide text count UTF-16 units. Formatting never allocates. Numbers are
// written and read in the "C" locale (a '.' decimal point), whatever the
// process's LC_NUMERIC says.

#include "text/ustring.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

// Passed as maxCount: write as much as fits and report the cut.
inline constexpr std::size_t kFormatTruncate = std::numeric_limits<std::size_t>::max();

// Formats into buffer (capacity units, always zero-terminated when capacity > 0),
// writing at most min(maxCount, capacity - 1) units. Returns the units
// written, or -1 when the text was cut or the format was bad.
int formatWide(char16_t* buffer, std::size_t capacity, std::size_t maxCount, const char16_t* format, ...);
int vformatWide(char16_t* buffer, std::size_t capacity, std::size_t maxCount, const char16_t* format,
                std::va_list args);

// Formats into a new wide string, without a length limit.
ustring formatWideString(const char16_t* format, ...);
ustring vformatWideString(const char16_t* format, std::va_list args);

// 8-bit counterparts; the result of formatNarrow is like snprintf's: the
// length the whole text needs, or -1 for a bad format.
int formatNarrow(char* buffer, std::size_t capacity, const char* format, ...);
int vformatNarrow(char* buffer, std::size_t capacity, const char* format, std::va_list args);
std::string formatNarrowString(const char* format, ...);
std::string vformatNarrowString(const char* format, std::va_list args);

// Formatted write to a C stream: bytes written, negative on a write error.
int printToFile(std::FILE* stream, const char* format, ...);

// sscanf over 8-bit text with the formatter's conventions ("%I64d" reads a
// 64-bit integer). Returns the number of fields assigned, or EOF.
int scanNarrow(const char* text, const char* format, ...);
int vscanNarrow(const char* text, const char* format, std::va_list args);
