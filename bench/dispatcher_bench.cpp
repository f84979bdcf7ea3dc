// The dispatch cycle's cost per due event over a long run, against a plain
// walk that hands the same events to the link; and the lateness of note
// sends on the real dispatcher thread.

#include "platform/threads.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

constexpr std::uint32_t kDocument = 1;
// Measure i of the generated lists has marker 100 + i, and the marker after the last measure
// stands for the end of the score.
constexpr std::uint32_t kFirstMarker = 100;

// A link that makes no sound: it accepts every event and only keeps the note number from being
// optimised away. After record it also stamps each play call, which the lateness benchmark needs.
class Sink_link : public Ply_link {
public:
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return false; }
    bool open(const PlaybackSettings&) override { return true; }
    void close() override {}
    bool prepareInstrument(std::uint32_t, const Score_instrument&, std::uint32_t) override { return true; }
    void activateDocument(std::uint32_t) override {}
    void reset() override {}
    bool playEvent(Ply_play_event& e) override
    {
        benchmark::DoNotOptimize(e.note_number);
        // Without record there is neither a lock nor a clock read here, so the two cost-per-event
        // benchmarks pay only for this test.
        if (m_times != nullptr) {
            // In the lateness benchmark this runs on the dispatcher's thread, while the vector is
            // read on the benchmark's thread.
            std::lock_guard<std::mutex> lock(*m_lock);
            m_times->push_back(platform::performanceCounter());
        }
        return true;
    }
    void stopEvent(const Ply_play_event& e) override { benchmark::DoNotOptimize(e.note_number); }
    void bendEvent(const Ply_play_event&, float) override {}
    void allNotesOff() override {}
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}
    // Both pointers are set together, since playEvent tests only m_times before using m_lock. The
    // caller keeps ownership of both objects, must let them outlive the link, and must call this
    // before the dispatcher thread starts, because the pointers themselves are not guarded.
    void record(std::mutex& lock, std::vector<std::int64_t>& times)
    {
        m_lock = &lock;
        m_times = &times;
    }

private:
    std::mutex* m_lock = nullptr;
    std::vector<std::int64_t>* m_times = nullptr;
};

// positions evenly spaced (per_measure in each 4/4 measure), one note per
// position, at pace seconds per whole note.
Ply_dispatch_lists evenNotes(std::uint32_t notes, std::uint32_t per_measure, double pace)
{
    Ply_dispatch_lists lists;
    lists.document_id = kDocument;
    // Rounds up, so a partly filled last measure counts: 500 notes at 16 per measure give 515 / 16
    // = 32 measures. At least one note is required, because the first position is read below.
    const std::uint32_t measures = (notes + per_measure - 1) / per_measure;
    // Runs one past the last measure: the closing marker gets a time but no length or start, and
    // score_end refers to it.
    for (std::uint32_t i = 0; i <= measures; ++i) {
        lists.marker_times[kFirstMarker + i] = double(i);
        if (i < measures) {
            lists.measure_lengths[kFirstMarker + i] = Score_dur(1, 1);
            lists.measure_starts[kFirstMarker + i] = double(i);
        }
    }
    for (std::uint32_t n = 0; n < notes; ++n) {
        // Note 17 at 16 per measure falls on marker 101, at 1/16 into that measure.
        const Score_pos p(kFirstMarker + n / per_measure, n % per_measure, per_measure, 0);
        lists.positions.push_back(p);
    }
    lists.score_start = lists.positions.front();
    lists.score_end = Score_pos(kFirstMarker + measures, 0, 1, 0);
    for (std::size_t i = 0; i < lists.positions.size(); ++i) {
        Ply_play_event e;
        e.link_kind = kLinkTypeSampler;
        e.document_id = kDocument;
        e.track_ref = 1;
        e.start = lists.positions[i];
        // Each note ends at the next one's position, so a stop and a start fall due together; the
        // last note ends with the score.
        e.end = i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end;
        // Times count whole notes, and a 4/4 measure lasts 1.0: note 17 starts at 17 / 16 =
        // 1.0625.
        e.start_time_a = e.start_time_b = double(i) / per_measure;
        e.end_time_a = e.end_time_b = double(i + 1) / per_measure;
        // This is the running index, not a pitch; it goes up to 99999 in the full run, and the
        // sink link does not interpret it.
        e.note_number = std::int32_t(i);
        lists.notes.push_back(e);
    }
    Ply_tempo_segment& segment = lists.tempo_map.at(lists.positions.front());
    segment.endRtime = double(measures);
    // Equal start and end paces over the whole length give one constant tempo, so the notes stay
    // evenly spaced in seconds too.
    segment.startPace = segment.endPace = pace;
    lists.tempo_map.reindex();
    Ply_tempo_point point;
    point.m_end_time = double(measures);
    point.m_start_pace = point.m_end_pace = pace;
    lists.tempo_points[lists.positions.front()] = point;
    lists.flow_records.resize(1);
    return lists;
}

std::unique_ptr<Sink_link> sinkWithTrack()
{
    auto link = std::make_unique<Sink_link>();
    Score_instrument instrument;
    // The track reference and document must match those evenNotes writes into its events.
    instrument.m_track_ref = 1;
    link->setChannel(kDocument, instrument);
    return link;
}

