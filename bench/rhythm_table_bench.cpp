// Rhythm tables of every measure of a generated 100-part x 500-measure score
// (4/4: eight eighths in voice 1, two-note chords with accidentals; four
// quarters in voice 2): build, resolve and accidentals, one table reused.
// Baseline: one plain walk over the same measures' packets.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/rhythm/score_rhythm_table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Compares building rhythm tables for 50,000 measures with merely reading their packets. Both
// benchmarks use one static set of parts, made on the first call and before the timed loop. The
// table benchmark sets the staff once per part, then runs build, resolveItems and
// computeAccidentals in that order on each measure, with the meter and key coming from fourFour
// because the parts hold no packets for them.
constexpr std::uint32_t kParts = 100;
constexpr std::uint32_t kMeasures = 500;
constexpr std::uint32_t kLcm = 8;

// Bound and LCM are equal, so the measure is 8/8 of a whole note long, which agrees with the 4/4
// from fourFour.
Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, kLcm);
    return packet;
}

// count is the onset and dur the length, both in eighths. The written divisor is kLcm / dur: 1
// gives 8 (an eighth), 2 gives 4 (a quarter). dur must be a nonzero divisor of 8, as 3 would be
// cut to 2.
Core_packet notes(std::uint32_t count, std::uint32_t dur, std::uint8_t voice, std::vector<std::uint16_t> pitches)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DURATION, dur);
    packet.setUInt32(PROP_DURATION_COUNT, 1);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm / dur);
    packet.setUInt8(PROP_VOICE, voice);
    packet.setUInt16Vector(PROP_PITCHES, pitches);
    return packet;
}

std::vector<Score_part>& generatedParts()
{
    static std::vector<Score_part> parts = [] {
        std::vector<Score_part> out(kParts);
        for (std::uint32_t p = 0; p < kParts; ++p) {
            Score_part& part = out[p];
            part.setPartId(p + 1);
            part.staves()[0].m_data_staff_num = 1;
            Core_packet_list& list = part.packetList();
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                list.pushBack(markerPoint(m));
                // The lower pitch cycles through four values and the upper changes at i = 0, 3 and
                // 6, so i = 3 gives 6000 with 6010.
                for (std::uint32_t i = 0; i < 8; ++i)
                    list.pushBack(notes(i, 1, 1,
                                        {static_cast<std::uint16_t>(5700 + 100 * (i % 4)),
                                         static_cast<std::uint16_t>(i % 3 == 0 ? 6010 : 6100)}));
                // Voice 2 follows all of voice 1, so onsets in the list fall back from 7 to 0
                // within a measure.
                for (std::uint32_t i = 0; i < 4; ++i)
                    list.pushBack(notes(2 * i, 2, 2, {static_cast<std::uint16_t>(5000 + 100 * i)}));
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
            // Comes after the last pushBack so that the cache covers the whole list, end marker
            // included.
            part.rebuildMarkerCache();
        }
        return out;
    }();
    return parts;
}

Score_rhythm_fixed_env fourFour()
{
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Score_rhythm_fixed_env env;
    env.m_has_timesig = env.m_timesig.readFromPacket(meter, false);
    env.m_has_key = true;
    env.m_tonic = 14;
    return env;
}

void BM_WalkEveryMeasure(benchmark::State& state)
{
    std::vector<Score_part>& parts = generatedParts();
    for (auto _ : state) {
        // Summing the packet sizes makes the walk touch each packet and gives DoNotOptimize a
        // result to keep.
        std::size_t count = 0;
        for (Score_part& part : parts)
            for (std::uint32_t m = 1; m <= kMeasures; ++m)
                for (Score_part_cursor cursor = part.cursorAtMarker(m);
                     cursor.stepForward() && cursor.currentMarker() == m;)
                    count += cursor.packet()->size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WalkEveryMeasure)->Unit(benchmark::kMillisecond);

void BM_RhythmTablesOfEveryMeasure(benchmark::State& state)
{
    std::vector<Score_part>& parts = generatedParts();
    const Score_rhythm_fixed_env env = fourFour();
    Score_rhythm_table table;
    for (auto _ : state) {
        std::size_t beams = 0;
        for (Score_part& part : parts) {
            Score_sys_staff staff;
            staff.m_part_id = part.partId();
            staff.m_staff_num = 1;
            table.setStaff(staff);
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                table.build(env, part, 0, 1, m, 1, false, false);
                table.resolveItems(part, 1, m);
                table.computeAccidentals(env, part, 1, m, 1);
                // front() needs at least one item; each generated measure has twelve note packets.
                beams += table.m_items.front().m_beam_mode;
            }
        }
        benchmark::DoNotOptimize(beams);
    }
}
BENCHMARK(BM_RhythmTablesOfEveryMeasure)->Unit(benchmark::kMillisecond);

}  // namespace
