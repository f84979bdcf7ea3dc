/*
 * Orders durations exactly, using 64-bit integer products instead of rounded fractions.
 */
#include "ui/state/ui_state_values.h"

bool durationLess(const Score_dur& a, const Score_dur& b)
{
    return static_cast<std::uint64_t>(a.m_count) * b.m_divis < static_cast<std::uint64_t>(b.m_count) * a.m_divis;
}
