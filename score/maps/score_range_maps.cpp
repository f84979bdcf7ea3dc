#include "score/maps/score_range_maps.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "util/log.h"

#include <vector>

namespace {

std::uint16_t repeatType(const Core_packet& packet)
{
    std::uint16_t type = ENUM_REPEAT_TYPE_NONE;
    packet.getEnumCode(PROP_REPEAT_TYPE, type);
    return type;
}

bool atOrBefore(const Score_pos& a, const Score_pos& b)
{
    return a < b || positionsEqual(a, b);
}

Score_part_cursor markerPoints(Score_part& part)
{
    return part.cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
}

TRegion_pair cutRecord(const Score_pos& start, const Score_pos& end, const Core_packet& start_packet,
                       const Core_packet& end_packet)
{
    TRegion_pair cut;
    cut.m_start_pos = start;
    cut.m_end_pos = end;
    cut.m_start_pkt = start_packet;
    cut.m_end_pkt = end_packet;
    return cut;
}

// The open state of the cut walk: start M (no cut while its marker is 0),
// the packet C that opened it, and R, the start of a cut that a rehearsal
// mark opened.
struct Cut_walk {
    Score_pos m_start{0, 0, 1, 0};
    Core_packet m_opener;
    Score_pos m_rehearsal_start{0, 0, 1, 0};

    bool isOpen() const { return m_start.m_marker != kNoMarker; }
    void close() { m_start = Score_pos(0, 0, 1, 0); }
};

// A cut flow mark with its "Specific" position; false (logged) when either
// part of it is missing or its divisor is 0.
bool cutMarkIsComplete(const Core_packet& packet, const char16_t* name, std::uint32_t marker)
{
    if (!packet.hasProperty(PROP_SPECIFIC_COUNT)) {
        logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_COUNT", name);
        return false;
    }
    std::uint32_t divis = 0;
    if (packet.getUInt32(PROP_SPECIFIC_DIVIS, divis) != kPacketOk) {
        logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_DIVIS", name);
        return false;
    }
    std::uint32_t rhythmic_divis = 1;
    packet.getUInt32(PROP_RHYTHMIC_DIVIS, rhythmic_divis);
    if (divis == 0 || rhythmic_divis == 0) {
        logMessage(kLogErrors, u"%s packet with a zero divisor skipped, marker %d", name, static_cast<int>(marker));
        return false;
    }
    return true;
}

void flowMark(Cut_walk& walk, const Score_part_cursor& cursor, Score_region_list& cuts)
{
    const Core_packet& packet = *cursor.packet();
    const char16_t* name = packetTypeInfo(PACKET_FLOW)->m_name;
    std::uint16_t direction = 0;
    if (packet.getEnumCode(PROP_FLOW_DIRECTION, direction) != kPacketOk) {
        logMessage(kLogErrors, u"%s packet without PROP_FLOW_DIRECTION", name);
        return;
    }
    if (direction != ENUM_FLOW_DIRECTION_CUT_START && direction != ENUM_FLOW_DIRECTION_CUT_END)
        return;
    if (!cutMarkIsComplete(packet, name, cursor.currentMarker()))
        return;
    const std::uint32_t marker = cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1;
    if (direction == ENUM_FLOW_DIRECTION_CUT_START) {
        Score_pos start = walk.m_start;
        start.m_marker = marker;
        packet.getUInt32(PROP_RHYTHMIC_COUNT, start.m_count);
        packet.getUInt32(PROP_RHYTHMIC_DIVIS, start.m_divis);
        walk.m_start = start;
        walk.m_opener = packet;
    } else if (walk.isOpen()) {
        Score_pos end(marker, 0, 1, 0);
        packet.getUInt32(PROP_RHYTHMIC_COUNT, end.m_count);
        packet.getUInt32(PROP_RHYTHMIC_DIVIS, end.m_divis);
        cuts.m_pairs.push_back(cutRecord(walk.m_start, end, walk.m_opener, packet));
        walk.close();
    }
}

}  // namespace

bool countsItems(const Core_packet& marker_point)
{
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
    marker_point.getUInt32(PROP_NON_RESTING_ITEM_COUNT, visible);
    marker_point.getUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, hidden);
    return visible != 0 || hidden != 0;
}

void buildTempochgMap(Score_document& document, Score_part& metapart)
{
    Score_region_list& list = metapart.maps().tempochg_map;
    list.clear();
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_TEMPO_CHANGE));
         cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        TRegion_pair record;
        record.m_start_pos = record.m_end_pos = cursor.position();
        record.m_objnum = document.objnumOf(packet);
        record.m_staff_side = kStaffSideAbove;
        record.m_start_pkt = packet;
        list.m_pairs.push_back(std::move(record));
    }
}

bool buildRepeatEndingMap(Score_document& document, Score_part& metapart)
{
    Score_region_list& list = metapart.maps().repeat_ending_map;
    list.clear();
    const Score_part_filter repeats = Score_part_filter::ofType(PACKET_SECTION_REPEAT);
    for (Score_part_cursor cursor = metapart.cursorFiltered(repeats); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        if (!packet.hasProperty(PROP_REPEAT_TYPE) || repeatType(packet) != ENUM_REPEAT_TYPE_REPEAT_ENDING)
            continue;
        TRegion_pair ending;
        ending.m_objnum = document.objnumOf(packet);
        ending.m_staff_side = kStaffSideAbove;
        ending.m_start_pos = cursor.position();
        ending.m_start_pkt = packet;
        ending.m_end_pkt = packet;
        bool closed = false;
        for (Score_part_cursor later = metapart.cursorFiltered(repeats); later.stepForward();) {
            if (atOrBefore(later.position(), ending.m_start_pos))
                continue;
            const std::uint16_t type = repeatType(*later.packet());
            if (type != ENUM_REPEAT_TYPE_REPEAT_END && type != ENUM_REPEAT_TYPE_REPEAT_START)
                continue;
            const std::uint32_t closing = later.currentMarker();
            const std::uint32_t before = findPreviousMarker(metapart, closing);
            if (before == kNoMarker)
                continue;
            ending.m_end_pos = Score_pos(before, kMeasureEndCount, 1, 0);
            TRegion_pair at_repeat = ending;
            at_repeat.m_start_pos = at_repeat.m_end_pos = Score_pos(closing, 0, 1, 0);
            list.m_pairs.push_back(ending);
            list.m_pairs.push_back(std::move(at_repeat));
            closed = true;
            break;
        }
        if (!closed) {
            ending.m_end_pos = Score_pos(metapart.lastMarker(), kMeasureEndCount, 1, 0);
            list.m_pairs.push_back(std::move(ending));
        }
    }
    return false;
}

