#pragma once
// The built-in distortion: a waveshaper whose hardness follows the drive,
// then a three-band splitter that weights low, middle and high bands. Only
// the drive takes part; the other five parameters are kept as set.

#include "playback/plugs/ply_builtin_effect.h"
#include "playback/plugs/ply_effect_blocks.h"

class Ply_distortion_effect final : public Ply_builtin_effect {
public:
    explicit Ply_distortion_effect(float sampleRate);

    void process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                 std::uint32_t frames) noexcept override;
    void update() noexcept override;

    float drive() const noexcept { return m_drive; }
    // The shaper's hardness for a drive: at least 10.
    static float hardness(float drive) noexcept;
    // One sample through the shaper of hardness k, limited to -1..1.
    static float shape(float x, float k) noexcept;

private:
    void applyParameter(std::uint32_t id, float value) noexcept override;

    float m_drive = 0.0f;
    float m_offset = 0.0f;
    float m_pre_gain = 0.0f;
    float m_feedback = 0.0f;
    float m_feedback_gain = 0.0f;
    float m_post_gain = 0.0f;
    // One splitter for both channels: each frame feeds it left, then right.
    Ply_three_band_splitter m_splitter;
};
