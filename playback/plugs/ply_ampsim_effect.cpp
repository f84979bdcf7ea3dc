/*
 * Sums the two inputs and shapes them into one signal for both outputs. applyParameter() only
 * stores limited values; update() derives from them, the model row and the sample rate the gains,
 * coefficients and tap delays that process() reads. A changed parameter or rate is therefore not
 * heard until update() runs. process() carries its filter states, tap memory and write position
 * from one block to the next.
 */
#include "playback/plugs/ply_ampsim_effect.h"

#include "playback/plugs/ply_effect_ids.h"

#include <algorithm>
#include <cmath>

namespace {

// The frequency constant of the output high-pass that most models use.
constexpr float kOutputHighPass = 16.175001f;
constexpr float kSettleLevel = 1e-10f;

struct Amp_model {
    float outputTrim;
    float lowPass;  // frequency constant; 0: no low-pass
    float tapGain1;
    float tapGain2;
    float tapDivisor1;  // tap delay = rate / divisor; 0: no tap
    float tapDivisor2;
    float outputHighPass;
};

constexpr Amp_model kModels[Ply_ampsim_effect::kMaxModel + 1] = {
    {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kOutputHighPass},
    {0.53f, 1746.9f, 0.0f, 0.0f, 0.0f, 0.0f, 247.154f},
    {1.1f, 1090.1951f, -1.7f, 0.82f, 6546.0f, 4315.0f, kOutputHighPass},
    {0.98f, 896.09503f, -0.53f, 0.21f, 7345.0f, 1193.0f, kOutputHighPass},
    {0.96f, 1090.1951f, -0.85f, 0.41f, 6546.0f, 3315.0f, kOutputHighPass},
    {0.59f, 1808.365f, -0.29f, 0.38f, 982.0f, 2402.0f, 296.973f},
    {0.3f, 1128.368f, -0.96f, 1.6f, 356.0f, 1263.0f, 247.154f},
};

}  // namespace

Ply_ampsim_effect::Ply_ampsim_effect()
{
    // Derives a full set from the default parameters at the default rate, so process() has values
    // to work with from the start.
    update();
}

void Ply_ampsim_effect::applyParameter(std::uint32_t id, float value) noexcept
{
    switch (id) {
    case ply_effect_id::kAmpsimModel:
        m_model = std::clamp(value, 0.0f, static_cast<float>(kMaxModel));
        break;
    case ply_effect_id::kAmpsimDrive:
        m_drive = std::clamp(value, 0.0f, 1.0f);
        break;
    case ply_effect_id::kAmpsimLevel:
        m_level = std::clamp(value, 0.0f, 1.0f);
        break;
    case ply_effect_id::kAmpsimHighPassFrequency:
        m_high_pass_frequency = std::clamp(value, 0.0f, 1.0f);
        break;
    case ply_effect_id::kAmpsimHighPassResonance:
        m_high_pass_resonance = std::clamp(value, 0.0f, 1.0f);
        break;
    case ply_effect_id::kAmpsimBias:
        m_bias = std::clamp(value, 0.0f, 1.0f);
        break;
    default:
        break;
    }
}

float Ply_ampsim_effect::coefficient(float c) const noexcept
{
    // Gives the smaller root of a quadratic with b as its middle term. Over the constants in the
    // table, a higher one gives a smaller coefficient, so a stage follows its input faster.
    const float b = 2.0f - 1.9960021f * std::cos(c / sampleRate());
    return (std::sqrt(b * b - 1.598338e-5f) - b) / -0.003997922f;
}

std::int32_t Ply_ampsim_effect::tapDelay(float divisor) const noexcept
{
    if (divisor <= 0.0f)
        return 0;
    // Reduced into the tap memory as process() reads it, after a limit that
    // keeps the conversion defined at any rate.
    const float delay = std::min(sampleRate() / divisor, 1e9f);
    // At a rate of 44100 a divisor of 6546 gives 6.7, cut to 6 samples.
    return static_cast<std::int32_t>(delay) % kTapMemory;
}

