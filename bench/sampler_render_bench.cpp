// The sampler rendering looping voices of generated sine sets at 48 kHz,
// offline through the mixer into the null destination on the calling thread
// (one core): 16 voices on one track and 92 across eight tracks, as seconds
// of audio rendered per second (multiples of real time). Baseline in the
// same run: a bare loop that resamples as many voices by linear
// interpolation into one stereo buffer.
//
// SCRIVO_SOUNDS_FOLDER, when set, runs the same two loads on a converted
// library: 16 voices of the piano (instrument SCRIVO_PIANO_ID, default 2100)
// and 92 across the first eight sustaining instruments of its catalogue,
// loaded as an export loads them (synchronously, as the voices need data).

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_mixer.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/sampler/ply_loader.h"
#include "playback/sampler/ply_sampler.h"
#include "playback/sampler/ply_wav_reader.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kBatch = 512;
constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint32_t kRow = 1;
constexpr std::uint32_t kFirstTrack = 10000;

void put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A mono 16-bit WAV of two seconds: a sine with two overtones at the key's
// pitch, with an "inst" chunk for the key and its neighbours.
void writeSine(const fs::path& path, int key)
{
    const double f = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    const std::uint32_t frames = 2 * kSampleRate;
    std::vector<std::uint8_t> data;
    for (std::uint32_t k = 0; k < frames; ++k) {
        const double t = 2.0 * M_PI * f * k / kSampleRate;
        put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                        8000.0 * (std::sin(t) + 0.3 * std::sin(2 * t) + 0.1 * std::sin(3 * t)))));
    }
    std::vector<std::uint8_t> b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, kSampleRate);
    put32(b, kSampleRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'i', 'n', 's', 't'});
    put32(b, 7);
    b.insert(b.end(), {static_cast<std::uint8_t>(key), 0, 0, static_cast<std::uint8_t>(key - 6),
                       static_cast<std::uint8_t>(key + 5), 1, 127, 0});
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), file);
    std::fclose(file);
}

// A MIDI key as C major spells it.
Score_pitch pitchOfKey(int key)
{
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(key), kNoteNameC, kModeMajor, false);
    return pitch;
}

// A sampler on 256 MB of sample memory, playing through a mixer that hands
// every batch to a null destination.
class Render_scene {
public:
    explicit Render_scene(bool library = false)
    {
        m_folder = fs::temp_directory_path() / ("scrivo_sampler_bench_" + std::to_string(getpid()));
        fs::create_directories(m_folder / "data");
        ::setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        PlaybackSettings settings;
        settings.sampleRate = kRate;
        settings.sampleMemoryMb = 256;
        if (const char* sounds = std::getenv("SCRIVO_SOUNDS_FOLDER"); sounds != nullptr && library)
            settings.libraryFolders = {utf8StringToWide(sounds)};
        sampler.open(settings);
        sampler.setBatchSize(kBatch);
        sampler.setDocument(kRow);

        auto destination = std::make_unique<Ply_null_destination>(Ply_null_driver::renderNow, Ply_null_pace::flatOut);
        Ply_audio_settings audio;
        audio.sampleRate = kRate;
        audio.framesPerBatch = kBatch;
        App_error_info error;
        destination->open(mixer, audio, u"", error);
        mixer.setDestination(std::move(destination));
        mixer.setSampleRate(kRate);
        mixer.allocateBatches(2, kBatch);
        mixer.addLink(&sampler);
        Score_channel master;
        master.m_track_ref = kMasterTrackRef;
        master.resetLevels();
        mixer.setTracks({master});
        mixer.setTransport(true, 2.0, 0.0, 0.0);
    }
    ~Render_scene()
    {
        mixer.releaseDestination();
        sampler.close();
        fs::remove_all(m_folder);
    }

