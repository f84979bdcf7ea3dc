// The refresh after a delta: rebuilds the derived data that the change set
// names, in the order in which later data read earlier data, and names the
// layout work that follows from it.

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/check/score_recount.h"
#include "score/document/score_staff_setup.h"
#include "score/maps/score_map_kinds.h"
#include "score/maps/score_map_ranges.h"
#include "score/maps/score_time.h"
#include "score/model/score_change_set.h"
#include "score/model/score_map_compare.h"
#include "score/model/score_model.h"
#include "score/model/score_refresh_steps.h"
#include "score/queries/score_marker_queries.h"
#include "score/tracks/score_instruments.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// Rebuilds of the rest and hairpin maps limited to the measures the delta
// touched, where the change set shows that this gives what a full rebuild
// would. A part is rebuilt whole when its measures or staffs may have
// changed ("Marker point", "Part control", "Staff control": all its maps
// asked for), when it was added, when the metapart's measures may have
// changed, and when the set names no measure for it. A measure whose LCM or
// bound the refresh rewrote is redone too; the part's rest runs or hairpins
// are built whole when one starts (a hairpin: ends) there, or when every
// measure's grid may have changed.
class Range_refresh {
public:
    explicit Range_refresh(const Score_change_set& changes) : m_changes(changes)
    {
        for (const auto& [part, marker] : changes.m_item_count_measures)
            m_items[part].insert(marker);
        for (const auto& [part, marker] : changes.m_note_measures)
            m_notes[part].insert(marker);
    }

    // regridded: the metapart measures whose LCM or bound changed, with
    // their grids before.
    void gridsChanged(const Score_marker_set& regridded, const Score_measure_grids& before)
    {
        m_grids_changed = true;
        m_regridded = regridded;
        m_grids_before = before;
    }

    // True when the row's maps of part are current without its full build.
    bool refreshes(const Score_map_kind_row& row, Score_document& document, Score_part& part)
    {
        const std::uint32_t id = part.partId();
        if (row.m_scope != Score_map_scope::Parts || wholePart(id))
            return false;
        // New grids in named measures: those measures join the ones to redo.
        const bool regridded = m_grids_changed;
        if (regridded && !narrowGrids())
            return false;
        static const Score_marker_set kNoMeasures;
        const Score_marker_set& grids = regridded ? m_regridded : kNoMeasures;
        switch (row.m_kind) {
        case Score_map_kind::Resting:
            return runsHold(document, part, grids);
        case Score_map_kind::Mbar_rests: {
            // The metapart has none.
            if (part.isMetapart())
                return part.maps().mbar_rest_map.m_pairs.empty();
            Score_marker_set measures = measuresOf(m_items, kMetapartId);
            measures.insert(grids.begin(), grids.end());
            return m_full_resting.count(id) == 0 && measures.count(kNoMarker) == 0 &&
                   rebuildMbarRestsAround(document, part, measures);
        }
        case Score_map_kind::Hairpins:
            if (regridded)
                return remarkHairpinsOnNewGrids(document, part);
            if (m_changes.m_hairpin_packet_parts.count(id) != 0 || m_changes.m_all_bounds || m_changes.m_all_lcm ||
                measuresOf(m_notes, id).empty())
                return false;
            return remarkHairpinsAround(part, measuresOf(m_notes, id));
        default:
            return false;
        }
    }

