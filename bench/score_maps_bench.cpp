// Every derived map of a generated 100-part x 500-measure score: the marker
// time maps, the tempo map, both real-time maps (tempo every 10 measures, a
// ritardando every 50) and each part's segment maps. Baseline: one plain walk
// over every packet of the same score.
#include "core/core_property_ids.h"
#include "score/maps/score_map_builders.h"
#include "score/maps/score_range_maps.h"
#include "score/maps/score_region_builders.h"
#include "score/maps/score_time.h"

#include <benchmark/benchmark.h>

namespace {

// Each part gets 500 marker points, 2000 notes packets, 20 clefs and an end marker: 2521 packets,
// or 252,100 over the 100 parts.
constexpr std::uint32_t kParts = 100;
constexpr std::uint32_t kMeasures = 500;

// The metapart and the parts take their measure starts from here, so marker numbers and the
// rhythmic bound of 4 agree between them.
Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, 4);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, 4);
    return packet;
}

// Built on the first call and then shared by both benchmarks, which call this ahead of their timed
// loops so that construction is not measured. The reference is mutable because the map builders
// write into the document.
Score_document& generatedScore()
{
    static Score_document document = [] {
        Score_document doc;
        Core_packet_list& meta = doc.metapart().packetList();
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            meta.pushBack(markerPoint(m));
            // True for measures 1, 11, 21 up to 491, which gives 50 tempo packets.
            if (m % 10 == 1) {
                Core_packet tempo(PACKET_TEMPO);
                tempo.setUInt32(PROP_BEAT_COUNT, 1);
                tempo.setUInt32(PROP_BEAT_DIVIS, 4);
                // % and * bind equally from the left, so this is 60 + (m % 7) * 10: measure 1
                // gives 70, measure 11 gives 100, measure 21 gives 60.
                tempo.setDouble(PROP_BEATS_PER_MIN, 60.0 + m % 7 * 10.0);
                meta.pushBack(tempo);
            }
            // True for measures 5, 55 up to 455, so each change starts four measures after a tempo
            // packet and six before the next.
            if (m % 50 == 5) {
                Core_packet ritardando(PACKET_TEMPO_CHANGE);
                ritardando.setEnumCode(PROP_TEMPO_CHANGE_TYPE, 3);
                ritardando.setDouble(PROP_ADJUST_BPM, 0.8);
                meta.pushBack(ritardando);
            }
        }
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        // The packets went straight into the list, so the cache is rebuilt once, after the last
        // push.
        doc.metapart().rebuildMarkerCache();
        for (std::uint32_t p = 0; p < kParts; ++p) {
            Score_part* part = doc.addPart(0);
            Core_packet_list& list = part->packetList();
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                list.pushBack(markerPoint(m));
                if (m % 25 == 1) {
                    Core_packet clef(PACKET_CLEF);
                    // The clef measures 1, 26, 51 alternate between odd and even, so the type
                    // changes every time: 8, 1, 8.
                    clef.setEnumCode(PROP_CLEF_TYPE, m % 2 == 0 ? 1 : 8);
                    list.pushBack(clef);
                }
                // Counts 0 to 3, each a 1/4 long, fill the measure up to its bound of 4.
                for (std::uint32_t beat = 0; beat < 4; ++beat) {
                    Core_packet notes(PACKET_NOTES);
                    notes.setUInt32(PROP_RHYTHMIC_COUNT, beat);
                    notes.setUInt32(PROP_DURATION_COUNT, 1);
                    notes.setUInt32(PROP_DURATION_DIVIS, 4);
                    list.pushBack(notes);
                }
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
            part->rebuildMarkerCache();
        }
        return doc;
    }();
    return document;
}

void BM_WalkEveryPacket(benchmark::State& state)
{
    Score_document& document = generatedScore();
    for (auto _ : state) {
        std::size_t count = 0;
        for (Score_part& part : document.partsVector()) {
            // The cursor steps before each read, the first included, and the loop ends when no
            // step is left.
            for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();)
                count += cursor.packet()->size();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WalkEveryPacket)->Unit(benchmark::kMillisecond);

// Every iteration rebuilds the maps on the same document, so later iterations start with the
// earlier results in place.
void BM_BuildEveryMap(benchmark::State& state)
{
    Score_document& document = generatedScore();
    for (auto _ : state) {
        buildMarkerTimeMaps(document);
        buildRealTimeMaps(document);
        buildTempoMap(document);
        for (Score_part& part : document.partsVector()) {
            // Cleared once before the pair of calls, with the metapart and without; a clear
            // between them would discard whatever the first had stored. The key signature maps
            // follow the same order.
            part.maps().clearTimesigMaps();
            buildTimesigMaps(document, part, &document.metapart());
            buildTimesigMaps(document, part, nullptr);
            part.maps().clearKeysigMaps();
            buildKeysigMaps(document, part, &document.metapart());
            buildKeysigMaps(document, part, nullptr);
            buildInstrumentMaps(document, part);
            buildRulesInfoMaps(document, part);
            buildTechniquesMaps(document, part);
            buildClefMaps(document, part);
            buildGuitartuningMap(document, part);
            buildSlurMaps(document, part);
            buildHairpinMaps(document, part);
            // Takes only the part, so it has to follow the hairpin build above.
            linkHairpins(part);
            buildOctaveMap(document, part);
            buildTrillMap(document, part);
            buildPhraseMaps(document, part);
            buildGuitartechMaps(document, part);
            updateBendMaps(document, part);
            buildRestingMap(document, part);
            buildMbarRestMap(document, part);
        }
        // These three read the metapart and so run once per iteration, outside the loop over
        // parts.
        buildTempochgMap(document, document.metapart());
        buildRepeatEndingMap(document, document.metapart());
        buildCutsMap(document, document.metapart());
        benchmark::DoNotOptimize(document.timeMaps().m_rtime_map.size());
    }
}
BENCHMARK(BM_BuildEveryMap)->Unit(benchmark::kMillisecond);

}  // namespace
