// The refresh after a delta: rebuilds the derived data that the change set
// names, in the order in which later data read earlier data.

#include "score/maps/score_map_kinds.h"
#include "score/maps/score_map_ranges.h"
#include "score/maps/score_time.h"
#include "score/model/score_change_set.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"

#include <map>
#include <set>

namespace {

void forEachPart(Score_model& model, const Score_change_set::Part_set& parts, void (*action)(Score_part&))
{
    for (const std::uint32_t id : parts)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            action(*part);
}

// Rebuilds of the rest and hairpin maps limited to the measures the delta
// touched, where the change set shows that this gives what a full rebuild
// would. A part is rebuilt whole when its measures or staffs may have
// changed ("Marker point", "Part control", "Staff control": all its maps
// asked for), when it was added, when the metapart's measures may have
// changed, and when the set names no measure for it. Bounds and LCMs of
// measures, which the hairpins read, change only with a "Marker point".
class Range_refresh {
public:
    explicit Range_refresh(const Score_change_set& changes) : m_changes(changes)
    {
        for (const auto& [part, marker] : changes.m_item_count_measures)
            m_items[part].insert(marker);
        for (const auto& [part, marker] : changes.m_note_measures)
            m_notes[part].insert(marker);
    }

    // True when the row's maps of part are current without its full build.
    bool refreshes(const Score_map_kind_row& row, Score_document& document, Score_part& part)
    {
        const std::uint32_t id = part.partId();
        if (row.m_scope != Score_map_scope::Parts || wholePart(id))
            return false;
        switch (row.m_kind) {
        case Score_map_kind::Resting:
            if (measuresOf(m_items, id).empty() && (id == kMetapartId || measuresOf(m_items, kMetapartId).empty()))
                return false;
            return restingRunsHold(document, part, measuresOf(m_items, id));
        case Score_map_kind::Mbar_rests:
            return m_full_resting.count(id) == 0 && !part.isMetapart() &&
                   rebuildMbarRestsAround(document, part, measuresOf(m_items, kMetapartId));
        case Score_map_kind::Hairpins:
            if (m_changes.m_hairpin_packet_parts.count(id) != 0 || m_changes.m_all_bounds || m_changes.m_all_lcm ||
                measuresOf(m_notes, id).empty())
                return false;
            return remarkHairpinsAround(part, measuresOf(m_notes, id));
        default:
            return false;
        }
    }

    void builtWhole(const Score_map_kind_row& row, Score_part& part)
    {
        if (row.m_kind == Score_map_kind::Resting)
            m_full_resting.insert(part.partId());
        else if (row.m_kind == Score_map_kind::Hairpins)
            settleHairpins(part);
    }

private:
    using Measures = std::map<std::uint32_t, Score_marker_set>;

    static const Score_marker_set& measuresOf(const Measures& measures, std::uint32_t part)
    {
        static const Score_marker_set kNone;
        const auto found = measures.find(part);
        return found != measures.end() ? found->second : kNone;
    }

    bool wholePart(std::uint32_t id) const
    {
        const Score_change_set& c = m_changes;
        for (const Score_change_set::Part_set* set : {&c.m_part_control_parts, &c.m_marker_cache_parts})
            if (set->count(id) != 0 || set->count(kMetapartId) != 0)
                return true;
        return c.m_added_parts.count(id) != 0;
    }

    const Score_change_set& m_changes;
    Measures m_items;
    Measures m_notes;
    // Parts whose rest runs were rebuilt whole: their multi-measure rests too.
    Score_change_set::Part_set m_full_resting;
};

// The time maps read the packets that m_time_inputs and
// m_playback_mark_parts name, at positions that only those packets and the
// marks' own properties give, besides the instrument table and the parts (the
// first tempo part). m_time_maps also asks for them when a measure's LCM or
// bounds may need recomputing; the refresh rewrites neither, so when that is
// all it asks for, the maps are what a full build would give.
bool timeMapsStale(Score_model& model, const Score_change_set& changes)
{
    // Parts added or deleted set m_layout_views.
    if (changes.m_time_inputs || changes.m_instruments || changes.m_layout_views)
        return true;
    const bool for_measures = changes.m_all_lcm || changes.m_all_bounds || !changes.m_lcm_measures.empty() ||
                              !changes.m_bound_measures.empty() || !changes.m_grace_measures.empty();
    if (changes.m_time_maps && !for_measures)
        return true;
    if (changes.m_playback_mark_parts.empty())
        return false;
    const Score_part* tempo_part = firstTempoPart(model);
    return tempo_part != nullptr && changes.m_playback_mark_parts.count(tempo_part->partId()) != 0;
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
    Range_refresh ranges(changes);
    const bool time_maps = timeMapsStale(model, changes);
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        const bool asked = row.m_flag == Score_map_flag::Time_maps
                               ? time_maps
                               : changes.asksFor(row.m_flag) || changes.asksFor(row.m_also_flag);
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
                if (part == nullptr || ranges.refreshes(row, model, *part))
                    continue;
                rebuildMapKind(row, model, *part);
                ranges.builtWhole(row, *part);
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