void Ply_ampsim_effect::update() noexcept
{
    // m_model is limited to 0..kMaxModel; truncation picks the row.
    const Amp_model& model =
        kModels[static_cast<std::size_t>(std::clamp(static_cast<std::int32_t>(m_model), 0, kMaxModel))];
    // Starts afresh from the row, because the steps below multiply it; keeping the old value would
    // compound the trim with every update().
    m_output_trim = model.outputTrim;
    // With a coefficient of 0 each low-pass stage in process() hands its input on unchanged.
    m_low_pass = model.lowPass > 0.0f ? coefficient(model.lowPass) : 0.0f;
    m_tap_gain_1 = model.tapGain1;
    m_tap_gain_2 = model.tapGain2;
    m_tap_delay_1 = tapDelay(model.tapDivisor1);
    m_tap_delay_2 = tapDelay(model.tapDivisor2);
    m_output_high_pass = coefficient(model.outputHighPass);

    m_soft = m_drive < 0.5f;
    if (m_soft) {
        // Falls from 100 at drive 0 towards 0.1 at 0.5, while the trim factor below rises from
        // 0.55 towards 9.9 to make up for it.
        m_drive_gain = std::pow(10.0f, 2.0f - 6.0f * m_drive);
        m_output_trim *= std::pow(m_drive, 4.0f) * 150.0f + 0.55f;
    } else {
        m_drive_gain = 1.0f;
        // The limit shrinks from 3.7 at drive 0.5 to 0.5 at 0.7. Above that it stays there and the
        // gain grows instead, from 1 to about 126 at drive 1.
        m_clip_level = 11.7f - 16.0f * m_drive;
        if (static_cast<double>(m_drive) > 0.7) {
            m_drive_gain = std::pow(10.0f, 7.0f * m_drive - 4.9f);
            m_clip_level = 0.5f;
        }
    }
    // Bias 0.5 gives no offset. Bias 0 or 1 gives -0.6 or 0.6 at drive 0.5, but only -0.24 or 0.24
    // at drive 0 or 1, where the divisor is 2.5.
    m_bias_offset = (m_bias * 1.2f - 0.6f) / (std::fabs(m_drive - 0.5f) * 3.0f + 1.0f);
    m_output_trim *= std::pow(10.0f, 2.0f * m_level - 1.0f);
    m_filter_frequency = m_high_pass_frequency;
    m_filter_damping = 1.1f - m_high_pass_resonance;
    if (m_high_pass_frequency > 0.05f)
        m_drive_gain = (m_drive_gain * 0.1f + 1.0f) * m_drive_gain;
}

void Ply_ampsim_effect::process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                                std::uint32_t frames) noexcept
{
    const float f = m_low_pass;
    const float h = m_output_high_pass;
    const float open = 1.0f - f;
    // A stage has a gain of 1 / (1 - f) for a constant input, so the fourth power cancels the gain
    // of all four.
    const float k = open * open * open * open * m_output_trim;
    for (std::uint32_t i = 0; i < frames; ++i) {
        float x = (inRight[i] + inLeft[i] + m_bias_offset) * m_drive_gain;
        m_filter_low += (x + m_filter_band) * m_filter_frequency;
        m_filter_band -= (m_filter_band * m_filter_damping + m_filter_low) * m_filter_frequency;
        x = x + m_filter_band;
        x = m_soft ? x / (std::fabs(x) + 1.0f) : std::clamp(x, -m_clip_level, m_clip_level);
        m_memory[static_cast<std::size_t>(m_position)] = x;
        // The position moves down by one per frame, so position + delay holds the sample stored
        // that many frames ago. The current sample must be stored first, since a delay of 0 reads
        // it.
        const float tap2 = m_memory[static_cast<std::size_t>((m_position + m_tap_delay_2) % kTapMemory)];
        const float tap1 = m_memory[static_cast<std::size_t>((m_position + m_tap_delay_1) % kTapMemory)];
        m_stages[0] = (m_tap_gain_2 * tap2 + m_tap_gain_1 * tap1 + x) * k + m_stages[0] * f;
        m_stages[1] = m_stages[1] * f + m_stages[0];
        m_stages[2] = m_stages[2] * f + m_stages[1];
        m_stages[3] = m_stages[3] * f + m_stages[2];
        m_high = (m_high - m_stages[3]) * h + m_stages[3];
        const float y = m_stages[3] - m_high;
        outLeft[i] = y;
        outRight[i] = y;
        m_position = m_position == 0 ? kTapMemory - 1 : m_position - 1;
    }
    // Checked once per block: a tail that has died away is cleared instead of decaying on into
    // denormal numbers.
    if (std::fabs(m_stages[0]) < kSettleLevel) {
        m_stages.fill(0.0f);
        m_high = 0.0f;
    }
    if (std::fabs(m_filter_low) < kSettleLevel) {
        m_filter_low = 0.0f;
        m_filter_band = 0.0f;
    }
}
