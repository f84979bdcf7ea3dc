#pragma once
// The built-in amplifier simulator: the two inputs summed, a resonant
// high-pass, a soft or hard clipper, a cabinet of two delayed taps and a
// four-stage low-pass, and an output high-pass. Both outputs get the same
// signal. Seven models (0..6) set the cabinet.

#include "playback/plugs/ply_builtin_effect.h"

#include <array>
#include <cstdint>

class Ply_ampsim_effect final : public Ply_builtin_effect {
public:
    static constexpr std::int32_t kMaxModel = 6;
    static constexpr std::int32_t kTapMemory = 1000;  // positions of the cabinet delay in use

    Ply_ampsim_effect();

    void process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                 std::uint32_t frames) noexcept override;
    void update() noexcept override;

    // The one-pole coefficient of a frequency constant at the current rate.
    float coefficient(float c) const noexcept;

private:
    void applyParameter(std::uint32_t id, float value) noexcept override;
    std::int32_t tapDelay(float divisor) const noexcept;

    float m_model = 1.0f;
    float m_drive = 0.5f;
    float m_bias = 0.5f;
    float m_level = 0.5f;
    float m_high_pass_frequency = 0.0f;
    float m_high_pass_resonance = 0.5f;

    float m_drive_gain = 1.0f;
    float m_clip_level = 1.0f;
    float m_output_trim = 1.0f;
    float m_tap_gain_1 = 0.0f;
    float m_tap_gain_2 = 0.0f;
    float m_low_pass = 0.0f;
    float m_output_high_pass = 0.0f;
    float m_bias_offset = 0.0f;
    float m_filter_frequency = 0.0f;
    float m_filter_damping = 0.0f;
    std::int32_t m_tap_delay_1 = 0;
    std::int32_t m_tap_delay_2 = 0;
    bool m_soft = false;

    float m_filter_low = 0.0f;
    float m_filter_band = 0.0f;
    std::array<float, 4> m_stages{};
    float m_high = 0.0f;
    std::array<float, 1024> m_memory{};
    std::int32_t m_position = 0;
};
