/*
 * Binds and clears the delay memory of the comb and all-pass filters, and splits a signal into
 * three weighted bands. The delay filters need setBuffer() before their first process() call, as
 * the splitter needs init() to pass its low and middle bands.
 */
#include "playback/plugs/ply_effect_blocks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Ply_comb_filter::setBuffer(float* memory, std::int32_t length) noexcept
{
    m_memory = memory;
    // The upper limit matches the damping states, one per delay position; the all-pass keeps none
    // and needs only the lower limit.
    m_length = std::clamp(length, 1, kMaxLength);
    // process() reads at the position before it checks for the end, so a position beyond a shorter
    // buffer must go back to 0.
    if (m_position >= m_length)
        m_position = 0;
}

void Ply_comb_filter::mute() noexcept
{
    std::fill(m_memory, m_memory + m_length, 0.0f);
}

void Ply_allpass_filter::setBuffer(float* memory, std::int32_t length) noexcept
{
    m_memory = memory;
    m_length = std::max(length, 1);
    if (m_position >= m_length)
        m_position = 0;
}

void Ply_allpass_filter::mute() noexcept
{
    std::fill(m_memory, m_memory + m_length, 0.0f);
}

void Ply_three_band_splitter::init(std::int32_t lowFrequency, std::int32_t highFrequency,
                                   std::int32_t sampleRate) noexcept
{
    m_low.fill(0.0);
    m_high.fill(0.0);
    m_history.fill(0.0);
    m_low_coefficient = 0.0;
    m_high_coefficient = 0.0;
    m_low_weight = m_middle_weight = m_high_weight = 1.0;
    if (sampleRate <= 0)
        return;
    const double rate = sampleRate;
    // At a rate of 44100, 880 Hz gives about 0.125 and 3000 Hz about 0.424.
    m_low_coefficient = 2.0 * std::sin(std::numbers::pi * lowFrequency / rate);
    m_high_coefficient = 2.0 * std::sin(std::numbers::pi * highFrequency / rate);
}

double Ply_three_band_splitter::process(double x) noexcept
{
    // Keeps the cascades out of denormal numbers.
    constexpr double kDenormalGuard = 1.0 / 4294967295.0;

    m_low[0] += m_low_coefficient * (x - m_low[0]) + kDenormalGuard;
    for (std::size_t i = 1; i < 4; ++i)
        m_low[i] += m_low_coefficient * (m_low[i - 1] - m_low[i]);
    m_high[0] += m_high_coefficient * (x - m_high[0]) + kDenormalGuard;
    for (std::size_t i = 1; i < 4; ++i)
        m_high[i] += m_high_coefficient * (m_high[i - 1] - m_high[i]);

    // Taken before the shift, this is the input of three calls ago.
    const double delayed = m_history[2];
    m_history[2] = m_history[1];
    m_history[1] = m_history[0];
    m_history[0] = x;

    const double low = m_low[3];
    // The three bands add up to the delayed input, so weights of 1 return it unchanged within the
    // limits.
    const double middle = m_high[3] - m_low[3];
    const double high = delayed - m_high[3];
    return std::clamp(low * m_low_weight + middle * m_middle_weight + high * m_high_weight, -1.0, 1.0);
}
