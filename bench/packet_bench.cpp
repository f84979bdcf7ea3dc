// Packet access: typed set and get of scalars and lists, and a cursor walk
// over a list of 100,000 packets. Baselines in the same run: a hash map of
// integers for the accessors, a hash map of lists for the list accessors, a
// contiguous vector of the same packets for the walk.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

constexpr int kWalkPackets = 100000;

Core_packet notesPacket(std::uint32_t n)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, n);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, 4);
    packet.setUInt32(PROP_SCORE_OBJNUM, n);
    packet.setUInt16Vector(PROP_PITCHES, {60, 64, 67});
    packet.setUInt8(PROP_VOICE, 1);
    packet.setUInt8(PROP_STAFF, 1);
    return packet;
}

void BM_ScalarSetGetFirstRow(benchmark::State& state)
{
    Core_packet packet = notesPacket(1);
    std::uint32_t value = 0;
    for (auto _ : state) {
        packet.setUInt32(PROP_RHYTHMIC_COUNT, ++value);
        std::uint32_t out = 0;
        packet.getUInt32(PROP_RHYTHMIC_COUNT, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ScalarSetGetFirstRow);

// "Beam overrides" is row 53 of 55: the walk passes every earlier row.
void BM_ScalarSetGetLastRow(benchmark::State& state)
{
    Core_packet packet = notesPacket(1);
    std::int8_t value = 0;
    for (auto _ : state) {
        packet.setInt8(PROP_BEAM_OVERRIDES, static_cast<std::int8_t>(++value & 0x3F));
        std::int32_t out = 0;
        packet.getInt(PROP_BEAM_OVERRIDES, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ScalarSetGetLastRow);

void BM_ListSetGet(benchmark::State& state)
{
    Core_packet packet = notesPacket(1);
    const std::vector<std::uint16_t> chord(static_cast<std::size_t>(state.range(0)), 60);
    std::vector<std::uint16_t> out;
    for (auto _ : state) {
        packet.setUInt16Vector(PROP_PITCHES, chord);
        packet.getUInt16Vector(PROP_PITCHES, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ListSetGet)->Arg(4)->Arg(300);

void BM_BaselineHashMapSetGet(benchmark::State& state)
{
    std::unordered_map<std::int32_t, std::uint32_t> values{{PROP_RHYTHMIC_COUNT, 1}, {PROP_SCORE_OBJNUM, 1}};
    std::uint32_t value = 0;
    for (auto _ : state) {
        values[PROP_RHYTHMIC_COUNT] = ++value;
        benchmark::DoNotOptimize(values.find(PROP_RHYTHMIC_COUNT)->second);
    }
}
BENCHMARK(BM_BaselineHashMapSetGet);

// Like for like with BM_ListSetGet: the map holds the list, and set and get
// copy its elements in and out as the packet's vector accessors do.
void BM_BaselineHashMapListSetGet(benchmark::State& state)
{
    std::unordered_map<std::int32_t, std::vector<std::uint16_t>> values{{PROP_PITCHES, {60, 64, 67}},
                                                                        {PROP_SCORE_OBJNUM, {1}}};
    const std::vector<std::uint16_t> chord(static_cast<std::size_t>(state.range(0)), 60);
    std::vector<std::uint16_t> out;
    for (auto _ : state) {
        values[PROP_PITCHES] = chord;
        out = values.find(PROP_PITCHES)->second;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BaselineHashMapListSetGet)->Arg(4)->Arg(300);

void BM_ListWalk(benchmark::State& state)
{
    Core_packet_list list;
    for (int i = 0; i < kWalkPackets; ++i)
        list.pushBack(notesPacket(static_cast<std::uint32_t>(i)));
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (auto cursor = list.cursor(); cursor.next();) {
            std::uint32_t objnum = 0;
            cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, objnum);
            sum += objnum;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalkPackets);
}
BENCHMARK(BM_ListWalk)->Unit(benchmark::kMillisecond);

void BM_BaselineVectorWalk(benchmark::State& state)
{
    std::vector<Core_packet> packets;
    packets.reserve(kWalkPackets);
    for (int i = 0; i < kWalkPackets; ++i)
        packets.push_back(notesPacket(static_cast<std::uint32_t>(i)));
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const Core_packet& packet : packets) {
            std::uint32_t objnum = 0;
            packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
            sum += objnum;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalkPackets);
}
BENCHMARK(BM_BaselineVectorWalk)->Unit(benchmark::kMillisecond);

}  // namespace
