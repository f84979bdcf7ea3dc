#pragma once
// What the sampler tests play: 16-bit WAV samples written here (sines at a
// pitch, or a counting ramp whose value says which frame was read), sample
// sets built from them straight into the sampler's catalogue, a sampler
// opened on sample memory with every sample resident, and a mixer stand-in
// that keeps what each track routes.

#include "dsp/audio_buffer.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/sampler/ply_loader.h"
#include "playback/sampler/ply_sampler.h"
#include "playback/sampler/ply_wav_reader.h"
#include "riff_writer.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace sampler_test {

namespace fs = std::filesystem;

inline constexpr std::uint32_t kRow = 1;
inline constexpr std::uint32_t kTrack = 10000;

// Frames of a 16-bit WAV: a sine of frequency, or with frequency 0 the ramp
// 1, 2, 3 ... (so that frame k holds k + 1).
struct Wav_tone {
    double frequency = 0.0;
    std::uint32_t rate = 44100;
    std::uint32_t frames = 44100;
    std::uint16_t channels = 1;
    std::uint8_t base_key = 69;  // the MIDI key the sample sounds
    std::uint8_t low_key = 0;
    std::uint8_t high_key = 127;
    bool with_inst = true;
    double amplitude = 0.5;
    // Added to a ramp's values.
    int ramp_offset = 0;
};

inline std::vector<std::int16_t> wavFrames(const Wav_tone& tone)
{
    std::vector<std::int16_t> samples;
    for (std::uint32_t k = 0; k < tone.frames; ++k) {
        for (std::uint16_t c = 0; c < tone.channels; ++c) {
            double v = static_cast<double>(k % 20000 + 1 + tone.ramp_offset);
            if (tone.frequency > 0.0)
                v = std::round(32767.0 * tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * k / tone.rate));
            // The right channel of a ramp runs negative, to tell the two apart.
            samples.push_back(static_cast<std::int16_t>(c == 1 && tone.frequency == 0.0 ? -v : v));
        }
    }
    return samples;
}

inline void writeWav(const fs::path& path, const Wav_tone& tone)
{
    const std::vector<std::int16_t> samples = wavFrames(tone);
    Riff_writer::Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    Riff_writer riff;
    riff.fmt(tone.channels, tone.rate);
    if (tone.with_inst)
        riff.inst(tone.base_key, tone.low_key, tone.high_key);
    riff.chunk("data", data);
    ASSERT_TRUE(Riff_writer::writeFile(path.string(), riff.bytes()));
}

// The definition the WAV reader makes of a file written above.
inline Ply_sample_def readDef(const fs::path& path)
{
    Ply_sample_def def;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return def;
    const auto size = static_cast<std::uint32_t>(fs::file_size(path));
    EXPECT_TRUE(readWavSample(def, file, size, utf8StringToWide(path.string()), false, false, kCodecWav16));
    std::fclose(file);
    return def;
}

// Keeps what the sampler routed, one entry per route in order.
class Capture_mixer final : public Ply_mixer_interface {
public:
    struct Routed {
        std::uint32_t track_ref = 0;
        std::vector<float> left;
        std::vector<float> right;
    };

    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return 0; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) override
    {
        Routed r;
        r.track_ref = track.m_track_ref;
        r.left.assign(buffer.channel(0), buffer.channel(0) + frames);
        r.right.assign(buffer.channel(1), buffer.channel(1) + frames);
        routes.push_back(std::move(r));
    }
    bool trackLevelsBypassed() const override { return false; }

    std::vector<Routed> routes;
};

// A sampler on sample memory in a folder of its own, with sets added by the
// test and every sample loaded whole.
class Sampler_rig {
public:
    explicit Sampler_rig(float rate = 44100.0f, std::uint32_t batch = 256) : m_batch(batch)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("scrivo_sampler_") + info->test_suite_name() + "_" +
                                              info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        PlaybackSettings settings;
        settings.sampleRate = rate;
        settings.sampleMemoryMb = 64;
        sampler.open(settings);
        sampler.setBatchSize(batch);
        sampler.setDocument(kRow);
    }
    ~Sampler_rig()
    {
        sampler.close();
        fs::remove_all(folder);
    }

    fs::path wav(const std::string& name, const Wav_tone& tone)
    {
        const fs::path path = folder / name;
        writeWav(path, tone);
        return path;
    }

    // A set of instrument id over the whole dynamic range, its samples'
    // definitions given (edit them before calling); 0 dB at every level.
    Ply_sample_set& addSet(std::uint32_t id, const std::vector<Ply_sample_def>& samples,
                           const std::function<void(Ply_sample_set&)>& edit = {})
    {
        Ply_sample_set set;
        set.m_debug_name = u"test set";
        set.m_instrument_id = id;
        set.m_dynamic_low = kDynamicLowest;
        set.m_dynamic_high = kDynamicHighest;
        for (std::int32_t level = kDynamicLowest; level <= kDynamicHighest; ++level)
            set.setGain(level, 0.0f);
        for (const Ply_sample_def& sample : samples)
            set.addSample(sample);
        if (edit)
            edit(set);
        set.finish();
        m_next_id = set.numberSamples(m_next_id);
        auto it = sampler.catalogue().m_sample_sets.emplace(id, set);
        return it->second;
    }

    // Registers every sample and loads it whole.
    void load()
    {
        sampler.finishLibrary();
        for (const auto& [id, set] : sampler.catalogue().m_sample_sets) {
            for (const Ply_sample_def& sample : set.m_samples)
                ASSERT_TRUE(sampleMemory()->ensureLoaded(sample.m_sample_id, sample.m_sample_frames, true));
        }
    }

    // The track as entered in the channel table; edit and enter again with
    // sampler.setChannel(kRow, ...).
    Score_instrument track(std::uint32_t ref, std::uint32_t sound_id, std::uint32_t base_id = 0)
    {
        Score_instrument t;
        t.m_track_ref = ref;
        t.m_instrument_id = sound_id;
        t.setBaseId(base_id != 0 ? base_id : sound_id);
        sampler.setChannel(kRow, t);
        return t;
    }

    static Ply_play_event note(std::uint32_t ref, Score_pitch pitch)
    {
        Ply_play_event event;
        event.row = static_cast<std::int32_t>(kRow);
        event.track_ref = ref;
        event.pitch = pitch;
        event.start_pos = 0.0;
        event.end_pos = 1.0;
        return event;
    }

    // One batch; what each track routed.
    const std::vector<Capture_mixer::Routed>& render()
    {
        mixer.routes.clear();
        sampler.renderBatch(mixer, m_batch);
        return mixer.routes;
    }
    // The left channel routed for the track in the last render; empty if none.
    std::vector<float> left(std::uint32_t ref = kTrack) const
    {
        for (const auto& r : mixer.routes) {
            if (r.track_ref == ref)
                return r.left;
        }
        return {};
    }

    fs::path folder;
    Ply_sampler sampler;
    Capture_mixer mixer;

private:
    std::uint32_t m_batch;
    std::uint32_t m_next_id = 1;
};

// A ramp value read back: the frame index it came from (ratio 1 output lags
// one frame, so output k holds frame k - 1, value k).
inline int rampValue(float v)
{
    return static_cast<int>(std::lround(v * 32767.0f));
}

}  // namespace sampler_test
