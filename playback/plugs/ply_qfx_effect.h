#pragma once
// The equaliser, compressor and limiter effects: a thin wrapper around a
// controller and processor pair of the signal-processing classes. The
// parameter ids of the wrapped kind reach the controller under their
// controller ids; each block runs the processor in place, then the
// controller's idle, which sends changed coefficients and polls the meters.

#include "dsp/audio_buffer.h"
#include "dsp/controller.h"
#include "dsp/processor.h"
#include "playback/plugs/ply_builtin_effect.h"

#include <cstdint>
#include <memory>

class Ply_qfx_effect final : public Ply_builtin_effect {
public:
    // The parameter ids that belong to a kind: firstId to lastId.
    struct Id_range {
        std::uint32_t firstId;
        std::uint32_t lastId;
    };
    static constexpr Id_range kEqualizerIds{220, 256};
    static constexpr Id_range kCompressorIds{210, 217};
    static constexpr Id_range kLimiterIds{200, 201};

    // Both objects are released, never deleted directly.
    struct Releaser {
        void operator()(Core::IPropertyHandler* handler) const { handler->release(); }
    };
    using Processor_ptr = std::unique_ptr<Korvanta::Dsp::Processor, Releaser>;
    using Controller_ptr = std::unique_ptr<Korvanta::Dsp::Controller, Releaser>;

    // Takes both objects over, wired already: the processor linked and set
    // up, the controller set up and targeting it. ids names the kind's own
    // parameter ids; the controller never sees another kind's.
    Ply_qfx_effect(Processor_ptr processor, Controller_ptr controller, Id_range ids);
    ~Ply_qfx_effect() override;

    // The processed audio lands in the input arrays too: the processor
    // works in place on them before they are copied to the outputs.
    void process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                 std::uint32_t frames) noexcept override;
    // Sends the coefficients of the parameters set so far.
    void update() noexcept override;
    // Allocates: the host's thread, before the effect runs.
    void setBlockSize(std::uint32_t frames) override;

    Korvanta::Dsp::Controller& controller() noexcept { return *m_controller; }
    Korvanta::Dsp::Processor& processor() noexcept { return *m_processor; }
    std::uint32_t scratchFrames() const noexcept { return m_scratch.capacity(); }

private:
    void applyParameter(std::uint32_t id, float value) noexcept override;

    Korvanta::Dsp::ProcessData m_data;
    float* m_channels[2] = {};
    // Declared so that the controller goes first: it points at the processor.
    Processor_ptr m_processor;
    Controller_ptr m_controller;
    AudioBuffer m_scratch;
    Id_range m_ids;
};
