#pragma once
// Runs scrivo-convert (IN OUT, or any arguments) as its own process once
// per benchmark iteration (an argument vector, no shell): the wall time in
// total, or the wall and processor time of each run.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// The wall and processor seconds of one run (the processor's of the tool,
// user and system, all its threads).
struct Convert_run_seconds {
    double wall = 0.0;
    double cpu = 0.0;
};

inline double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1.0e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The seconds of each iteration's run of scrivo-convert ARGS...; false,
// with the state's error set, when a run did not end with exit 0.
inline bool timeEachToolRun(benchmark::State& state, const std::vector<std::string>& args,
                            std::vector<Convert_run_seconds>& runs)
{
    runs.clear();
    std::vector<std::string> words{SCRIVO_CONVERT_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_before = childProcessorSeconds();
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("scrivo-convert failed");
            return false;
        }
        runs.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                        childProcessorSeconds() - cpu_before});
    }
    return true;
}

// The seconds of each iteration's run of scrivo-convert IN OUT.
inline bool timeEachConvertRun(benchmark::State& state, const std::string& in, const std::string& out,
                               std::vector<Convert_run_seconds>& runs)
{
    return timeEachToolRun(state, {in, out}, runs);
}

// Seconds of all iterations in total; false, with the state's error set,
// when a run did not end with exit 0.
inline bool timeConvertRuns(benchmark::State& state, const std::string& in, const std::string& out, double& total)
{
    total = 0.0;
    std::vector<Convert_run_seconds> runs;
    if (!timeEachConvertRun(state, in, out, runs))
        return false;
    for (const Convert_run_seconds& run : runs)
        total += run.wall;
    return true;
}
