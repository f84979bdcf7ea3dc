// Measure numbering, grid and length of every measure, and the full recount.
#include "score/check/score_recount.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_measure_items.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_timesig.h"
#include "score/values/score_dur.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>
#include <utility>

namespace {

std::uint16_t markerTypeOf(const Core_packet& marker_point)
{
    std::uint16_t type = kMarkerTypeMeasure;
    marker_point.getEnumCode(PROP_MARKER_TYPE, type);
    return type;
}

bool isMarkerPointWithMarker(const Core_packet& packet)
{
    return packet.type() == PACKET_MARKER_POINT && packet.hasProperty(PROP_MARKER);
}

// lcm(a, b) when it fits in 32 bits; false otherwise (a and b are non-zero).
bool checkedLcm(std::uint32_t a, std::uint32_t b, std::uint32_t& out)
{
    const std::uint64_t result = std::uint64_t{a / gcd(a, b)} * b;
    if (result > std::numeric_limits<std::uint32_t>::max())
        return false;
    out = static_cast<std::uint32_t>(result);
    return true;
}

// The meter in force at the start of the measure in the part's staff-1 map.
bool timesigAt(const Score_part& part, std::uint32_t marker, Score_timesig& out)
{
    return part.maps().timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), out);
}

std::uint32_t timesigGrid(const Score_part& part, std::uint32_t marker)
{
    Score_timesig timesig;
    if (!timesigAt(part, marker, timesig) || timesig.m_meter_divisor == 0)
        return 1;
    return timesig.m_meter_divisor;
}

// One part's walk over its measures in recomputeMeasureLcm.
struct Grid_walk {
    Core_packet_node* m_node = nullptr;
    Core_packet_node* m_end = nullptr;

    bool atEnd() const { return m_node == m_end; }
    std::uint32_t marker() const { return readPacketUInt32(m_node->m_packet, PROP_MARKER).value_or(0); }
    void seekMarkerPoint()
    {
        while (m_node != m_end && !isMarkerPointWithMarker(m_node->m_packet))
            m_node = m_node->m_next;
    }
};

Grid_walk gridWalk(Score_part& part, std::uint32_t marker)
{
    Grid_walk walk;
    walk.m_end = part.packetList().endNode();
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    walk.m_node = cursor.stepForward() ? cursor.node() : walk.m_end;
    walk.seekMarkerPoint();
    return walk;
}

// Folds one divisor into the grid. False when the grid would overflow.
bool foldDivisor(std::uint32_t& grid, std::uint32_t divisor, std::uint32_t marker)
{
    if (divisor == 0) {
        logMessage(kLogErrors, u"Packet with a divisor of 0 passed over in measure %u", marker);
        return true;
    }
    return checkedLcm(grid, divisor, grid);
}

template <typename Fn>
void forEachPart(Score_document& document, Fn fn)
{
    for (Score_part& part : document.partsVector())
        fn(part);
}

// The measure the walk stands on: its "Marker point" joins points and the
// divisors of its items fold into grid; the walk ends on the next measure's
// "Marker point". A divisor whose fold would not fit in 32 bits is passed
// over, so that the grid follows from the packets alone and not from the
// grid the measure had before.
void collectMeasure(Grid_walk& walk, std::uint32_t current, std::uint32_t& grid, std::vector<Core_packet*>& points)
{
    points.push_back(&walk.m_node->m_packet);
    for (walk.m_node = walk.m_node->m_next;
         walk.m_node != walk.m_end && walk.m_node->m_packet.type() != PACKET_MARKER_POINT;
         walk.m_node = walk.m_node->m_next) {
        const Core_packet& packet = walk.m_node->m_packet;
        for (const std::int32_t id : {PROP_DURATION_DIVIS, PROP_SPECIFIC_DIVIS, PROP_TUPLETGRP_DIVIS}) {
            std::uint32_t divisor = 0;
            if (packet.canHaveProperty(id) && packet.getUInt32(id, divisor) == kPacketOk &&
                !foldDivisor(grid, divisor, current))
                logMessage(kLogErrors, u"Divisor %u passed over in measure %u: the grid would not fit in 32 bits",
                           divisor, current);
        }
    }
    walk.seekMarkerPoint();
}

