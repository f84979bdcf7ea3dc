// Opening the converted General MIDI library: from its pack files, as the
// sampler does, against a scan of every ".pset" and WAV header; and reading
// the SoundFont it came from.
#include "tools/make-sounds/sf_font.h"

#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Times opening the shipped sound folders in two ways, and parsing a SoundFont held in memory.
// Nothing is generated: the resources folder is fixed when the bench is built, and every pass
// starts with an empty catalogue or font.
const std::filesystem::path kResources = SCRIVO_RESOURCES_FOLDER;

// Builds the paths anew on each call. Both opening benchmarks call it inside the timed loop, so
// the small cost falls on both sides.
std::vector<ustring> folders()
{
    return {utf8StringToWide((kResources / "Sounds").string()), utf8StringToWide((kResources / "Metronome").string())};
}

void BM_OpenFromPackFiles(benchmark::State& state)
{
    for (auto _ : state) {
        Ply_sound_catalogue catalogue;
        catalogue.scanLibraryFolders(folders());
        benchmark::DoNotOptimize(catalogue.m_sample_sets.size());
    }
}
BENCHMARK(BM_OpenFromPackFiles)->Unit(benchmark::kMillisecond);

void BM_OpenByFullScan(benchmark::State& state)
{
    for (auto _ : state) {
        Ply_sound_catalogue catalogue;
        // scanFolder takes one folder at a time, so one catalogue gathers the sets of both folders
        // over two calls.
        for (const ustring& folder : folders())
            catalogue.scanFolder(folder, Ply_sample_set{}, false);
        benchmark::DoNotOptimize(catalogue.m_sample_sets.size());
    }
}
BENCHMARK(BM_OpenByFullScan)->Unit(benchmark::kMillisecond);

void BM_ReadSoundFont(benchmark::State& state)
{
    // The whole file is read into memory before the loop, so the timing covers parsing and not the
    // disk.
    std::ifstream in("/usr/share/sounds/sf2/FluidR3_GM.sf2", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        Sf_font font;
        std::string error;
        benchmark::DoNotOptimize(readSoundFont(bytes, font, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadSoundFont)->Unit(benchmark::kMillisecond);

}  // namespace
