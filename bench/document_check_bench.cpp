// The document check on a generated 100-part x 500-measure score (a 4/4
// meter, four quarter notes a measure in every part, a tie every fourth
// measure), in full and in quick mode. Each run works on a fresh copy, taken
// outside the timing. Baseline: one plain walk over every packet.
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t kParts = 100;
// Each part holds 500 markers, 2000 notes, 125 ties and an end marker, 2626 packets, which makes
// 262600 over the 100 parts.
constexpr std::uint32_t kMeasures = 500;

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    return packet;
}

// Built once, on the first call, and handed out const so that all benchmarks share the same score.
// In runCheck that first call falls in the paused section, and in the plain walk it comes before
// the loop.
const Score_document& generatedScore()
{
    static const Score_document document = [] {
        Score_document doc;
        Core_packet_list& meta = doc.metapart().packetList();
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            meta.pushBack(markerPoint(m));
            // The meter directly follows the first marker and is not repeated, so 4/4 holds for
            // all measures.
            if (m == 1) {
                Core_packet meter(PACKET_TIME_SIGNATURE);
                meter.setUInt32Vector(PROP_METER_COUNTS, {4});
                meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
                meta.pushBack(meter);
            }
        }
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        for (std::uint32_t p = 0; p < kParts; ++p) {
            Core_packet_list& list = doc.addPart(0)->packetList();
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                // The parts use the same marker numbers, 1 to 500, as the metapart, which is what
                // lines their measures up.
                list.pushBack(markerPoint(m));
                for (int n = 0; n < 4; ++n) {
                    Core_packet note(PACKET_NOTES);
                    note.setUInt32(PROP_DURATION_COUNT, 1);
                    note.setUInt32(PROP_DURATION_DIVIS, 4);
                    // The four quarters of every measure have pitches 30, 31, 32 and 33.
                    note.setUInt16Vector(PROP_PITCHES, {static_cast<std::uint16_t>(30 + n)});
                    list.pushBack(note);
                }
                if (m % 4 == 0) {
                    Core_packet tie(PACKET_TIE);
                    // 3/4 is where the fourth quarter begins, and the attached pitch 33 is that
                    // note's 30 + 3. Changing the note loop means changing these values as well.
                    tie.setUInt32(PROP_SPECIFIC_COUNT, 3);
                    tie.setUInt32(PROP_SPECIFIC_DIVIS, 4);
                    tie.setUInt16(PROP_ATTACHED_PITCH, 33);
                    list.pushBack(tie);
                }
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
        }
        return doc;
    }();
    return document;
}

void runCheck(benchmark::State& state, bool quick)
{
    for (auto _ : state) {
        state.PauseTiming();
        // checkDocument gets a document it may alter, so every iteration starts from an unaltered
        // copy; otherwise later runs could measure different work from the first.
        Score_document copy = generatedScore();
        std::vector<ustring> messages;
        state.ResumeTiming();
        checkDocument(copy, quick, messages);
        benchmark::DoNotOptimize(messages.data());
    }
}

void BM_CheckDocumentFull(benchmark::State& state)
{
    runCheck(state, false);
}

void BM_CheckDocumentQuick(benchmark::State& state)
{
    runCheck(state, true);
}

void BM_PlainPacketWalk(benchmark::State& state)
{
    const Score_document& document = generatedScore();
    for (auto _ : state) {
        std::uint64_t bytes = 0;
        // Only the parts are walked, not the metapart with its 502 packets. Summing the sizes
        // makes the loop touch each packet and gives it a result that cannot be dropped.
        for (const Score_part& part : document.partsVector())
            for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
                 node = node->m_next)
                bytes += node->m_packet.size();
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_CheckDocumentFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckDocumentQuick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPacketWalk)->Unit(benchmark::kMillisecond);

}  // namespace
