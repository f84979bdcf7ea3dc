// The generated 16-part x 800-measure score to PDF by the scrivo-convert
// tool in a process of its own, given 1, 2 and 4 processors (an affinity
// mask, as taskset sets it, which the child inherits and the tool's PDF
// workers follow). Baseline: the same run on one processor, measured first
// in this process; x_one_core is each figure over it. cores is the number
// the tool was given (fewer than asked on a smaller machine); cpu_s its
// processor time, all threads. The least of the iterations counts.
#include "bench/bench_file.h"
#include "bench/bench_layout_score.h"
#include "bench/bench_scale.h"
#include "bench/convert_runs.h"
#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-dump/score_dump.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::uint32_t kParts = benchSize(kLayoutBenchParts, 2u);
const std::uint32_t kMeasures = benchSize(kLayoutBenchMeasures, 20u);

struct Bench_files {
    Bench_folder temp{"pdf-cores-bench"};
    fs::path score = temp.path() / "generated.scrivo";
    fs::path pdf = temp.path() / "generated.pdf";

    Bench_files()
    {
        useToolDataFolder();
        writeLayoutBenchScore(score, kParts, kMeasures);
    }
};

const Bench_files& files()
{
    static const Bench_files instance;
    return instance;
}

// The least wall time of the one-processor run; 0 until it ran.
double g_one_core_seconds = 0.0;

// Runs with this thread (and so the tool) narrowed to the first `cores` of
// the processors it may use, then restores the mask.
void BM_ConvertToPdfOnCores(benchmark::State& state)
{
    cpu_set_t original;
    if (sched_getaffinity(0, sizeof original, &original) != 0) {
        state.SkipWithError("sched_getaffinity failed");
        return;
    }
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    int given = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && given < state.range(0); ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &narrowed);
            ++given;
        }
    }
    if (sched_setaffinity(0, sizeof narrowed, &narrowed) != 0) {
        state.SkipWithError("sched_setaffinity failed");
        return;
    }
    std::vector<Convert_run_seconds> runs;
    const bool ran = timeEachConvertRun(state, files().score.string(), files().pdf.string(), runs);
    sched_setaffinity(0, sizeof original, &original);
    if (!ran || runs.empty())
        return;
    const auto least =
        std::min_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.wall < b.wall; });
    if (state.range(0) == 1)
        g_one_core_seconds = least->wall;
    state.counters["cores"] = given;
    state.counters["wall_s"] = least->wall;
    state.counters["cpu_s"] = least->cpu;
    if (g_one_core_seconds > 0.0)
        state.counters["x_one_core"] = least->wall / g_one_core_seconds;
}
BENCHMARK(BM_ConvertToPdfOnCores)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchSize(5, 1));

}  // namespace