    // The metapart's rest runs, which go with the time maps, are current
    // after new grids in named measures.
    bool holdsMetapartRuns(const Score_map_kind_row& row, Score_document& document, Score_part& metapart)
    {
        return row.m_kind == Score_map_kind::Resting && m_grids_changed && !wholePart(kMetapartId) && narrowGrids() &&
               runsHold(document, metapart, m_regridded);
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

    bool narrowGrids() const
    {
        return !m_regridded.empty() && m_regridded.count(kNoMarker) == 0 && !m_changes.m_all_bounds &&
               !m_changes.m_all_lcm;
    }

    // The part's rest runs hold where the refresh rewrote the item counts of
    // the part's measures or the metapart's (marker 0 stands for every
    // measure), and where grids changed; a run's start is its first
    // measure's position on that grid.
    bool runsHold(Score_document& document, Score_part& part, const Score_marker_set& grids) const
    {
        Score_marker_set measures = measuresOf(m_items, part.partId());
        const Score_marker_set& metapart = measuresOf(m_items, kMetapartId);
        measures.insert(metapart.begin(), metapart.end());
        measures.insert(grids.begin(), grids.end());
        if (measures.empty() || measures.count(kNoMarker) != 0)
            return false;
        for (const TRegion_pair& run : part.maps().resting_map.m_pairs)
            if (grids.count(run.m_start_pos.m_marker) != 0)
                return false;
        return restingRunsHold(document, part, measures);
    }

    // The hairpin keeps its entry through the new grids: where it reaches
    // a regridded measure, that measure kept its LCM (so its offsets), and
    // an end there lies on neither its old bound nor its new one (so its
    // next position stays the end).
    bool keepsHairpin(Score_document& document, const TRegion_pair& hairpin) const
    {
        for (const Score_pos* at : {&hairpin.m_start_pos, &hairpin.m_end_pos, &hairpin.m_next_pos}) {
            const std::uint32_t marker = at->m_marker;
            if (m_regridded.count(marker) == 0)
                continue;
            const auto before = m_grids_before.find(marker);
            const Core_packet_node* point = document.metapart().cachedMarkerNode(marker);
            if (before == m_grids_before.end() || point == nullptr)
                return false;
            const std::optional<std::uint32_t> lcm = readPacketUInt32(point->m_packet, PROP_RHYTHMIC_LCM);
            const std::optional<std::uint32_t> bound = readPacketUInt32(point->m_packet, PROP_RHYTHMIC_BOUND);
            if (!lcm || lcm != before->second.m_lcm || !bound || !before->second.m_bound)
                return false;
            if (at != &hairpin.m_end_pos)
                continue;
            for (const std::uint32_t on : {*bound, *before->second.m_bound})
                if (std::uint64_t{at->m_count} * *lcm == std::uint64_t{at->m_divis} * on)
                    return false;
        }
        return true;
    }

    // New grids in named measures: hairpins that keep their entries get the
    // marks around those measures and the edited notes again. Any other
    // grid change builds whole.
    bool remarkHairpinsOnNewGrids(Score_document& document, Score_part& part)
    {
        const std::uint32_t id = part.partId();
        if (m_changes.m_hairpin_packet_parts.count(id) != 0)
            return false;
        for (const Score_region_list& list : part.maps().hairpin_maps)
            for (const TRegion_pair& hairpin : list.m_pairs)
                if (!keepsHairpin(document, hairpin))
                    return false;
        Score_marker_set measures = measuresOf(m_notes, id);
        measures.insert(m_regridded.begin(), m_regridded.end());
        for (const auto& [grace_part, marker] : m_changes.m_grace_measures)
            if (grace_part == id)
                measures.insert(marker);
        return measures.count(kNoMarker) == 0 && remarkHairpinsAround(part, measures);
    }

    const Score_change_set& m_changes;
    Measures m_items;
    Measures m_notes;
    Score_marker_set m_regridded;
    Score_measure_grids m_grids_before;
    // Parts whose rest runs were rebuilt whole: their multi-measure rests too.
    Score_change_set::Part_set m_full_resting;
    bool m_grids_changed = false;
};

// The time maps read the packets that m_time_inputs and
// m_playback_mark_parts name, at positions that only those packets and the
// marks' own properties give, besides the instrument table, the parts (the
// first tempo part) and the metapart's measure grids. m_time_maps also asks
// for them when a measure's grid may need recomputing; measure_grids says
// whether the recompute changed one.
bool timeMapsStale(Score_model& model, const Score_change_set& changes, bool measure_grids)
{
    // Parts added or deleted set m_layout_views.
    if (changes.m_time_inputs || changes.m_instruments || changes.m_layout_views || measure_grids)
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

using Step = Score_layout_step_kind;

// One refresh: walks the map table for what the change set names, with the
// document-wide steps and the measure values between the rows whose maps
// they read, and collects the layout work.
class Refresh {
public:
    Refresh(Score_model& model, const Score_change_set& changes, Score_layout_work& work)
        : m_model(model), m_changes(changes), m_work(work), m_ranges(m_changes)
    {
        // The metapart's item counts are rewritten below; its rest runs read them.
        const auto& counts = m_changes.m_item_count_measures;
        const auto first = counts.lower_bound({kMetapartId, 0});
        if (first != counts.end() && first->first == kMetapartId)
            m_changes.m_resting_parts.insert(kMetapartId);
    }

    void run()
    {
        if (m_changes.m_document)
            readDocumentPacket(m_model);
        // The staff records follow their "Staff control" packets (groups,
        // lines, tablature) as the part control does.
        forEachPart(m_changes.m_part_control_parts, [](Score_part& part) { readStaffSetup(part); });
        Score_part& meta = m_model.metapart();
        // Kinds whose metapart maps a part row has rebuilt already.
        std::set<Score_map_kind> metapart_done;
        bool time_maps = false;
        for (const Score_map_kind_row& row : scoreMapKinds()) {
            const bool asked = row.m_flag == Score_map_flag::Time_maps
                                   ? time_maps
                                   : m_changes.asksFor(row.m_flag) || m_changes.asksFor(row.m_also_flag);
            switch (row.m_scope) {
            case Score_map_scope::Document:
                if (asked)
                    rebuildMapKind(row, m_model, meta);
                break;
            case Score_map_scope::Metapart:
                if (asked && metapart_done.count(row.m_kind) == 0 && !m_ranges.holdsMetapartRuns(row, m_model, meta))
                    rebuild(row, meta);
                break;
            case Score_map_scope::Metapart_and_parts:
            case Score_map_scope::Parts:
                for (const std::uint32_t id : m_changes.partsFor(row.m_flag)) {
                    Score_part* part = m_model.findPart(static_cast<std::int32_t>(id));
                    if (part == nullptr || m_ranges.refreshes(row, m_model, *part))
                        continue;
                    rebuild(row, *part);
                    m_ranges.builtWhole(row, *part);
                    if (part == &meta)
                        metapart_done.insert(row.m_kind);
                }
                break;
            }
            afterRow(row, asked);
            if (row.m_kind == Score_map_kind::Timesigs) {
                Score_change_set::Marker_set regridded;
                Score_measure_grids before;
                const bool grids = refreshMeasureValues(m_model, m_changes, regridded, &before);
                m_changes.m_invalidate_from.insert(regridded.begin(), regridded.end());
                m_regridded.insert(regridded.begin(), regridded.end());
                if (grids)
                    gridsChanged(regridded, before);
                time_maps = timeMapsStale(m_model, m_changes, grids);
            }
        }
        invalidations();
        recordEdits();
    }

private:
    // What the caches kept across edits forget: each changed part from the
    // measure before its first change (ties and beams read the next
    // measure's notes), every part from a measure whose grid or bound
    // changed or from a changed metapart measure, and everything after a
    // change of settings that every measure reads.
    void recordEdits()
    {
        Score_edit_log& log = m_model.editLog();
        const Score_change_set& c = m_changes;
        if (c.m_document || c.m_layout_views || c.m_layout_setup || c.m_relayout_all || c.m_instruments ||
            c.m_part_order || c.m_all_lcm || c.m_all_bounds || !c.m_guitartuning_parts.empty()) {
            log.recordAll();
            return;
        }
        std::optional<std::uint32_t> every;
        const auto lower = [&every](std::uint32_t marker) { every = std::min(every.value_or(marker), marker); };
        if (!m_regridded.empty())
            lower(*m_regridded.begin());
        std::optional<std::uint32_t> part;
        for (const auto& [id, marker] : c.m_changed_measures) {
            if (id == 0) {
                lower(marker);
            } else if (part != id) {
                // The set is ordered: the first entry of a part is its first measure.
                part = id;
                log.record(id, markerBefore(m_model.metapart(), marker));
            }
        }
        for (const std::uint32_t id : c.m_added_parts)
            if (id != 0)
                log.record(id, 0);
        if (every)
            log.record(kEditEveryPart, markerBefore(m_model.metapart(), *every));
    }

    template <typename Action>
    void forEachPart(const Score_change_set::Part_set& parts, Action action)
    {
        for (const std::uint32_t id : parts)
            if (Score_part* part = m_model.findPart(static_cast<std::int32_t>(id)))
                action(*part);
    }

    void add(Step kind, std::uint32_t a = 0, std::uint32_t b = 0) { m_work.push_back({kind, a, b}); }

    // A measure's grid or bound changed: every map that places its entries
    // on measure lengths (region ends on a measure's bound, rest runs, the
    // metapart's range maps) is built again, in every part, or redone around
    // those measures where Range_refresh can.
    void gridsChanged(const Score_change_set::Marker_set& regridded, const Score_measure_grids& before)
    {
        m_ranges.gridsChanged(regridded, before);
        Score_change_set& c = m_changes;
        c.m_tempo_maps = true;
        c.m_cuts = true;
        c.m_repeat_endings = true;
        std::vector<std::uint32_t> ids{kMetapartId};
        for (const Score_part& part : m_model.partsVector())
            ids.push_back(part.partId());
        for (const std::uint32_t id : ids)
            for (Score_change_set::Part_set* set :
                 {&c.m_resting_parts, &c.m_slur_parts, &c.m_hairpin_parts, &c.m_octave_parts, &c.m_trill_parts,
                  &c.m_phrase_parts, &c.m_guitartech_parts, &c.m_bend_parts})
                set->insert(id);
    }

    // The row's clear and build, with the old-new comparison where the kind
    // has one.
    void rebuild(const Score_map_kind_row& row, Score_part& part)
    {
        const Score_map_compare_row* compare = findMapCompareRow(row.m_kind);
        if (compare == nullptr) {
            rebuildMapKind(row, m_model, part);
            return;
        }
        const Score_map_copy old = compare->m_take(part);
        rebuildMapKind(row, m_model, part);
        if (row.m_kind == Score_map_kind::Slurs)
            keepRenderedSlurSides(old, part);
        Score_changed_ranges& out = row.m_kind == Score_map_kind::Cuts ? m_cut_ranges : m_collected;
        compare->m_compare(old, part, m_model.metapart().lastMarker(), out);
    }

    void afterRow(const Score_map_kind_row& row, bool asked)
    {
        switch (row.m_kind) {
        case Score_map_kind::Marker_cache:
            documentSteps();
            break;
        case Score_map_kind::Mbar_rests:
            for (const std::uint32_t id : m_changes.m_resting_parts)
                if (m_model.findPart(static_cast<std::int32_t>(id)) != nullptr)
                    add(Step::Copy_resting_maps, id);
            break;
        case Score_map_kind::Cuts:
            if (!asked)
                break;
            if (!m_cut_ranges.empty())
                add(Step::Clear_systems);
            add(Step::Copy_cuts);
            m_collected.m_differences.insert(m_cut_ranges.m_differences.begin(), m_cut_ranges.m_differences.end());
            m_cut_ranges = {};
            break;
        case Score_map_kind::Bends:
            // Before the timeline items, the last row.
            for (const std::uint32_t id : m_changes.m_chord_parts)
                add(Step::Chord_diagrams, id);
            break;
        default:
            break;
        }
    }

    // What follows the marker caches and precedes the maps: the layout
    // views, the measure numbers, the instrument table, the counters and the
    // header objnums.
    void documentSteps()
    {
        if (m_changes.m_layout_views)
            add(Step::Rebuild_views);
        for (const std::uint32_t id : m_changes.m_changed_parts)
            add(Step::Invalidate_part_caches, id);
        if (m_changes.m_measure_numbers) {
            std::vector<std::uint32_t> renumbered;
            renumberMeasures(m_model, renumbered);
            for (const std::uint32_t marker : renumbered)
                add(Step::Invalidate_from, marker);
        }
        if (m_changes.m_instruments)
            rebuildInstrumentTable(m_model);
        stepCounters();
        if (m_changes.m_objnums)
            numberHeaderPackets(m_model);
        if (m_changes.m_page_text)
            add(Step::Clear_page_texts);
        if (m_changes.m_relayout_all)
            add(Step::Clear_systems);
        if (m_changes.m_layout_setup)
            add(Step::Setup_layouts);
    }

    void stepCounters()
    {
        const Score_change_set& c = m_changes;
        if (c.m_instruments)
            m_model.bumpInstrumentsRevision();
        if (c.m_part_order)
            m_model.bumpInstrumentsRevision();
        if (c.m_plugins)
            m_model.bumpPluginsRevision();
        if (c.m_markers_counter)
            m_model.bumpMeasuresRevision();
        if (c.m_parts_counter)
            m_model.bumpPartsRevision();
        if (c.m_video_counter)
            m_model.bumpVideoRevision();
        if (c.m_rehearsal_counter)
            m_model.bumpRehearsalRevision();
        if (c.m_chords_counter)
            m_model.bumpChordsRevision();
        if (!c.m_guitartuning_parts.empty())
            m_model.bumpTabTuningsRevision();
    }

    void invalidations()
    {
        for (const std::uint32_t marker : m_changes.m_invalidate_from)
            add(Step::Invalidate_from, marker);
        for (const std::uint32_t marker : m_changes.m_invalidate_before)
            add(Step::Invalidate_before, marker);
        for (const std::uint32_t marker : m_changes.m_invalidate_after)
            add(Step::Invalidate_after, marker);
        for (const Score_measure_range& range : m_collected.m_differences)
            add(Step::Invalidate_range, range.first, range.second);
        for (const Score_measure_range& range : m_collected.sortedStaffRanges())
            add(Step::Invalidate_range, range.first, range.second);
        const std::uint32_t last = m_model.metapart().lastMarker();
        if (m_changes.m_last_measure && last != kNoMarker)
            add(Step::Invalidate_from, last);
        for (const auto& [view, system] : m_changes.m_dirty_systems)
            add(Step::Invalidate_system, view, system);
    }

    Score_model& m_model;
    // A copy: a changed measure grid asks for more maps than the delta named.
    Score_change_set m_changes;
    Score_layout_work& m_work;
    Range_refresh m_ranges;
    Score_changed_ranges m_collected;
    // The cuts map's differences, which also empty the views' systems.
    Score_changed_ranges m_cut_ranges;
    // The measures whose grid or bound the measure values changed.
    Score_change_set::Marker_set m_regridded;
};

}  // namespace

void Score_model::refreshAfterDelta(const Score_change_set& changes)
{
    Score_layout_work work;
    Refresh(*this, changes, work).run();
    runLayoutWork(work);
    m_layout_work = std::move(work);
}
