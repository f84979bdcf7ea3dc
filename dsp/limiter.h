#pragma once
// The built-in limiter: instant attack, a 500-sample hold and an exponential
// release; the output of an active limiter never exceeds the threshold.

#include "dsp/controller.h"
#include "dsp/dynamics_messages.h"
#include "dsp/processor.h"

namespace Korvanta::Dsp {

class LimiterController : public Controller {
public:
    explicit LimiterController(std::int32_t options = 0);

    // Non-finite values are ignored.
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
    void updateProcessor() override;
    std::uint32_t idle() override;

private:
    std::int32_t m_on = 0;
    float m_drive = 1.0f;  // linear, 10^(-threshold / 20)
    float m_release = 0.0f;
    float m_reduction = 1.0f;
};

class LimiterProcessor : public Processor {
public:
    explicit LimiterProcessor(std::int32_t options = 0);

    void setProperty(const Property& record) override;
    void getProperty(Property& record) override;
    // Reads the inputs and writes the outputs (the inputs when there are
    // none); each of the first two channels has its own state.
    void process(ProcessData& data) noexcept override;

    float meter(std::int32_t channel) const { return m_channels[channel & 1].meter; }

private:
    struct Channel {
        std::int32_t hold = 0;  // samples left before the gain recovers
        float gain = 1.0f;
        float meter = 1.0f;
    };

    Channel m_channels[2];
    LimiterCoefficients m_blocks[2];
};

}  // namespace Korvanta::Dsp
