// Writing a sound pack of 500 MB of generated sample sets (20 sets of 25
// samples of 1 MB each, raw 16-bit sources) and reading it back, against a
// plain copy of the same sources into one file in the same run. Both writes
// end with the file synced. The files are deleted when the run ends.
#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int kSets = benchSize(20, 2);
const int kSamplesPerSet = benchSize(25, 2);
constexpr std::uint32_t kSampleBytes = 1u << 20;
const std::int64_t kTotalBytes = std::int64_t{kSets} * kSamplesPerSet * kSampleBytes;

// The sources and a catalogue of sets over them, made once per run.
struct Pack_library {
    fs::path root;
    std::vector<fs::path> sources;
    Ply_sound_catalogue catalogue;

    Pack_library()
    {
        root = fs::temp_directory_path() / ("scrivo_pack_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        std::vector<char> bytes(kSampleBytes);
        for (int s = 0; s < kSets; ++s) {
            Ply_sample_set set;
            set.m_debug_name = utf8StringToWide("Set " + std::to_string(s));
            set.m_instrument_id = static_cast<std::uint32_t>(100 + s);
            set.m_rezu_name = u"Bench.rezu";
            set.m_dynamic_low = 5;
            set.m_dynamic_high = 10;
            for (int n = 0; n < kSamplesPerSet; ++n) {
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(s * 7 + n)) & 0xFF);
                const fs::path file = root / ("s" + std::to_string(s) + "_" + std::to_string(n) + ".raw");
                std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                sources.push_back(file);
                Ply_sample_def def;
                def.m_file_path = utf8StringToWide(file.string());
                def.m_data_size = kSampleBytes;
                def.m_sample_channels = 2;
                def.m_sample_frames = kSampleBytes / 4;
                def.m_sample_rate = 44100;
                def.m_frame_size = 4;
                const Score_pitch pitch(static_cast<std::int8_t>(n - 12), 0);
                def.setPitches(pitch, pitch, pitch);
                set.addSample(def);
            }
            catalogue.addSampleSet(set);
        }
    }
    ~Pack_library()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
    ustring packPath() const { return utf8StringToWide((root / "out" / "Bench.rezu").string()); }
};

Pack_library& library()
{
    static Pack_library instance;
    return instance;
}

void BM_WriteSoundPack(benchmark::State& state)
{
    Pack_library& lib = library();
    for (auto _ : state) {
        if (!lib.catalogue.writeSoundPack(u"Bench.rezu", lib.packPath()))
            state.SkipWithError("the pack was not written");
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_WriteSoundPack)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1))->UseRealTime();

// The baseline: the same sources copied into one file, 64 KiB at a time.
void BM_PlainCopy(benchmark::State& state)
{
    Pack_library& lib = library();
    const fs::path target = lib.root / "out" / "copy.bin";
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(target.c_str(), "wb"), &std::fclose);
        for (const fs::path& source : lib.sources) {
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
            std::size_t got = 0;
            while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
                std::fwrite(buffer.data(), 1, got, out.get());
        }
        std::fflush(out.get());
        ::fsync(::fileno(out.get()));
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1))->UseRealTime();

// Reading the pack back: the header and the index of 500 samples.
void BM_ReadSoundPack(benchmark::State& state)
{
    Pack_library& lib = library();
    if (!fs::exists(fs::path(toUtf8(lib.packPath()))))
        lib.catalogue.writeSoundPack(u"Bench.rezu", lib.packPath());
    std::size_t samples = 0;
    for (auto _ : state) {
        Ply_sound_catalogue back;
        back.readSoundPackFile(lib.packPath());
        samples = back.sampleCount();
        benchmark::DoNotOptimize(samples);
    }
    if (samples != static_cast<std::size_t>(kSets) * kSamplesPerSet)
        state.SkipWithError("the pack did not read back whole");
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_ReadSoundPack)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