// With fits false the meters' fold stopped at the first meter that did not
// fit; the grid is still written, so that it follows from the packets alone.
void writeGrid(const std::vector<Core_packet*>& points, std::uint32_t current, std::uint32_t grid, bool fits)
{
    if (!fits)
        logMessage(kLogErrors, u"Rhythmic LCM of measure %u does not fit in 32 bits; the meters that fit give its grid",
                   current);
    for (Core_packet* point : points)
        point->setUInt32(PROP_RHYTHMIC_LCM, grid);
}

// The staff-1 meter grids of the metapart and every part, stepped through
// the measures in rising order: the grids in force are kept as a multiset,
// so each measure's fold of every part's grid costs the meters that change
// there, not the number of parts.
class Meter_grid_sweep {
public:
    Meter_grid_sweep(Score_document& document, std::uint32_t first_grid) : m_first_grid(first_grid)
    {
        m_parts.push_back(&document.metapart());
        forEachPart(document, [&](Score_part& part) { m_parts.push_back(&part); });
        for (std::size_t p = 0; p < m_parts.size(); ++p) {
            const auto& entries = m_parts[p]->maps().timesigMap(1).entries();
            bool plain = true;
            for (const auto& [key, timesig] : entries)
                plain =
                    plain && key.m_marker != kNoMarker && key.m_count == 0 && key.m_divis == 1 && key.m_grace_num == 0;
            if (!plain) {
                // Keys the builders do not write: asked measure by measure.
                m_irregular.push_back(p);
                continue;
            }
            for (const auto& [key, timesig] : entries)
                m_changes.push_back({key.m_marker, static_cast<std::uint32_t>(p), gridOf(timesig)});
            ++m_in_force[1];
        }
        m_current.assign(m_parts.size(), 1);
        std::stable_sort(m_changes.begin(), m_changes.end(),
                         [](const Change& a, const Change& b) { return a.m_marker < b.m_marker; });
    }

    // The fold of the first measure's grid with every grid in force at the
    // start of measure c; false when it does not fit in 32 bits. Calls rise in c.
    bool gridAt(std::uint32_t c, std::uint32_t& grid)
    {
        if (c == kNoMarker)
            return directGrid(c, grid);
        for (; m_next < m_changes.size() && m_changes[m_next].m_marker <= c; ++m_next) {
            const Change& change = m_changes[m_next];
            std::uint32_t& current = m_current[change.m_part];
            if (current == change.m_grid)
                continue;
            if (--m_in_force[current] == 0) {
                m_in_force.erase(current);
                m_dirty = true;
            }
            if (m_in_force[change.m_grid]++ == 0)
                m_dirty = true;
            current = change.m_grid;
        }
        if (m_dirty) {
            m_fits = true;
            m_grid = m_first_grid;
            for (auto it = m_in_force.begin(); m_fits && it != m_in_force.end(); ++it)
                m_fits = foldDivisor(m_grid, it->first, c);
            m_dirty = false;
        }
        grid = m_grid;
        bool fits = m_fits;
        for (const std::size_t p : m_irregular)
            fits = fits && foldDivisor(grid, timesigGrid(*m_parts[p], c), c);
        return fits;
    }

private:
    struct Change {
        std::uint32_t m_marker;
        std::uint32_t m_part;
        std::uint32_t m_grid;
    };

    static std::uint32_t gridOf(const Score_timesig& timesig)
    {
        return timesig.m_meter_divisor == 0 ? 1 : timesig.m_meter_divisor;
    }

    bool directGrid(std::uint32_t c, std::uint32_t& grid) const
    {
        grid = m_first_grid;
        bool fits = true;
        for (const Score_part* part : m_parts)
            fits = fits && foldDivisor(grid, timesigGrid(*part, c), c);
        return fits;
    }

    std::uint32_t m_first_grid;
    std::vector<Score_part*> m_parts;
    std::vector<std::size_t> m_irregular;
    std::vector<Change> m_changes;
    std::vector<std::uint32_t> m_current;
    std::size_t m_next = 0;
    std::map<std::uint32_t, std::uint32_t> m_in_force;
    bool m_dirty = true;
    bool m_fits = true;
    std::uint32_t m_grid = 1;
};

