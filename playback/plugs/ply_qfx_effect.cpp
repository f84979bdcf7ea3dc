#include "playback/plugs/ply_qfx_effect.h"

#include "playback/plugs/ply_effect_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

Ply_qfx_effect::Ply_qfx_effect(Processor_ptr processor, Controller_ptr controller, Id_range ids)
    : m_processor(std::move(processor)), m_controller(std::move(controller)), m_ids(ids)
{
    m_data.inputs = m_channels;
    m_data.outputs = m_channels;
}

Ply_qfx_effect::~Ply_qfx_effect() = default;

void Ply_qfx_effect::applyParameter(std::uint32_t id, float value) noexcept
{
    // The table maps the ids of all three kinds; a compressor id given to
    // the equaliser would otherwise switch the equaliser's power.
    if (id < m_ids.firstId || id > m_ids.lastId)
        return;
    if (const auto controllerId = qfxControllerId(id))
        m_controller->setParameter(static_cast<std::int32_t>(*controllerId), value);
}

void Ply_qfx_effect::update() noexcept
{
    m_controller->idle();
}

void Ply_qfx_effect::setBlockSize(std::uint32_t frames)
{
    allocAudioBuffer(m_scratch, 1, frames);
}

void Ply_qfx_effect::process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                             std::uint32_t frames) noexcept
{
    m_channels[0] = inLeft;
    m_channels[1] = inRight;
    m_data.inputCount = 2;
    m_data.outputCount = 2;
    // Batches are at most 4096 frames; the limit only keeps the count defined.
    m_data.frameCount = static_cast<std::int32_t>(std::min<std::uint32_t>(frames, INT32_MAX));
    m_data.scratch = m_scratch.hasChannel(0) ? m_scratch.channel(0) : nullptr;
    m_data.scratchInfo = 0;
    m_processor->process(m_data);
    if (frames != 0) {
        // memmove: an output may be its input.
        std::memmove(outLeft, inLeft, std::size_t(frames) * sizeof(float));
        std::memmove(outRight, inRight, std::size_t(frames) * sizeof(float));
    }
    m_controller->idle();
}
