// The refresh after a delta: rebuilds the derived data that the change set
// names, in the order in which later data read earlier data.

#include "score/maps/score_map_kinds.h"
#include "score/model/score_change_set.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"

#include <set>

namespace {

void forEachPart(Score_model& model, const Score_change_set::Part_set& parts, void (*action)(Score_part&))
{
    for (const std::uint32_t id : parts)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            action(*part);
}

// The derived data that the score model's builders keep, in the order of
// the map table. Not joined here yet: the document settings, the measure
// numbers and the per-measure values written into packets (LCM, bounds,
// grace numbers, objnums, tie links, beam sides, item counts), the sequence
// items, and the old-new map comparisons, which only narrow the layouts'
// invalidation.
void refreshScoreMaps(Score_model& model, const Score_change_set& changes)
{
    if (changes.m_instruments)
        rebuildInstrumentTable(model);
    Score_part& meta = model.metapart();
    // Kinds whose metapart maps a part row has rebuilt already.
    std::set<Score_map_kind> metapart_done;
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        const bool asked = changes.asksFor(row.m_flag) || changes.asksFor(row.m_also_flag);
        switch (row.m_scope) {
        case Score_map_scope::Document:
            if (asked)
                rebuildMapKind(row, model, meta);
            break;
        case Score_map_scope::Metapart:
            if (asked && metapart_done.count(row.m_kind) == 0)
                rebuildMapKind(row, model, meta);
            break;
        case Score_map_scope::Metapart_and_parts:
        case Score_map_scope::Parts:
            for (const std::uint32_t id : changes.partsFor(row.m_flag)) {
                Score_part* part = model.findPart(static_cast<std::int32_t>(id));
                if (part == nullptr)
                    continue;
                rebuildMapKind(row, model, *part);
                if (part == &meta)
                    metapart_done.insert(row.m_kind);
            }
            break;
        }
    }
}

}  // namespace

void Score_model::refreshAfterDelta(const Score_change_set& changes)
{
    forEachPart(*this, changes.m_part_control_parts, [](Score_part& part) { part.readPartControl(); });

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

    // The marker caches are the table's first row: an erased "Marker point"
    // leaves its node in the cache until it runs.
    refreshScoreMaps(*this, changes);
}