// recomputeMeasureLcm over every measure. The walks step together, always
// on the smallest marker any of them stands on; a heap finds it, and the
// grids in force come from a sweep over the distinct markers in rising
// order, so the cost follows the packets, not parts x measures.
void recomputeEveryMeasureLcm(Score_document& document, std::vector<Grid_walk>& walks, std::uint32_t first_grid)
{
    std::vector<std::uint32_t> markers;
    for (const Grid_walk& walk : walks) {
        for (const Core_packet_node* node = walk.m_node; node != walk.m_end; node = node->m_next)
            if (isMarkerPointWithMarker(node->m_packet))
                markers.push_back(readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0));
    }
    std::sort(markers.begin(), markers.end());
    markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
    Meter_grid_sweep sweep(document, first_grid);
    std::vector<std::pair<std::uint32_t, bool>> grids(markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i)
        grids[i].second = sweep.gridAt(markers[i], grids[i].first);

    using Head = std::pair<std::uint32_t, std::size_t>;
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    for (std::size_t i = 0; i < walks.size(); ++i)
        if (!walks[i].atEnd())
            heads.emplace(walks[i].marker(), i);
    std::vector<std::size_t> standing;
    std::vector<Core_packet*> points;
    while (!heads.empty()) {
        const std::uint32_t current = heads.top().first;
        standing.clear();
        while (!heads.empty() && heads.top().first == current) {
            standing.push_back(heads.top().second);
            heads.pop();
        }
        const auto at = std::lower_bound(markers.begin(), markers.end(), current);
        auto [grid, fits] = grids[static_cast<std::size_t>(at - markers.begin())];
        points.clear();
        // Popped in index order: the heap orders equal markers by index.
        for (const std::size_t i : standing) {
            collectMeasure(walks[i], current, grid, points);
            if (!walks[i].atEnd())
                heads.emplace(walks[i].marker(), i);
        }
        writeGrid(points, current, grid, fits);
    }
}

// "Rhythmic bound" and "Rhythmic total" of a metapart "Marker point" from the
// largest content of the parts and the meter; returns the bound.
std::uint32_t writeMeasureBound(const Score_part& metapart, Core_packet& point, std::uint32_t current,
                                std::uint32_t content)
{
    const std::uint32_t grid = readPacketUInt32(point, PROP_RHYTHMIC_LCM).value_or(1);
    const std::uint16_t type = markerTypeOf(point);
    bool continuation = false;
    point.getBool(PROP_CONTINUATION_MEASURE, continuation);
    std::uint32_t bound = content;
    if (content == 0 || (type == kMarkerTypeMeasure && !continuation)) {
        Score_timesig timesig;
        if (timesigAt(metapart, current, timesig)) {
            const Score_dur length = timesig.m_measure_length;
            if (length.m_divis == 0)
                logMessage(kLogErrors, u"Meter of measure %u with a divisor of 0 passed over", current);
            else
                bound = std::max(content,
                                 static_cast<std::uint32_t>(std::uint64_t{grid} * length.m_count / length.m_divis));
        }
    }
    point.setUInt32(PROP_RHYTHMIC_BOUND, bound);
    point.setUInt32(PROP_RHYTHMIC_TOTAL, content);
    return bound;
}

// recomputeMeasureBounds over every measure: each part's own "Marker point"
// packets are read once for the contents and written once with the bounds,
// instead of looked up per part for every metapart measure.
void recomputeEveryMeasureBound(Score_document& document)
{
    std::unordered_map<std::uint32_t, std::uint32_t> contents;
    forEachPart(document, [&](Score_part& part) {
        for (const auto& [at, node] : part.markerCache()) {
            if (node == nullptr || readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0) != at)
                continue;
            std::uint32_t& content = contents[at];
            content = std::max(content, readPacketUInt32(node->m_packet, PROP_RHYTHMIC_TOTAL).value_or(0));
        }
    });
    Score_part& metapart = document.metapart();
    std::unordered_map<std::uint32_t, std::uint32_t> bounds;
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    for (Score_part_cursor cursor = metapart.cursorFiltered(filter); cursor.stepForward();) {
        Core_packet& point = *cursor.packet();
        if (!point.hasProperty(PROP_MARKER))
            continue;
        const std::uint32_t current = cursor.currentMarker();
        const auto content = contents.find(current);
        // A repeated marker is written again; the last bound stands, as in the parts.
        bounds[current] = writeMeasureBound(metapart, point, current, content != contents.end() ? content->second : 0);
    }
    forEachPart(document, [&](Score_part& part) {
        for (const auto& [at, node] : part.markerCache()) {
            const auto bound = bounds.find(at);
            if (node != nullptr && bound != bounds.end())
                node->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, bound->second);
        }
    });
}