    // Generated sets: one per instrument id, four looping samples each.
    void addGeneratedSets(std::uint32_t instruments)
    {
        std::uint32_t next = 1;
        for (std::uint32_t id = 1; id <= instruments; ++id) {
            Ply_sample_set set;
            set.m_debug_name = u"bench";
            set.m_instrument_id = id;
            set.m_dynamic_low = kDynamicLowest;
            set.m_dynamic_high = kDynamicHighest;
            for (std::int32_t level = kDynamicLowest; level <= kDynamicHighest; ++level)
                set.setGain(level, -6.0f);
            for (int key = 45; key <= 81; key += 12) {
                const fs::path path = m_folder / ("s" + std::to_string(id) + "_" + std::to_string(key) + ".wav");
                writeSine(path, key);
                Ply_sample_def def;
                std::FILE* file = std::fopen(path.c_str(), "rb");
                readWavSample(def, file, static_cast<std::uint32_t>(fs::file_size(path)),
                              utf8StringToWide(path.string()), false, false, kCodecWav16);
                std::fclose(file);
                def.m_loop_begin = kSampleRate / 2;
                def.m_loop_end = 2 * kSampleRate;
                set.addSample(def);
            }
            set.finish();
            next = set.numberSamples(next);
            sampler.catalogue().addSampleSet(set);
        }
        sampler.finishLibrary();
    }

    void loadEverything()
    {
        for (const auto& [id, set] : sampler.catalogue().m_sample_sets) {
            for (const Ply_sample_def& sample : set.m_samples)
                sampleMemory()->ensureLoaded(sample.m_sample_id, sample.m_sample_frames, true);
        }
    }

    void addTrack(std::uint32_t ref, std::uint32_t sound)
    {
        Score_instrument track;
        track.m_track_ref = ref;
        track.m_instrument_id = sound;
        track.updateBaseId();
        track.resetLevels();
        track.m_track_gain = -18.0f;
        sampler.setChannel(kRow, track);
    }

    // voices notes spread over the tracks, a semitone apart from key 40.
    bool play(std::uint32_t voices, std::uint32_t tracks)
    {
        for (std::uint32_t v = 0; v < voices; ++v) {
            Ply_play_event event;
            event.row = kRow;
            event.track_ref = kFirstTrack + v % tracks;
            event.pitch = pitchOfKey(40 + static_cast<int>(v % 44));
            event.end_pos = 1000.0;
            if (!sampler.playEvent(event))
                return false;
        }
        mixer.renderNow(kBatch);
        return sampler.activeVoiceCount() == voices;
    }

    Ply_sampler sampler;
    Ply_mixer mixer;

private:
    fs::path m_folder;
};

void reportRealTime(benchmark::State& state)
{
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch / kRate, benchmark::Counter::kIsRate);
}

void BM_SamplerRenderGenerated(benchmark::State& state)
{
    const auto voices = static_cast<std::uint32_t>(state.range(0));
    const auto tracks = static_cast<std::uint32_t>(state.range(1));
    Render_scene scene;
    scene.addGeneratedSets(tracks);
    scene.loadEverything();
    for (std::uint32_t t = 0; t < tracks; ++t)
        scene.addTrack(kFirstTrack + t, t + 1);
    if (!scene.play(voices, tracks)) {
        state.SkipWithError("the voices did not all start");
        return;
    }
    for (auto _ : state)
        scene.mixer.renderNow(kBatch);
    reportRealTime(state);
    state.counters["voices"] = static_cast<double>(scene.sampler.activeVoiceCount());
}
BENCHMARK(BM_SamplerRenderGenerated)->Args({16, 1})->Args({92, 8})->Unit(benchmark::kMicrosecond);