// The simulated clock is global because the millisecond source is a plain function without a
// context argument. Relaxed order is enough, as no other data is published through it.
std::atomic<std::uint32_t> g_now{0};
std::uint32_t benchNow()
{
    return g_now.load(std::memory_order_relaxed);
}

const std::uint32_t kEvents = benchSize(100000u, 2000u);

// The whole simulated run: every cycle until the run ends.
void BM_DispatchCyclePerEvent(benchmark::State& state)
{
    // Logging below errors would otherwise be timed along with the cycles; the default mask is put
    // back after the loop.
    setLogCategoryMask(kLogErrors);
    platform::setMillisecondSource(&benchNow);
    const Ply_dispatch_lists lists = evenNotes(kEvents, 16, 2.0);
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.addLink(sinkWithTrack());
    std::size_t cycles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_now = 1000;
        dispatcher.setCompiledLists(lists);
        dispatcher.requestPlay(Score_pos(), Score_pos());
        // No dispatcher thread is started here, so the play request has to be carried out by hand
        // before isPlaying is tested.
        dispatcher.processDispatcherRequests();
        state.ResumeTiming();
        while (dispatcher.isPlaying()) {
            // The clock jumps by the wait each cycle returns instead of sleeping. At 2 s per whole
            // note the notes are 125 ms apart, so 100000 of them cover 12500 simulated seconds in
            // far less real time.
            const std::uint32_t wait = dispatcher.runDispatchCycle(g_now);
            ++cycles;
            // An idle wait is a marker rather than a delay, so it must not be added to the clock.
            if (wait == Ply_dispatcher::kIdleWait)
                break;
            g_now += wait;
        }
    }
    platform::setMillisecondSource(nullptr);
    setLogCategoryMask(kDefaultLogCategoryMask);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kEvents);
    state.counters["cycles_per_run"] = double(cycles) / double(state.iterations());
}
BENCHMARK(BM_DispatchCyclePerEvent)->Unit(benchmark::kMillisecond);

// The baseline: the same events walked once, each copied into a reused slot
// and handed to the link's play and stop.
void BM_PlainWalkPerEvent(benchmark::State& state)
{
    const Ply_dispatch_lists lists = evenNotes(kEvents, 16, 2.0);
    auto link = sinkWithTrack();
    Ply_play_event slot;
    for (auto _ : state) {
        for (const Ply_play_event& e : lists.notes) {
            // The list is const and playEvent takes a mutable reference, so the event has to be
            // copied first.
            slot = e;
            link->playEvent(slot);
            link->stopEvent(slot);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kEvents);
}
BENCHMARK(BM_PlainWalkPerEvent)->Unit(benchmark::kMillisecond);

// Real thread, real clock: a note every 8 ms for 4 s (0.4 s in a smoke run);
// lateness of each send against the first, in ms.
void BM_RealThreadLateness(benchmark::State& state)
{
    setLogCategoryMask(kLogErrors);
    const std::uint32_t kNotes = benchSize(500u, 50u);
    constexpr double kSpacingMs = 8.0;
    std::vector<double> lateness;
    for (auto _ : state) {
        // The lock and the times are declared before the dispatcher, so they outlive it and the
        // link it takes over.
        std::mutex lock;
        std::vector<std::int64_t> times;
        // Space for every note is reserved up front, so no reallocation delays a send being
        // measured.
        times.reserve(kNotes);
        auto link = sinkWithTrack();
        link->record(lock, times);
        Ply_dispatcher dispatcher{Ply_engine_config{}};
        dispatcher.addLink(std::move(link));
        dispatcher.start(u"Dispatcher");
        // 16 positions per measure at 2.048 s per whole note: 8 ms apart.
        dispatcher.setCompiledLists(evenNotes(kNotes, 16, 16 * kSpacingMs / 1000.0));
        dispatcher.requestPlay(Score_pos(), Score_pos());
        // This coarse polling does not blur the figures, because the stamps are taken inside
        // playEvent.
        while (!dispatcher.stoppedAtEnd())
            platform::sleepMilliseconds(20);
        // The thread is stopped before the stamps are read.
        dispatcher.stop();
        std::lock_guard<std::mutex> hold(lock);
        // The first send is the zero point and gives no value itself. The counter's nanoseconds
        // become milliseconds: a third note (i = 2) sent 16.3 ms after the first is 0.3 ms late,
        // and a negative value means early.
        for (std::size_t i = 1; i < times.size(); ++i)
            lateness.push_back(double(times[i] - times[0]) / 1e6 - double(i) * kSpacingMs);
    }
    setLogCategoryMask(kDefaultLogCategoryMask);
    std::sort(lateness.begin(), lateness.end());
    if (!lateness.empty()) {
        state.counters["late_median_ms"] = lateness[lateness.size() / 2];
        // With 499 values this picks index 494; with the smoke run's 49 it picks 48, the last, so
        // there it equals the maximum.
        state.counters["late_p99_ms"] = lateness[lateness.size() * 99 / 100];
        state.counters["late_max_ms"] = lateness.back();
    }
}
// A single iteration already lasts about 4 s (500 notes at 8 ms), so the library is not left to
// choose a count.
BENCHMARK(BM_RealThreadLateness)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
