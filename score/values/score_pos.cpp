/*
 * Orders positions by marker, then by offset through cross products, then by grace number; the
 * greater-than, at-or-before and keep-earlier operations are built on that order and on
 * positionsEqual.
 */
#include "score/values/score_pos.h"

namespace {

// 64-bit products: counts and divisors up to 2^32 - 1 never overflow.
std::uint64_t crossProduct(const Score_pos& a, const Score_pos& b)
{
    return static_cast<std::uint64_t>(a.m_count) * b.m_divis;
}

}  // namespace

bool operator<(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return false;
    if (a.m_marker != b.m_marker)
        return a.m_marker < b.m_marker;
    if (a.m_count == b.m_count && a.m_divis == b.m_divis && a.m_grace_num == b.m_grace_num)
        return false;
    // Cross products compare unreduced offsets exactly: 1/4 against 2/8 gives 1 * 8 and 2 * 4,
    // both 8, so the grace numbers decide.
    const std::uint64_t p = crossProduct(a, b);
    const std::uint64_t q = crossProduct(b, a);
    if (p != q)
        return p < q;
    if (a.m_grace_num == b.m_grace_num)
        return false;
    // Grace 0 is the regular position and sorts last at its offset, so a plain numeric comparison
    // would put it wrongly first.
    if (a.m_grace_num == 0)
        return false;
    if (b.m_grace_num == 0)
        return true;
    return a.m_grace_num < b.m_grace_num;
}

bool operator>(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return false;
    if (positionsEqual(a, b))
        return false;
    // With missing markers and equality ruled out, not less can only mean greater.
    return !(a < b);
}

bool positionsEqual(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker != kNoMarker && b.m_marker != kNoMarker && a.m_marker == b.m_marker &&
           crossProduct(a, b) == crossProduct(b, a) && a.m_grace_num == b.m_grace_num;
}

bool positionAtOrBefore(const Score_pos& a, const Score_pos& b)
{
    return a < b || positionsEqual(a, b);
}

void Score_pos::keepEarlier(const Score_pos& other)
{
    if (m_marker == kNoMarker || other.m_marker == kNoMarker || other < *this)
        *this = other;
}
