#pragma once
// The built-in reverb: the input summed to mono feeds eight damped combs per
// channel, whose sum passes four all-passes in series per channel, then a
// pre-delay ring. Delay lengths are fixed in samples at every rate. All
// memory is part of the object (about 700 KB): create it on the heap.

#include "playback/plugs/ply_builtin_effect.h"
#include "playback/plugs/ply_effect_blocks.h"

#include <array>
#include <cstdint>

class Ply_reverb_effect final : public Ply_builtin_effect {
public:
    static constexpr std::int32_t kCombs = 8;
    static constexpr std::int32_t kAllpasses = 4;
    static constexpr std::int32_t kMaxPreDelay = 4999;  // samples
    // process() runs longer calls in pieces of this many frames.
    static constexpr std::uint32_t kMaxBatch = 4096;
    // A block's output must leave the ring before the same block writes over
    // it: the largest pre-delay plus the largest batch.
    static constexpr std::int32_t kRingLength = kMaxPreDelay + static_cast<std::int32_t>(kMaxBatch);

    Ply_reverb_effect();

    void process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                 std::uint32_t frames) noexcept override;
    void update() noexcept override;

    float wet() const noexcept { return m_wet; }
    float dry() const noexcept { return m_dry; }
    std::int32_t preDelay() const noexcept { return m_pre_delay; }

private:
    void applyParameter(std::uint32_t id, float value) noexcept override;
    void processPiece(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                      std::int32_t frames) noexcept;

    float m_gain = 0.015f;
    float m_feedback = 0.9f;
    float m_applied_feedback = 0.9f;
    float m_damping = 0.38f;
    float m_applied_damping = 0.38f;
    float m_wet = 0.558f;
    float m_left_wet = 0.558f;
    float m_cross_wet = 0.0f;
    float m_dry = 0.558f;
    float m_width = 1.0f;
    std::int32_t m_pre_delay = 0;
    std::int32_t m_applied_pre_delay = 0;
    std::int32_t m_ring_position = 0;

    std::array<Ply_comb_filter, kCombs> m_combs_left;
    std::array<Ply_comb_filter, kCombs> m_combs_right;
    std::array<Ply_allpass_filter, kAllpasses> m_allpasses_left;
    std::array<Ply_allpass_filter, kAllpasses> m_allpasses_right;

    // Room for every comb and all-pass delay line, both channels.
    static constexpr std::size_t kDelayMemory = 11024 + 11208 + 1563 + 1655;
    std::array<float, kDelayMemory> m_delay_memory{};
    std::array<float, kRingLength> m_ring_left{};
    std::array<float, kRingLength> m_ring_right{};
};
