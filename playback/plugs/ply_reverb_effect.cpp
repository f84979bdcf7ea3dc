/*
 * Renders a stereo reverb tail and mixes it with the dry input. Parameters arrive first as stored
 * values, and update() turns them into the gains, filter settings and pre-delay that the audio
 * path reads; the dry gain alone is read straight from where applyParameter() leaves it. process()
 * cuts a call into pieces that fit the pre-delay ring, and processPiece() writes the wet signal
 * ahead of the ring position, then reads it back at that position. The filters and the ring
 * position carry their state from one piece to the next, so pieces must run in playing order.
 */
#include "playback/plugs/ply_reverb_effect.h"

#include "playback/plugs/ply_effect_ids.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr std::int32_t kCombLengthsLeft[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
// Each right-hand length is 23 samples above its left-hand partner. Both channels are fed the same
// mono sum, so equal lengths would make the two tails identical.
constexpr std::int32_t kCombLengthsRight[] = {1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640};
constexpr std::int32_t kAllpassLengthsLeft[] = {556, 441, 341, 225};
constexpr std::int32_t kAllpassLengthsRight[] = {579, 464, 364, 248};
constexpr float kAllpassFeedback = 0.5f;
constexpr float kInputGain = 0.015f;
constexpr float kMaxPreDelayMs = 100.0f;

// The array sizes are part of the parameter types, so a table with a different number of entries
// does not compile.
constexpr std::size_t totalLength(const std::int32_t (&lengths)[8], const std::int32_t (&more)[4])
{
    std::size_t total = 0;
    for (std::int32_t length : lengths)
        total += static_cast<std::size_t>(length);
    for (std::int32_t length : more)
        total += static_cast<std::size_t>(length);
    return total;
}

}  // namespace

Ply_reverb_effect::Ply_reverb_effect()
{
    // Ties the length tables to the size of the memory: 11024 + 1563 left and 11208 + 1655 right
    // make 25450 floats. Without it, a longer entry would let the last filter run past the array.
    static_assert(totalLength(kCombLengthsLeft, kAllpassLengthsLeft) +
                      totalLength(kCombLengthsRight, kAllpassLengthsRight) ==
                  kDelayMemory);
    float* memory = m_delay_memory.data();
    for (std::size_t i = 0; i < kCombs; ++i) {
        m_combs_left[i].setBuffer(memory, kCombLengthsLeft[i]);
        memory += kCombLengthsLeft[i];
        m_combs_right[i].setBuffer(memory, kCombLengthsRight[i]);
        memory += kCombLengthsRight[i];
    }
    for (std::size_t i = 0; i < kAllpasses; ++i) {
        m_allpasses_left[i].setBuffer(memory, kAllpassLengthsLeft[i]);
        m_allpasses_left[i].setFeedback(kAllpassFeedback);
        memory += kAllpassLengthsLeft[i];
        m_allpasses_right[i].setBuffer(memory, kAllpassLengthsRight[i]);
        m_allpasses_right[i].setFeedback(kAllpassFeedback);
        memory += kAllpassLengthsRight[i];
    }
    // The combs start with the constructor's feedback and damping.
    update();
}

void Ply_reverb_effect::applyParameter(std::uint32_t id, float value) noexcept
{
    switch (id) {
    case ply_effect_id::kReverbRatio: {
        const double t = std::clamp(value, 0.0f, 1.0f);
        // A ratio of 0.25 gives wet 0.5 and dry 0.9375; 0 is dry only and 1 is wet only.
        m_wet = static_cast<float>(std::pow(t, 0.5));
        m_dry = static_cast<float>(1.0 - t * t);
        break;
    }
    case ply_effect_id::kReverbPredelay: {
        const float ms = std::clamp(value, 0.0f, kMaxPreDelayMs);
        // Limited before the conversion: the rate may be high enough that the
        // product leaves the integer range.
        const float samples = std::min(ms / 1000.0f * sampleRate(), static_cast<float>(kMaxPreDelay));
        // Converted at the rate known now, so the rate must be set before this parameter. 20 ms at
        // 48000 gives 960 samples; 100 ms at 96000 would be 9600 and is held at 4999.
        m_pre_delay = static_cast<std::int32_t>(samples);
        break;
    }
    case ply_effect_id::kReverbFeedback:
        m_feedback = std::clamp(value, 0.0f, 1.0f);
        break;
    case ply_effect_id::kReverbDamping:
        m_damping = std::clamp(value, 0.0f, 1.0f);
        break;
    default:
        break;
    }
}

void Ply_reverb_effect::update() noexcept
{
    // At the initial width of 1 each side keeps its own tail and the cross gain is 0; a width of 0
    // would give both gains half of the wet level.
    m_left_wet = (m_width * 0.5f + 0.5f) * m_wet;
    m_cross_wet = (1.0f - m_width) * 0.5f * m_wet;
    m_gain = kInputGain;
    m_applied_feedback = m_feedback;
    m_applied_damping = m_damping;
    m_applied_pre_delay = m_pre_delay;
    for (std::size_t i = 0; i < kCombs; ++i) {
        for (Ply_comb_filter* comb : {&m_combs_left[i], &m_combs_right[i]}) {
            comb->setFeedback(m_applied_feedback);
            comb->setDamp(m_applied_damping);
        }
    }
}

void Ply_reverb_effect::process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                                std::uint32_t frames) noexcept
{
    std::uint32_t done = 0;
    while (done < frames) {
        // A call of 10000 frames runs as 4096, 4096 and 1808.
        const std::uint32_t piece = std::min(frames - done, kMaxBatch);
        processPiece(inLeft + done, inRight + done, outLeft + done, outRight + done, static_cast<std::int32_t>(piece));
        done += piece;
    }
}

void Ply_reverb_effect::processPiece(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                     std::int32_t frames) noexcept
{
    // Both terms are below the ring length of 9095, so one subtraction is enough to wrap: position
    // 9000 with a pre-delay of 960 gives 9960, then 865.
    std::int32_t w = m_ring_position + m_applied_pre_delay;
    if (w >= kRingLength)
        w -= kRingLength;
    for (std::int32_t k = 0; k < frames; ++k) {
        const float x = (inRight[k] + inLeft[k]) * m_gain;
        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t i = 0; i < kCombs; ++i) {
            left += m_combs_left[i].process(x);
            right += m_combs_right[i].process(x);
        }
        for (std::size_t i = 0; i < kAllpasses; ++i) {
            left = m_allpasses_left[i].process(left);
            right = m_allpasses_right[i].process(right);
        }
        m_ring_left[static_cast<std::size_t>(w)] = left * m_left_wet + right * m_cross_wet;
        m_ring_right[static_cast<std::size_t>(w)] = right * m_left_wet + left * m_cross_wet;
        if (++w == kRingLength)
            w = 0;
    }
    // The ring, then the dry input, in one pass per sample so that an output
    // may be its own input.
    std::int32_t r = m_ring_position;
    for (std::int32_t k = 0; k < frames; ++k) {
        outLeft[k] = m_ring_left[static_cast<std::size_t>(r)] + inLeft[k] * m_dry;
        outRight[k] = m_ring_right[static_cast<std::size_t>(r)] + inRight[k] * m_dry;
        if (++r == kRingLength)
            r = 0;
    }
    // Moves on by the frames played, not by the pre-delay, so the tail written ahead comes out in
    // later pieces.
    m_ring_position = r;
}
