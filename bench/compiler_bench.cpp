// Compiling the generated 100-part x 500-measure score for playback (quarter
// notes, a dynamic and a slur per measure, tempo and signatures in the
// metapart), after the document check the open path runs. Reported: events
// per second and the peak resident memory of the process. Baseline in the
// same run: one plain walk over every part's packets.
#include "playback/dispatcher/ply_compile_parts.h"
#include "score/check/score_document_check.h"
#include "tools/make-demo/demo_score.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr std::uint32_t kParts = 100;
constexpr std::uint32_t kMeasures = 500;

Score_document& generatedScore()
{
    static Score_document document = [] {
        Score_document d;
        buildGeneratedScore(d, kParts, kMeasures);
        std::vector<ustring> messages;
        checkDocument(d, false, messages);
        return d;
    }();
    return document;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CompileGeneratedScore(benchmark::State& state)
{
    Score_document& document = generatedScore();
    std::size_t events_made = 0;
    for (auto _ : state) {
        Ply_compiler compiler;
        std::vector<Ply_play_event> events;
        std::vector<Score_pos> positions, beats;
        compileDocument(compiler, document, {}, events, positions, beats);
        events_made = events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = static_cast<double>(events_made);
    state.counters["events_per_s"] =
        benchmark::Counter(static_cast<double>(events_made) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_CompileGeneratedScore)->Unit(benchmark::kMillisecond);

void BM_WalkGeneratedScore(benchmark::State& state)
{
    Score_document& document = generatedScore();
    for (auto _ : state) {
        std::size_t packets = 0;
        for (Score_part& part : document.partsVector()) {
            for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();)
                packets += cursor.packet()->size();
        }
        benchmark::DoNotOptimize(packets);
    }
}
BENCHMARK(BM_WalkGeneratedScore)->Unit(benchmark::kMillisecond);

}  // namespace
