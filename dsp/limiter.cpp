/*
 * Limits peaks in two halves that meet through property records. The controller keeps the
 * threshold as a linear drive factor and sends it with the on flag and release coefficient in one
 * LimiterMessage; the processor stores the coefficients per channel and works out a gain for each
 * sample. process also leaves a meter value in each channel, which getProperty offers to reduction
 * queries.
 */
#include "dsp/limiter.h"

#include "dsp/dynamics_shared.h"

#include <cmath>
#include <iterator>

namespace Korvanta::Dsp {

namespace {

constexpr float kLimiterFloorDb = -144.0f;
constexpr float kLimiterFloorGain = 6.309573e-8f;
constexpr float kReleaseRate = 15.707964f;  // 5 pi: a time constant of about 63.7 ms
constexpr std::int32_t kHoldSamples = 500;

enum Limiter_id : std::int32_t { kLimitOn, kLimitThreshold, kLimitReduction };

// clang-format off
const ParamRow kLimiterRows[] = {
    {kLimitOn, "limiteron", "Limiter On", "LIMITER Power", 0x22, 2, 0},
    {kLimitThreshold, "threshold", "Threshold", "LIMITER Thresh", 0x22, 0, 0, "gain", "linear", -28, 0, 0},
    {kLimitReduction, "reduction", "Reduction", nullptr, 0x21, 0, 0, "gain", "linear", -21, 0, 0},
};
// clang-format on

const DescriptorList& limiterDescriptors()
{
    static const DescriptorList list(kLimiterRows, std::int32_t(std::size(kLimiterRows)));
    return list;
}

}  // namespace

LimiterController::LimiterController(std::int32_t options) : Controller(options, &limiterDescriptors())
{
    applyDefaults();
}

void LimiterController::setParameter(std::int32_t id, float x)
{
    if (!std::isfinite(x))
        return;
    // While the limiter is off, a new threshold is stored without marking the controller dirty.
    // Switching it on does mark it, and updateProcessor then sends the stored drive along.
    m_dirty = m_dirty || m_on != 0 || id == kLimitOn;
    // A threshold of -20 dB gives a drive of 10, so process sees a level above 1 once |x| passes
    // 0.1.
    if (id == kLimitOn)
        m_on = x >= 1.0f ? 1 : 0;
    else if (id == kLimitThreshold)
        m_drive = -x < kLimiterFloorDb ? kLimiterFloorGain : std::pow(10.0f, -x / 20.0f);
}

float LimiterController::getParameter(std::int32_t id)
{
    switch (id) {
    case kLimitOn:
        return m_on != 0 ? 1.0f : 0.0f;
    case kLimitThreshold:
        return m_drive < kLimiterFloorGain ? -kLimiterFloorDb : -20.0f * std::log10(m_drive);
    case kLimitReduction:
        return m_reduction < kLimiterFloorGain ? kLimiterFloorDb : 20.0f * std::log10(m_reduction);
    default:
        return 0.0f;
    }
}

void LimiterController::updateProcessor()
{
    // The share of the old gain kept per sample: at 48000 Hz, exp(-15.708 / 48000) is about
    // 0.99967. It depends on the sample rate, so it is worked out again on each update.
    m_release = std::exp(-kReleaseRate / m_sampleRate);
    LimiterMessage message;
    message.coefficients.on = m_on;
    message.coefficients.drive = m_drive;
    message.coefficients.release = m_release;
    sendToTarget(message, true);
}

std::uint32_t LimiterController::idle()
{
    refreshReduction(m_reduction);
    return Controller::idle();
}

LimiterProcessor::LimiterProcessor(std::int32_t options) : Processor(options) {}

void LimiterProcessor::setProperty(const Property& record)
{
    if (!storeDynamicsMessage<LimiterMessage>(record, kCodeLimiter, isLinked(), m_blocks, m_channels))
        Processor::setProperty(record);
}

void LimiterProcessor::getProperty(Property& record)
{
    if (!answerReductionQuery(record, m_channels))
        Processor::getProperty(record);
}

void LimiterProcessor::process(ProcessData& data) noexcept
{
    if (data.inputs == nullptr)
        return;
    // State and coefficients exist for two channels; further channels are left untouched.
    for (std::int32_t ch = 0; ch < data.inputCount && ch < 2; ++ch) {
        const float* in = data.inputs[ch];
        float* out = data.outputs != nullptr && ch < data.outputCount && data.outputs[ch] != nullptr ? data.outputs[ch]
                                                                                                     : data.inputs[ch];
        if (in == nullptr)
            continue;
        Channel& state = m_channels[ch];
        const LimiterCoefficients& c = m_blocks[ch];
        for (std::int32_t i = 0; i < data.frameCount; ++i) {
            // Read before out[i] is written, since both may name the same buffer.
            const float x = in[i];
            const float level = std::fabs(x) * c.drive;
            if (level > 1.0f) {
                // With a drive of 10, x = 0.5 gives level 5 and gain 0.2, so the output is 0.1,
                // just the threshold. The hold restarts only when the gain drops further; a loud
                // sample the current gain already covers leaves the counter as it is.
                const float ceiling = 1.0f / level;
                if (state.gain > ceiling) {
                    state.gain = ceiling;
                    state.hold = kHoldSamples;
                }
            } else {
                // The counter rests at -1 instead of running down for ever.
                if (state.hold >= 0)
                    --state.hold;
                if (state.hold < 0)
                    state.gain = state.gain * c.release + (1.0f - c.release);
            }
            out[i] = c.on != 0 ? x * state.gain : x;
        }
        // The gain is tracked even while the limiter is off, so the meter needs its own test to
        // report 1 then.
        state.meter = c.on != 0 && state.gain < 1.0f ? state.gain : 1.0f;
    }
}

}  // namespace Korvanta::Dsp
