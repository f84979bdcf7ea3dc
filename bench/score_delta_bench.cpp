// Applying and undoing property deltas on a large generated score, against
// the same walks and property writes done straight on the packet lists; the
// cost of one edit on a short and a long part; and that edit with recovery
// files on, beside the same edit without them.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"

#include "bench/bench_file.h"
#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::uint32_t kParts = benchSize(50u, 4u);
const std::uint32_t kMeasures = benchSize(200u, 20u);
constexpr std::uint32_t kNotesPerMeasure = 8;
const int kDeltas = benchSize(100000, 1000);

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
BENCHMARK(BM_ApplyAndUndoPropertyDeltas)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1));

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
BENCHMARK(BM_DirectPropertyWrites)->Unit(benchmark::kMillisecond)->Iterations(benchSize(3, 1));

// The packet that an edit in measure 3 addresses: the same place on every
// part length, so the delta's walk to it costs the same.
constexpr std::uint32_t kEditIndex = 2 * (kNotesPerMeasure + 2) + 3;

// One part of `measures` measures as the document check leaves it: measures
// counted in eighths with their item counts, eight notes in most, a rest
// stretch now and then, a hairpin every eight measures, and all maps built.
void buildPart(Score_model& model, std::uint32_t measures)
{
    constexpr std::uint32_t kLcm = 8;
    std::uint32_t objnum = 1;
    Score_part* part = model.addPart(1);
    for (std::uint32_t m = 1; m <= measures; ++m) {
        const bool rests = m % 20 >= 17;
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        marker.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
        marker.setUInt32(PROP_RHYTHMIC_BOUND, kLcm);
        model.metapart().packetList().pushBack(marker);
        if (!rests)
            marker.setUInt32(PROP_NON_RESTING_ITEM_COUNT, kNotesPerMeasure);
        part->packetList().pushBack(marker);
        for (std::uint32_t n = 0; n < kNotesPerMeasure && !rests; ++n) {
            Core_packet notes(PACKET_NOTES);
            notes.setUInt32(PROP_SCORE_OBJNUM, objnum++);
            notes.setUInt32(PROP_RHYTHMIC_COUNT, n);
            notes.setUInt32(PROP_DURATION_COUNT, 1);
            notes.setUInt32(PROP_DURATION_DIVIS, kLcm);
            notes.setUInt8(PROP_VOICE, 1);
            notes.setUInt16Vector(PROP_PITCHES, {60, 64});
            part->packetList().pushBack(notes);
        }
        if (m % 8 == 1 || m % 8 == 3) {
            Core_packet hairpin(PACKET_HAIRPIN);
            hairpin.setUInt32(PROP_RHYTHMIC_COUNT, 4);
            hairpin.setUInt32(PROP_SPECIFIC_COUNT, 4);
            hairpin.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
            hairpin.setEnumCode(PROP_START_OR_END, m % 8 == 1 ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
            hairpin.setUInt16(PROP_REGION_ID, 1);
            hairpin.setUInt32(PROP_SCORE_OBJNUM, 100000 + m - m % 8);
            part->packetList().pushBack(hairpin);
        }
    }
    part->rebuildMarkerCache();
    model.metapart().rebuildMarkerCache();
    // Settled as after opening: the refresh rewrites only what an edit changes.
    repairQuietly(model, false);
}

// False when the edit would not address a "Notes" packet of measure 3.
bool editHitsANote(Score_model& model)
{
    const Core_packet_list& list = model.findPart(1)->packetList();
    const Core_packet_node* node = list.firstNode();
    for (std::uint32_t i = 0; i < kEditIndex && node != list.endNode(); ++i)
        node = node->m_next;
    return node != list.endNode() && node->m_packet.type() == PACKET_NOTES;
}

// The note's property set to value, then undone: two deltas.
void editAndUndo(Score_model& model, std::uint32_t value)
{
    Core_packet_list inverse;
    model.applyDelta(deltaFor({1, kEditIndex, value}), inverse, true);
    Core_packet_list redo;
    model.applyDelta(inverse, redo, false);
}

// A property set on a note in measure 3 and its undo; range(0) measures.
void BM_OneNotePropertyEdit(benchmark::State& state)
{
    Score_model model;
    buildPart(model, static_cast<std::uint32_t>(state.range(0)));
    if (!editHitsANote(model)) {
        state.SkipWithError("the edit misses measure 3's note");
        return;
    }
    std::uint32_t value = 1;
    for (auto _ : state)
        editAndUndo(model, value++);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OneNotePropertyEdit)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// A note inserted into measure 3 and taken out again; range(0) measures.
void BM_OneNoteInsertEdit(benchmark::State& state)
{
    Score_model model;
    buildPart(model, static_cast<std::uint32_t>(state.range(0)));
    if (!editHitsANote(model)) {
        state.SkipWithError("the edit misses measure 3's note");
        return;
    }
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setUInt32(PROP_DELTA_EDIT_PART, 1);
    delta.pushBack(select);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, kEditIndex);
    delta.pushBack(move);
    Core_packet notes(PACKET_NOTES);
    notes.setUInt32(PROP_SCORE_OBJNUM, 900000);
    notes.setUInt32(PROP_RHYTHMIC_COUNT, 3);
    notes.setUInt32(PROP_DURATION_COUNT, 1);
    notes.setUInt32(PROP_DURATION_DIVIS, 8);
    delta.pushBack(notes);
    for (auto _ : state) {
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
        Core_packet_list redo;
        model.applyDelta(inverse, redo, false);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OneNoteInsertEdit)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// The property edit and its undo on a 200-measure part, with recovery off
// (range(0) 0) or on (1): the time the editing thread spends per delta,
// the recovery files' writing included as far as it waits for it. Every
// kEditsPerBurst edits the queue is drained outside the timing, as the
// pauses between a user's edits drain it.
void BM_OneNoteEditWithRecovery(benchmark::State& state)
{
    const bool recovery = state.range(0) != 0;
    // Outlives the model, whose recovery files it holds; removed on every return.
    const Bench_folder folder("scrivo-bench-recovery");
    {
        Score_model model;
        buildPart(model, 200);
        if (!editHitsANote(model)) {
            state.SkipWithError("the edit misses measure 3's note");
            return;
        }
        if (recovery)
            model.setRecovery(1, utf8StringToWide(folder.path().string()));
        constexpr std::uint32_t kEditsPerBurst = 64;
        std::uint32_t value = 1;
        for (auto _ : state) {
            editAndUndo(model, value++);
            if (value % kEditsPerBurst == 0) {
                state.PauseTiming();
                model.finishRecoveryWrites();
                state.ResumeTiming();
            }
        }
        state.SetItemsProcessed(state.iterations() * 2);
    }
}
// Fixed counts: the drains between bursts take the disk's time, outside the timing.
BENCHMARK(BM_OneNoteEditWithRecovery)->Arg(0)->Arg(1)->Iterations(benchSize(512, 64))->Unit(benchmark::kMicrosecond);

}  // namespace
