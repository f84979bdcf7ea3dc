// Measure numbering, grid and length of every measure, and the full recount.
#include "score/check/score_recount.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_timesig.h"
#include "score/values/score_dur.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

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

    for (;;) {
        std::uint32_t current = 0;
        bool any = false;
        for (const Grid_walk& walk : walks) {
            if (!walk.atEnd() && (!any || walk.marker() < current)) {
                current = walk.marker();
                any = true;
            }
        }
        if (!any || (marker != 0 && current > marker))
            break;

        std::uint32_t grid = first_grid;
        bool fits = foldDivisor(grid, timesigGrid(document.metapart(), current), current);
        forEachPart(document,
                    [&](Score_part& part) { fits = fits && foldDivisor(grid, timesigGrid(part, current), current); });
        std::vector<Core_packet*> points;
        for (Grid_walk& walk : walks) {
            if (walk.atEnd() || walk.marker() != current)
                continue;
            points.push_back(&walk.m_node->m_packet);
            for (walk.m_node = walk.m_node->m_next;
                 walk.m_node != walk.m_end && walk.m_node->m_packet.type() != PACKET_MARKER_POINT;
                 walk.m_node = walk.m_node->m_next) {
                const Core_packet& packet = walk.m_node->m_packet;
                for (const std::int32_t id : {PROP_DURATION_DIVIS, PROP_SPECIFIC_DIVIS, PROP_TUPLETGRP_DIVIS}) {
                    std::uint32_t divisor = 0;
                    if (fits && packet.canHaveProperty(id) && packet.getUInt32(id, divisor) == kPacketOk)
                        fits = foldDivisor(grid, divisor, current);
                }
            }
            walk.seekMarkerPoint();
        }
        if (!fits) {
            logMessage(kLogErrors, u"Rhythmic LCM of measure %u does not fit in 32 bits; the measure keeps its grid",
                       current);
            continue;
        }
        for (Core_packet* point : points)
            point->setUInt32(PROP_RHYTHMIC_LCM, grid);
    }
}

void recomputeMeasureBounds(Score_document& document, std::uint32_t marker)
{
    Score_part& metapart = document.metapart();
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    for (Score_part_cursor cursor = metapart.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        Core_packet& point = *cursor.packet();
        if (!point.hasProperty(PROP_MARKER))
            continue;
        const std::uint32_t current = cursor.currentMarker();
        if (marker != 0 && current != marker)
            break;
        const std::uint32_t grid = readPacketUInt32(point, PROP_RHYTHMIC_LCM).value_or(1);
        const std::uint16_t type = markerTypeOf(point);
        bool continuation = false;
        point.getBool(PROP_CONTINUATION_MEASURE, continuation);

        std::uint32_t content = 0;
        forEachPart(document, [&](Score_part& part) {
            const Core_packet_node* node = part.cachedMarkerNode(current);
            if (node != nullptr && readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0) == current)
                content = std::max(content, readPacketUInt32(node->m_packet, PROP_RHYTHMIC_TOTAL).value_or(0));
        });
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
        forEachPart(document, [&](Score_part& part) {
            Core_packet_node* node = part.cachedMarkerNode(current);
            if (node != nullptr)
                node->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, bound);
        });
        if (marker != 0)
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

void relinkTiesInParts(Score_document& document)
{
    const Score_part& metapart = document.metapart();
    std::uint32_t previous = 0;
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m)) {
        forEachPart(document, [&](Score_part& part) { relinkTiesAllVoices(part, document, previous, m); });
        previous = m;
    }
}

void relinkBeamSidesInParts(Score_document& document)
{
    const Score_part& metapart = document.metapart();
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m))
        forEachPart(document, [&](Score_part& part) { relinkBeamSidesAllVoices(part, m); });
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
    renumberGraceNotesInParts(document, 0);
    assignObjnumsInParts(document, 0);
    relinkTiesInParts(document);
    relinkBeamSidesInParts(document);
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
