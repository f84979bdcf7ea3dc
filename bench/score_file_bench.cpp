// Score files: writing and reading a generated score of 100 parts x 500
// measures in both forms. Bytes processed are the file's size, so the
// figures are MB/s of file. Baseline in the same run: the same bytes written
// and read with plain stdio. The reads also report their peak heap use
// (peak_MB, from the counting operator new below) and that peak over the
// file's size (peak_per_file_byte).
#include "score/storage/score_storage.h"
#include "tools/make-demo/demo_score.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Live heap bytes of the process and their high-water mark.
std::atomic<std::int64_t> g_live_bytes{0};
std::atomic<std::int64_t> g_peak_bytes{0};

void* countedAlloc(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const std::int64_t live =
        g_live_bytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) + malloc_usable_size(p);
    std::int64_t peak = g_peak_bytes.load();
    while (live > peak && !g_peak_bytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void countedFree(void* p)
{
    if (p == nullptr)
        return;
    g_live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size)
{
    return countedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return countedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return countedAlloc(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return countedAlloc(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    countedFree(p);
}
void operator delete[](void* p) noexcept
{
    countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    countedFree(p);
}

namespace {

constexpr std::uint32_t kParts = 100;
constexpr std::uint32_t kMeasures = 500;

const Score_document& generatedScore()
{
    static const Score_document document = [] {
        Score_document built;
        buildGeneratedScore(built, kParts, kMeasures);
        return built;
    }();
    return document;
}

// A file of this process under the temporary folder, removed at exit.
class Bench_file {
public:
    explicit Bench_file(const char* stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        m_path = pattern;
    }
    ~Bench_file() { std::remove(m_path.c_str()); }
    ustring wide() const { return ustring(m_path.begin(), m_path.end()); }
    std::int64_t size() const { return static_cast<std::int64_t>(std::filesystem::file_size(m_path)); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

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

void readForm(benchmark::State& state, int format)
{
    Bench_file file("score-bench-read");
    {
        Core_storage context;
        Score_document copy = generatedScore();
        writeScoreFileDirect(context, file.wide(), format, copy);
    }
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = g_live_bytes.load();
        g_peak_bytes.store(before);
        {
            // The document read stays alive until the read's peak is taken.
            Core_storage context;
            Score_document document;
            if (!loadScoreFile(context, file.wide(), document))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(document.partCount());
        }
        peak = std::max(peak, g_peak_bytes.load() - before);
    }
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
