// An insert chain of eight plug-ins run by the host, against calling the
// same eight plug-ins directly over the same buffers: what the chain's
// lookups, event hand-over and pointer set-up cost per block.
#include "playback/plugs/ply_vst_host.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

namespace {

namespace vst = platform::vst;

// Times one 512-frame block through eight stereo gain plug-ins, once through the host and once by
// direct calls. Both benchmarks build the same fixture, which registers its effects with the host
// and owns the buffers. The direct loop reads buffer s and writes buffer s + 1, so each plug-in's
// output feeds the next.
constexpr std::uint32_t kFrames = 512;
constexpr int kSlots = 8;

void gain(vst::Effect*, float** in, float** out, std::int32_t frames)
{
    for (int c = 0; c < 2; ++c)
        for (std::int32_t i = 0; i < frames; ++i)
            out[c][i] = in[c][i] * 0.99f;
}

std::intptr_t dispatch(vst::Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

struct Chain_fixture {
    vst::Effect effects[kSlots]{};
    BufferChain chain;
    Ply_vst_host* host = getVstHost();

    Chain_fixture()
    {
        host->setSampleRate(44100.0f);
        host->setBlockSize(kFrames);
        for (AudioBuffer& buffer : chain.buffers)
            allocAudioBuffer(buffer, 2, kFrames);
        for (int s = 0; s < kSlots; ++s) {
            vst::Effect& effect = effects[s];
            effect.magic = vst::kEffectMagic;
            effect.numInputs = effect.numOutputs = 2;
            effect.flags = vst::kFlagCanReplacing;
            effect.dispatcher = &dispatch;
            effect.processReplacing = &gain;
            Ply_vst_instance instance;
            // A null name gives a handle to the running program itself, so each instance carries a
            // real module handle without a plug-in library on disk.
            instance.m_module = dlopen(nullptr, RTLD_NOW);
            instance.m_effect = &effect;
            // Document 1 and track 3 must match the arguments BM_ChainOfEight gives
            // processTrackEffects.
            instance.m_document_id = 1;
            instance.m_track_reference = 3;
            instance.m_slot = s + 1;
            host->addInstance(instance);
        }
    }
    ~Chain_fixture()
    {
        // The registered instances point into effects, a member of this fixture, so they are
        // closed before that array goes away.
        host->closeAllInstances();
        for (AudioBuffer& buffer : chain.buffers)
            freeAudioBuffer(buffer);
    }
};

void BM_ChainOfEight(benchmark::State& state)
{
    Chain_fixture fixture;
    for (auto _ : state) {
        fixture.host->beginBlock();
        benchmark::DoNotOptimize(fixture.host->processTrackEffects(1, 3, fixture.chain, kFrames));
    }
    // Items are frames: 512 per block, not multiplied by the channels or the eight plug-ins.
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ChainOfEight);

void BM_DirectCallsOfEight(benchmark::State& state)
{
    Chain_fixture fixture;
    float* inputs[2];
    float* outputs[2];
    for (auto _ : state) {
        for (int s = 0; s < kSlots; ++s) {
            AudioBuffer& in = fixture.chain.buffers[s];
            AudioBuffer& out = fixture.chain.buffers[s + 1];
            inputs[0] = in.channel(0);
            inputs[1] = in.channel(1);
            outputs[0] = out.channel(0);
            outputs[1] = out.channel(1);
            fixture.effects[s].processReplacing(&fixture.effects[s], inputs, outputs, kFrames);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_DirectCallsOfEight);

}  // namespace
