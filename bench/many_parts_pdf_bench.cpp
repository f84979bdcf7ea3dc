// A MusicXML file of one measure (four quarter notes, a dynamic, a hairpin)
// in each of N parts, written to PDF by the scrivo-convert tool in a process
// of its own: time and the tool's peak resident memory, over 250, 500,
// 1,000 and 2,000 parts, to show how the cost grows with the part count.
// x_first divides each run's time by the 250-part time, scaled by N / 250:
// 1.0 is a cost growing as N. x_nlogn scales it by N log N instead: at most
// 1.0 is a cost growing no faster than N log N. cpu_s and x_nlogn_cpu are
// the same from the tool's processor time (user and system, both threads),
// which a busy machine disturbs less than the wall time. Each size runs
// three times; the least time counts.
#include "bench/bench_file.h"
#include "bench/bench_scale.h"
#include "bench/convert_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};

std::string manyPartsScore(std::int64_t parts)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.0\"><part-list>";
    for (std::int64_t p = 0; p < parts; ++p)
        out += "<score-part id=\"P" + std::to_string(p + 1) + "\"><part-name>Part " + std::to_string(p + 1) +
               "</part-name></score-part>";
    out += "</part-list>";
    for (std::int64_t p = 0; p < parts; ++p) {
        out += "<part id=\"P" + std::to_string(p + 1) + "\"><measure number=\"1\">";
        out += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
               "<clef><sign>G</sign><line>2</line></clef></attributes>";
        out += "<direction><direction-type><dynamics><mf/></dynamics></direction-type></direction>";
        out += "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>";
        for (std::int64_t n = 0; n < 4; ++n) {
            if (n == 3)
                out += "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
            out += "<note><pitch><step>";
            out += kSteps[(p + n) % 7];
            out += "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>";
        }
        out += "</measure></part>";
    }
    return out + "</score-partwise>";
}

// The seconds of each size once measured: the first is the 250-part run.
std::map<std::int64_t, Convert_run_seconds>& secondsByParts()
{
    static std::map<std::int64_t, Convert_run_seconds> seconds;
    return seconds;
}

constexpr int kRuns = 3;

void BM_ManyPartsToPdf(benchmark::State& state)
{
    const std::int64_t parts = state.range(0);
    Bench_folder temp("many-parts-bench");
    const fs::path in = temp.path() / "parts.musicxml";
    const fs::path out = temp.path() / "parts.pdf";
    {
        std::ofstream file(in, std::ios::binary);
        file << manyPartsScore(parts);
        if (!file) {
            state.SkipWithError("cannot write the MusicXML file");
            return;
        }
    }
    // The least of the runs counts.
    std::vector<Convert_run_seconds> runs;
    if (!timeEachConvertRun(state, in.string(), out.string(), runs))
        return;
    Convert_run_seconds least{1.0e30, 1.0e30};
    for (const Convert_run_seconds& run : runs) {
        least.wall = std::min(least.wall, run.wall);
        least.cpu = std::min(least.cpu, run.cpu);
    }
    secondsByParts()[parts] = least;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(out)) / 1.0e6;
    state.counters["least_s"] = least.wall;
    state.counters["cpu_s"] = least.cpu;
    const auto first = secondsByParts().begin();
    if (first->first > 1 && first->second.wall > 0.0 && first->second.cpu > 0.0) {
        const double n = static_cast<double>(parts);
        const double n0 = static_cast<double>(first->first);
        const double linear = n / n0;
        const double nlogn = n * std::log(n) / (n0 * std::log(n0));
        state.counters["x_first"] = least.wall / (first->second.wall * linear);
        state.counters["x_nlogn"] = least.wall / (first->second.wall * nlogn);
        state.counters["x_nlogn_cpu"] = least.cpu / (first->second.cpu * nlogn);
    }
}
BENCHMARK(BM_ManyPartsToPdf)
    ->Arg(benchSize<std::int64_t>(250, 3))
    ->Arg(benchSize<std::int64_t>(500, 6))
    ->Arg(benchSize<std::int64_t>(1000, 12))
    ->Arg(benchSize<std::int64_t>(2000, 24))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kRuns);

}  // namespace
