// Score_part: the steps that add missing measures to a part, the voice an
// attached item hangs on.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_region_list.h"

namespace {

// Each control packet carries a single property, so every instruction in the delta is a packet of
// its own.
void appendControl(Core_packet_list& delta, std::int32_t property_id, std::uint32_t value)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(property_id, value);
    delta.pushBack(control);
}

void appendMarkerPoint(Core_packet_list& delta, std::uint32_t marker)
{
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, marker);
    delta.pushBack(point);
}

// A small property read with a default where the packet lacks it.
std::int32_t intOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::int32_t value = fallback;
    packet.getInt(property_id, value);
    return value;
}

// The fallback is returned whenever the read fails, whatever the reason.
std::int32_t enumOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::uint16_t code = 0;
    return packet.getEnumCode(property_id, code) == kPacketOk ? code : fallback;
}

}  // namespace

// Picks the first voice of the staff for the side above and the second for any other side except
// none, which gives 0. Every staff but 1 is treated as the second: staff 2 below gives voice 6.
std::uint8_t voiceForStaffSide(std::uint8_t staff, std::int32_t staff_side)
{
    if (staff_side == ENUM_MEASNUM_STAFF_SIDE_NONE)
        return 0;
    if (staff_side == ENUM_MEASNUM_STAFF_SIDE_ABOVE)
        return staff == 1 ? 1 : 5;
    return staff == 1 ? 2 : 6;
}

// Merges the wanted markers with the part's own marker points in one pass. Both must ascend, since
// neither walk goes back. The control naming the part is appended even when nothing is missing, so
// the caller has to look at the result, not at whether delta is empty.
bool Score_part::appendMissingMarkerPoints(const std::vector<std::uint32_t>& markers, Core_packet_list& delta) const
{
    appendControl(delta, PROP_DELTA_EDIT_PART, m_part_id);
    // The index in the unchanged list that the delta's moves have reached. Inserted points are not
    // counted in it.
    std::uint32_t at = 0;
    std::size_t i = 0;
    bool inserted = false;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = m_packets.firstNode(); node != m_packets.endNode();
         node = node->m_next, ++index) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        if (i >= markers.size())
            break;
        std::uint32_t marker = 0;
        node->m_packet.getUInt32(PROP_MARKER, marker);
        if (marker < markers[i])
            continue;
        if (marker == markers[i]) {
            ++i;
            continue;
        }
        // Moves are relative. With marker 1 at index 0, marker 4 at index 5 and 1 to 4 wanted,
        // this writes a move of 5, then points 2 and 3, which land before marker 4.
        if (index > at) {
            appendControl(delta, PROP_DELTA_MOVE, index - at);
            at = index;
        }
        for (; i < markers.size() && markers[i] < marker; ++i) {
            appendMarkerPoint(delta, markers[i]);
            inserted = true;
        }
        // The point that closed the gap may itself be wanted. Without this step the next, higher
        // marker point would find it still pending and add it a second time.
        if (i < markers.size() && markers[i] == marker)
            ++i;
    }
    // Markers beyond the last marker point go after the last packet. With 8 packets and the delta
    // at 5, the move is 3.
    if (i < markers.size()) {
        const std::uint32_t size = static_cast<std::uint32_t>(m_packets.count());
        if (size > at)
            appendControl(delta, PROP_DELTA_MOVE, size - at);
        for (; i < markers.size(); ++i)
            appendMarkerPoint(delta, markers[i]);
        inserted = true;
    }
    return inserted;
}

// Tries the sources from the most direct to the least: the packet's own voice, the attached voice,
// the staff voice it applies to, then the side of the staff. A result of 0 means that no single
// voice was found.
std::uint8_t Score_part::attachmentVoice(const Core_packet& packet) const
{
    if (packet.canHaveProperty(PROP_VOICE))
        return static_cast<std::uint8_t>(intOr(packet, PROP_VOICE, 1));
    if (packet.canHaveProperty(PROP_ATTACHED_VOICE))
        return static_cast<std::uint8_t>(intOr(packet, PROP_ATTACHED_VOICE, 1));
    const std::uint8_t staff = static_cast<std::uint8_t>(intOr(packet, PROP_STAFF, 1));
    if (packet.canHaveProperty(PROP_APPLY_TO_VOICE)) {
        const std::int32_t code = enumOr(packet, PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_ALL);
        // Relies on the four codes being consecutive. Staff voice 3 on staff 2 gives 3 + 4 = 7;
        // without a staff property it stays 3. Other codes, such as the one for all voices, go on
        // to the tests by type.
        if (code >= ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 && code <= ENUM_APPLY_TO_VOICE_STAFF_VOICE_4) {
            const std::int32_t voice = code - ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 + 1;
            const std::int32_t staff_offset = packet.canHaveProperty(PROP_STAFF) ? 4 * (staff - 1) : 0;
            return static_cast<std::uint8_t>(voice + staff_offset);
        }
    }
    const std::int32_t type = packet.type();
    if (type == PACKET_SLUR || type == PACKET_GUITAR_TECHNIQUE) {
        std::uint16_t region_id = 0;
        TRegion_pair region;
        if (packet.canHaveProperty(PROP_REGION_ID))
            packet.getRaw(PROP_REGION_ID, &region_id);
        // Ids come again in a long part; the objnum names the region.
        std::uint32_t objnum = 0;
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
        // The side comes from the cached region lists, not from the packet, so the answer is only
        // as current as the last build of those lists.
        const bool found = type == PACKET_SLUR ? m_maps.findSlurRegion(region_id, region, objnum)
                                               : m_maps.findGuitartechRegion(region_id, region, objnum);
        if (!found)
            return 0;
        // A slur by the side it was last drawn on.
        return voiceForStaffSide(staff, type == PACKET_SLUR ? region.m_rendered_staff_side : region.m_staff_side);
    }
    // An expression without a readable side counts as above, which gives voice 1 or 5.
    if (type == PACKET_EXPRESSION)
        return voiceForStaffSide(staff, enumOr(packet, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE));
    return 0;
}
