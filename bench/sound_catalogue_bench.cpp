// Opening a generated sound library of 2,000 sample sets of 30 samples each
// (one folder per set: a ".pset" file and 30 small WAV files): from the
// definition cache against a full scan of the folders, in the same run.
#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times two ways of filling an empty catalogue from the same folders on disk. The first call of
// library() generates the folders, scans them and writes the definition cache, so the cache exists
// before either timed loop starts. Both benchmarks share that one Library, which also points
// XDG_DATA_HOME into its temporary folder for the rest of the process.
const int kSets = benchSize(2000, 20);
constexpr int kSamplesPerSet = 30;

// Low byte first, as RIFF files store numbers: 44100 is 0xAC44 and goes out as 44 AC.
void put16(std::vector<char>& b, std::uint32_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::vector<char>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A 16-bit mono WAV of 32 frames with its pitch range.
std::vector<char> wavBytes(std::uint8_t note)
{
    // The body is built first because the RIFF header needs its length, which counts from "WAVE":
    // 116 bytes here, for a file of 124.
    std::vector<char> body{'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(body, 16);
    put16(body, 1);
    put16(body, 1);
    put32(body, 44100);
    put32(body, 88200);
    put16(body, 2);
    put16(body, 16);
    body.insert(body.end(), {'i', 'n', 's', 't'});
    // The chunk size says 7 but eight bytes follow: the last is the pad byte that keeps chunks at
    // even offsets, and RIFF leaves it out of the size. Base, low and high note are all the same,
    // so each sample covers one key, at velocities 1 to 127.
    put32(body, 7);
    body.insert(body.end(),
                {static_cast<char>(note), 0, 0, static_cast<char>(note), static_cast<char>(note), 1, 127, 0});
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    put32(body, 64);
    body.insert(body.end(), 64, 0x11);
    std::vector<char> out{'R', 'I', 'F', 'F'};
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The library and a per-user data folder for its cache, made once per run.
struct Library {
    fs::path root;
    ustring sounds;

    Library()
    {
        std::string stem = "scrivo-catalogue-bench-";
        stem += std::to_string(::getpid());
        root = fs::temp_directory_path() / stem;
        fs::remove_all(root);
        for (int s = 0; s < kSets; ++s) {
            std::string name = "Set";
            name += std::to_string(s);
            const fs::path folder = root / "Sounds" / name;
            fs::create_directories(folder);
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before the scan below. IDs run from 1 to 128 and then repeat: set 128
            // gets 1 again.
            std::ofstream(folder / "set.pset") << "<sampleset><property name='Instrument ID'>" << (s % 128 + 1)
                                               << "</property><property name='Dynamic low'>pp</property>"
                                                  "<property name='Dynamic high'>ff</property></sampleset>";
            for (int i = 0; i < kSamplesPerSet; ++i) {
                const std::vector<char> bytes = wavBytes(static_cast<std::uint8_t>(30 + i));
                std::string file = std::to_string(i);
                file += ".wav";
                std::ofstream(folder / file, std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
        // The data folder and the variable must be in place before the catalogue writes its cache.
        fs::create_directories(root / "data");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        sounds = utf8StringToWide((root / "Sounds").string());
        Ply_sound_catalogue catalogue;
        catalogue.scanLibraryFolders({sounds});
        catalogue.writeDefinitionCache();
    }
    ~Library() { fs::remove_all(root); }
};

Library& library()
{
    // Built on the first call, whichever benchmark makes it, and removed from disk at normal exit.
    static Library instance;
    return instance;
}

void BM_OpenFromCache(benchmark::State& state)
{
    // Called for its effect alone, and before the loop so that generating the files is not timed.
    library();
    for (auto _ : state) {
        Ply_sound_catalogue catalogue;
        if (!catalogue.readDefinitionCache())
            state.SkipWithError("cache not read");
        benchmark::DoNotOptimize(catalogue.m_sample_sets.size());
    }
    state.counters["samples"] = kSets * kSamplesPerSet;
}
BENCHMARK(BM_OpenFromCache)->Unit(benchmark::kMillisecond);

void BM_OpenByFullScan(benchmark::State& state)
{
    const ustring sounds = library().sounds;
    for (auto _ : state) {
        Ply_sound_catalogue catalogue;
        catalogue.scanLibraryFolders({sounds});
        // A scan that misses samples would look fast, so the count must match: 2000 * 30 = 60000
        // at the larger size.
        if (catalogue.sampleCount() != static_cast<std::size_t>(kSets * kSamplesPerSet))
            state.SkipWithError("scan incomplete");
    }
    state.counters["samples"] = kSets * kSamplesPerSet;
}
BENCHMARK(BM_OpenByFullScan)->Unit(benchmark::kMillisecond);

}  // namespace
