#pragma once
// Runs scrivo-convert IN OUT as its own process once per benchmark
// iteration (an argument vector, no shell) and adds up the wall time.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// Seconds of all iterations in total; false, with the state's error set,
// when a run did not end with exit 0.
inline bool timeConvertRuns(benchmark::State& state, const std::string& in, const std::string& out, double& total)
{
    total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> args{SCRIVO_CONVERT_TOOL, in, out};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("scrivo-convert failed");
            return false;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return true;
}
