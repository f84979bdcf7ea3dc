/*
 * Runs audio through cascaded biquads whose coefficients arrive as records. setProperty passes a
 * matching record to program, which replaces a channel's coefficients at once but only plans the
 * gain change; process then moves the gain one step per block and filters in place. The filter
 * memories carry over between blocks and through new coefficients until reset clears them.
 * EQ8QuadProcessor owns two such processors and hands each call to both in order.
 */
#include "dsp/eq_quad_processor.h"

#include <cstring>

namespace Korvanta::Dsp {

namespace {

// Must stay the reciprocal of kGainGlideBlocks, or the glide ends short of the new gain or beyond
// it.
constexpr float kGlideStep = 0.125f;  // one eighth of the distance per block
constexpr std::int32_t kScratchPerFrame = 8;
constexpr std::int32_t kScratchExtra = 128;

}  // namespace

EQQuadProcessor::EQQuadProcessor(std::int32_t options) : Processor(options) {}

void EQQuadProcessor::program(Channel& channel, const QuadCoefficients& record) noexcept
{
    // filter reads the groups back at these same offsets, so the order b1, b2, a1, a2 must match
    // there.
    std::memcpy(channel.coefficients, record.b1, sizeof(record.b1));
    std::memcpy(channel.coefficients + kQuadSections, record.b2, sizeof(record.b2));
    std::memcpy(channel.coefficients + 2 * kQuadSections, record.a1, sizeof(record.a1));
    std::memcpy(channel.coefficients + 3 * kQuadSections, record.a2, sizeof(record.a2));
    channel.target = record.m;
    channel.stepsLeft = kGainGlideBlocks;
    // Measured from the present gain, so a record arriving during a glide starts a fresh one
    // without a jump. From 1 to 3 the step is 0.25 for eight blocks.
    channel.step = (record.m - channel.gain) * kGlideStep;
}

void EQQuadProcessor::setProperty(const Property& record)
{
    const auto* quad = Core::propertyAs<QuadCoefficients>(record, kCodeIir4);
    if (quad == nullptr) {
        Processor::setProperty(record);
        return;
    }
    if (isLinked()) {
        for (Channel& channel : m_channels)
            program(channel, *quad);
    } else if (quad->targetId >= 0 && quad->targetId < kQuadChannels) {
        program(m_channels[quad->targetId], *quad);
    }
}

// Transposed direct form II. With b0 divided out, each section adds its input unscaled, and the
// shared gain is applied once before the first section.
void EQQuadProcessor::filter(Channel& channel, float* samples, std::int32_t frames) noexcept
{
    const float* b1 = channel.coefficients;
    const float* b2 = channel.coefficients + kQuadSections;
    const float* a1 = channel.coefficients + 2 * kQuadSections;
    const float* a2 = channel.coefficients + 3 * kQuadSections;
    float s1[kQuadSections];
    float s2[kQuadSections];
    for (int k = 0; k < kQuadSections; ++k) {
        s1[k] = channel.s1[k];
        s2[k] = channel.s2[k];
    }
    const float gain = channel.gain;
    for (std::int32_t i = 0; i < frames; ++i) {
        float u = gain * samples[i];
        for (int k = 0; k < kQuadSections; ++k) {
            // The order matters: y needs the old s1, and the new s1 needs s2 before the next line
            // overwrites it.
            const float y = u + s1[k];
            s1[k] = b1[k] * u - a1[k] * y + s2[k];
            s2[k] = b2[k] * u - a2[k] * y;
            u = y;
        }
        samples[i] = u;
    }
    for (int k = 0; k < kQuadSections; ++k) {
        channel.s1[k] = s1[k];
        channel.s2[k] = s2[k];
    }
}

void EQQuadProcessor::process(ProcessData& data) noexcept
{
    const std::int32_t channels = data.inputCount < kQuadChannels ? data.inputCount : kQuadChannels;
    for (std::int32_t i = 0; i < channels; ++i) {
        Channel& channel = m_channels[i];
        // The glide counts calls, not frames, and goes on even when the channel has no buffer or
        // the block is empty.
        if (channel.stepsLeft > 0) {
            channel.gain += channel.step;
            --channel.stepsLeft;
        } else {
            channel.step = 0.0f;
        }
        if (data.inputs != nullptr && data.inputs[i] != nullptr && data.frameCount > 0)
            filter(channel, data.inputs[i], data.frameCount);
    }
}

void EQQuadProcessor::reset() noexcept
{
    for (Channel& channel : m_channels) {
        for (int k = 0; k < kQuadSections; ++k) {
            channel.s1[k] = 0.0f;
            channel.s2[k] = 0.0f;
        }
    }
}

std::int32_t EQQuadProcessor::getScratchSize()
{
    // A block size of 512 gives 8 * 512 + 128 = 4224; before setup has supplied a size the result
    // is 128.
    return kScratchPerFrame * m_blockSize + kScratchExtra;
}

void EQQuadProcessor::setup(const Property& record)
{
    Processor::setup(record);
    if (const auto* message = Core::propertyAs<SetupMessage>(record, kCodeSetu))
        m_blockSize = message->blockSize;
}

EQ8QuadProcessor::EQ8QuadProcessor() : Processor(0)
{
    addQuads();
}

EQ8QuadProcessor::~EQ8QuadProcessor()
{
    // The quads are owned through raw pointers, and m_count tells how many slots are filled.
    for (std::int32_t i = 0; i < m_count; ++i)
        delete m_quads[i];
}

void EQ8QuadProcessor::addQuads()
{
    // Once two are held, a further call adds nothing, which keeps the index inside the array.
    while (m_count < 2)
        m_quads[m_count++] = new EQQuadProcessor(0);
}

void EQ8QuadProcessor::setProperty(const Property& record)
{
    for (std::int32_t i = 0; i < m_count; ++i)
        m_quads[i]->setProperty(record);
}

void EQ8QuadProcessor::process(ProcessData& data) noexcept
{
    // Each quad works in place on the same buffers, so the second filters the output of the first.
    for (std::int32_t i = 0; i < m_count; ++i)
        m_quads[i]->process(data);
}

}  // namespace Korvanta::Dsp
