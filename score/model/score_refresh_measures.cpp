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
#include <vector>

namespace {

using Marker_set = Score_change_set::Marker_set;

struct Measure_grid {
    std::optional<std::uint32_t> m_lcm;
    std::optional<std::uint32_t> m_bound;
    bool operator==(const Measure_grid&) const = default;
};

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

bool recomputeGrids(Score_model& model, const Score_change_set& changes, Marker_set& regridded)
{
    if (!changes.m_all_lcm && !changes.m_all_bounds && changes.m_lcm_measures.empty() &&
        changes.m_bound_measures.empty())
        return false;
    Marker_set markers = changes.m_lcm_measures;
    markers.insert(changes.m_bound_measures.begin(), changes.m_bound_measures.end());
    const bool all = changes.m_all_lcm || changes.m_all_bounds;
    const auto before = metapartGrids(model, markers, all);
    if (changes.m_all_lcm) {
        recomputeMeasureLcm(model, 0);
    } else {
        for (const std::uint32_t marker : changes.m_lcm_measures)
            recomputeMeasureLcm(model, marker);
    }
    if (changes.m_all_bounds) {
        recomputeMeasureBounds(model, 0);
    } else {
        for (const std::uint32_t marker : changes.m_bound_measures)
            recomputeMeasureBounds(model, marker);
    }
    const auto after = metapartGrids(model, markers, all);
    for (const auto& [marker, grid] : after) {
        const auto old = before.find(marker);
        if (old == before.end() || old->second != grid)
            regridded.insert(marker);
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

bool refreshMeasureValues(Score_model& model, const Score_change_set& changes, Marker_set& regridded)
{
    bool time_inputs_changed = recomputeGrids(model, changes, regridded);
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
