// One batch of 64 stereo tracks of 512 frames through the mixer (routing,
// clip protection, metering, the master and the output stage) against a
// plain loop that sums the same 64 buffers into one stereo pair.
#include "dsp/audio_buffer.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_mixer.h"
#include "playback/dispatcher/ply_link.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kTracks = 64;
constexpr std::uint32_t kFrames = 512;

void fill(AudioBuffer& buffer, std::uint32_t seed)
{
    allocAudioBuffer(buffer, 2, kFrames);
    for (std::uint32_t c = 0; c < 2; ++c) {
        // Samples run from -0.1 to 0.099 and differ by track and channel. For seed 1, c = 1, k = 2
        // the sum is 31 + 14 + 1 = 46, giving 0.046 - 0.1 = -0.054.
        for (std::uint32_t k = 0; k < kFrames; ++k)
            buffer.channel(c)[k] = static_cast<float>(((seed * 31 + k * 7 + c) % 200) / 1000.0 - 0.1);
    }
}

// Routes 64 ready-made buffers, as a link does once it has rendered.
class Routing_link : public Ply_link {
public:
    Routing_link()
    {
        m_buffers.resize(kTracks);
        for (std::uint32_t i = 0; i < kTracks; ++i) {
            fill(m_buffers[i], i);
            Score_instrument track;
            // Gives every track a reference of its own, 10000 to 10063.
            track.m_track_ref = 10000 + i;
            m_tracks.push_back(track);
        }
    }
    // The overrides from here to allNotesOff are stubs that report success or do nothing, since
    // the benchmark plays no events. The work happens in render.
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return true; }
    bool open(const PlaybackSettings&) override { return true; }
    void close() override {}
    bool prepareInstrument(std::uint32_t, const Score_instrument&, std::uint32_t) override { return true; }
    void activateDocument(std::uint32_t) override {}
    void reset() override {}
    bool playEvent(Ply_play_event&) override { return true; }
    void stopEvent(const Ply_play_event&) override {}
    void bendEvent(const Ply_play_event&, float) override {}
    void allNotesOff() override {}
    // Hands over the buffers filled in the constructor, so no synthesis is timed. They hold 512
    // frames, so frames must not exceed kFrames.
    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept override
    {
        for (std::uint32_t i = 0; i < kTracks; ++i)
            mixer.route(m_buffers[i], m_tracks[i], frames);
    }

private:
    std::vector<AudioBuffer> m_buffers;
    std::vector<Score_instrument> m_tracks;
};

class Sink : public Ply_destination {
public:
    bool open(Ply_mixer_interface&, const Ply_audio_settings&, ustring, App_error_info&) override { return true; }
    void close() override {}
    int maxChannels() const override { return 2; }
    int outputChannels() const override { return 2; }
    // Equals the batch size given to allocateBatches and renderNow, so one render call corresponds
    // to one full block.
    int maxFrames() const override { return kFrames; }
    int blockFrames() const override { return kFrames; }
    void start() override {}
    void stop() override {}
    // Reading one sample makes the mixed result count as used; the buffer is then dropped, so no
    // device cost enters the time.
    void submit(const AudioBuffer& buffer, int) override { benchmark::DoNotOptimize(buffer.channel(0)[0]); }
};

void BM_MixBlock64x512(benchmark::State& state)
{
    // Declared before the mixer, which receives its address, so that it is destroyed after the
    // mixer.
    Routing_link link;
    Ply_mixer mixer;
    mixer.setDestination(std::make_unique<Sink>());
    mixer.setSampleRate(44100.0f);
    // All setup, from the destination to the track list, is done before the loop, which times
    // renderNow alone.
    mixer.allocateBatches(2, kFrames);
    mixer.addLink(&link);
    Score_channel master;
    master.m_track_ref = kMasterTrackRef;
    master.resetLevels();
    mixer.setTracks({master});
    for (auto _ : state)
        mixer.renderNow(kFrames);
    // One item is one frame of one track, 64 x 512 = 32,768 per pass. The plain sum counts the
    // same way, so the two rates show what the mixer adds.
    state.SetItemsProcessed(state.iterations() * kTracks * kFrames);
}
BENCHMARK(BM_MixBlock64x512);

void BM_PlainSum64x512(benchmark::State& state)
{
    std::vector<AudioBuffer> buffers(kTracks);
    for (std::uint32_t i = 0; i < kTracks; ++i)
        fill(buffers[i], i);
    AudioBuffer sum;
    allocAudioBuffer(sum, 2, kFrames);
    for (auto _ : state) {
        // The loop below adds into sum, so without clearing, each pass would pile onto the last
        // and the values would keep growing. The clearing is timed as part of the baseline.
        sum.clear(kFrames);
        for (const AudioBuffer& buffer : buffers) {
            for (std::uint32_t c = 0; c < 2; ++c) {
                float* out = sum.channel(c);
                const float* in = buffer.channel(c);
                for (std::uint32_t k = 0; k < kFrames; ++k)
                    out[k] += in[k];
            }
        }
        benchmark::DoNotOptimize(sum.channel(0)[0]);
        // The line above uses only the first sample; this makes the compiler treat memory as read,
        // so the stores to the rest of the buffer are kept.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kFrames);
}
BENCHMARK(BM_PlainSum64x512);

}  // namespace
