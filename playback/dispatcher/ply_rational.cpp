/*
 * Does exact arithmetic on non-negative fractions in 128-bit integers and brings the results back
 * to 64 bits. Addition and subtraction build a common denominator, find the gcd with Euclid's loop
 * and leave the final fit to narrowed, which rounds only when the reduced fraction is still too
 * wide. reduced, splitWhole and toPosition read a zero denominator as the value 0.
 */
#include "playback/dispatcher/ply_rational.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// n/d over their gcd; a value that still needs more than 64 bits (only
// nonsense input gets there) becomes the nearest count over 2^32.
Ply_rational narrowed(unsigned __int128 n, unsigned __int128 d, unsigned __int128 gcd)
{
    // The gcd is 0 only when n and d are both 0; dividing by 1 then keeps the divisions defined.
    const unsigned __int128 common = gcd == 0 ? 1 : gcd;
    n /= common;
    d /= common;
    constexpr unsigned __int128 kLimit = std::numeric_limits<std::uint64_t>::max();
    if (n <= kLimit && d <= kLimit && d != 0)
        return {static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(d)};
    long double value = d == 0 ? 0.0L : static_cast<long double>(n) / static_cast<long double>(d);
    // The cap of 2^31 keeps value * 2^32 within 2^63, which fits the 64-bit numerator.
    value = std::min(value, 2147483648.0L);
    constexpr std::uint64_t kScale = std::uint64_t{1} << 32;
    return Ply_rational{static_cast<std::uint64_t>(std::floor(value * kScale + 0.5L)), kScale}.reduced();
}

}  // namespace

Ply_rational Ply_rational::reduced() const
{
    if (den == 0)
        return {0, 1};
    const std::uint64_t g = std::gcd(num, den);
    return g <= 1 ? *this : Ply_rational{num / g, den / g};
}

Ply_rational Ply_rational::operator+(const Ply_rational& other) const
{
    // For 1/4 + 1/6, g is 2, d is 2 * 6 = 12 and n is 1 * 3 + 1 * 2 = 5.
    const std::uint64_t g = std::gcd(den, other.den);
    const unsigned __int128 d = static_cast<unsigned __int128>(den / g) * other.den;
    const unsigned __int128 n =
        static_cast<unsigned __int128>(num) * (other.den / g) + static_cast<unsigned __int128>(other.num) * (den / g);
    unsigned __int128 a = n, b = d;
    while (b != 0) {
        const unsigned __int128 t = a % b;
        a = b;
        b = t;
    }
    return narrowed(n, d, a);
}

Ply_rational Ply_rational::minus(const Ply_rational& other) const
{
    // The subtraction below is unsigned and would wrap if other were the larger.
    if (!(other < *this))
        return {0, 1};
    const std::uint64_t g = std::gcd(den, other.den);
    const unsigned __int128 d = static_cast<unsigned __int128>(den / g) * other.den;
    const unsigned __int128 n =
        static_cast<unsigned __int128>(num) * (other.den / g) - static_cast<unsigned __int128>(other.num) * (den / g);
    unsigned __int128 a = n, b = d;
    while (b != 0) {
        const unsigned __int128 t = a % b;
        a = b;
        b = t;
    }
    return narrowed(n, d, a);
}

std::uint64_t Ply_rational::splitWhole()
{
    if (den == 0) {
        *this = {0, 1};
        return 0;
    }
    // 7/4 returns 1 and leaves 3/4.
    const std::uint64_t whole = num / den;
    num %= den;
    *this = reduced();
    return whole;
}

Score_pos Ply_rational::toPosition(std::uint32_t marker, std::uint32_t grace, Score_dur measure) const
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max() - 2;
    const Ply_rational r = reduced();
    if (r.num <= kMax && r.den <= kMax)
        return Score_pos(marker, static_cast<std::uint32_t>(r.num), static_cast<std::uint32_t>(r.den), grace);
    const std::uint32_t lcm = measure.m_divis == 0 ? 1 : measure.m_divis;
    // With a divisor of 48, an offset close to 1/3 becomes 16/48.
    const double count = std::floor(r.toDouble() * lcm + 0.5);
    return Score_pos(marker, static_cast<std::uint32_t>(count), lcm, grace);
}