void buildCutsMap(Score_document& /*document*/, Score_part& metapart)
{
    Score_region_list& cuts = metapart.maps().cuts_map;
    cuts.clear();
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(metapart, marks, true);
    const Score_pos last_mark = marks.empty() ? Score_pos() : marks.back().m_position;
    const Score_pos score_end = endPos(metapart);
    Cut_walk walk;
    for (Score_part_cursor cursor = metapart.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_FLOW) {
            flowMark(walk, cursor, cuts);
            continue;
        }
        if (packet.type() != PACKET_REHEARSAL)
            continue;
        const Score_pos position = cursor.position();
        bool is_cut = false;
        packet.getBool(PROP_REHEARSAL_IS_CUT, is_cut);
        if (is_cut) {
            if (!walk.isOpen()) {
                walk.m_start = walk.m_rehearsal_start = position;
                walk.m_opener = packet;
            }
            if (positionsEqual(position, last_mark)) {
                cuts.m_pairs.push_back(cutRecord(walk.m_start, score_end, walk.m_opener, packet));
                walk.close();
            }
        } else if (walk.isOpen() && positionsEqual(walk.m_start, walk.m_rehearsal_start)) {
            cuts.m_pairs.push_back(cutRecord(walk.m_start, position, walk.m_opener, packet));
            walk.close();
        }
    }
    cuts.sort();
}

void buildRestingMap(Score_document& document, Score_part& part)
{
    Score_region_list& runs = part.maps().resting_map;
    runs.clear();
    Score_part& metapart = document.metapart();
    bool open = false;
    Score_pos start;
    std::uint32_t previous = kNoMarker;
    for (Score_part_cursor cursor = markerPoints(metapart); cursor.stepForward();) {
        std::uint32_t marker = kNoMarker;
        cursor.packet()->getUInt32(PROP_MARKER, marker);
        const Core_packet_node* own = part.cachedMarkerNode(marker);
        const bool has_items = own != nullptr && countsItems(own->m_packet);
        if (has_items && open) {
            TRegion_pair run;
            run.m_start_pos = start;
            run.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
            runs.m_pairs.push_back(std::move(run));
            open = false;
        } else if (!has_items && !open) {
            open = true;
            start = cursor.position();
        }
        previous = marker;
    }
    if (open) {
        TRegion_pair run;
        run.m_start_pos = start;
        run.m_end_pos = endPos(metapart);
        runs.m_pairs.push_back(std::move(run));
    }
    runs.sort();
}

void buildMbarRestMap(Score_document& document, Score_part& part)
{
    Score_region_list& rests = part.maps().mbar_rest_map;
    rests.clear();
    if (part.isMetapart())
        return;
    for (const TRegion_pair& run : part.maps().resting_map.m_pairs)
        appendMbarRestsOfRun(document.metapart(), run, rests.m_pairs);
}

void appendMbarRestsOfRun(Score_part& metapart, const TRegion_pair& run, std::list<TRegion_pair>& out)
{
    enum class Pending { None, Restart, Skip };
    const std::uint32_t first = run.m_start_pos.m_marker;
    const std::uint32_t last = run.m_end_pos.m_marker;
    // The piece being collected: from marker `from` through `previous`.
    TRegion_pair piece = run;
    std::uint32_t from = first;
    bool open = true;
    std::uint32_t previous = first;
    Pending pending = Pending::None;
    auto closeBefore = [&](std::uint32_t marker) {
        if (open && from != marker) {
            TRegion_pair split = piece;
            split.m_start_pos.m_marker = from;
            split.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
            out.push_back(std::move(split));
        }
    };
    Score_part_cursor cursor = metapart.cursorAtMarkerFiltered(first, Score_part_filter::ofType(PACKET_MARKER_POINT));
    while (cursor.stepForward()) {
        const std::uint32_t marker = cursor.currentMarker();
        if (marker > last)
            break;
        if (pending == Pending::Skip) {
            // The measure after a partial one is left out too.
            pending = Pending::Restart;
            previous = marker;
            continue;
        }
        if (pending == Pending::Restart) {
            from = marker;
            open = true;
            pending = Pending::None;
        }
        const Core_packet& point = *cursor.packet();
        std::uint16_t type = static_cast<std::uint16_t>(kMarkerTypeMeasure);
        point.getEnumCode(PROP_MARKER_TYPE, type);
        if (type == kMarkerTypePickup || type == kMarkerTypePartial) {
            closeBefore(marker);
            open = false;
            pending = type == kMarkerTypePickup ? Pending::Restart : Pending::Skip;
        } else if (countsItems(point)) {
            closeBefore(marker);
            from = marker;
        }
        previous = marker;
    }
    if (open) {
        piece.m_start_pos.m_marker = from;
        out.push_back(std::move(piece));
    }
}
