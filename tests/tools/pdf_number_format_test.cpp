// The converter's fixed-point formatting gives, byte for byte, what snprintf
// gives in the C locale, for the formats cairo writes PDF numbers with.
#include "tools/scrivo-convert/pdf_number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks formatFixedPoint against snprintf and fixedPointPrecision against a table of formats. Two
// helpers run each formatter on a buffer prefilled with '#' and return the whole buffer, so one
// string comparison covers the text, its terminator and the bytes left alone. The returned length
// is compared separately.
constexpr std::size_t kLargestBuffer = 400;

std::string bySnprintf(double value, int precision, std::size_t size, int& length)
{
    // Bounded, so that g++ at -O1 sees no wrapped size + 1 reach snprintf.
    if (size > kLargestBuffer)
        return {};
    std::vector<char> out(size + 1, '#');
    // Gets size, not size + 1, so the last '#' must survive; the length is that of the full text,
    // even when it is cut short.
    length = std::snprintf(out.data(), size, "%.*f", precision, value);
    return std::string(out.data(), size + 1);
}

std::string byFormat(double value, int precision, std::size_t size, int& length)
{
    std::vector<char> out(size + 1, '#');
    length = formatFixedPoint(out.data(), size, value, precision);
    return std::string(out.data(), size + 1);
}

TEST(PdfNumberFormat, FormatsNameTheirPrecision)
{
    const struct {
        const char* format;
        // The expected result: the digits after the point, kPrecisionFromArguments when the
        // precision is an argument, or -1 for a format that is not accepted. "%.f" is among those,
        // though C reads it as precision 0.
        int precision;
    } rows[] = {
        {"%f", 6},      {"%.*f", kPrecisionFromArguments},
        {"%.18f", 18},  {"%.3f", 3},
        {"%.0f", 0},    {"%.f", -1},
        {"%g", -1},     {"%d", -1},
        {"%.100f", -1}, {"%.41f", -1},
        {"%.3fx", -1},  {"%5f", -1},
        {"x%f", -1},    {"", -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fixedPointPrecision(row.format), row.precision) << row.format;
}

TEST(PdfNumberFormat, GivesWhatSnprintfGives)
{
    // 0.125 at precision 2 and 2.5 at precision 0 are exact ties in binary, which round to even:
    // 0.12 and 2. The largest double at precision 18 takes 309 + 1 + 18 = 328 characters, which
    // still fits kLargestBuffer.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  0.125,
                                  0.375,
                                  2.5,
                                  1e-7,
                                  2.5e-7,
                                  123456.789,
                                  0.1,
                                  0.3,
                                  1.0 / 3.0,
                                  595.2756,
                                  841.8898,
                                  1e22,
                                  1.7976931348623157e308,
                                  std::numeric_limits<double>::denorm_min(),
                                  4.35,
                                  0.0005,
                                  0.00049999999999999};
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        double value = 0.0;
        const std::uint64_t bits = random();
        // Any bit pattern can come up, so exponents of all sizes are tried; NaN and infinity are
        // dropped here because formatFixedPoint refuses them.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
        // Page coordinates: a few hundred points with a fraction.
        values.push_back(std::ldexp(static_cast<double>(random() % (1u << 30)), -20) - 512.0);
    }
    for (const double value : values) {
        for (const int precision : {0, 1, 2, 3, 6, 17, 18}) {
            int expected_length = 0;
            int length = 0;
            const std::string expected = bySnprintf(value, precision, kLargestBuffer, expected_length);
            ASSERT_EQ(byFormat(value, precision, kLargestBuffer, length), expected)
                << value << " precision " << precision;
            ASSERT_EQ(length, expected_length);
        }
    }
}

TEST(PdfNumberFormat, CutsShortAsSnprintfDoesAndRefusesWhatItCannotWrite)
{
    // The full text, -595.275650, has 11 characters. Size 9 keeps -595.275 and the terminator,
    // size 1 the terminator alone, and size 0 writes nothing, yet the length stays 11.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{9}}) {
        int expected_length = 0;
        int length = 0;
        const std::string expected = bySnprintf(-595.27565, 6, size, expected_length);
        EXPECT_EQ(byFormat(-595.27565, 6, size, length), expected) << size;
        EXPECT_EQ(length, expected_length);
    }
    // Known contents show that a refused call leaves the buffer as it was.
    char out[8] = "unset";
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(formatFixedPoint(out, sizeof out, value, 6), -1);
        EXPECT_STREQ(out, "unset");
    }
    EXPECT_EQ(formatFixedPoint(out, sizeof out, 1.0, 41), -1);
    EXPECT_EQ(formatFixedPoint(out, sizeof out, 1.0, -1), -1);
    EXPECT_STREQ(out, "unset");
}

}  // namespace
