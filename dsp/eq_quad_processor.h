#pragma once
// Four second-order sections in series on each of two channels, programmed
// by one "iir4" record; the overall gain glides to a new value over eight
// blocks. EQ8QuadProcessor chains two of them. Audio thread: process;
// setProperty must not overlap it.

#include "dsp/processor.h"

#include <cstdint>

namespace Korvanta::Dsp {

inline constexpr std::uint32_t kCodeIir4 = fourCharCode("iir4");
inline constexpr std::int32_t kQuadChannels = 2;
inline constexpr std::int32_t kQuadSections = 4;
inline constexpr std::int32_t kGainGlideBlocks = 8;

// Sections in series: H_k = (1 + b1'_k z^-1 + b2'_k z^-2) / (1 + a1_k z^-1 + a2_k z^-2),
// with the product of the sections' b0 applied once, as m, at the input.
struct QuadCoefficients : TargetedProperty {  // "iir4"
    float m = 1.0f;
    float b1[kQuadSections] = {};  // b1 / b0
    float b2[kQuadSections] = {};  // b2 / b0
    float a1[kQuadSections] = {};
    float a2[kQuadSections] = {};
    QuadCoefficients()
    {
        code = kCodeIir4;
        size = sizeof(QuadCoefficients);
    }
};
static_assert(sizeof(QuadCoefficients) == 80);

class EQQuadProcessor : public Processor {
public:
    explicit EQQuadProcessor(std::int32_t options = 0);

    // "iir4" programs both channels when linked, else the target-id channel
    // (an id outside 0..1 programs none); other codes go to the base.
    void setProperty(const Property& record) override;
    // Filters the first two input channels in place; further channels are
    // left as they are.
    void process(ProcessData& data) noexcept override;
    // Clears the filter memories; coefficients and glides stay.
    void reset() noexcept override;
    std::int32_t getScratchSize() override;
    void setup(const Property& record) override;

    float gain(std::int32_t channel) const { return m_channels[channel & 1].gain; }

private:
    struct Channel {
        float gain = 1.0f;
        float coefficients[4 * kQuadSections] = {};  // b1', b2', a1, a2 groups as in the record
        float s1[kQuadSections] = {};
        float s2[kQuadSections] = {};
        float step = 0.0f;
        float target = 1.0f;
        std::int32_t stepsLeft = 0;
    };

    static void program(Channel& channel, const QuadCoefficients& record) noexcept;
    static void filter(Channel& channel, float* samples, std::int32_t frames) noexcept;

    std::int32_t m_blockSize = 0;
    Channel m_channels[kQuadChannels];
};

class EQ8QuadProcessor : public Processor {
public:
    EQ8QuadProcessor();
    ~EQ8QuadProcessor() override;

    // Every quad receives the record, first quad first.
    void setProperty(const Property& record) override;
    void process(ProcessData& data) noexcept override;
    // Adds unlinked quads until two are held (construction only: it allocates).
    void addQuads();

    std::int32_t quadCount() const { return m_count; }

private:
    EQQuadProcessor* m_quads[2] = {};
    std::int32_t m_count = 0;
};

}  // namespace Korvanta::Dsp
