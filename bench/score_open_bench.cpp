// Opening crafted files of empty parts over a long metapart (parts x
// measures as the arguments): the reader, then the document check. The file
// holds parts + measures, so the time per byte of file must stay flat as
// either grows. Baseline in the same run: the same files read without the
// check. BM_OpenGeneratedScore opens the 100-part x 500-measure benchmark
// score, which must open clean.
#include "bench/bench_file.h"
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"
#include "tools/make-demo/demo_score.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void writeEmptyParts(const Bench_file& file, std::uint32_t parts, std::uint32_t measures)
{
    Core_storage context;
    Score_document document;
    buildEmptyPartsScore(document, parts, measures);
    writeScoreFileDirect(context, file.wide(), kStorageFormatBinary, document);
}

void BM_OpenEmptyParts(benchmark::State& state)
{
    Bench_file file("score-open-bench");
    writeEmptyParts(file, static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        Core_storage context;
        Score_document document;
        if (!openScoreFile(context, file.wide(), document))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(document.partCount());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_ReadEmptyParts(benchmark::State& state)
{
    Bench_file file("score-open-bench");
    writeEmptyParts(file, static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        Core_storage context;
        Score_document document;
        if (!loadScoreFile(context, file.wide(), document))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(document.partCount());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_OpenGeneratedScore(benchmark::State& state)
{
    Bench_file file("score-open-bench");
    {
        Core_storage context;
        Score_document document;
        buildGeneratedScore(document, 100, 500);
        writeScoreFileDirect(context, file.wide(), kStorageFormatBinary, document);
    }
    std::size_t warnings = 0;
    for (auto _ : state) {
        Core_storage context;
        Score_document document;
        if (!openScoreFile(context, file.wide(), document))
            state.SkipWithError("open failed");
        warnings = context.warnings().size();
        benchmark::DoNotOptimize(document.partCount());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
    // The repair's messages: 0 for a score that opens clean.
    state.counters["warnings"] = static_cast<double>(warnings);
}

void emptyPartsSizes(benchmark::internal::Benchmark* bench)
{
    // Parts grow at a fixed length, then measures at a fixed part count,
    // then the size of the reported 27-second file.
    for (const std::int64_t parts : {1000, 2000, 4000, 8000})
        bench->Args({parts, 1000});
    for (const std::int64_t measures : {2000, 4000, 8000})
        bench->Args({1000, measures});
    bench->Args({20000, 3000});
}

BENCHMARK(BM_OpenEmptyParts)->Apply(emptyPartsSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEmptyParts)->Apply(emptyPartsSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGeneratedScore)->Unit(benchmark::kMillisecond);

}  // namespace