// The converted library: instrument ids present in its catalogue.
void BM_SamplerRenderLibrary(benchmark::State& state)
{
    if (std::getenv("SCRIVO_SOUNDS_FOLDER") == nullptr) {
        state.SkipWithError("SCRIVO_SOUNDS_FOLDER is not set");
        return;
    }
    const auto voices = static_cast<std::uint32_t>(state.range(0));
    const auto tracks = static_cast<std::uint32_t>(state.range(1));
    Render_scene scene(true);
    std::vector<std::uint32_t> ids;
    const char* piano = std::getenv("SCRIVO_PIANO_ID");
    if (tracks == 1) {
        ids.push_back(piano != nullptr ? static_cast<std::uint32_t>(std::atoi(piano)) : 2100u);
    } else {
        // Sustaining programs only (every sample of the set loops), eight
        // spread evenly over the catalogue.
        std::vector<std::uint32_t> looping;
        for (const auto& [id, set] : scene.sampler.catalogue().m_sample_sets) {
            const bool loops = std::all_of(set.m_samples.begin(), set.m_samples.end(),
                                           [](const Ply_sample_def& d) { return d.m_loop_end > d.m_loop_begin; });
            if (loops && id != 99 && id != 2690 && (looping.empty() || looping.back() != id))
                looping.push_back(id);
        }
        for (std::uint32_t t = 0; t < tracks && !looping.empty(); ++t)
            ids.push_back(looping[t * looping.size() / tracks]);
    }
    for (std::uint32_t t = 0; t < ids.size(); ++t)
        scene.addTrack(kFirstTrack + t, ids[t]);
    // Every note loads ahead synchronously, as an export does.
    std::uint32_t started = 0;
    for (std::uint32_t v = 0; v < voices; ++v) {
        Ply_play_event event;
        event.row = kRow;
        event.track_ref = kFirstTrack + v % static_cast<std::uint32_t>(ids.size());
        event.pitch = pitchOfKey(40 + static_cast<int>(v % 44));
        event.end_pos = 1000.0;
        event.load_now = 1;
        started += scene.sampler.playEvent(event) ? 1 : 0;
    }
    scene.sampler.setOffline(true);
    for (auto _ : state)
        scene.mixer.renderNow(kBatch);
    reportRealTime(state);
    state.counters["started"] = started;
    std::string label = "instruments";
    for (std::uint32_t id : ids)
        label += " " + std::to_string(id);
    state.SetLabel(label);
    state.counters["voices"] = static_cast<double>(scene.sampler.activeVoiceCount());
}
BENCHMARK(BM_SamplerRenderLibrary)->Args({16, 1})->Args({92, 8})->Unit(benchmark::kMicrosecond);

// Baseline: as many voices resampled from float sources at a fixed ratio by
// linear interpolation and summed into one stereo buffer.
void BM_PlainInterpolationLoop(benchmark::State& state)
{
    const auto voices = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::vector<float>> sources(voices, std::vector<float>(kSampleRate * 2));
    for (std::uint32_t v = 0; v < voices; ++v) {
        for (std::size_t k = 0; k < sources[v].size(); ++k)
            sources[v][k] = static_cast<float>(std::sin(0.01 * (v + 1) * k));
    }
    std::vector<double> positions(voices, 0.0);
    AudioBuffer out;
    allocAudioBuffer(out, 2, kBatch);
    for (auto _ : state) {
        out.clear(kBatch);
        for (std::uint32_t v = 0; v < voices; ++v) {
            const double ratio = 0.9 + 0.005 * v;
            const float* s = sources[v].data();
            double p = positions[v];
            float* left = out.channel(0);
            float* right = out.channel(1);
            for (std::uint32_t k = 0; k < kBatch; ++k) {
                const auto i = static_cast<std::size_t>(p);
                const float w = static_cast<float>(p - static_cast<double>(i));
                const float x = s[i] + (s[i + 1] - s[i]) * w;
                left[k] += x;
                right[k] += x;
                p += ratio;
            }
            positions[v] = p >= sources[v].size() - 4096 ? 0.0 : p;
        }
        benchmark::DoNotOptimize(out.channel(0));
    }
    reportRealTime(state);
}
BENCHMARK(BM_PlainInterpolationLoop)->Arg(16)->Arg(92)->Unit(benchmark::kMicrosecond);

}  // namespace
