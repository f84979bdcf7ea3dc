/*
 * Bends each sample with shape(), whose hardness comes from the drive, and passes the result
 * through the band splitter. The splitter is set up in the constructor and carries its state
 * across samples and blocks. process() reads the drive directly, so a new drive takes effect with
 * the next block.
 */
#include "playback/plugs/ply_distortion_effect.h"

#include "playback/plugs/ply_effect_ids.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kSplitLow = 880;  // Hz
constexpr std::int32_t kSplitHigh = 3000;  // Hz
// The single-precision 1.2, 0.81 and 0.53, widened.
constexpr double kLowWeight = 1.2000000476837158;
constexpr double kMiddleWeight = 0.8100000023841858;
constexpr double kHighWeight = 0.5299999713897705;
// Past this the shaper is a hard clip anyway; a drive near the float limit
// would otherwise make it inf / inf.
constexpr float kMaxHardness = 1e30f;

}  // namespace

Ply_distortion_effect::Ply_distortion_effect(float sampleRate)
{
    // Must come before init(): a rate that is not usable leaves the default in place, and init()
    // then works with that. A later setSampleRate() does not change the splitter's coefficients.
    setSampleRate(sampleRate);
    // A valid rate is below 2^31 in practice; the limit keeps the conversion
    // defined for any float.
    m_splitter.init(kSplitLow, kSplitHigh, static_cast<std::int32_t>(std::min(this->sampleRate(), 2e9f)));
}

void Ply_distortion_effect::applyParameter(std::uint32_t id, float value) noexcept
{
    switch (id) {
    case ply_effect_id::kDistortionDrive:
        m_drive = value;
        break;
    case ply_effect_id::kDistortionOffset:
        m_offset = value;
        break;
    case ply_effect_id::kDistortionPregain:
        m_pre_gain = value;
        break;
    case ply_effect_id::kDistortionFeedback:
        m_feedback = value;
        break;
    case ply_effect_id::kDistortionFeedbackGain:
        m_feedback_gain = value;
        break;
    case ply_effect_id::kDistortionPostgain:
        m_post_gain = value;
        break;
    default:
        break;
    }
}

// Nothing is derived from the parameters ahead of time.
void Ply_distortion_effect::update() noexcept {}

float Ply_distortion_effect::hardness(float drive) noexcept
{
    // A drive of 0.5 gives 500; drives of 0.01 and below, negative ones included, give 10.
    return std::min(std::max(10.0f, drive * 1000.0f), kMaxHardness);
}

float Ply_distortion_effect::shape(float x, float k) noexcept
{
    const float a = std::fabs(x);
    // The curve passes through 0 and reaches 1 at x = 1 for any k in use. With k = 10 an input of
    // 0.5 gives 5.25 / 5.75, about 0.91, and an input of 2 gives 24 / 23, which the clamp cuts to
    // 1.
    const float y = ((a + k) * x) / (((k - 1.0f) * a + x * x) + 1.0f);
    return std::clamp(y, -1.0f, 1.0f);
}

void Ply_distortion_effect::process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                                    std::uint32_t frames) noexcept
{
    // init() resets the weights to 1, so they are set here before any sample runs.
    m_splitter.setWeights(kLowWeight, kMiddleWeight, kHighWeight);
    const float k = hardness(m_drive);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Read before the left output is written, in case that output shares its array with the
        // right input.
        const float right = inRight[i];
        outLeft[i] = static_cast<float>(m_splitter.process(shape(inLeft[i], k)));
        outRight[i] = static_cast<float>(m_splitter.process(shape(right, k)));
    }
}
