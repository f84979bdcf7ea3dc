// Compiling the generated 100-part x 500-measure score for playback (quarter
// notes, a dynamic and a slur per measure, tempo and signatures in the
// metapart), after the document check the open path runs. Reported: events
// per second and the peak resident memory of the process. Baseline in the
// same run: one plain walk over every part's packets. The post passes of the
// compile (grace timing, ties, slides, let ring, pedal) are also timed alone
// over a copy of a compiled event list, and the
// other lists a compile request builds (play order, triggers, sequences,
// pauses, measure information, rehearsal marks, audio files) as one step.
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_play_order.h"
#include "playback/dispatcher/ply_score_lists.h"
#include "playback/dispatcher/ply_sequence_events.h"
#include "playback/dispatcher/ply_triggers.h"
#include "score/check/score_document_check.h"
#include "tools/make-demo/demo_score.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const std::uint32_t kParts = benchSize(100u, 4u);
const std::uint32_t kMeasures = benchSize(500u, 20u);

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
    state.counters["events_per_s"] = benchmark::Counter(
        static_cast<double>(events_made) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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

struct Compiled_score {
    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions, beats;
};

Compiled_score& compiledScore()
{
    static Compiled_score compiled = [] {
        Compiled_score c;
        compileDocument(c.compiler, generatedScore(), {}, c.events, c.positions, c.beats);
        return c;
    }();
    return compiled;
}

// The post passes as compileParts runs them, on a copy of the compiled list
// (the copy is not timed).
void BM_PostPasses(benchmark::State& state)
{
    Score_document& document = generatedScore();
    Compiled_score& compiled = compiledScore();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ply_play_event> events = compiled.events;
        std::vector<Score_pos> positions = compiled.positions;
        state.ResumeTiming();
        runPostPasses(compiled.compiler, document, events, positions);
        benchmark::DoNotOptimize(events.data());
    }
}
BENCHMARK(BM_PostPasses)->Unit(benchmark::kMillisecond);

void BM_CompileRequestLists(benchmark::State& state)
{
    Score_document& document = generatedScore();
    Compiled_score& compiled = compiledScore();
    for (auto _ : state) {
        std::vector<Ply_flow_record> records;
        Ply_marker_map markers;
        buildPlayOrder(compiled.compiler, document, records, markers);
        std::vector<Score_pos> points;
        std::vector<Score_dur> spans;
        buildMeasureBeatTriggers(document, points, spans);
        buildPartRhythmTriggers(document, document.partAt(0)->partId(), 1, points, spans);
        std::vector<Ply_play_event> notes;
        std::vector<Ply_sequence_message> midi;
        buildSequenceEvents(compiled.compiler, document, notes, midi);
        std::vector<Ply_pause_mark> pauses;
        buildPauseList(compiled.compiler, document, pauses);
        std::vector<Ply_measure_info> info;
        buildMeasureInfo(document, info);
        std::vector<Score_rehearsal_entry> marks;
        buildRehearsalList(document, marks);
        std::vector<Ply_audio_file_record> audio;
        buildAudioFileList(compiled.compiler, document, audio);
        std::vector<Ply_hairpin_ramp> ramps;
        copyHairpinRamps(compiled.compiler, ramps);
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(pauses.data());
    }
}
BENCHMARK(BM_CompileRequestLists)->Unit(benchmark::kMillisecond);

}  // namespace
