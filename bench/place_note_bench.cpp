// A note entered by a click in a generated 16-part score of 200 measures
// (the pitch at the pointer, the insert, one undo step, the attachment
// shift), against applying the same one-packet insert delta directly. Each
// iteration undoes its change so the score stays the same.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_place.h"
#include "ui/state/ui_state.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The code below takes its positions from these two: the note goes into the last part, in measure
// kMeasures / 2, which is 100 of 200.
const std::uint32_t kParts = benchSize(16u, 2u);
const std::uint32_t kMeasures = benchSize(200u, 10u);
constexpr std::uint32_t kQuartersPerMeasure = 4;

std::unique_ptr<Score_model> buildScore()
{
    auto model = std::make_unique<Score_model>();
    for (std::uint32_t m = 1; m <= kMeasures; ++m) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        model->metapart().packetList().pushBack(marker);
    }
    model->metapart().packetList().pushBack(Core_packet(PACKET_END_MARKER));
    for (std::uint32_t p = 1; p <= kParts; ++p) {
        Score_part* part = model->addPart(p);
        Core_packet control(PACKET_PART_CONTROL);
        control.setEnumCode(PROP_PART_TYPE, 2);
        part->packetList().pushBack(control);
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            Core_packet marker(PACKET_MARKER_POINT);
            marker.setUInt32(PROP_MARKER, m);
            part->packetList().pushBack(marker);
            // The middle measure stays empty for the click.
            for (std::uint32_t n = 0; n < kQuartersPerMeasure && m != kMeasures / 2; ++n) {
                Core_packet notes(PACKET_NOTES);
                notes.setUInt32(PROP_DURATION_COUNT, 1);
                notes.setUInt32(PROP_DURATION_DIVIS, 4);
                notes.setUInt16Vector(PROP_PITCHES, {60, 64});
                part->packetList().pushBack(notes);
            }
        }
        part->packetList().pushBack(Core_packet(PACKET_END_MARKER));
    }
    std::vector<ustring> messages;
    // Run once the whole score is in place and before any timed edit.
    checkDocument(*model, false, messages);
    return model;
}

// A layout with one system of one staff, that of the last part. Its part and staff numbers must
// match those given to the pointer in pointAtMiddleMeasure.
void setUpLayout(Score_layout& layout)
{
    Score_system system;
    Score_sys_staff staff;
    staff.reset();
    staff.m_part_id = static_cast<std::int32_t>(kParts);
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_staff_type = kStaffTypeStandard;
    staff.setLineCount(5);
    system.appendStaff(staff);
    layout.m_systems.push_back(std::move(system));
}

// Writes the pointer state by hand, as if the pointer rested at the start of the middle measure;
// no layout lookup or mouse event takes part.
void pointAtMiddleMeasure(UI_state& state)
{
    const std::uint32_t marker = kMeasures / 2;
    TPoint_info& info = state.pointer().pointerInfoForUpdate();
    info.m_bound_pos = Score_pos(marker, 0, 4, 0);
    info.m_upcoming_pos = Score_pos(marker, 0, 4, 0);
    // The measure is empty, so the position after its start is already its end.
    info.m_next_pos = Score_pos(marker, kMeasureEndCount, 1, 0);
    info.m_part_id = kParts;
    info.m_staff_num = 1;
    info.m_data_staff_num = 1;
    info.m_staff_type = kStaffTypeStandard;
    info.m_staff_deg = 1;
    state.pointer().setInfoFound(true);
    state.modes().setMode(kModeNote);
    state.entry().setDuration(Score_dur{1, 4});
}

void BM_EnterNoteByClick(benchmark::State& bench)
{
    auto model = buildScore();
    Score_layout layout;
    setUpLayout(layout);
    UI_state state;
    pointAtMiddleMeasure(state);
    for (auto _ : bench) {
        if (!enterNoteAtPointer(*model, layout, state))
            bench.SkipWithError("nothing entered");
        // The undo is inside the timed loop, as it is in the baseline, so both figures include
        // one. It also empties the middle measure again, so the pointer positions set before the
        // loop stay right.
        model->undo();
    }
}
BENCHMARK(BM_EnterNoteByClick)->Unit(benchmark::kMicrosecond);

// Baseline: the same insert written as a delta by hand and applied.
void BM_ApplyInsertDelta(benchmark::State& bench)
{
    auto model = buildScore();
    Score_part& part = *model->findPart(static_cast<std::int32_t>(kParts));
    std::size_t index = 0;
    bool missing = false;
    // The packet index of the start of the middle measure, looked up once outside the loop. It
    // stays right because each iteration takes its insert back out.
    insertIndexAt(part, Score_pos(kMeasures / 2, 0, 4, 0), 1, index, missing);
    Core_packet_list delta;
    // The delta reads in order: a control packet that names the part, one that moves to the packet
    // index, then the notes packet to insert there.
    Core_packet edit(PACKET_DELTA_CONTROL);
    edit.setUInt32(PROP_DELTA_EDIT_PART, kParts);
    delta.pushBack(edit);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
    delta.pushBack(move);
    Core_packet notes(PACKET_NOTES);
    notes.setUInt32(PROP_DURATION_COUNT, 1);
    notes.setUInt32(PROP_DURATION_DIVIS, 4);
    notes.setUInt16Vector(PROP_PITCHES, {71});
    delta.pushBack(notes);
    for (auto _ : bench) {
        // applyDelta fills the inverse, which pushUndo records for undo to apply; a new list each
        // time keeps the inverse of an earlier iteration out.
        Core_packet_list inverse;
        model->applyDelta(delta, inverse, true);
        model->pushUndo(inverse);
        model->undo();
    }
}
BENCHMARK(BM_ApplyInsertDelta)->Unit(benchmark::kMicrosecond);

}  // namespace
