#include "ui/edit/ui_edit_video.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/values/score_pos.h"
#include "ui/edit/ui_edit_deltas.h"

#include <numeric>
#include <set>

namespace {

void appendFlag(std::int32_t property_id, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setBool(property_id, true);
    delta.pushBack(control);
}

void appendMove(std::size_t count, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(count));
    delta.pushBack(control);
}

std::size_t headerCount(const Score_document& document)
{
    std::size_t count = 0;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        ++count;
    return count;
}

std::size_t metapartIndexAt(Score_model& document, const Score_pos& position)
{
    std::size_t index = 0;
    bool missing = false;
    insertIndexAt(document.metapart(), position, 0, index, missing);
    return index;
}

Core_packet tempoAdjustment(Score_model& document, const Score_pos& position)
{
    Core_packet packet(PACKET_ADJUST_TEMPO);
    packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    if (position.m_count != kMeasureEndCount && position.m_divis != 0) {
        const std::uint32_t divisor = std::gcd(position.m_count, position.m_divis);
        const std::uint32_t g = divisor == 0 ? 1 : divisor;
        packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count / g);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis / g);
    }
    packet.setEnumCode(PROP_SHOW_ON_STAFFS, ENUM_SHOW_ON_STAFFS_VIDEO_STAFF);
    packet.setEnumCode(PROP_STYLE_ID, ENUM_STYLE_ID_STAFF_TIMECODE);
    setRhythmicPosition(document, position, packet);
    return packet;
}

}  // namespace

bool insertHitpoint(Score_model& document, const Core_packet& hitpoint)
{
    std::size_t index = documentPacketInsertIndex(document, PACKET_HITPOINT, false, 0);
    if (index == 0)
        index = headerCount(document);
    Core_packet_list delta;
    appendFlag(PROP_DELTA_EDIT_HEADER, delta);
    appendMove(index, delta);
    delta.pushBack(hitpoint);
    applyAsNewStep(document, delta);
    return true;
}

bool videoControlDelta(Score_document& document, const Core_packet& packet, Core_packet_list& delta)
{
    delta.clear();
    appendFlag(PROP_DELTA_EDIT_HEADER, delta);
    Score_part_cursor cursor = document.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_VIDEO_CONTROL));
    if (cursor.stepForward()) {
        appendMove(cursor.steps(), delta);
        Core_packet_list steps;
        if (!cursor.packet()->appendDiffSteps(packet, steps) || steps.empty()) {
            delta.clear();
            return false;
        }
        for (const Core_packet_node* node = steps.firstNode(); node != steps.endNode(); node = node->m_next)
            delta.pushBack(node->m_packet);
        return true;
    }
    appendMove(headerCount(document), delta);
    delta.pushBack(packet);
    return true;
}

bool setTempoAdjustmentRange(Score_model& document, const Score_pos& start, const Score_pos& end, double factor)
{
    if (start.m_marker != kNoMarker && end.m_marker != kNoMarker && positionsEqual(start, end))
        return false;
    Score_part& metapart = document.metapart();
    Score_pos b = end;
    if (b.m_marker != kNoMarker && b.m_count == kMeasureEndCount) {
        const std::uint32_t next = findNextMarker(metapart, b.m_marker);
        if (next != 0 && next != kEndMarker)
            b = Score_pos(next, 0, 1, 0);
    }
    // The end of the last measure, as an offset a packet can carry.
    if (b.m_marker != kNoMarker && b.m_count == kMeasureEndCount) {
        const auto [bound, lcm] = measureLength(metapart, b.m_marker);
        if (bound != 0 && lcm != 0)
            b = Score_pos(b.m_marker, bound, lcm, 0);
    }

    double in_force = 1.0;
    std::set<std::uint32_t> marked;
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_ADJUST_TEMPO));
         cursor.stepForward();) {
        const Score_pos at = cursor.position();
        if (at.m_marker == kNoMarker)
            continue;
        if (positionsEqual(at, end) || positionsEqual(at, b)) {
            in_force = 1.0;
            cursor.packet()->getDouble(PROP_ADJUST_TEMPO, in_force);
        }
        const bool after_start = start.m_marker == kNoMarker || positionAtOrBefore(start, at);
        if (b.m_marker != kNoMarker && after_start && positionAtOrBefore(at, b))
            marked.insert(cursor.steps());
    }

    const bool removed = !marked.empty();
    if (removed) {
        Core_packet_list removal;
        appendFlag(PROP_DELTA_EDIT_METAPART, removal);
        appendPacketDeletions(marked, 0u, removal);
        applyAsNewStep(document, removal);
    }

    const std::size_t at_end = metapartIndexAt(document, b);
    const std::size_t at_start = metapartIndexAt(document, start);
    Core_packet closing = tempoAdjustment(document, b);
    if (in_force != 1.0)
        closing.setDouble(PROP_ADJUST_TEMPO, in_force);
    else
        closing.setBool(PROP_ADJUST_RESET, true);
    Core_packet opening = tempoAdjustment(document, start);
    opening.setDouble(PROP_ADJUST_TEMPO, factor);

    Core_packet_list delta;
    appendFlag(PROP_DELTA_EDIT_METAPART, delta);
    appendMove(at_end, delta);
    delta.pushBack(closing);
    appendFlag(PROP_DELTA_EDIT_METAPART, delta);
    appendMove(at_start, delta);
    delta.pushBack(opening);
    applyDeltaStep(document, delta, !removed);
    return true;
}
