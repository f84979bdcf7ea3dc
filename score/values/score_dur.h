#pragma once
// Exact rational durations and the small numeric helpers every layer shares.
// Everything here is pure (randomSign apart) and may be called from any thread.
//
// Durations are counts of whole notes over a divisor (1/4 a quarter note).
// A divisor of 0 marks a missing duration: sums, differences and products then
// answer the other operand. Results are not reduced unless a function says so,
// and counts and divisors wrap in unsigned 32-bit arithmetic; keeping them in
// range is the caller's concern.

#include <cstdint>

struct Score_dur {
    std::uint32_t m_count = 0;
    std::uint32_t m_divis = 1;

    constexpr Score_dur() = default;
    constexpr Score_dur(std::uint32_t count, std::uint32_t divis) : m_count(count), m_divis(divis) {}
};

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). Values beyond
// the int32 range answer its nearest limit, NaN answers 0.
std::int32_t roundToInt(double x);
std::int32_t roundToIntF(float x);
// Nearest integral value, halves upwards (-2.5 -> -2).
double roundHalfUp(double x);
float roundHalfUpF(float x);
// x rounded to places decimal places, halves upwards.
double roundToDecimals(double x, std::int32_t places);

// gcd(a, 0) is a; gcd(0, 0) is 0.
std::uint32_t gcd(std::uint32_t a, std::uint32_t b);
// The product is formed in 64 bits, the result taken as 32 bits. lcm(a, 0),
// lcm(0, b) and lcm(0, 0) are 0.
std::uint32_t lcm(std::uint32_t a, std::uint32_t b);

Score_dur addDurations(Score_dur a, Score_dur b);
// a - b, never negative: 0/1 when b is the larger.
Score_dur subtractDurations(Score_dur a, Score_dur b);
Score_dur multiplyDurations(Score_dur a, Score_dur b);
// Divides count and divisor by their gcd; 0/0 stays as it is.
void reduceDuration(Score_dur& d);
// Writes d over the given divisor when d's divisor divides it. False, with d
// unchanged, when it does not or when either divisor is 0.
bool rescaleDuration(Score_dur& d, std::uint32_t divisor);
// Reduces d, then takes a tuplet factor out of its divisor: a divisor that
// 31, 15, 7 or 3 divides has that factor replaced by 16, 8, 4 or 2.
void stripTupletFactor(Score_dur& d);
// Reduces d and removes up to four augmentation dots from its count (the
// divisor stays); answers how many dots it removed, 0 to 4.
std::int32_t stripDots(Score_dur& d);
// Applies that many augmentation dots: one dot makes 1/4 into 3/8.
void addDots(Score_dur& d, std::uint32_t dots);

// (max(ratio, 0) - 1) * 100: 1.25 -> 25, 0.8 -> -20.
double ratioToPercentChange(double ratio);
// (max(percent, -99) + 100) / 100, so never below 0.01.
double percentChangeToRatio(double percent);
// (b - a) * t + a.
float lerp(float a, float b, float t);
// 1 or -1 with even chance, from the C runtime's generator.
std::int32_t randomSign();
