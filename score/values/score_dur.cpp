#include "score/values/score_dur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// After 32 doublings the divisor has wrapped to 0 and the count to -c0; further
// dots change nothing, so longer loops are cut there.
constexpr std::uint32_t kDotStepsUntilFixed = 32;

constexpr double kSmallestPercentChange = -99.0;

// The integral part is exact in double, so the limits are checked there.
std::int32_t toInt32Saturated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

template <typename Real>
Real roundedAwayFromZero(Real x)
{
    const Real fraction = std::fmod(x, Real(1));
    const Real whole = x - fraction;
    if (fraction >= Real(0.5))
        return whole + 1;
    if (fraction <= Real(-0.5))
        return whole - 1;
    return whole;
}

template <typename Real>
Real roundedHalfUp(Real x)
{
    const Real below = std::floor(x);
    return x - below >= Real(0.5) ? below + 1 : below;
}

}  // namespace

std::int32_t roundToInt(double x)
{
    return toInt32Saturated(roundedAwayFromZero(x));
}

std::int32_t roundToIntF(float x)
{
    return toInt32Saturated(static_cast<double>(roundedAwayFromZero(x)));
}

double roundHalfUp(double x)
{
    return roundedHalfUp(x);
}

float roundHalfUpF(float x)
{
    return roundedHalfUp(x);
}

double roundToDecimals(double x, std::int32_t places)
{
    const double scale = std::pow(10.0, places);
    // Scales beyond double's range: nothing of x lies below 10^-places, or all
    // of it lies below 10^places.
    if (std::isinf(scale))
        return x;
    if (scale == 0.0)
        return 0.0;
    return roundedHalfUp(x * scale) / scale;
}

std::uint32_t gcd(std::uint32_t a, std::uint32_t b)
{
    while (b != 0) {
        const std::uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

std::uint32_t lcm(std::uint32_t a, std::uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    const std::uint64_t product = static_cast<std::uint64_t>(a) * b;
    return static_cast<std::uint32_t>(product / gcd(a, b));
}

Score_dur addDurations(Score_dur a, Score_dur b)
{
    if (b.m_divis == 0)
        return a;
    if (a.m_divis == 0)
        return b;
    if (a.m_divis == b.m_divis)
        return {a.m_count + b.m_count, a.m_divis};
    // Both divisors are non-zero, and so is their lcm even taken as 32 bits
    // (neither holds more than 2^31 as a factor).
    const std::uint32_t common = lcm(a.m_divis, b.m_divis);
    return {common / a.m_divis * a.m_count + common / b.m_divis * b.m_count, common};
}

Score_dur subtractDurations(Score_dur a, Score_dur b)
{
    // Compared before the missing-duration rule, in wrapping 32-bit products.
    if (b.m_count * a.m_divis > a.m_count * b.m_divis)
        return {0, 1};
    if (b.m_divis == 0)
        return a;
    if (a.m_divis == 0)
        return b;
    if (a.m_divis == b.m_divis)
        return {a.m_count - b.m_count, a.m_divis};
    const std::uint32_t common = lcm(a.m_divis, b.m_divis);
    return {common / a.m_divis * a.m_count - common / b.m_divis * b.m_count, common};
}

Score_dur multiplyDurations(Score_dur a, Score_dur b)
{
    if (b.m_divis == 0)
        return a;
    if (a.m_divis == 0)
        return b;
    return {b.m_count * a.m_count, b.m_divis * a.m_divis};
}

void reduceDuration(Score_dur& d)
{
    const std::uint32_t divisor = gcd(d.m_count, d.m_divis);
    if (divisor > 0) {
        d.m_count /= divisor;
        d.m_divis /= divisor;
    }
}

bool rescaleDuration(Score_dur& d, std::uint32_t divisor)
{
    // Divisibility is tested directly: an lcm taken as 32 bits can wrap to the
    // new divisor although the old one does not divide it (3 and 2^31).
    if (d.m_divis == 0 || divisor == 0 || divisor % d.m_divis != 0)
        return false;
    d = {d.m_count * (divisor / d.m_divis), divisor};
    return true;
}

void stripTupletFactor(Score_dur& d)
{
    reduceDuration(d);
    struct Factor {
        std::uint32_t tuplet;
        std::uint32_t plain;
    };
    static constexpr Factor kFactors[] = {{31, 16}, {15, 8}, {7, 4}, {3, 2}};
    for (const Factor& factor : kFactors) {
        if (d.m_divis % factor.tuplet == 0) {
            d.m_divis = d.m_divis / factor.tuplet * factor.plain;
            return;
        }
    }
}

std::int32_t stripDots(Score_dur& d)
{
    reduceDuration(d);
    // A value with n dots has a count of (2^(n+1) - 1) times its undotted count.
    struct Dotted {
        std::uint32_t factor;
        std::uint32_t undotted;
        std::int32_t dots;
    };
    static constexpr Dotted kDotted[] = {{31, 16, 4}, {15, 8, 3}, {7, 4, 2}, {3, 2, 1}};
    for (const Dotted& dotted : kDotted) {
        if (d.m_count % dotted.factor == 0) {
            d.m_count = d.m_count / dotted.factor * dotted.undotted;
            return dotted.dots;
        }
    }
    return 0;
}

void addDots(Score_dur& d, std::uint32_t dots)
{
    const std::uint32_t undotted = d.m_count;
    const std::uint32_t steps = std::min(dots, kDotStepsUntilFixed);
    for (std::uint32_t i = 0; i < steps; ++i) {
        d.m_count = undotted + 2 * d.m_count;
        d.m_divis *= 2;
    }
}

double ratioToPercentChange(double ratio)
{
    return (std::max(ratio, 0.0) - 1.0) * 100.0;
}

double percentChangeToRatio(double percent)
{
    return (std::max(percent, kSmallestPercentChange) + 100.0) / 100.0;
}

float lerp(float a, float b, float t)
{
    return (b - a) * t + a;
}

std::int32_t randomSign()
{
    return std::rand() % 10 < 5 ? 1 : -1;
}
