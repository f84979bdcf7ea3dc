#pragma once
// The small filters the built-in reverb and distortion are made of: a damped
// feedback comb, an all-pass and a three-band splitter. Plain records owned
// by an effect; comb and all-pass only point at delay memory the effect
// holds. The steps are inline because the effects run them per sample.
// Used by one thread at a time (the effect's).

#include <array>
#include <bit>
#include <cstdint>

// A float whose exponent bits are all zero (zero or denormal) becomes 0, so
// decaying feedback never runs on denormals.
inline float flushDenormal(float v) noexcept
{
    return (std::bit_cast<std::uint32_t>(v) & 0x7F800000u) == 0 ? 0.0f : v;
}

class Ply_comb_filter {
public:
    static constexpr std::int32_t kMaxLength = 8192;

    // memory holds length floats; length is limited to 1..kMaxLength.
    void setBuffer(float* memory, std::int32_t length) noexcept;
    // Clears the delay memory; position and damping state stay.
    void mute() noexcept;
    void setDamp(float d) noexcept
    {
        m_damp = d;
        m_undamp = 1.0f - d;
    }
    float getDamp() const noexcept { return m_damp; }
    void setFeedback(float f) noexcept { m_feedback = f; }
    float getFeedback() const noexcept { return m_feedback; }
    std::int32_t position() const noexcept { return m_position; }
    // The damping state of one delay position (0 <= i < kMaxLength).
    float dampingState(std::int32_t i) const noexcept { return m_state[static_cast<std::size_t>(i)]; }

    float process(float x) noexcept
    {
        const float y = flushDenormal(m_memory[m_position]);
        float& state = m_state[static_cast<std::size_t>(m_position)];
        state = flushDenormal(y * m_undamp + state * m_damp);
        m_memory[m_position] = x + state * m_feedback;
        if (++m_position >= m_length)
            m_position = 0;
        return y;
    }

private:
    float m_feedback = 0.0f;
    // The damping filter keeps one state per delay position, not one for the
    // whole comb.
    std::array<float, kMaxLength> m_state{};
    float m_damp = 0.0f;
    float m_undamp = 1.0f;
    float* m_memory = nullptr;
    std::int32_t m_length = 0;
    std::int32_t m_position = 0;
};

class Ply_allpass_filter {
public:
    // memory holds length floats; length is at least 1.
    void setBuffer(float* memory, std::int32_t length) noexcept;
    // Clears the delay memory; the position stays.
    void mute() noexcept;
    void setFeedback(float f) noexcept { m_feedback = f; }
    float getFeedback() const noexcept { return m_feedback; }

    float process(float x) noexcept
    {
        const float b = flushDenormal(m_memory[m_position]);
        const float y = b - x;
        m_memory[m_position] = x + b * m_feedback;
        if (++m_position >= m_length)
            m_position = 0;
        return y;
    }

private:
    float m_feedback = 0.0f;
    float* m_memory = nullptr;
    std::int32_t m_length = 0;
    std::int32_t m_position = 0;
};

// Two cascades of four one-pole low-passes split the input into low, middle
// and high bands (the high band against the input delayed by three samples),
// each with its own weight.
class Ply_three_band_splitter {
public:
    // Frequencies and rate in Hz. A rate at or below 0 leaves both
    // coefficients 0: the low and middle bands stay silent.
    void init(std::int32_t lowFrequency, std::int32_t highFrequency, std::int32_t sampleRate) noexcept;
    void setWeights(double low, double middle, double high) noexcept
    {
        m_low_weight = low;
        m_middle_weight = middle;
        m_high_weight = high;
    }
    // The weighted sum of the bands, limited to -1..1.
    double process(double x) noexcept;

private:
    double m_low_coefficient = 0.0;
    std::array<double, 4> m_low{};
    double m_high_coefficient = 0.0;
    std::array<double, 4> m_high{};
    std::array<double, 3> m_history{};  // newest first
    double m_low_weight = 1.0;
    double m_middle_weight = 1.0;
    double m_high_weight = 1.0;
};
