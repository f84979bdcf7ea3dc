// A generated 16-part x 800-measure score (slurred, beamed eighths, chords,
// notes, rests, clefs, dynamics) saved as a score file, then opened the way
// the program opens it, its first page view pasted up, and its pages written
// as PDF by the PDF job: in process (time), and by the scrivo-convert tool
// in a process of its own (time and peak resident memory, which the bench
// process itself, holding the generated score, would overstate). Baseline:
// one plain walk over every packet of the opened score.
#include "bench/convert_runs.h"
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include "bench/bench_file.h"
#include "bench/bench_layout_score.h"
#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::uint32_t kParts = benchSize(kLayoutBenchParts, 2u);
const std::uint32_t kMeasures = benchSize(kLayoutBenchMeasures, 20u);

// The score file and the PDF, in a temporary folder of this process.
struct Bench_files {
    Bench_folder temp{"layout-pdf-bench"};
    fs::path folder = temp.path();
    fs::path score;
    fs::path pdf;

    Bench_files()
    {
        score = folder / "generated.scrivo";
        pdf = folder / "generated.pdf";
        useToolDataFolder();
        writeLayoutBenchScore(score, kParts, kMeasures);
    }
};

const Bench_files& files()
{
    static const Bench_files instance;
    return instance;
}

std::size_t walkPackets(const Score_model& model)
{
    std::size_t bytes = 0;
    const auto walk = [&bytes](const Core_packet_list& list) {
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            bytes += node->m_packet.size();
    };
    walk(model.headerPackets());
    walk(model.metapart().packetList());
    for (const Score_part& part : model.partsVector())
        walk(part.packetList());
    return bytes;
}

// Seconds of one walk over the opened score, the least of several.
double walkSeconds()
{
    static const double seconds = [] {
        Score_model model;
        Core_storage context;
        if (!openScoreModel(context, utf8StringToWide(files().score.string()), model, nullptr))
            std::abort();
        double least = 1.0e9;
        for (int run = 0; run < 20; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(walkPackets(model));
            least = std::min(least, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return least;
    }();
    return seconds;
}

void reportAgainstWalk(benchmark::State& state, double seconds)
{
    state.counters["x_walk"] = seconds / walkSeconds();
}

void BM_WalkEveryPacket(benchmark::State& state)
{
    Score_model model;
    Core_storage context;
    if (!openScoreModel(context, utf8StringToWide(files().score.string()), model, nullptr)) {
        state.SkipWithError("the generated score does not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(walkPackets(model));
}
BENCHMARK(BM_WalkEveryPacket)->Unit(benchmark::kMillisecond);

// The open path and the paste-up of the first page view, no PDF.
void BM_OpenAndPasteup(benchmark::State& state)
{
    const ustring path = utf8StringToWide(files().score.string());
    double total = 0.0;
    std::size_t pages = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Score_model model;
        Core_storage context;
        std::vector<ustring> warnings;
        ustring error;
        if (!openScoreModel(context, path, model, nullptr)) {
            state.SkipWithError("the generated score does not open");
            return;
        }
        const std::int32_t view = ensurePageView(model, warnings);
        if (view < 0 || !pasteupViewOnDumpSurface(model, static_cast<std::uint32_t>(view), error)) {
            state.SkipWithError("no page view to lay out");
            return;
        }
        pages = model.layoutAt(static_cast<std::uint32_t>(view))->m_pages.size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    reportAgainstWalk(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OpenAndPasteup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(3, 1));

// The same and the PDF, as scrivo-convert does it (the PDF job draws on a
// thread of its own: real time).
void BM_OpenPasteupAndWritePdf(benchmark::State& state)
{
    const ustring in = utf8StringToWide(files().score.string());
    const ustring out = utf8StringToWide(files().pdf.string());
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Convert_outcome outcome;
        if (!convertFile(in, out, outcome)) {
            state.SkipWithError(toUtf8(outcome.m_message).c_str());
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(files().pdf)) / 1.0e6;
    reportAgainstWalk(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OpenPasteupAndWritePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(3, 1));

// The tool's whole run (start-up included) in a fresh process; peak_MiB is
// its peak resident set (ru_maxrss of the waited children).
void BM_ConvertToolPeakMemory(benchmark::State& state)
{
    const std::string in = files().score.string();
    const std::string out = files().pdf.string();
    double total = 0.0;
    if (!timeConvertRuns(state, in, out, total))
        return;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    reportAgainstWalk(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ConvertToolPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(3, 1));

}  // namespace
