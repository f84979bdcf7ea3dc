// The rhythm quantizer on a generated ten-minute performance of four voices
// (4/4 at a whole note per measure, 300 measures, played with jitter): the
// voice split and every voice quantized into measures, and the whole
// conversion of a sequence part to notation (quantizer, clipboard and
// paste), against a plain walk over the same items.
#include "bench/bench_scale.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "tests/support/score_packets_builder.h"
#include "ui/entry/ui_quantize.h"
#include "ui/entry/ui_seq_notation.h"
#include "util/log.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

std::uint32_t measureCount()
{
    return benchSize<std::uint32_t>(300, 8);
}

std::unique_ptr<Score_model> emptyScore(std::uint32_t measures)
{
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    for (std::uint32_t m = 2; m <= measures; ++m)
        builder.measure();
    builder.addPart(u"Part", {}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    buildMarkerTimeMaps(*model);
    return model;
}

// Four voices a sixth apart: eighths, quarters, a triplet beat now and then
// and held half notes, each start and stop moved by up to 1/100.
std::vector<Score_seq_item> performance(std::uint32_t measures)
{
    std::mt19937 random(110);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    std::vector<Score_seq_item> items;
    const double lengths[4] = {0.125, 0.25, 1.0 / 12, 0.5};
    for (std::uint32_t voice = 0; voice < 4; ++voice) {
        double at = 0.0;
        std::uint32_t step = 0;
        while (at < measures) {
            const double length = lengths[(voice + step / 8) % 4];
            Score_seq_item item;
            item.m_start_rtime = std::max(0.0, at + jitter(random));
            item.m_stop_rtime = at + length * 0.9 + jitter(random);
            item.m_pitch.fromCode(static_cast<std::uint16_t>(4000 + 500 * voice + 100 * (step % 5)));
            item.m_velocity = 0.7f;
            items.push_back(item);
            at += length;
            ++step;
        }
    }
    std::stable_sort(items.begin(), items.end(), seqItemBefore);
    return items;
}

// The baseline: one pass reading every item's times and pitch.
void BM_WalkItems(benchmark::State& state)
{
    const std::vector<Score_seq_item> items = performance(measureCount());
    for (auto _ : state) {
        double sum = 0.0;
        for (const Score_seq_item& item : items)
            sum += item.m_stop_rtime - item.m_start_rtime + item.m_pitch.toCode();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_WalkItems)->Unit(benchmark::kMicrosecond);

// splitByVoice and quantizeVoice for every voice, multivoice on.
void BM_QuantizeFourVoices(benchmark::State& state)
{
    setLogCategoryMask(kLogErrors);
    auto model = emptyScore(measureCount());
    Score_part& part = *model->partAt(0);
    const std::vector<Score_seq_item> items = performance(measureCount());
    UI_quantize_settings settings = kImportQuantizeDefaults;
    settings.m_use_multivoice = true;
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        const auto voices = splitByVoice(settings, items);
        for (std::size_t v = 0; v < voices.size(); ++v)
            for (const Score_snap_measure& measure :
                 quantizeVoice(*model, part, settings, voices[v], static_cast<std::uint8_t>(v + 1)))
                events += measure.events.size();
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["events"] = static_cast<double>(events);
    setLogCategoryMask(kDefaultLogCategoryMask);
}
BENCHMARK(BM_QuantizeFourVoices)->Unit(benchmark::kMillisecond);

// The part's conversion to notation, the paste of every measure included.
void BM_ConvertPartToNotation(benchmark::State& state)
{
    setLogCategoryMask(kLogErrors);
    const std::vector<Score_seq_item> items = performance(measureCount());
    UI_quantize_settings settings = kImportQuantizeDefaults;
    settings.m_use_multivoice = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = emptyScore(measureCount());
        Score_part& part = *model->partAt(0);
        state.ResumeTiming();
        quantizeToNotation(*model, part, settings, items, Score_pos(model->metapart().firstMarker(), 0, 1, 0),
                           Score_pos(model->metapart().lastMarker(), kMeasureEndCount, 1, 0), false);
    }
    setLogCategoryMask(kDefaultLogCategoryMask);
}
BENCHMARK(BM_ConvertPartToNotation)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1));

}  // namespace
