// The per-measure values of the refresh after a delta. Each writer is a
// function of the packets that the user's edits give (durations, meters,
// grace flags, ties, beams, items), so a delta and its inverse leave them
// as they were; the objnums handed to packets that lack one are the
// exception: working numbers from the document's counter.

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_measure_items.h"
#include "score/check/score_recount.h"
#include "score/model/score_model.h"
#include "score/model/score_refresh_steps.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Marker_set = Score_change_set::Marker_set;

using Measure_grid = Score_measure_grid;

// The grids of the metapart's measures that the recompute may rewrite
// (all of them when markers holds 0 or every measure is asked for).
std::map<std::uint32_t, Measure_grid> metapartGrids(Score_model& model, const Marker_set& markers, bool all)
{
    std::map<std::uint32_t, Measure_grid> grids;
    const Score_part& meta = model.metapart();
    const auto read = [&](std::uint32_t marker, const Core_packet_node* node) {
        if (node != nullptr)
            grids[marker] = {readPacketUInt32(node->m_packet, PROP_RHYTHMIC_LCM),
                             readPacketUInt32(node->m_packet, PROP_RHYTHMIC_BOUND)};
    };
    if (all || markers.count(kNoMarker) != 0) {
        for (const auto& [marker, node] : meta.markerCache())
            read(marker, node);
    } else {
        for (const std::uint32_t marker : markers)
            read(marker, meta.cachedMarkerNode(marker));
    }
    return grids;
}

// True when the measure holds a packet with an offset other than "Notes"
// and "Rest": the marks that recountMeasure reports as moved.
bool holdsMarks(Score_part& part, std::uint32_t marker)
{
    Score_part_filter filter;
    filter.setMarker(marker);
    for (Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST && packet.type() != PACKET_MARKER_POINT &&
            packet.canHaveProperty(PROP_RHYTHMIC_COUNT))
            return true;
    }
    return false;
}

// The packets before a part's first "Marker point" lie in no measure: the
// refresh leaves their offsets as they are. A mark that the recount moved
// is keyed at its old offset in the part's maps: they are all rebuilt, and
// the time maps when the part feeds them.
// A part's cursor places a mark in the grid of its measure's "Marker
// point", so a new grid there (regridded) moves the marks of the measure
// even where their stored offsets read the same.
// The measure joins bounds when its total in the part changed.
void recountIn(Score_part& part, std::uint32_t marker, Score_change_set& changes, Marker_set& bounds,
               bool regridded = false)
{
    const Core_packet_node* point = part.cachedMarkerNode(marker);
    if (marker == kNoMarker || point == nullptr)
        return;
    const std::optional<std::uint32_t> total = readPacketUInt32(point->m_packet, PROP_RHYTHMIC_TOTAL);
    bool moved = false;
    recountMeasure(part, marker, &moved);
    if (readPacketUInt32(point->m_packet, PROP_RHYTHMIC_TOTAL) != total)
        bounds.insert(marker);
    if (!moved && regridded)
        moved = holdsMarks(part, marker);
    if (!moved)
        return;
    Score_model::markPartForAllMaps(part.partId(), changes);
    if (part.isMetapart())
        changes.m_time_inputs = true;
    else
        changes.m_playback_mark_parts.insert(part.partId());
}

// Calls fn(part, marker, node) for the "Marker point" of every measure whose
// grid the recompute may rewrite, in the metapart and every part, in one
// order.
template <typename Fn>
void forEachGridPoint(Score_model& model, const Score_change_set& changes, Fn fn)
{
    const auto visit = [&](Score_part& part) {
        if (changes.m_all_lcm) {
            for (const auto& [marker, node] : part.markerCache())
                fn(part, marker, node);
        } else {
            for (const std::uint32_t marker : changes.m_lcm_measures)
                if (const Core_packet_node* node = part.cachedMarkerNode(marker))
                    fn(part, marker, node);
        }
    };
    visit(model.metapart());
    for (Score_part& part : model.partsVector())
        visit(part);
}

