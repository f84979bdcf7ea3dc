// The refresh after a delta: rebuilds the derived data that the change set
// names, in the order in which later data read earlier data.

#include "score/model/score_change_set.h"
#include "score/tracks/score_instruments.h"
#include "score/maps/score_map_builders.h"
#include "score/model/score_model.h"
#include "score/maps/score_range_maps.h"
#include "score/maps/score_region_builders.h"
#include "score/maps/score_time.h"

namespace {

void forEachPart(Score_model& model, const Score_change_set::Part_set& parts, void (*action)(Score_part&))
{
    for (const std::uint32_t id : parts)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            action(*part);
}

// Clear, then build, each part's maps of one kind.
template <typename Action>
void rebuildParts(Score_model& model, const Score_change_set::Part_set& parts, Action action)
{
    for (const std::uint32_t id : parts)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            action(*part);
}

// The derived data that the score model's builders keep. Not joined here
// yet: the document settings, the measure numbers and the per-measure
// values written into packets (LCM, bounds, grace numbers, objnums, tie
// links, beam sides, item counts), the sequence items, and the old-new map
// comparisons, which only narrow the layouts' invalidation.
void refreshScoreMaps(Score_model& model, const Score_change_set& changes)
{
    if (changes.m_instruments)
        rebuildInstrumentTable(model);
    Score_part& meta = model.metapart();
    // Meters and keys first read the metapart's packets, then the part's own.
    rebuildParts(model, changes.m_timesig_parts, [&](Score_part& part) {
        part.maps().clearTimesigMaps();
        buildTimesigMaps(model, part, &meta);
        if (&part != &meta)
            buildTimesigMaps(model, part, nullptr);
    });
    if (changes.m_tempo_maps)
        buildTempoMap(model);
    if (changes.m_time_maps) {
        buildMarkerTimeMaps(model);
        buildRealTimeMaps(model);
    }
    rebuildParts(model, changes.m_instrument_parts, [&](Score_part& part) {
        part.maps().clearInstrumentMaps();
        buildInstrumentMaps(model, part);
    });
    rebuildParts(model, changes.m_rules_parts, [&](Score_part& part) {
        part.maps().clearRulesInfoMaps();
        buildRulesInfoMaps(model, part);
    });
    rebuildParts(model, changes.m_expression_parts, [&](Score_part& part) {
        part.maps().clearTechniquesMaps();
        buildTechniquesMaps(model, part);
    });
    rebuildParts(model, changes.m_clef_parts, [&](Score_part& part) {
        part.maps().clearClefMaps();
        buildClefMaps(model, part);
    });
    rebuildParts(model, changes.m_keysig_parts, [&](Score_part& part) {
        part.maps().clearKeysigMaps();
        buildKeysigMaps(model, part, &meta);
        if (&part != &meta)
            buildKeysigMaps(model, part, nullptr);
    });
    rebuildParts(model, changes.m_guitartuning_parts, [&](Score_part& part) {
        part.maps().clearGuitartuningMap();
        buildGuitartuningMap(model, part);
    });

    // Measure-range maps: the metapart's tempo changes, repeat endings and
    // cuts, and the rest runs of every part named.
    if (changes.m_tempo_maps) {
        meta.maps().clearTempochgMap();
        buildTempochgMap(model, meta);
    }
    if (changes.m_tempo_maps || changes.m_cuts) {
        meta.maps().clearCutsMap();
        buildCutsMap(model, meta);
    }
    if (changes.m_repeat_endings) {
        meta.maps().clearRepeatEndingMap();
        buildRepeatEndingMap(model, meta);
    }
    rebuildParts(model, changes.m_resting_parts, [&](Score_part& part) {
        part.maps().clearRestingMap();
        buildRestingMap(model, part);
        part.maps().clearMbarRestMap();
        buildMbarRestMap(model, part);
    });
    if (changes.m_tempo_maps && changes.m_resting_parts.count(0) == 0) {
        meta.maps().clearRestingMap();
        buildRestingMap(model, meta);
    }

    // Region lists.
    rebuildParts(model, changes.m_slur_parts, [&](Score_part& part) {
        part.maps().clearSlurMaps();
        buildSlurMaps(model, part);
    });
    rebuildParts(model, changes.m_hairpin_parts, [&](Score_part& part) {
        part.maps().clearHairpinMaps();
        buildHairpinMaps(model, part);
        linkHairpins(part);
    });
    rebuildParts(model, changes.m_octave_parts, [&](Score_part& part) {
        part.maps().clearOctaveMap();
        buildOctaveMap(model, part);
    });
    rebuildParts(model, changes.m_trill_parts, [&](Score_part& part) {
        part.maps().clearTrillMap();
        buildTrillMap(model, part);
    });
    rebuildParts(model, changes.m_phrase_parts, [&](Score_part& part) {
        part.maps().clearPhraseMaps();
        buildPhraseMaps(model, part);
    });
    rebuildParts(model, changes.m_guitartech_parts, [&](Score_part& part) {
        part.maps().clearGuitartechMaps();
        buildGuitartechMaps(model, part);
    });
    rebuildParts(model, changes.m_bend_parts, [&](Score_part& part) {
        part.maps().clearBendMap();
        updateBendMaps(model, part);
    });
}

}  // namespace

void Score_model::refreshAfterDelta(const Score_change_set& changes)
{
    forEachPart(*this, changes.m_part_control_parts, [](Score_part& part) { part.readPartControl(); });
    // An erased "Marker point" leaves its node in the cache until this runs.
    forEachPart(*this, changes.m_marker_cache_parts, [](Score_part& part) { part.rebuildMarkerCache(); });

    if (changes.m_instruments || changes.m_part_order)
        bumpInstrumentsRevision();
    if (changes.m_plugins)
        bumpPluginsRevision();
    if (changes.m_markers_counter)
        bumpMeasuresRevision();
    if (changes.m_parts_counter)
        bumpPartsRevision();
    if (changes.m_video_counter)
        bumpVideoRevision();
    if (changes.m_rehearsal_counter)
        bumpRehearsalRevision();
    if (changes.m_chords_counter)
        bumpChordsRevision();

    refreshScoreMaps(*this, changes);
}
