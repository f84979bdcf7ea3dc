// Scores played offline through the whole engine as scrivo-convert plays
// them (start-up of app/, the converted library, the built-in effects, the
// compile, a 16-bit WAV render at 48 kHz): the etude, the ensemble demo and
// a generated 16-part x 200-measure score, each opened from its file. Reported as multiples of real
// time (the WAV's length, tail included, over the wall time), with the
// compile's share. Run pinned to one core (taskset -c N) for the one-core
// figure: the render runs on the dispatcher thread.
//
// Baselines in the same run: FluidSynth on the same General MIDI font
// playing the MIDI file our writer made of the same score (each part its
// instrument's program on a channel of its own), with the same five-second
// tail and as many voices as our sampler's pool; and the MP3 writer against
// plain libmp3lame calls with the same settings over the same buffers (the
// ensemble's rendered audio). FluidSynth's player knows no ports: a part past
// the first port's fifteen channels plays on the first port's channel.
#include "app/app_engine.h"
#include "dsp/audio_buffer.h"
#include "playback/destination/ply_render_lame.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_render_item.h"
#include "playback/sampler/ply_sampler.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include "bench/bench_file.h"
#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <lame/lame.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = SCRIVO_RESOURCES_FOLDER;
const fs::path kDemo = kResources / "demo";
constexpr const char* kFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr float kRate = 48000.0f;
constexpr std::int32_t kFormatWav16 = 1;
constexpr std::int32_t kMasterTrack = 100;
constexpr double kTailSeconds = 5.0;
constexpr std::uint32_t kBatchFrames = 512;
constexpr std::size_t kWavHeaderBytes = 44;