// The metapart's measures in order as (previous marker, marker) pairs by
// marker, the first with previous 0; empty when the first cached marker is 0.
std::unordered_map<std::uint32_t, std::uint32_t> previousMarkers(const Score_part& metapart)
{
    std::unordered_map<std::uint32_t, std::uint32_t> previous;
    if (metapart.firstMarker() == kNoMarker)
        return previous;
    std::uint32_t before = kNoMarker;
    for (const auto& entry : metapart.markerCache()) {
        previous.emplace(entry.first, before);
        before = entry.first;
    }
    return previous;
}

}  // namespace

void renumberMeasures(Score_document& document, std::vector<std::uint32_t>& changed)
{
    std::uint32_t counter = 1;
    std::uint32_t previous_number = 0;
    std::uint32_t section = 0;
    bool continuation = false;
    bool first = true;
    Core_packet_list& list = document.metapart().packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& point = node->m_packet;
        if (point.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t start = 0;
        if (point.getUInt32(PROP_NUMBERING_START, start) == kPacketOk) {
            counter = start;
            if (!first)
                ++section;
        }
        const std::uint16_t type = markerTypeOf(point);
        const std::uint32_t number = type == kMarkerTypePickup ? previous_number : counter;

        std::uint32_t old_number = 0;
        std::uint32_t old_section = 0;
        bool old_continuation = false;
        const bool unchanged =
            point.getUInt32(PROP_MEASURE_NUMBER, old_number) == kPacketOk && old_number == number &&
            point.getUInt32(PROP_NUMBERING_SECTION, old_section) == kPacketOk && old_section == section &&
            point.getBool(PROP_CONTINUATION_MEASURE, old_continuation) == kPacketOk && old_continuation == continuation;

        ustring text = formatWideString(u"%u", number);
        ustring suffix;
        if (point.getString(PROP_MEASNUM_SUFFIX, suffix) == kPacketOk)
            text += suffix;
        point.setUInt32(PROP_MEASURE_NUMBER, number);
        point.setUInt32(PROP_NUMBERING_SECTION, section);
        point.setString(PROP_MEASNUM_TEXT, text);
        point.setBool(PROP_CONTINUATION_MEASURE, continuation);
        if (!unchanged)
            changed.push_back(readPacketUInt32(point, PROP_MARKER).value_or(0));

        previous_number = number;
        if (type == kMarkerTypeMeasure)
            ++counter;
        continuation = type == kMarkerTypePartial;
        first = false;
    }
}

void numberHeaderPackets(Score_document& document)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.hasProperty(PROP_SCORE_OBJNUM))
            packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    }
}

void recomputeMeasureLcm(Score_document& document, std::uint32_t marker)
{
    std::vector<Grid_walk> walks;
    walks.push_back(gridWalk(document.metapart(), marker));
    forEachPart(document, [&](Score_part& part) { walks.push_back(gridWalk(part, marker)); });
    const std::uint32_t first_grid = timesigGrid(document.metapart(), marker != 0 ? marker : 1);
    if (marker == 0) {
        recomputeEveryMeasureLcm(document, walks, first_grid);
        return;
    }
    // The one measure only: markers need not grow along the list, and a
    // walk in a part that lacks the measure starts elsewhere.
    std::uint32_t grid = first_grid;
    bool fits = foldDivisor(grid, timesigGrid(document.metapart(), marker), marker);
    forEachPart(document,
                [&](Score_part& part) { fits = fits && foldDivisor(grid, timesigGrid(part, marker), marker); });
    std::vector<Core_packet*> points;
    for (Grid_walk& walk : walks)
        if (!walk.atEnd() && walk.marker() == marker)
            collectMeasure(walk, marker, grid, points);
    if (!points.empty())
        writeGrid(points, marker, grid, fits);
}

