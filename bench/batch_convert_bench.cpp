// The test suite's MusicXML scores converted to PDF by one scrivo-convert
// process (--to pdf -o DIR IN...): the wall and processor time per file,
// beside the same files converted one process each, timed in the same run
// (their mean, and their median beside its goal).
#include "bench/bench_file.h"
#include "bench/bench_scale.h"
#include "bench/convert_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Under the tests' data folder.
constexpr const char* kScoreFolders[] = {"convert/data", "tools/data/engraving"};
constexpr std::size_t kSmokeFiles = 3;

// Every .musicxml of the folders, in name order; the first few in a smoke run.
const std::vector<std::string>& scores()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> found;
        for (const char* folder : kScoreFolders)
            for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SCRIVO_TESTS_FOLDER) / folder))
                if (entry.path().extension() == ".musicxml")
                    found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        if (benchSmokeRun() && found.size() > kSmokeFiles)
            found.resize(kSmokeFiles);
        return found;
    }();
    return files;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The files converted one process each, a few passes over them, once per
// benchmark process: a file's time is its median over the passes (a pass
// alone moves with the machine's other work); the mean and the median of
// those times.
struct Separate_runs {
    double mean_ms = 0.0;
    double median_ms = 0.0;
    bool failed = false;
};

constexpr double kSeparateMedianGoalMs = 6.0;
constexpr int kSeparatePasses = 3;

const Separate_runs& separateRuns(const fs::path& folder)
{
    static const Separate_runs runs = [&folder] {
        Separate_runs result;
        const std::string tool = SCRIVO_CONVERT_TOOL;
        // The batch's files are written out first: each run's own fsync
        // would otherwise wait behind their write-back.
        ::sync();
        const std::vector<std::string>& files = scores();
        std::vector<std::vector<double>> passes(files.size());
        for (int pass = 0; pass < kSeparatePasses; ++pass) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::string out = (folder / (fs::path(files[i]).stem().string() + ".pdf")).string();
                std::string input = files[i];
                std::string name = tool;
                char* argv[] = {name.data(), input.data(), out.data(), nullptr};
                const auto start = std::chrono::steady_clock::now();
                pid_t child = 0;
                int status = 0;
                if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0 ||
                    waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    result.failed = true;
                    return result;
                }
                passes[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                                    1.0e3);
            }
        }
        std::vector<double> each;
        for (const std::vector<double>& times : passes)
            each.push_back(median(times));
        double total = 0.0;
        for (const double ms : each)
            total += ms;
        result.mean_ms = total / static_cast<double>(each.size());
        result.median_ms = median(each);
        return result;
    }();
    return runs;
}

void BM_BatchToPdf(benchmark::State& state)
{
    const std::vector<std::string>& files = scores();
    if (files.empty()) {
        state.SkipWithError("no .musicxml file in the tests' data folders");
        return;
    }
    Bench_folder temp("batch-convert-bench");
    std::vector<std::string> args{"--to", "pdf", "-o", (temp.path() / "batch").string()};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<Convert_run_seconds> runs;
    if (!timeEachToolRun(state, args, runs))
        return;
    const Separate_runs& separate = separateRuns(temp.path());
    if (separate.failed) {
        state.SkipWithError("scrivo-convert failed on a file of its own");
        return;
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Convert_run_seconds& run : runs) {
        wall.push_back(run.wall);
        cpu.push_back(run.cpu);
    }
    const double count = static_cast<double>(files.size());
    const double perFile = median(wall) * 1.0e3 / count;
    state.counters["files"] = count;
    state.counters["ms_per_file"] = perFile;
    state.counters["cpu_ms_per_file"] = median(cpu) * 1.0e3 / count;
    state.counters["separate_ms_per_file"] = separate.mean_ms;
    state.counters["separate_median_ms"] = separate.median_ms;
    state.counters["median_goal_ms"] = kSeparateMedianGoalMs;
    state.counters["x_separate"] = perFile / separate.mean_ms;
}
// A batch takes about a second: several, so that the median means something.
BENCHMARK(BM_BatchToPdf)->MinTime(benchSize(5.0, 0.01))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
