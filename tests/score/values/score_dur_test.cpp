/*
 * Checks the rounding helpers, the integer gcd and lcm, the arithmetic on durations held as count
 * over divisor, and a few ratio helpers. Durations are compared as stored, not by value, because
 * the functions differ in whether they reduce their result. A divisor of 0 marks a missing
 * duration, and many rows pin how it passes through without a division by zero. The counts are
 * unsigned 32-bit numbers, so several rows also fix where results wrap, saturate or stop at 0.
 */
#include "score/values/score_dur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Compares the two fields separately, so 2/4 does not pass for 1/2.
void expectDur(const Score_dur& actual, std::uint32_t count, std::uint32_t divis)
{
    EXPECT_EQ(actual.m_count, count);
    EXPECT_EQ(actual.m_divis, divis);
}

TEST(Rounding, RoundToIntTakesHalvesAwayFromZero)
{
    struct Case {
        double x;
        std::int32_t expected;
    };
    const Case cases[] = {{2.5, 3},  {-2.5, -3}, {-2.4, -2}, {0.5, 1},   {-0.5, -1},
                          {0.49, 0}, {-0.49, 0}, {7.0, 7},   {-7.0, -7}, {-6.5, -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
        EXPECT_EQ(roundToIntF(static_cast<float>(c.x)), c.expected) << c.x;
    }
    // Only the double version is checked here, since a float near 1e9 cannot hold the half.
    EXPECT_EQ(roundToInt(1e9 + 0.5), 1000000001);
}

// Converting a floating-point value outside the target's range to an integer is undefined in C++,
// so the limits have to be applied before the cast. NaN has no nearest integer and gives 0.
TEST(Rounding, RoundToIntSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(roundToInt(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundToInt(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(roundToInt(2147483647.4), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundToInt(std::nan("")), 0);
    EXPECT_EQ(roundToIntF(3e10f), std::numeric_limits<std::int32_t>::max());
}

// Differs from roundToInt at negative halves: -2.5 goes to -2 here and to -3 there.
TEST(Rounding, RoundHalfUpTakesHalvesUpwards)
{
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {{2.5, 3}, {-2.5, -2}, {-0.5, 0}, {0.5, 1}, {2.49, 2}, {-2.51, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfUp(c.x), c.expected) << c.x;
        EXPECT_EQ(roundHalfUpF(static_cast<float>(c.x)), static_cast<float>(c.expected)) << c.x;
    }
}

// Halves go upwards here too: -1.25 scales to -12.5 and becomes -12, hence -1.2. Negative decimals
// round to the left of the point, so 1234.5 with -2 gives 12 hundreds.
TEST(Rounding, RoundToDecimalsFollowsDoubleArithmetic)
{
    EXPECT_DOUBLE_EQ(roundToDecimals(3.14159, 2), 3.14);
    EXPECT_DOUBLE_EQ(roundToDecimals(2.675, 1), 2.7);
    EXPECT_DOUBLE_EQ(roundToDecimals(-1.25, 1), -1.2);
    EXPECT_DOUBLE_EQ(roundToDecimals(1234.5, -2), 1200.0);
    // 1.005 * 100 is 100.49999999999999 in double, so it rounds down.
    const double scaled = 1.005 * 100.0;
    EXPECT_DOUBLE_EQ(roundToDecimals(1.005, 2), std::floor(scaled + 0.5) / 100.0);
    EXPECT_DOUBLE_EQ(roundToDecimals(1.005, 2), 1.0);
}

// Ten to the 400th overflows a double to infinity and its inverse underflows to 0, so scaling and
// scaling back would produce NaN. The value must come back unchanged in the first case and as 0 in
// the second.
TEST(Rounding, RoundToDecimalsBeyondDoubleRangeStaysFinite)
{
    EXPECT_EQ(roundToDecimals(1.5, 400), 1.5);
    EXPECT_EQ(roundToDecimals(1.5, -400), 0.0);
}

TEST(Integers, GcdAndLcm)
{
    struct Case {
        std::uint32_t a, b, gcd, lcm;
    };
    // A zero operand gives the other number as gcd and 0 as lcm. 65536 x 65537 is 2^32 + 65536, of
    // which 32 bits keep only 65536, so an lcm can be smaller than one of its operands.
    const Case cases[] = {
        {12, 18, 6, 36},
        {4, 6, 2, 12},
        {7, 0, 7, 0},
        {0, 7, 7, 0},
        {0, 0, 0, 0},
        {1, 1, 1, 1},
        // The product is formed in 64 bits and taken as 32 bits.
        {65536, 65536, 65536, 65536},
        {65536, 65537, 1, static_cast<std::uint32_t>(65536ull * 65537ull)},
        {kMax32, kMax32, kMax32, kMax32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gcd(c.a, c.b), c.gcd) << c.a << ", " << c.b;
        EXPECT_EQ(lcm(c.a, c.b), c.lcm) << c.a << ", " << c.b;
    }
}

struct DurCase {
    Score_dur a;
    Score_dur b;
    Score_dur expected;
};

// Both counts are brought to the lcm of the divisors: 1/4 + 1/6 becomes 3/12 + 2/12 = 5/12.
TEST(Durations, AddDurations)
{
    const DurCase cases[] = {
        {{1, 4}, {1, 6}, {5, 12}}, {{1, 4}, {1, 4}, {2, 4}},  // not reduced
        {{1, 4}, {3, 0}, {1, 4}},  // a missing duration gives the other operand
        {{3, 0}, {1, 4}, {1, 4}},  {{0, 0}, {0, 0}, {0, 0}},
        {{3, 8}, {1, 2}, {7, 8}},  {{kMax32, 2}, {1, 2}, {0, 2}},  // counts wrap
    };
    for (const DurCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.m_count << "/" << c.a.m_divis << " + " << c.b.m_count << "/"
                                        << c.b.m_divis);
        expectDur(addDurations(c.a, c.b), c.expected.m_count, c.expected.m_divis);
    }
}

// A larger second operand gives 0/1, while equal operands give 0/4 and keep their divisor. A
// missing operand yields the other one, even when it is the first that is missing.
TEST(Durations, SubtractDurationsNeverGoesNegative)
{
    const DurCase cases[] = {
        {{1, 4}, {1, 2}, {0, 1}}, {{3, 8}, {1, 4}, {1, 8}},
        {{1, 4}, {0, 0}, {1, 4}}, {{0, 0}, {1, 4}, {1, 4}},  // the comparison of 0 and 0 lets the missing rule decide
        {{1, 4}, {1, 4}, {0, 4}}, {{5, 12}, {1, 6}, {3, 12}},
    };
    for (const DurCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.m_count << "/" << c.a.m_divis << " - " << c.b.m_count << "/"
                                        << c.b.m_divis);
        expectDur(subtractDurations(c.a, c.b), c.expected.m_count, c.expected.m_divis);
    }
}

// Counts and divisors are multiplied without reducing, so 2/3 x 3/4 stays 6/12. A missing factor
// acts as 1, not as 0.
TEST(Durations, MultiplyDurations)
{
    const DurCase cases[] = {
        {{2, 3}, {3, 4}, {6, 12}},
        {{2, 3}, {3, 0}, {2, 3}},
        {{2, 0}, {3, 4}, {3, 4}},
    };
    for (const DurCase& c : cases)
        expectDur(multiplyDurations(c.a, c.b), c.expected.m_count, c.expected.m_divis);
}

TEST(Durations, ReduceDuration)
{
    const struct {
        Score_dur in, out;
    } cases[] = {{{6, 24}, {1, 4}}, {{0, 8}, {0, 1}}, {{0, 0}, {0, 0}}, {{5, 0}, {1, 0}}, {{3, 8}, {3, 8}}};
    for (const auto& c : cases) {
        Score_dur d = c.in;
        reduceDuration(d);
        expectDur(d, c.out.m_count, c.out.m_divis);
    }
}

// Succeeds only if the new divisor is a multiple of the old one: 12 / 4 = 3 turns 1/4 into 3/12,
// while 6 is refused. On failure the duration keeps its old fields.
TEST(Durations, RescaleDuration)
{
    const struct {
        Score_dur in;
        std::uint32_t divisor;
        bool ok;
        Score_dur out;
    } cases[] = {
        {{1, 4}, 12, true, {3, 12}},
        {{1, 4}, 6, false, {1, 4}},
        {{3, 8}, 8, true, {3, 8}},
        // A divisor of 0 on either side never reaches a division.
        {{1, 0}, 12, false, {1, 0}},
        {{1, 4}, 0, false, {1, 4}},
        {{0, 0}, 0, false, {0, 0}},
        // lcm(3, 2^31) taken as 32 bits is 2^31, yet 3 does not divide it.
        {{1, 3}, 0x80000000u, false, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.m_count << "/" << c.in.m_divis << " over " << c.divisor);
        Score_dur d = c.in;
        EXPECT_EQ(rescaleDuration(d, c.divisor), c.ok);
        expectDur(d, c.out.m_count, c.out.m_divis);
    }
}

// With n dots the count holds the factor 2^(n+1) - 1, which is replaced by 2^n: 7/16 becomes 4/16
// with two dots. The larger factors must be tested first, because 15 is also divisible by 3 and
// 15/32 would otherwise pass for a single dot. The result is not reduced again.
TEST(Durations, StripDots)
{
    const struct {
        Score_dur in;
        std::int32_t dots;
        Score_dur out;
    } cases[] = {
        {{3, 8}, 1, {2, 8}},  // dotted quarter
        {{7, 16}, 2, {4, 16}},  // double-dotted quarter
        {{15, 32}, 3, {8, 32}},  {{31, 64}, 4, {16, 64}}, {{6, 16}, 1, {2, 8}},  // reduced first
        {{0, 5}, 4, {0, 1}},  // a zero count is divisible by 31
        {{21, 64}, 2, {12, 64}},  // divisible by 7 and by 3: 7 is tested first
        {{1, 4}, 0, {1, 4}},     {{5, 8}, 0, {5, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.m_count << "/" << c.in.m_divis);
        Score_dur d = c.in;
        EXPECT_EQ(stripDots(d), c.dots);
        expectDur(d, c.out.m_count, c.out.m_divis);
    }
}

// A triplet eighth (1/12) plays as an eighth; the factor is looked for after
// reducing, 31 before 15, 7 and 3.
TEST(Durations, StripTupletFactorRestoresThePlainDivisor)
{
    // The factor is taken out of the divisor and replaced by the power of two just above half of
    // it: 12 / 3 x 2 = 8 and 28 / 7 x 4 = 16. Trying 3 first would turn 60 into 40 instead of 32.
    const struct {
        Score_dur in;
        Score_dur out;
    } cases[] = {
        {{1, 12}, {1, 8}},   {{2, 24}, {1, 8}},  {{1, 6}, {1, 4}},
        {{1, 28}, {1, 16}},  {{1, 60}, {1, 32}},  // 60 = 15 x 4: the 15 is found before the 3
        {{1, 124}, {1, 64}}, {{1, 8}, {1, 8}},   {{3, 8}, {3, 8}},
    };
    for (const auto& c : cases) {
        Score_dur d = c.in;
        stripTupletFactor(d);
        expectDur(d, c.out.m_count, c.out.m_divis);
    }
}

TEST(Durations, AddDotsThenStripDotsRoundTrips)
{
    for (std::uint32_t dots = 0; dots <= 4; ++dots) {
        Score_dur d{1, 4};
        addDots(d, dots);
        // Two dots give the factor 7, so 1/4 becomes 7/16. The count is still odd, so the
        // reduction in stripDots changes nothing and the dots can be recovered.
        const std::uint32_t factor = (1u << (dots + 1)) - 1;
        expectDur(d, factor, 4u << dots);
        EXPECT_EQ(stripDots(d), static_cast<std::int32_t>(dots));
    }
}

// From 1/4, each dot takes the count c to 2c + 1 and doubles the divisor, both modulo 2^32. After
// 31 dots the count is all ones and the divisor 0, and further dots change neither, so 32 dots and
// four billion end alike.
TEST(Durations, AddDotsWithHugeCountEndsAtItsFixedPoint)
{
    Score_dur d{1, 4};
    addDots(d, kMax32);  // would loop four billion times without the cut
    expectDur(d, kMax32, 0);
    Score_dur thirtyTwo{1, 4};
    addDots(thirtyTwo, 32);
    expectDur(thirtyTwo, d.m_count, d.m_divis);
}

// Each direction has its own lower limit: a ratio never gives less than -100 percent, and a
// percentage never gives a ratio below 0.01. Values beyond these limits do not survive a round
// trip.
TEST(Ratios, PercentChanges)
{
    EXPECT_DOUBLE_EQ(ratioToPercentChange(1.25), 25.0);
    EXPECT_DOUBLE_EQ(ratioToPercentChange(0.8), -20.0);
    EXPECT_DOUBLE_EQ(ratioToPercentChange(-3.0), -100.0);
    EXPECT_DOUBLE_EQ(percentChangeToRatio(25.0), 1.25);
    EXPECT_DOUBLE_EQ(percentChangeToRatio(-150.0), 0.01);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(Ratios, RandomSignGivesBothSigns)
{
    bool seenPlus = false;
    bool seenMinus = false;
    // Stops once both signs have appeared. The cap of 1000 draws ends the test if one sign never
    // comes, and the final check then fails.
    for (int i = 0; i < 1000 && !(seenPlus && seenMinus); ++i) {
        const std::int32_t sign = randomSign();
        ASSERT_TRUE(sign == 1 || sign == -1);
        seenPlus |= sign == 1;
        seenMinus |= sign == -1;
    }
    EXPECT_TRUE(seenPlus && seenMinus);
}

}  // namespace
