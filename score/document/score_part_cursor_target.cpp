// Score_part_cursor::isInSelection: whether the packet under a cursor
// belongs to an edit target.
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_selection.h"

namespace {

// Values that m_sel_type is compared with. A kind outside this list, such as 3, meets none of the
// tests below and counts as selected when m_part_tm is false.
constexpr std::int32_t kTargetRange = 0;
constexpr std::int32_t kTargetPartPacket = 1;
constexpr std::int32_t kTargetHeaderPacket = 2;
constexpr std::int32_t kTargetSections = 4;
constexpr std::int32_t kTargetMeasure = 5;

// Voices 1..4 belong to the first data staff, 5..8 to the second.
bool voiceOnDataStaff(std::int32_t voice, std::uint8_t data_staff)
{
    // A data_staff of 0 counts as the first staff. Voice 6 is on staff 2 only, and voice 0 is on
    // neither.
    return data_staff <= 1 ? voice >= 1 && voice <= 4 : voice >= 5 && voice <= 8;
}

bool passesStaffTest(const Core_packet& packet, const Score_selection& target)
{
    std::int32_t value = 0;
    // A readable staff settles the question alone; the voices are looked at only without one. It
    // is compared with m_staff_num, the voices with m_data_staff_num.
    if (packet.canHaveProperty(PROP_STAFF) && packet.getInt(PROP_STAFF, value) == kPacketOk)
        return value == target.m_staff_num;
    for (const std::int32_t property : {PROP_VOICE, PROP_ATTACHED_VOICE}) {
        if (packet.canHaveProperty(property) && packet.getInt(property, value) == kPacketOk &&
            !voiceOnDataStaff(value, target.m_data_staff_num))
            return false;
    }
    // A packet with neither a staff nor a voice is tied to no staff and passes.
    return true;
}

}  // namespace

bool Score_part_cursor::isInSelection(const Score_selection& target, bool& past_end) const
{
    const Core_packet* current = packet();
    if (current == nullptr)
        return false;
    const std::int32_t kind = target.m_sel_type;
    // Only two kinds can match here. A range is settled by time alone and returns before the staff
    // test, while a single packet falls through to the objnum test further down.
    if (target.m_part_tm) {
        if (kind != kTargetRange && kind != kTargetPartPacket)
            return false;
        if (kind == kTargetRange) {
            double start = 0.0;
            double stop = 0.0;
            if (target.m_from_pos.m_marker == kNoMarker || target.m_to_pos.m_marker == kNoMarker)
                return false;
            if (!current->canHaveProperty(PROP_START_RTIME) || !current->canHaveProperty(PROP_STOP_RTIME) ||
                current->getDouble(PROP_START_RTIME, start) != kPacketOk ||
                current->getDouble(PROP_STOP_RTIME, stop) != kPacketOk)
                return false;
            // Half-open on the start time: with a range of 2.0 to 4.0, a start of 2.0 is in and
            // 4.0 is out. An item that starts before the range and lasts into it is out too.
            return target.m_from_rtime <= start && start < target.m_to_rtime;
        }
    }
    if (kind == kTargetRange) {
        const Score_pos& from = target.m_from_pos;
        const Score_pos& to = target.m_to_pos;
        if (from.m_marker != kNoMarker && m_cur_marker < from.m_marker)
            return false;
        // The one place that sets past_end. A packet beyond the end position but still in the last
        // measure is refused below without setting it.
        if (to.m_marker != kNoMarker && m_cur_marker > to.m_marker) {
            past_end = true;
            return false;
        }
        const Score_pos at = position();
        if (at < from)
            return false;
        // The end is exclusive, so a packet standing at it is out. When from and to are equal the
        // test is skipped, as together with the one above it would refuse every packet.
        if (positionAtOrBefore(to, at) && !positionsEqual(from, to))
            return false;
    }
    if (kind == kTargetMeasure || kind == kTargetSections) {
        const std::int32_t type = current->type();
        const bool kind_fits = kind == kTargetMeasure ? type == PACKET_MARKER_POINT
                                                      : type == PACKET_SECTION_REPEAT || type == PACKET_SECTION_BREAK ||
                                                            type == PACKET_MARKER_POINT;
        if (!kind_fits || m_cur_marker != target.m_from_pos.m_marker)
            return false;
    }
    if (kind == kTargetPartPacket || kind == kTargetHeaderPacket) {
        std::uint32_t objnum = 0;
        if (!current->canHaveProperty(PROP_SCORE_OBJNUM) ||
            current->getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk || objnum != target.m_packet_objnum)
            return false;
    }
    if (kind == kTargetRange && target.m_staff_num != 0)
        return passesStaffTest(*current, target);
    return true;
}
