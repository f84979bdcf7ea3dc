#pragma once
// The built-in compressor: a controller that turns threshold, ratio, knee,
// attack, release and make-up gain into a 64-entry static curve and filter
// coefficients, and a processor that follows each channel's level in groups
// of four frames and applies the curve. The processor reports its gain
// reduction through "Redu".

#include "dsp/controller.h"
#include "dsp/dynamics_messages.h"
#include "dsp/processor.h"

namespace Korvanta::Dsp {

class CompController : public Controller {
public:
    explicit CompController(std::int32_t options = 0);

    // Non-finite values are ignored; the read-only ids 8 and 9 too.
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
    void updateProcessor() override;
    // Polls the reduction meter, then the base idle.
    std::uint32_t idle() override;

    const CompCoefficients& coefficients() const { return m_coefficients; }

private:
    float m_threshold = 0.0f;  // log2 of power (dB times 0.33219972)
    float m_releaseTime = 0.15f;  // seconds
    float m_attackTime = 0.02f;  // seconds
    float m_inverseRatio = 0.5f;
    std::int32_t m_softKnee = 0;
    CompCoefficients m_coefficients;
    float m_reduction = 1.0f;  // linear, the last polled value
    bool m_auto = false;
};

class CompProcessor : public Processor {
public:
    explicit CompProcessor(std::int32_t options = 0);

    // "comp" programs both channels when linked, else the target-id channel.
    void setProperty(const Property& record) override;
    void getProperty(Property& record) override;
    // In place on the input channels: two channels as a stereo pair (their
    // detectors linked when the processor is), otherwise each of the first
    // two channels alone. A last group shorter than four frames is processed
    // as it is; nothing past the frame count is touched.
    void process(ProcessData& data) noexcept override;

    float meter(std::int32_t channel) const { return m_channels[channel & 1].meter; }

private:
    struct Channel {
        float error = 0.0f;  // smoothed detector error
        float envelope = 0.0f;  // power
        float gain = 1.0f;  // smoothed target gain
        float meter = 1.0f;
        float applied = 1.0f;  // gain applied at the end of the last group
    };

    // samples[ch] is channel first + ch.
    void run(float* const* samples, std::int32_t first, std::int32_t channels, std::int32_t frames,
             bool linkDetectors) noexcept;

    Channel m_channels[2];
    CompCoefficients m_blocks[2];
};

}  // namespace Korvanta::Dsp
