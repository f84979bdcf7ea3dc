// Score files: writing and reading a generated score of 100 parts x 500
// measures in both forms. Bytes processed are the file's size, so the
// figures are MB/s of file. Baseline in the same run: the same bytes written
// and read with plain stdio. The reads also report their peak memory
// (peak_MB: the resident growth of a child process that reads the file once,
// the document it builds included) and that peak over the file's size
// (peak_per_file_byte). Destroying the document read is not timed.
#include "bench/bench_file.h"
#include "score/storage/score_storage.h"
#include "tools/make-demo/demo_score.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::uint32_t kParts = benchSize(100u, 4u);
const std::uint32_t kMeasures = benchSize(500u, 20u);

const Score_document& generatedScore()
{
    static const Score_document document = [] {
        Score_document built;
        buildGeneratedScore(built, kParts, kMeasures);
        return built;
    }();
    return document;
}

void writeForm(benchmark::State& state, int format)
{
    Bench_file file("score-bench-write");
    const Score_document& document = generatedScore();
    for (auto _ : state) {
        Core_storage context;
        const bool ok = format == kStorageFormatXml ? writeScoreXml(context, file.wide(), document)
                                                    : writeScoreBinary(context, file.wide(), document, format);
        if (!ok)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

long residentBytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The peak resident growth, in bytes, of a child process that reads the file
// once; -1 when it cannot be measured. Free heap is handed back first, so
// that the read cannot hide in memory the parent left resident.
long long peakReadGrowth(const ustring& path)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        malloc_trim(0);
        const long before = residentBytes();
        long long growth = -1;
        {
            Core_storage context;
            Score_document document;
            if (loadScoreFile(context, path, document)) {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                growth = usage.ru_maxrss * 1024LL - before;
            }
        }
        const ssize_t written = write(channel[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(channel[1]);
    long long growth = -1;
    if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

void readForm(benchmark::State& state, int format)
{
    Bench_file file("score-bench-read");
    {
        Core_storage context;
        Score_document copy = generatedScore();
        writeScoreFileDirect(context, file.wide(), format, copy);
    }
    for (auto _ : state) {
        Core_storage context;
        auto document = std::make_unique<Score_document>();
        if (!loadScoreFile(context, file.wide(), *document))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(document->partCount());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    const long long peak = peakReadGrowth(file.wide());
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(file.size());
}

void BM_WriteBinary(benchmark::State& state)
{
    writeForm(state, kStorageFormatBinary);
}
void BM_ReadBinary(benchmark::State& state)
{
    readForm(state, kStorageFormatBinary);
}
void BM_WriteXml(benchmark::State& state)
{
    writeForm(state, kStorageFormatXml);
}
void BM_ReadXml(benchmark::State& state)
{
    readForm(state, kStorageFormatXml);
}

// The binary file's bytes through plain fwrite and fread.
void BM_BaselineStdioWrite(benchmark::State& state)
{
    Bench_file file("score-bench-raw");
    Core_storage context;
    writeScoreBinary(context, file.wide(), generatedScore(), kStorageFormatBinary);
    std::vector<char> bytes(static_cast<std::size_t>(file.size()));
    for (auto _ : state) {
        std::FILE* out = std::fopen(file.path().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_BaselineStdioRead(benchmark::State& state)
{
    Bench_file file("score-bench-raw");
    Core_storage context;
    writeScoreBinary(context, file.wide(), generatedScore(), kStorageFormatBinary);
    std::vector<char> bytes(static_cast<std::size_t>(file.size()));
    for (auto _ : state) {
        std::FILE* in = std::fopen(file.path().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineStdioWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineStdioRead)->Unit(benchmark::kMillisecond);

}  // namespace
