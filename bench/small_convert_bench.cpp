// One-page scores of the test suite converted to PDF, each run a process of
// its own: the median wall time of a run beside the 6 ms goal and beside a
// process that does nothing (/bin/true) timed in the same run.
#include "bench/bench_file.h"
#include "bench/convert_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Under the tests' data folder.
constexpr const char* kSmallScores[] = {
    "convert/data/piano-piece.musicxml",
    "convert/data/lead-sheet.musicxml",
    "convert/data/two-voice-lyrics.musicxml",
    "tools/data/engraving/notes-high-flags.musicxml",
};

constexpr double kGoalMs = 6.0;
constexpr int kBaselineRuns = 30;

double medianMs(std::vector<double> seconds)
{
    if (seconds.empty())
        return 0.0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2] * 1.0e3;
}

// The median wall time of /bin/true started as the converter is, measured
// once per benchmark process.
double doNothingMs()
{
    static const double ms = [] {
        std::vector<double> seconds;
        for (int i = 0; i < kBaselineRuns; ++i) {
            const auto start = std::chrono::steady_clock::now();
            char name[] = "/bin/true";
            char* argv[] = {name, nullptr};
            pid_t child = 0;
            int status = 0;
            if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0 ||
                waitpid(child, &status, 0) != child)
                return 0.0;
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return medianMs(seconds);
    }();
    return ms;
}

void BM_SmallScoreToPdf(benchmark::State& state)
{
    const char* score = kSmallScores[state.range(0)];
    Bench_folder temp("small-convert-bench");
    const std::string in = (fs::path(SCRIVO_TESTS_FOLDER) / score).string();
    const std::string out = (temp.path() / "out.pdf").string();
    std::vector<Convert_run_seconds> runs;
    if (!timeEachConvertRun(state, in, out, runs))
        return;
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Convert_run_seconds& run : runs) {
        wall.push_back(run.wall);
        cpu.push_back(run.cpu);
    }
    const double median = medianMs(wall);
    state.SetLabel(fs::path(score).filename().string());
    state.counters["median_ms"] = median;
    state.counters["cpu_ms"] = medianMs(cpu);
    state.counters["goal_ms"] = kGoalMs;
    state.counters["x_goal"] = median / kGoalMs;
    state.counters["true_ms"] = doNothingMs();
}
BENCHMARK(BM_SmallScoreToPdf)
    ->DenseRange(0, static_cast<int>(std::size(kSmallScores)) - 1, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
