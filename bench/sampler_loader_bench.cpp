// 200 MB of sample data through sample memory (background reads into blocks)
// against plain pread of the same bytes in 512-KiB pieces, both from the
// page cache after the file is written.
#include "bench_file.h"
#include "playback/sampler/ply_loader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kSampleBytes = 2u << 20;
constexpr std::uint32_t kSamples = 100;
constexpr std::uint32_t kFramesPerSample = kSampleBytes / 4;

const Bench_file& dataFile()
{
    static Bench_file file("scrivo-loader-bench");
    static const bool written = [] {
        std::FILE* f = std::fopen(file.path().c_str(), "wb");
        std::vector<char> chunk(1u << 20, 0x33);
        for (std::uint32_t i = 0; i < kSamples * kSampleBytes / chunk.size(); ++i)
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        std::fclose(f);
        return true;
    }();
    (void)written;
    return file;
}

void registerAll(Ply_loader& loader, const Bench_file& file)
{
    loader.releaseAll();
    for (std::uint32_t id = 1; id <= kSamples; ++id) {
        Ply_sample_entry e;
        e.path = file.wide();
        e.sample_id = id;
        e.data_start = (id - 1) * kSampleBytes;
        e.data_size = kSampleBytes;
        e.bits_per_frame = 32;
        loader.registerSample(e);
    }
}

// Asks for every sample whole and runs loader cycles until all are resident.
void fillAll(Ply_loader& loader)
{
    std::uint32_t full = 0;
    while (full < kSamples) {
        full = 0;
        for (std::uint32_t id = 1; id <= kSamples; ++id) {
            loader.requestLoad(id, kFramesPerSample, false);
            full += loader.heldBlocks(id) * kLoaderBlockBytes >= kSampleBytes;
        }
        loader.cycle();
    }
}

void BM_LoaderFillsBlocks(benchmark::State& state)
{
    const Bench_file& file = dataFile();
    Ply_loader loader(256);
    // Once untimed, so that the silos exist, as they do after the first
    // minutes of playing.
    registerAll(loader, file);
    fillAll(loader);
    for (auto _ : state) {
        state.PauseTiming();
        registerAll(loader, file);
        state.ResumeTiming();
        fillAll(loader);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSamples * kSampleBytes);
}
BENCHMARK(BM_LoaderFillsBlocks)->Unit(benchmark::kMillisecond);

void BM_PlainPread(benchmark::State& state)
{
    const Bench_file& file = dataFile();
    const int fd = open(file.path().c_str(), O_RDONLY);
    std::vector<std::uint8_t> buffer(524288);
    for (auto _ : state) {
        for (off_t at = 0; at < off_t{kSamples} * kSampleBytes; at += static_cast<off_t>(buffer.size()))
            benchmark::DoNotOptimize(pread(fd, buffer.data(), buffer.size(), at));
        benchmark::ClobberMemory();
    }
    close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSamples * kSampleBytes);
}
BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond);

}  // namespace
