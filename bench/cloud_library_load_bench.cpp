// The cloud library's load time: dlopen and dlclose of the shared library
// with all its load-time statics, against an empty shared library in the
// same run; and the load's own steps (registrations, constants, texts, file
// types, hooks) with their undoing, in process.

#include "cloud/class_registrations.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

namespace {

void openAndClose(benchmark::State& state, const char* file)
{
    for (auto _ : state) {
        void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            state.SkipWithError(dlerror());
            return;
        }
        benchmark::DoNotOptimize(library);
        dlclose(library);
    }
}

void BM_CloudLibraryOpen(benchmark::State& state)
{
    openAndClose(state, SCRIVO_CLOUD_LIBRARY_FILE);
}
BENCHMARK(BM_CloudLibraryOpen)->Unit(benchmark::kMicrosecond);

void BM_EmptyLibraryOpen(benchmark::State& state)
{
    openAndClose(state, SCRIVO_EMPTY_LIBRARY_FILE);
}
BENCHMARK(BM_EmptyLibraryOpen)->Unit(benchmark::kMicrosecond);

void BM_CloudLoadSteps(benchmark::State& state)
{
    for (auto _ : state) {
        Korvanta::loadCloudLibrary();
        Korvanta::unloadCloudLibrary();
    }
}
BENCHMARK(BM_CloudLoadSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
