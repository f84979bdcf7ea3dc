#pragma once
// What the mixer tests drive it with: a link that renders fixed tracks (a
// level per channel, or a sine) and routes each, a destination that keeps
// the last batch it was handed, and a dispatcher stand-in.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_mixer.h"
#include "playback/dispatcher/ply_link.h"
#include "quiet_link.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// One track the test link renders: a constant per channel, or, with a
// frequency, a sine of that amplitude per channel.
struct Test_track {
    Score_instrument settings;
    std::vector<float> levels;
    double frequency = 0.0;
};

class Test_link : public Quiet_link {
public:
    explicit Test_link(std::vector<Test_track> tracks = {}) : m_tracks(std::move(tracks)) {}

    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return true; }

    // Sizes one buffer per track, with as many channels as it has levels.
    void prepare(std::uint32_t frames, float rate)
    {
        m_rate = rate;
        m_buffers.resize(m_tracks.size());
        for (std::size_t i = 0; i < m_tracks.size(); ++i)
            allocAudioBuffer(m_buffers[i], static_cast<std::uint32_t>(m_tracks[i].levels.size()), frames);
    }

    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept override
    {
        ++renders;
        for (std::size_t i = 0; i < m_tracks.size(); ++i) {
            AudioBuffer& buffer = m_buffers[i];
            const Test_track& track = m_tracks[i];
            for (std::uint32_t c = 0; c < buffer.channelCount(); ++c) {
                float* samples = buffer.channel(c);
                for (std::uint32_t k = 0; k < frames && k < buffer.capacity(); ++k) {
                    if (track.frequency > 0.0) {
                        const double t = static_cast<double>(m_frame + k) / m_rate;
                        samples[k] = static_cast<float>(track.levels[c] * std::sin(2.0 * M_PI * track.frequency * t));
                    } else {
                        samples[k] = track.levels[c];
                    }
                }
            }
            mixer.route(buffer, track.settings, frames);
        }
        m_frame += frames;
    }

    std::atomic<int> renders{0};

private:
    std::vector<Test_track> m_tracks;
    std::vector<AudioBuffer> m_buffers;
    float m_rate = 44100.0f;
    std::uint64_t m_frame = 0;
};

// Keeps a copy of the last batch; onSubmit runs on the rendering thread.
class Test_destination : public Ply_destination {
public:
    explicit Test_destination(int channels = 4, int block = 64) : m_channels(channels), m_block(block)
    {
        allocAudioBuffer(last, static_cast<std::uint32_t>(channels), static_cast<std::uint32_t>(block));
    }
    bool open(Ply_mixer_interface&, const Ply_audio_settings&, ustring, App_error_info&) override { return true; }
    void close() override {}
    int maxChannels() const override { return m_channels; }
    int outputChannels() const override { return m_channels; }
    int maxFrames() const override { return m_block; }
    int blockFrames() const override { return m_block; }
    void start() override {}
    void stop() override {}
    void showControlPanel() override { ++panels; }
    void resume() noexcept override { resumes.fetch_add(1); }
    void submit(const AudioBuffer& buffer, int frames) override
    {
        last.copyFrom(buffer, static_cast<std::uint32_t>(frames));
        if (onSubmit)
            onSubmit();
        submits.fetch_add(1);
    }

    AudioBuffer last;
    std::atomic<int> submits{0};
    std::atomic<int> resumes{0};
    int panels = 0;
    std::function<void()> onSubmit;

private:
    int m_channels;
    int m_block;
};

class Test_host : public Ply_mixer_host {
public:
    void setAudioClock(std::uint32_t ms) noexcept override { clock.store(ms); }
    bool isLiveReWireOutput() const noexcept override { return live_rewire; }
    std::int32_t activeRow() const noexcept override { return row; }

    std::atomic<std::uint32_t> clock{0};
    bool live_rewire = false;
    std::int32_t row = 1;
};

inline Score_instrument instrumentTrack(std::uint32_t ref)
{
    Score_instrument track;
    track.m_track_ref = ref;
    return track;
}

// A channel with its levels at their defaults and no direct outputs.
inline Score_channel channelTrack(std::uint32_t ref, std::int32_t source = kChannelSourceNone)
{
    Score_channel channel;
    channel.m_track_ref = ref;
    channel.resetLevels();
    channel.m_channel_source = source;
    return channel;
}
