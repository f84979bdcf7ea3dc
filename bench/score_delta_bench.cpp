// Applying and undoing property deltas on a large generated score, against
// the same walks and property writes done straight on the packet lists.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kParts = 50;
constexpr std::uint32_t kMeasures = 200;
constexpr std::uint32_t kNotesPerMeasure = 8;
constexpr int kDeltas = 100000;

struct Edit {
    std::uint32_t m_part;
    std::uint32_t m_index;
    std::uint32_t m_value;
};

void buildScore(Score_model& model)
{
    std::uint32_t objnum = 1;
    for (std::uint32_t m = 1; m <= kMeasures; ++m) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        model.metapart().packetList().pushBack(marker);
    }
    for (std::uint32_t p = 1; p <= kParts; ++p) {
        Score_part* part = model.addPart(p);
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            Core_packet marker(PACKET_MARKER_POINT);
            marker.setUInt32(PROP_MARKER, m);
            part->packetList().pushBack(marker);
            for (std::uint32_t n = 0; n < kNotesPerMeasure; ++n) {
                Core_packet notes(PACKET_NOTES);
                notes.setUInt32(PROP_SCORE_OBJNUM, objnum++);
                notes.setUInt8(PROP_VOICE, 1);
                notes.setUInt16Vector(PROP_PITCHES, {60, 64});
                part->packetList().pushBack(notes);
            }
        }
        part->rebuildMarkerCache();
    }
    model.metapart().rebuildMarkerCache();
}

// Edits aimed at "Notes" packets (never a measure's "Marker point").
std::vector<Edit> makeEdits()
{
    std::mt19937 rng(42);
    std::vector<Edit> edits;
    const std::uint32_t per_part = kMeasures * (kNotesPerMeasure + 1);
    while (edits.size() < static_cast<std::size_t>(kDeltas)) {
        const auto index = static_cast<std::uint32_t>(rng() % per_part);
        if (index % (kNotesPerMeasure + 1) != 0)
            edits.push_back(
                {static_cast<std::uint32_t>(1 + rng() % kParts), index, static_cast<std::uint32_t>(rng() % 100000)});
    }
    return edits;
}

Core_packet_list deltaFor(const Edit& edit)
{
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setUInt32(PROP_DELTA_EDIT_PART, edit.m_part);
    delta.pushBack(select);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, edit.m_index);
    delta.pushBack(move);
    Core_packet propset(PACKET_DELTA_CONTROL);
    propset.setUInt32(PROP_DELTA_PROPSET, 1);
    delta.pushBack(propset);
    Core_packet change(PACKET_NOTES);
    change.setUInt32(PROP_SCORE_OBJNUM, edit.m_value);
    delta.pushBack(change);
    return delta;
}

void BM_ApplyAndUndoPropertyDeltas(benchmark::State& state)
{
    const std::vector<Edit> edits = makeEdits();
    std::vector<Core_packet_list> deltas;
    for (const Edit& edit : edits)
        deltas.push_back(deltaFor(edit));
    for (auto _ : state) {
        state.PauseTiming();
        Score_model model;
        buildScore(model);
        state.ResumeTiming();
        for (const Core_packet_list& delta : deltas) {
            Core_packet_list inverse;
            model.applyDelta(delta, inverse, true);
            model.pushUndo(inverse);
        }
        while (model.undo()) {
        }
        benchmark::DoNotOptimize(model.documentRevision());
    }
    state.SetItemsProcessed(state.iterations() * kDeltas * 2);
}
BENCHMARK(BM_ApplyAndUndoPropertyDeltas)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same walks, each followed by two property writes (the
// change and its reversal), with no inverse, refresh or undo step.
void BM_DirectPropertyWrites(benchmark::State& state)
{
    const std::vector<Edit> edits = makeEdits();
    for (auto _ : state) {
        state.PauseTiming();
        Score_model model;
        buildScore(model);
        state.ResumeTiming();
        for (int pass = 0; pass < 2; ++pass) {
            for (const Edit& edit : edits) {
                Core_packet_list& list = model.findPart(static_cast<std::int32_t>(edit.m_part))->packetList();
                Core_packet_node* node = list.firstNode();
                for (std::uint32_t i = 0; i < edit.m_index; ++i)
                    node = node->m_next;
                node->m_packet.setUInt32(PROP_SCORE_OBJNUM, edit.m_value);
            }
        }
        benchmark::DoNotOptimize(model.partCount());
    }
    state.SetItemsProcessed(state.iterations() * kDeltas * 2);
}
BENCHMARK(BM_DirectPropertyWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