using Grid_points = std::vector<std::optional<std::uint32_t>>;

Grid_points gridPoints(Score_model& model, const Score_change_set& changes)
{
    Grid_points out;
    forEachGridPoint(model, changes, [&](Score_part&, std::uint32_t, const Core_packet_node* node) {
        out.push_back(readPacketUInt32(node->m_packet, PROP_RHYTHMIC_LCM));
    });
    return out;
}

// Offsets and durations in the measures' grids, and the parts' totals that
// the bounds read: where a part's grid of a measure changed, and in the
// measures the change set names.
void recountMeasures(Score_model& model, Score_change_set& changes, const Grid_points& before, Marker_set& bounds)
{
    std::set<std::pair<const Score_part*, std::uint32_t>> regridded;
    std::size_t at = 0;
    forEachGridPoint(model, changes, [&](Score_part& part, std::uint32_t marker, const Core_packet_node* node) {
        if (readPacketUInt32(node->m_packet, PROP_RHYTHMIC_LCM) == before[at++])
            return;
        recountIn(part, marker, changes, bounds, true);
        regridded.insert({&part, marker});
    });
    Score_part& meta = model.metapart();
    for (const auto& [id, marker] : changes.m_recount_measures) {
        Score_part* part = id == kMetapartId ? &meta : model.findPart(static_cast<std::int32_t>(id));
        if (part != nullptr && regridded.count({part, marker}) == 0)
            recountIn(*part, marker, changes, bounds);
    }
}

bool recomputeGrids(Score_model& model, Score_change_set& changes, Marker_set& regridded,
                    Score_measure_grids* grids_before)
{
    if (!changes.m_all_lcm && !changes.m_all_bounds && changes.m_lcm_measures.empty() &&
        changes.m_bound_measures.empty() && changes.m_recount_measures.empty())
        return false;
    // Every measure that the recount may give a new bound is compared.
    Marker_set markers = changes.m_lcm_measures;
    markers.insert(changes.m_bound_measures.begin(), changes.m_bound_measures.end());
    for (const auto& [id, marker] : changes.m_recount_measures)
        if (marker != kNoMarker)
            markers.insert(marker);
    const bool all = changes.m_all_lcm || changes.m_all_bounds;
    const auto before = metapartGrids(model, markers, all);
    const Grid_points points = gridPoints(model, changes);
    if (changes.m_all_lcm) {
        recomputeMeasureLcm(model, 0);
    } else {
        for (const std::uint32_t marker : changes.m_lcm_measures)
            recomputeMeasureLcm(model, marker);
    }
    Marker_set bounds = changes.m_bound_measures;
    recountMeasures(model, changes, points, bounds);
    if (changes.m_all_bounds) {
        recomputeMeasureBounds(model, 0);
    } else {
        for (const std::uint32_t marker : bounds)
            recomputeMeasureBounds(model, marker);
    }
    const auto after = metapartGrids(model, markers, all);
    for (const auto& [marker, grid] : after) {
        const auto old = before.find(marker);
        if (old == before.end() || old->second != grid) {
            regridded.insert(marker);
            if (grids_before != nullptr)
                (*grids_before)[marker] = old == before.end() ? Measure_grid{} : old->second;
        }
    }
    return after != before;
}

// Pairs grouped by part, the metapart and parts that no longer exist left
// out.
std::map<Score_part*, Marker_set> byPart(Score_model& model, const Score_change_set::Pair_set& pairs)
{
    std::map<Score_part*, Marker_set> out;
    for (const auto& [id, marker] : pairs) {
        if (id == kMetapartId)
            continue;
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            out[part].insert(marker);
    }
    return out;
}

// The metapart's measure before and after marker; kNoMarker where there is
// none. The full recount links ties and beams along the metapart's measures.
struct Neighbours {
    bool m_found = false;
    std::uint32_t m_previous = kNoMarker;
    std::uint32_t m_next = kNoMarker;
};

