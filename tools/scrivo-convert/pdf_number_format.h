#pragma once
// Fixed-point numbers as the C library's snprintf writes them in the C
// locale, made by the standard library's exact conversion (std::to_chars)
// instead of printf's multi-precision arithmetic. cairo writes every PDF
// coordinate through snprintf; the converter takes those calls through here.

#include <cstddef>

// The precision of a fixed-point format: 6 for "%f", N for "%.Nf",
// kPrecisionFromArguments for "%.*f"; -1 for any other format.
inline constexpr int kPrecisionFromArguments = -2;
int fixedPointPrecision(const char* format);

// What snprintf(out, size, "%.*f", precision, value) gives: the length of
// the whole text, at most size - 1 bytes of it written with a zero after.
// -1, with nothing written, for a value that is not finite or a precision
// outside 0..40.
int formatFixedPoint(char* out, std::size_t size, double value, int precision);
