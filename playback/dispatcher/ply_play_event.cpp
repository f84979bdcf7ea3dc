/*
 * Handles the computed parts of an event: flag bits packed eight to a byte, the gain derived from
 * an intensity, and the check for lists that overflowed.
 */
#include "playback/dispatcher/ply_play_event.h"

#include <algorithm>
#include <cmath>

bool Ply_play_event::hasCondition(std::uint32_t bit) const
{
    // Both limits are checked because the bit count and the stored bytes are separate members. Bit
    // 13 is bit 5 of byte 1.
    if (bit >= condition_bit_count || bit / 8 >= condition_bits.size())
        return false;
    return (condition_bits[bit / 8] >> (bit % 8)) & 1u;
}

void Ply_play_event::setCondition(std::uint32_t bit, bool on)
{
    if (bit >= condition_bit_count || bit / 8 >= condition_bits.size())
        return;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit % 8));
    if (on)
        condition_bits[bit / 8] |= mask;
    else
        condition_bits[bit / 8] &= static_cast<std::uint8_t>(~mask);
}

float Ply_play_event::applyIntensity()
{
    if (explicit_level == kNoDynamicOverride)
        return explicit_gain;
    // The power curve {0, 1, -60, 0, 0.5}.
    const double x = std::clamp(static_cast<double>(explicit_level), 0.0, 1.0);
    // An intensity of 0.25 gives -60 + 60 * 0.5 = -30 dB.
    explicit_gain = static_cast<float>(-60.0 + 60.0 * std::pow(x, 0.5));
    return explicit_gain;
}

bool Ply_play_event::lostData() const
{
    return techniques.overflowed() || bend_curve.overflowed() || target_pitches.overflowed();
}
