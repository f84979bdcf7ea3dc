// The framework's signal handler: an immediate signal among many subjects of
// its 512-bucket table against std::unordered_map look-ups of the same keys,
// and a burst of deferred signals coalesced in the queue and flushed.

#include "cloud/base/message.h"
#include "cloud/base/object.h"
#include "cloud/base/signal_handler.h"

#include "bench_scale.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Stands in for a real receiver: its work per delivery is one increment, so the timings are those
// of finding and calling the observer.
class CountingObserver : public Zyn::Object {
public:
    void notify(Zyn::ISubject*, Zyn::Message*) override { ++calls; }
    std::int64_t calls = 0;
};

// The vector is sized once in the constructor and isn't resized, so the pointers taken with
// asSubject() stay good as table keys for a whole run.
struct Subjects {
    explicit Subjects(int count) : objects(static_cast<std::size_t>(count)) {}
    std::vector<Zyn::Object> objects;
};

void BM_SignalAmongSubjects(benchmark::State& state)
{
    const int count = benchSize(10000, 100);
    auto* handler = new Zyn::SignalHandler;
    Subjects subjects(count);
    CountingObserver observer;
    for (Zyn::Object& subject : subjects.objects)
        handler->addObserver(subject.asSubject(), &observer);
    // One message serves the whole loop. signal() is handed the same pointer again and again, so
    // the reference made here is dropped once, after the last signal.
    auto* message = new Zyn::Message("changed");
    std::size_t i = 0;
    for (auto _ : state) {
        handler->signal(subjects.objects[i].asSubject(), message);
        // The stride shares no factor with 10000 or 100, so the walk reaches every subject before
        // it repeats, yet jumps about in memory. With 10000 subjects i runs 0, 7919, 5838, 3757. A
        // count divisible by 7919 would keep i at 0.
        i = (i + 7919) % subjects.objects.size();
    }
    benchmark::DoNotOptimize(observer.calls);
    message->release();
    // The observer and the subjects are locals, so each pair is taken out of the handler while
    // both still exist.
    for (Zyn::Object& subject : subjects.objects)
        handler->removeObserver(subject.asSubject(), &observer);
    handler->release();
}
BENCHMARK(BM_SignalAmongSubjects);

// Takes the same strided walk and calls notify() directly, so the difference from the handler's
// version lies in the look-up and dispatch.
void BM_SignalAmongSubjectsBaseline(benchmark::State& state)
{
    const int count = benchSize(10000, 100);
    Subjects subjects(count);
    CountingObserver observer;
    std::unordered_map<Zyn::ISubject*, std::vector<Zyn::IObserver*>> table;
    for (Zyn::Object& subject : subjects.objects)
        table[subject.asSubject()].push_back(&observer);
    auto* message = new Zyn::Message("changed");
    std::size_t i = 0;
    for (auto _ : state) {
        Zyn::ISubject* subject = subjects.objects[i].asSubject();
        const auto found = table.find(subject);
        if (found != table.end())
            for (Zyn::IObserver* each : found->second)
                each->notify(subject, message);
        i = (i + 7919) % subjects.objects.size();
    }
    benchmark::DoNotOptimize(observer.calls);
    message->release();
}
BENCHMARK(BM_SignalAmongSubjectsBaseline);

// state.range(0) subjects share the deferred signals, which coalesce to one
// queued delivery per subject before the flush.
void BM_DeferCoalesceAndFlush(benchmark::State& state)
{
    const int signals = benchSize(100000, 1000);
    const int subjectCount = static_cast<int>(state.range(0));
    auto* handler = new Zyn::SignalHandler;
    Subjects subjects(subjectCount);
    CountingObserver observer;
    for (Zyn::Object& subject : subjects.objects)
        handler->addObserver(subject.asSubject(), &observer);
    for (auto _ : state) {
        // The signals go round the subjects in turn. With 100000 signals and 100 subjects, each
        // subject is deferred 1000 times and the flush has 100 deliveries left to make; with one
        // subject it has a single one.
        for (int i = 0; i < signals; ++i)
            handler->deferSignal(subjects.objects[static_cast<std::size_t>(i % subjectCount)].asSubject(),
                                 new Zyn::Message("changed"));
        handler->flush(nullptr);
    }
    // Items are the signals deferred, not the notifications that reach the observer, so the rates
    // for 1 and 100 subjects are per deferSignal() call.
    state.SetItemsProcessed(state.iterations() * signals);
    benchmark::DoNotOptimize(observer.calls);
    for (Zyn::Object& subject : subjects.objects)
        handler->removeObserver(subject.asSubject(), &observer);
    handler->release();
}
BENCHMARK(BM_DeferCoalesceAndFlush)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
