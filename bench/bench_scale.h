#pragma once
// Input sizes of the benchmarks. The test suite runs every benchmark once
// with SCRIVO_BENCH_SMOKE set, to show that it builds and runs: such a run
// takes the small size, and timings of it mean nothing.

#include <cstdint>
#include <cstdlib>

inline bool benchSmokeRun()
{
    static const bool smoke = std::getenv("SCRIVO_BENCH_SMOKE") != nullptr;
    return smoke;
}

template <typename T>
T benchSize(T full, T smoke)
{
    return benchSmokeRun() ? smoke : full;
}
