/*
 * Binds each map kind to the functions that empty and refill it, and holds when and for whom it is
 * rebuilt. Callers take the rows from scoreMapKinds, pick those that suit their pass or change
 * flags, and hand them one at a time to rebuildMapKind. The small build functions ahead of the
 * table wrap kinds that need more than one call. Table order is part of the contract, because some
 * builds read the results of earlier rows.
 */
#include "score/maps/score_map_kinds.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/maps/score_map_builders.h"
#include "score/maps/score_range_maps.h"
#include "score/maps/score_region_builders.h"
#include "score/maps/score_time.h"

namespace {

// Meters and keys read the metapart's packets first, then the part's own.
void buildTimesigs(Score_document& document, Score_part& part)
{
    Score_part& metapart = document.metapart();
    // Neither run clears the maps, so the row's clear step must come first; without it, meters
    // whose packets are gone would stay. With metapart meters in measures 1 and 9 and an own one
    // in 9, the part keeps the metapart's in 1 and its own in 9, on the staffs that its own meter
    // covers.
    buildTimesigMaps(document, part, &metapart);
    // The metapart has already been read as its own source. A second run would store the same
    // packets again, marked as not coming from the metapart.
    if (&part != &metapart)
        buildTimesigMaps(document, part, nullptr);
}

void buildKeysigs(Score_document& document, Score_part& part)
{
    Score_part& metapart = document.metapart();
    // Running this first lets an own key find the metapart key before it and record that as the
    // previous key. For a percussion or drum-set part both runs only size the maps.
    buildKeysigMaps(document, part, &metapart);
    // For the metapart a second run would replace its entries with copies whose m_from_metapart is
    // false.
    if (&part != &metapart)
        buildKeysigMaps(document, part, nullptr);
}

void buildHairpins(Score_document& document, Score_part& part)
{
    // The link step is given only the part, so it works on the lists that this call fills. In the
    // other order it would find them just emptied by the row's clear step.
    buildHairpinMaps(document, part);
    linkHairpins(part);
}

using Kind = Score_map_kind;
using Flag = Score_map_flag;
using Scope = Score_map_scope;
using Pass = Score_check_pass;

// The refresh rebuilds the tempo map before the clefs and keys, the check
// the keys before the tempo map; all three number packets that have no
// number, so the check's passes keep its own order.
constexpr Score_map_kind_row kRows[] = {
    {Kind::Marker_cache, Scope::Metapart_and_parts, Pass::Meters, Flag::Marker_cache_parts, Flag::None, nullptr,
     [](Score_document&, Score_part& part) { part.rebuildMarkerCache(); }},
    {Kind::Timesigs, Scope::Metapart_and_parts, Pass::Meters, Flag::Timesig_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearTimesigMaps(); }, buildTimesigs},
    {Kind::Tempo, Scope::Document, Pass::Tempo_and_ranges, Flag::Tempo_maps, Flag::None, nullptr,
     [](Score_document& document, Score_part&) { buildTempoMap(document); }},
    {Kind::Marker_times, Scope::Document, Pass::Times_and_keys, Flag::Time_maps, Flag::None, nullptr,
     [](Score_document& document, Score_part&) { buildMarkerTimeMaps(document); }},
    {Kind::Real_times, Scope::Document, Pass::Times_and_keys, Flag::Time_maps, Flag::None, nullptr,
     [](Score_document& document, Score_part&) { buildRealTimeMaps(document); }},
    {Kind::Instruments, Scope::Parts, Pass::Parts, Flag::Instrument_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearInstrumentMaps(); }, buildInstrumentMaps},
    {Kind::Rules, Scope::Parts, Pass::Parts, Flag::Rules_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearRulesInfoMaps(); }, buildRulesInfoMaps},
    {Kind::Techniques, Scope::Parts, Pass::Parts, Flag::Expression_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearTechniquesMaps(); }, buildTechniquesMaps},
    {Kind::Clefs, Scope::Parts, Pass::Parts, Flag::Clef_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearClefMaps(); }, buildClefMaps},
    {Kind::Keysigs, Scope::Metapart_and_parts, Pass::Times_and_keys, Flag::Keysig_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearKeysigMaps(); }, buildKeysigs},
    {Kind::Guitartunings, Scope::Parts, Pass::Parts, Flag::Guitartuning_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearGuitartuningMap(); }, buildGuitartuningMap},
    {Kind::Tempo_changes, Scope::Metapart, Pass::Tempo_and_ranges, Flag::Tempo_maps, Flag::None,
     [](Score_part_maps& maps) { maps.clearTempochgMap(); }, buildTempochgMap},
    {Kind::Cuts, Scope::Metapart, Pass::Tempo_and_ranges, Flag::Cuts, Flag::Tempo_maps,
     [](Score_part_maps& maps) { maps.clearCutsMap(); }, buildCutsMap},
    {Kind::Repeat_endings, Scope::Metapart, Pass::Tempo_and_ranges, Flag::Repeat_endings, Flag::None,
     [](Score_part_maps& maps) { maps.clearRepeatEndingMap(); },
     [](Score_document& document, Score_part& metapart) { buildRepeatEndingMap(document, metapart); }},
    {Kind::Resting, Scope::Parts, Pass::Parts, Flag::Resting_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearRestingMap(); }, buildRestingMap},
    {Kind::Mbar_rests, Scope::Parts, Pass::Parts, Flag::Resting_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearMbarRestMap(); }, buildMbarRestMap},
    // The metapart's rest runs go with the tempo maps; the refresh skips
    // this row when the row above rebuilt them.
    {Kind::Resting, Scope::Metapart, Pass::Tempo_and_ranges, Flag::Tempo_maps, Flag::None,
     [](Score_part_maps& maps) { maps.clearRestingMap(); }, buildRestingMap},
    {Kind::Slurs, Scope::Parts, Pass::Parts, Flag::Slur_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearSlurMaps(); }, buildSlurMaps},
    {Kind::Hairpins, Scope::Parts, Pass::Parts, Flag::Hairpin_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearHairpinMaps(); }, buildHairpins},
    {Kind::Octaves, Scope::Parts, Pass::Parts, Flag::Octave_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearOctaveMap(); }, buildOctaveMap},
    {Kind::Trills, Scope::Parts, Pass::Parts, Flag::Trill_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearTrillMap(); }, buildTrillMap},
    {Kind::Phrases, Scope::Parts, Pass::Parts, Flag::Phrase_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearPhraseMaps(); }, buildPhraseMaps},
    {Kind::Guitartechs, Scope::Parts, Pass::Parts, Flag::Guitartech_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearGuitartechMaps(); }, buildGuitartechMaps},
    // Bends run for a time, which the marker time maps turn into positions.
    {Kind::Bends, Scope::Parts, Pass::Parts, Flag::Bend_parts, Flag::None,
     [](Score_part_maps& maps) { maps.clearBendMap(); }, updateBendMaps},
    {Kind::Seq_items, Scope::Parts, Pass::Parts, Flag::Sequence_parts, Flag::None, nullptr, rebuildSeqItems},
};

}  // namespace

// The span views a constant table, so it stays valid for the whole run of the program. A kind does
// not identify a row: Resting appears twice, once for the parts and once for the metapart, so a
// search by kind must look at the scope as well.
std::span<const Score_map_kind_row> scoreMapKinds()
{
    return kRows;
}

// Scope, pass and flags are not looked at here; the caller decides whether the row applies to this
// part.
void rebuildMapKind(const Score_map_kind_row& row, Score_document& document, Score_part& part)
{
    // Clearing must come before building, since the meter and key builds only add or replace
    // entries. Several other builders clear their maps again themselves, which costs little and
    // lets them be called directly.
    if (row.m_clear != nullptr)
        row.m_clear(part.maps());
    // The document-wide rows ignore the part argument, but it is a reference, so a real part must
    // be passed even for them.
    row.m_build(document, part);
}