void recomputeMeasureBounds(Score_document& document, std::uint32_t marker)
{
    if (marker == 0) {
        recomputeEveryMeasureBound(document);
        return;
    }
    Score_part& metapart = document.metapart();
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    for (Score_part_cursor cursor = metapart.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        Core_packet& point = *cursor.packet();
        if (!point.hasProperty(PROP_MARKER))
            continue;
        const std::uint32_t current = cursor.currentMarker();
        if (current != marker)
            break;
        std::uint32_t content = 0;
        forEachPart(document, [&](Score_part& part) {
            const Core_packet_node* node = part.cachedMarkerNode(current);
            if (node != nullptr && readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0) == current)
                content = std::max(content, readPacketUInt32(node->m_packet, PROP_RHYTHMIC_TOTAL).value_or(0));
        });
        const std::uint32_t bound = writeMeasureBound(metapart, point, current, content);
        forEachPart(document, [&](Score_part& part) {
            Core_packet_node* node = part.cachedMarkerNode(current);
            if (node != nullptr)
                node->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, bound);
        });
        break;
    }
}

void recountMeasureInParts(Score_document& document, std::uint32_t marker)
{
    recountMeasure(document.metapart(), marker);
    forEachPart(document, [&](Score_part& part) { recountMeasure(part, marker); });
    recomputeMeasureBounds(document, marker);
}

void renumberGraceNotesInParts(Score_document& document, std::uint32_t marker)
{
    forEachPart(document, [&](Score_part& part) { renumberGraceNotes(part, marker); });
}

void assignObjnumsInParts(Score_document& document, std::uint32_t marker)
{
    forEachPart(document, [&](Score_part& part) { assignObjnums(part, document, marker); });
}

namespace {

// Each part relinks its own measures in score order; a metapart measure the
// part lacks has nothing to link, so parts x measures is never walked. Every
// tie holds its objnum before the relink (assignObjnums runs first), so the
// part-major order numbers nothing differently. Each measure is read once
// for both relinks, and again as the previous measure of the next one: the
// beam sides write nothing the ties read, so they need not wait for every
// measure's ties.
void relinkInParts(Score_document& document, bool ties, bool beam_sides)
{
    const std::unordered_map<std::uint32_t, std::uint32_t> previous = previousMarkers(document.metapart());
    Score_measure_items before;
    Score_measure_items items;
    forEachPart(document, [&](Score_part& part) {
        before.clear();
        for (const auto& entry : part.markerCache()) {
            const auto found = previous.find(entry.first);
            if (found == previous.end())
                continue;
            items.collect(part, entry.first);
            if (ties)
                relinkTiesAllVoices(part, document, before, items, found->second);
            if (beam_sides)
                relinkBeamSidesAllVoices(part, items);
            std::swap(before, items);
        }
    });
}

}  // namespace

void relinkTiesInParts(Score_document& document)
{
    relinkInParts(document, true, false);
}

void relinkBeamSidesInParts(Score_document& document)
{
    relinkInParts(document, false, true);
}

void fullRecount(Score_document& document)
{
    numberHeaderPackets(document);
    std::vector<std::uint32_t> changed;
    renumberMeasures(document, changed);
    recomputeMeasureLcm(document, 0);
    recountMeasure(document.metapart(), 0);
    forEachPart(document, [&](Score_part& part) { recountMeasure(part, 0); });
    recomputeMeasureBounds(document, 0);
    // Grace numbers and objnums write nothing the other reads.
    forEachPart(document, [&](Score_part& part) { numberGraceNotesAndObjnums(part, document); });
    relinkInParts(document, true, true);
}

void measureNumberTexts(Score_document& document, std::vector<std::uint32_t>& markers, std::vector<ustring>& texts)
{
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(filter); cursor.stepForward();) {
        ustring text;
        cursor.packet()->getString(PROP_MEASNUM_TEXT, text);
        markers.push_back(cursor.currentMarker());
        texts.push_back(text);
    }
}

bool measureNumberText(Score_document& document, std::uint32_t marker, ustring& text)
{
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    for (Score_part_cursor cursor = document.metapart().cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        if (cursor.currentMarker() < marker)
            continue;
        if (cursor.currentMarker() > marker)
            return false;
        return cursor.packet()->getString(PROP_MEASNUM_TEXT, text) == kPacketOk;
    }
    return false;
}

bool rehearsalTextAt(Score_document& document, const Score_pos& position, ustring& text)
{
    bool found = false;
    Score_part_filter filter = Score_part_filter::ofType(PACKET_REHEARSAL);
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(filter); cursor.stepForward();) {
        if (cursor.position() > position)
            break;
        ustring read;
        if (cursor.packet()->getString(PROP_SCORE_TEXT, read) == kPacketOk) {
            text = read;
            found = true;
        }
    }
    return found;
}
