// The per-measure work of the system paste-up that the pending records and
// the rhythm index do, over every measure of a generated 16-part x
// 200-measure score (4/4: eight eighths with a slur over every two measures
// and a glissando on the last note): one rhythm-index entry per measure for
// all 16 staves, and each staff's pending record advanced and given its tie
// flag. Baseline: one plain walk over the same measures' packets.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_pendconn.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/rhythm/score_rhythm_table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t kParts = 16;
constexpr std::uint32_t kMeasures = 200;
constexpr std::uint32_t kLcm = 8;

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, kLcm);
    return packet;
}

Core_packet eighth(std::uint32_t count)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DURATION, 1);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm);
    packet.setUInt32(PROP_DURATION_COUNT, 1);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, 1);
    packet.setUInt16Vector(PROP_PITCHES, {static_cast<std::uint16_t>(5000 + 100 * (count % 5))});
    return packet;
}

Core_packet slur(std::uint32_t count, bool start)
{
    Core_packet packet(PACKET_SLUR);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt16(PROP_REGION_ID, 1);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    return packet;
}

struct Bench_score {
    Score_document document;
    Score_layout layout;
    Score_system system;

    Bench_score()
    {
        Core_packet_list& meta = document.metapart().packetList();
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            meta.pushBack(markerPoint(m));
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        document.metapart().rebuildMarkerCache();
        for (std::uint32_t p = 1; p <= kParts; ++p) {
            Score_part& part = *document.addPart(p);
            Core_packet_list& list = part.packetList();
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                list.pushBack(markerPoint(m));
                list.pushBack(slur(0, m % 2 == 1));
                for (std::uint32_t i = 0; i < 8; ++i)
                    list.pushBack(eighth(i));
                Core_packet gliss(PACKET_GLISS);
                gliss.setUInt32(PROP_RHYTHMIC_COUNT, 7);
                list.pushBack(gliss);
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
            part.rebuildMarkerCache();
            Score_sys_staff staff;
            staff.reset();
            staff.m_part_id = static_cast<std::int32_t>(p);
            staff.m_staff_num = 1;
            staff.m_data_staff_num = 1;
            system.appendStaff(staff);
        }
        buildMarkerTimeMaps(document);
    }
};

Bench_score& benchScore()
{
    static Bench_score score;
    return score;
}

void BM_WalkEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            for (std::uint32_t p = 1; p <= kParts; ++p) {
                Score_part& part = *score.document.findPart(static_cast<std::int32_t>(p));
                for (Score_part_cursor cursor = part.cursorAtMarker(m);
                     cursor.stepForward() && cursor.currentMarker() == m;)
                    bytes += cursor.packet()->size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WalkEveryMeasure)->Unit(benchmark::kMillisecond);

void BM_PendingRecordsOfEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    std::vector<Score_pasteup_pendconn> records(kParts);
    for (auto _ : state) {
        std::size_t pending = 0;
        for (Score_pasteup_pendconn& record : records)
            record = Score_pasteup_pendconn();
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            for (std::uint32_t p = 1; p <= kParts; ++p) {
                Score_pasteup_pendconn& record = records[p - 1];
                record.resetForMeasure();
                record.advance(score.document, *score.document.findPart(static_cast<std::int32_t>(p)), m);
                pending += record.hasPending(false) ? 1 : 0;
            }
        benchmark::DoNotOptimize(pending);
    }
}
BENCHMARK(BM_PendingRecordsOfEveryMeasure)->Unit(benchmark::kMillisecond);

void BM_RhythmIndexOfEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    Score_rhythm_measure entry;
    for (auto _ : state) {
        std::size_t items = 0;
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            buildMeasureRhythmTables(score.document, score.layout, m, score.system, entry);
            items += entry.m_tables.back().m_items.size();
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_RhythmIndexOfEveryMeasure)->Unit(benchmark::kMillisecond);

}  // namespace