Neighbours metapartNeighbours(const Score_part& meta, std::uint32_t marker)
{
    const auto& cache = meta.markerCache();
    const auto at = cache.find(marker);
    Neighbours out;
    if (marker == kNoMarker || at == cache.end())
        return out;
    out.m_found = true;
    if (at != cache.begin())
        out.m_previous = std::prev(at)->first;
    if (const auto next = std::next(at); next != cache.end())
        out.m_next = next->first;
    return out;
}

// Each measure is read once and linked once, from the measure before it;
// a measure just linked serves as the one before the next, as in the full
// recount.
void relinkTiesAround(Score_model& model, Score_part& part, const Marker_set& markers)
{
    Marker_set linked;
    Score_measure_items before;
    Score_measure_items items;
    for (const std::uint32_t marker : markers) {
        const Neighbours around = metapartNeighbours(model.metapart(), marker);
        if (!around.m_found || !part.hasMarker(marker))
            continue;
        if (linked.insert(marker).second) {
            if (!before.holds(around.m_previous))
                before.clear();
            items.collect(part, marker);
            relinkTiesAllVoices(part, model, before, items, around.m_previous);
        } else if (!items.holds(marker)) {
            items.collect(part, marker);
        }
        if (around.m_next != kNoMarker && part.hasMarker(around.m_next) && linked.insert(around.m_next).second) {
            std::swap(before, items);
            items.collect(part, around.m_next);
            relinkTiesAllVoices(part, model, before, items, marker);
        }
        std::swap(before, items);
    }
}

// The packets before a part's first "Marker point" belong to no measure,
// and a delta names them with marker 0, or 1 at the list's start; a
// measure the part lacks names nothing that a measure's walk would find.
// The full recount numbers them with the whole part, and so does this.
bool wholePartFor(const Score_part& part, std::uint32_t marker)
{
    return marker == kNoMarker || marker <= part.firstMarker() || !part.hasMarker(marker);
}

// From the first named measure on: a marker inserted by the delta may have
// moved a new packet into a later measure.
void assignObjnumsFrom(Score_model& model, Score_part& part, std::uint32_t first)
{
    if (wholePartFor(part, first)) {
        assignObjnums(part, model, 0);
        return;
    }
    const auto& cache = part.markerCache();
    std::vector<std::uint32_t> markers;
    for (auto it = cache.lower_bound(first); it != cache.end(); ++it)
        markers.push_back(it->first);
    for (const std::uint32_t marker : markers)
        assignObjnums(part, model, marker);
}

}  // namespace

bool refreshMeasureValues(Score_model& model, Score_change_set& changes, Marker_set& regridded,
                          Score_measure_grids* grids_before)
{
    bool time_inputs_changed = recomputeGrids(model, changes, regridded, grids_before);
    const std::uint32_t first_measure = model.metapart().firstMarker();
    for (auto& [part, markers] : byPart(model, changes.m_grace_measures)) {
        for (const std::uint32_t marker : markers) {
            renumberGraceNotes(*part, wholePartFor(*part, marker) ? kNoMarker : marker);
            // The first measure's grace notes lead in before the first beat.
            if (marker == kNoMarker || marker == first_measure)
                time_inputs_changed = true;
        }
    }
    for (auto& [part, markers] : byPart(model, changes.m_objnum_measures))
        assignObjnumsFrom(model, *part, *markers.begin());
    for (auto& [part, markers] : byPart(model, changes.m_tie_measures))
        relinkTiesAround(model, *part, markers);
    for (auto& [part, markers] : byPart(model, changes.m_beam_measures))
        for (const std::uint32_t marker : markers)
            if (metapartNeighbours(model.metapart(), marker).m_found && part->hasMarker(marker))
                relinkBeamSidesAllVoices(*part, marker);
    for (const auto& [id, marker] : changes.m_item_count_measures)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            countNonResting(*part, marker);
    return time_inputs_changed;
}