// The process's own folder, in memory where the machine has one, removed at
// exit: two runs (two users, two build folders) never share a file.
const fs::path& scratchFolder()
{
    static const Bench_folder folder("scrivo-render-bench",
                                     fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    return folder.path();
}

// The engine, started for each render: after one offline render the
// dispatcher renders only the tail of the next, so every render gets an
// engine of its own (its start is not timed).
class Engine {
public:
    Engine()
    {
        if (!fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
            throw std::runtime_error("no sound library in " + kResources.string() + ": build sound_library");
        App_engine_settings settings;
        settings.data_folder = utf8StringToWide(kResources.string());
        settings.sound_folder = utf8StringToWide((kResources / "Sounds").string());
        settings.metronome_folder = utf8StringToWide((kResources / "Metronome").string());
        settings.sample_rate = kRate;
        ustring error;
        if (!startAudioEngine(settings, error))
            throw std::runtime_error(toUtf8(error));
    }
    ~Engine() { stopAudioEngine(); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    Ply_control& control() { return *getDispatcher(); }
};

enum Score_kind { kEtude, kEnsemble, kGenerated };

// Each score opened from its file as scrivo-convert opens it; the generated
// one is written first.
Score_model& score(Score_kind kind)
{
    static std::unique_ptr<Score_model> models[3];
    std::unique_ptr<Score_model>& model = models[kind];
    if (!model) {
        const Engine engine;  // start-up first: the builders read the instrument list
        fs::path path;
        if (kind == kEtude) {
            path = kDemo / kDemoBinaryFile;
        } else if (kind == kEnsemble) {
            path = kDemo / kEnsembleBinaryFile;
        } else {
            path = scratchFolder() / "scrivo-render-bench-generated.scrivo";
            Core_storage context;
            Score_document document;
            buildGeneratedScore(document, benchSize(16u, 2u), benchSize(200u, 10u));
            if (!writeScoreFileDirect(context, utf8StringToWide(path.string()), kStorageFormatBinary, document))
                throw std::runtime_error("the generated score could not be written");
        }
        model = std::make_unique<Score_model>();
        Core_storage context;
        if (!openScoreModel(context, utf8StringToWide(path.string()), *model, nullptr))
            throw std::runtime_error("cannot open " + path.string() + ": " + toUtf8(context.errorText()));
        if (kind == kGenerated)
            fs::remove(path);
    }
    return *model;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One compile of the score as a new revision, for an audio render or (midi)
// with the sampler's instruments routed to the MIDI export; its wall time.
double compileOnce(Engine& engine, Score_model& model, bool midi = false)
{
    Ply_control& control = engine.control();
    control.resetPlayOptions();
    control.setMidiExportRouting(midi);
    control.setEndMode(3, true);
    control.loadBuiltinEffects(model);
    model.bumpDocumentRevision();
    Ply_play_options play;
    const auto start = std::chrono::steady_clock::now();
    if (!control.compileScore(model, play))
        throw std::runtime_error("compile refused");
    return secondsSince(start);
}

// One render of the compiled score into out; its wall time.
double renderOnce(Engine& engine, std::int32_t kind, std::int32_t format, const fs::path& out)
{
    Ply_control& control = engine.control();
    const std::int32_t before = control.renderStatus();
    const auto start = std::chrono::steady_clock::now();
    control.requestRender(Score_pos(), Score_pos(), kind, format, 0,
                          {Ply_render_item{utf8StringToWide(out.string()), kMasterTrack}});
    while (control.renderStatus() == before)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    const double seconds = secondsSince(start);
    const Ply_render_outcome outcome = dispatcherInstance()->renderOutcome();
    if (outcome.failed || outcome.cancelled)
        throw std::runtime_error("render failed: " + toUtf8(outcome.error));
    return seconds;
}

double wavSeconds(const fs::path& path)
{
    return static_cast<double>(fs::file_size(path) - kWavHeaderBytes) / 4.0 / kRate;
}

double wavRmsDb(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double energy = 0.0;
    std::size_t count = 0;
    for (std::size_t at = kWavHeaderBytes; at + 2 <= bytes.size(); at += 2, ++count) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + at, 2);
        energy += double(sample) * sample / (32768.0 * 32768.0);
    }
    return 10.0 * std::log10(std::max(energy / double(std::max<std::size_t>(count, 1)), 1e-12));
}

void BM_EngineRender(benchmark::State& state)
{
    Score_model& model = score(static_cast<Score_kind>(state.range(0)));
    const fs::path out = scratchFolder() / "scrivo-render-bench.wav";
    double compile = 0.0;
    double render = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine;
            state.ResumeTiming();
            compile += compileOnce(engine, model);
            render += renderOnce(engine, kRenderAudio, kFormatWav16, out);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const double audio = wavSeconds(out);
    const double runs = static_cast<double>(state.iterations());
    state.counters["audio_s"] = audio;
    state.counters["rms_dB"] = wavRmsDb(out);
    state.counters["x_real_time"] = audio * runs / (compile + render);
    state.counters["compile_ms"] = 1000.0 * compile / runs;
    state.counters["compile_share_pct"] = 100.0 * compile / (compile + render);
    fs::remove(out);
}
BENCHMARK(BM_EngineRender)
    ->ArgName("score")
    ->Arg(kEtude)
    ->Arg(kEnsemble)
    ->Arg(kGenerated)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The compile alone, a new revision each time (the perf target).
void BM_EngineCompile(benchmark::State& state)
{
    Score_model& model = score(static_cast<Score_kind>(state.range(0)));
    Engine engine;
    for (auto _ : state)
        compileOnce(engine, model);
}
BENCHMARK(BM_EngineCompile)->ArgName("score")->Arg(kGenerated)->UseRealTime()->Unit(benchmark::kMillisecond);

// The MIDI file our writer makes of a score, made once.
const fs::path& midiFileOf(Score_kind kind)
{
    static fs::path files[3];
    if (files[kind].empty()) {
        files[kind] = scratchFolder() / ("scrivo-render-bench-" + std::to_string(kind) + ".mid");
        Engine engine;
        compileOnce(engine, score(kind), true);
        renderOnce(engine, kRenderMidi, 0, files[kind]);
    }
    return files[kind];
}

void quietLog(int, const char*, void*) {}

struct Fluid_rig {
    Fluid_rig()
    {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, quietLog, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setint(settings, "synth.polyphony", static_cast<int>(kSamplerVoicePool));
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        synth = new_fluid_synth(settings);
        if (synth == nullptr || fluid_synth_sfload(synth, kFont, 1) == FLUID_FAILED)
            throw std::runtime_error(std::string("FluidSynth could not load ") + kFont);
    }
    ~Fluid_rig()
    {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

// FluidSynth plays the file to its end and the tail; the frames made and
// (energy) their sum of squares. Its output goes to 16-bit samples as ours
// goes to the WAV file.
std::uint64_t fluidRender(Fluid_rig& rig, const fs::path& midi, std::vector<std::int16_t>& pcm, double& energy)
{
    fluid_player_t* player = new_fluid_player(rig.synth);
    fluid_player_add(player, midi.c_str());
    fluid_player_play(player);
    float left[kBatchFrames];
    float right[kBatchFrames];
    std::uint64_t frames = 0;
    std::uint64_t tail = 0;
    energy = 0.0;
    const auto tail_frames = static_cast<std::uint64_t>(kTailSeconds * kRate);
    while (tail < tail_frames) {
        if (fluid_synth_write_float(rig.synth, kBatchFrames, left, 0, 1, right, 0, 1) != FLUID_OK)
            throw std::runtime_error("FluidSynth render failed");
        for (std::uint32_t k = 0; k < kBatchFrames; ++k) {
            pcm[2 * k] = static_cast<std::int16_t>(std::max(-1.0f, std::min(1.0f, left[k])) * 32767.0f);
            pcm[2 * k + 1] = static_cast<std::int16_t>(std::max(-1.0f, std::min(1.0f, right[k])) * 32767.0f);
            energy += double(left[k]) * left[k] + double(right[k]) * right[k];
        }
        benchmark::DoNotOptimize(pcm.data());
        frames += kBatchFrames;
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING)
            tail += kBatchFrames;
    }
    delete_fluid_player(player);
    fluid_synth_system_reset(rig.synth);
    return frames;
}

void BM_FluidSynthRender(benchmark::State& state)
{
    const fs::path& midi = midiFileOf(static_cast<Score_kind>(state.range(0)));
    Fluid_rig rig;
    std::vector<std::int16_t> pcm(2 * kBatchFrames);
    std::uint64_t frames = 0;
    double energy = 0.0;
    for (auto _ : state)
        frames = fluidRender(rig, midi, pcm, energy);
    if (frames == 0 || energy / double(2 * frames) < 1e-8)
        state.SkipWithError("FluidSynth played silence: the MIDI file has no notes");
    state.counters["audio_s"] = static_cast<double>(frames) / kRate;
    state.counters["rms_dB"] = 10.0 * std::log10(std::max(energy / double(2 * frames), 1e-12));
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(frames) / kRate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FluidSynthRender)
    ->ArgName("score")
    ->Arg(kEtude)
    ->Arg(kEnsemble)
    ->Arg(kGenerated)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The ensemble's rendered audio as float channels: the MP3 encoders' input.
struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

const Stereo& ensembleAudio()
{
    static const Stereo audio = [] {
        const fs::path wav = scratchFolder() / "scrivo-render-bench-ensemble.wav";
        Engine engine;
        compileOnce(engine, score(kEnsemble));
        renderOnce(engine, kRenderAudio, kFormatWav16, wav);
        std::ifstream in(wav, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(wav);
        Stereo s;
        const std::size_t frames = (bytes.size() - kWavHeaderBytes) / 4;
        // Whole batches only, so both encoders take the same calls.
        const std::size_t whole = frames / kBatchFrames * kBatchFrames;
        s.left.resize(whole);
        s.right.resize(whole);
        for (std::size_t i = 0; i < whole; ++i) {
            std::int16_t l = 0;
            std::int16_t r = 0;
            std::memcpy(&l, bytes.data() + kWavHeaderBytes + 4 * i, 2);
            std::memcpy(&r, bytes.data() + kWavHeaderBytes + 4 * i + 2, 2);
            s.left[i] = static_cast<float>(l) / 32768.0f;
            s.right[i] = static_cast<float>(r) / 32768.0f;
        }
        return s;
    }();
    return audio;
}

void reportEncoded(benchmark::State& state, std::size_t frames, const fs::path& out)
{
    state.counters["audio_s"] = static_cast<double>(frames) / kRate;
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(frames) / kRate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["mp3_kB"] = static_cast<double>(fs::file_size(out)) / 1000.0;
    fs::remove(out);
}

void BM_Mp3Writer(benchmark::State& state)
{
    const Stereo& audio = ensembleAudio();
    const fs::path out = scratchFolder() / "scrivo-render-bench-writer.mp3";
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, kBatchFrames);
    for (auto _ : state) {
        Ply_render_lame writer;
        ustring error;
        if (!writer.open(utf8StringToWide(out.string()), 4, kRate, error))
            throw std::runtime_error(toUtf8(error));
        for (std::size_t at = 0; at < audio.left.size(); at += kBatchFrames) {
            std::memcpy(buffer.channel(0), audio.left.data() + at, kBatchFrames * sizeof(float));
            std::memcpy(buffer.channel(1), audio.right.data() + at, kBatchFrames * sizeof(float));
            writer.write(buffer, kBatchFrames);
        }
        writer.close();
    }
    reportEncoded(state, audio.left.size(), out);
}
BENCHMARK(BM_Mp3Writer)->Unit(benchmark::kMillisecond);

// The library called directly with the writer's settings, into a plain file.
void BM_PlainLame(benchmark::State& state)
{
    const Stereo& audio = ensembleAudio();
    const fs::path out = scratchFolder() / "scrivo-render-bench-plain.mp3";
    std::vector<unsigned char> mp3(kBatchFrames + kBatchFrames / 4 + 7200);
    for (auto _ : state) {
        lame_global_flags* lame = lame_init();
        lame_set_in_samplerate(lame, static_cast<int>(kRate));
        lame_set_out_samplerate(lame, static_cast<int>(kRate));
        lame_set_num_channels(lame, 2);
        lame_set_quality(lame, 2);
        lame_set_mode(lame, STEREO);
        lame_set_VBR(lame, vbr_mtrh);
        if (lame_init_params(lame) < 0)
            throw std::runtime_error("lame_init_params failed");
        std::FILE* file = std::fopen(out.c_str(), "wb");
        for (std::size_t at = 0; at < audio.left.size(); at += kBatchFrames) {
            const int bytes = lame_encode_buffer_ieee_float(lame, audio.left.data() + at, audio.right.data() + at,
                                                            kBatchFrames, mp3.data(), static_cast<int>(mp3.size()));
            if (bytes > 0)
                std::fwrite(mp3.data(), 1, static_cast<std::size_t>(bytes), file);
        }
        const int bytes = lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size()));
        if (bytes > 0)
            std::fwrite(mp3.data(), 1, static_cast<std::size_t>(bytes), file);
        std::fclose(file);
        lame_close(lame);
    }
    reportEncoded(state, audio.left.size(), out);
}
BENCHMARK(BM_PlainLame)->Unit(benchmark::kMillisecond);

}  // namespace
