// The staff set-up scan and the staff-record look-ups of a part.
#include "score/document/score_staff_setup.h"

#include "core/core_property_ids.h"

#include <set>

namespace {

constexpr std::uint8_t kVoicesPerDataStaff = 4;

// Gives one record its starting values. It works on the shared staves vector, so the data-staff
// count it takes depends on which records have been reset already.
void resetRecord(Score_part& part, std::size_t index)
{
    std::vector<Score_sys_staff>& staves = part.staves();
    Score_sys_staff& record = staves[index];
    record.reset();
    // Has to follow reset(), which would wipe the line geometry worked out here.
    record.setLineCount(kDefaultStaffLines);
    record.m_staff_num = static_cast<std::uint8_t>(index + 1);
    record.m_data_staff_num = static_cast<std::uint8_t>(index + 1);
    // Counted while the later records still hold what they held before.
    const std::uint32_t pairs = dataStaffCount(part);
    // These pair flags use the count of this moment. The closing pass of readStaffSetup refreshes
    // m_data_staff_count but leaves the flags alone.
    record.m_part_has_pair = pairs >= 2;
    record.m_is_pair_first = pairs >= 2 && record.m_staff_num == 1;
    record.m_is_pair_second = pairs >= 2 && record.m_staff_num == 2;
    record.m_staff_count = part.staffCount();
    record.m_data_staff_count = static_cast<std::int32_t>(dataStaffCount(part));
}

}  // namespace

void readStaffSetup(Score_part& part)
{
    part.readPartControl();
    const std::uint8_t count = part.staffCount();
    part.staves().resize(count);
    for (std::size_t i = 0; i < count; ++i)
        resetRecord(part, i);

    std::uint32_t tab_staff = 0;
    std::uint32_t looked_at = 0;
    const Core_packet_list& list = part.packetList();
    // The counter advances for packets of other types too, because continue still runs the loop's
    // increment.
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode() && looked_at <= kStaffSetupScanLimit;
         node = node->m_next, ++looked_at) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_STAFF_CONTROL)
            continue;
        std::int32_t staff = 1;
        packet.getInt(PROP_STAFF, staff);
        // Tested as a full integer before it becomes an index; a packet naming a staff outside the
        // part is skipped.
        if (staff < 1 || staff > count)
            continue;
        Score_sys_staff& record = part.staves()[staff - 1];
        // Runs before the brace group is set below, so in a two-staff part the computed group
        // replaces the packet's: part 3 gets 10003.
        record.readStaffPacket(packet);
        if (count == 2)
            record.m_brace_group = static_cast<std::uint16_t>(part.partId() + kPartBraceGroupBase);
        if (record.isTablature()) {
            // With several tablature staves, the last one scanned becomes the tab staff.
            tab_staff = static_cast<std::uint32_t>(staff);
            record.m_data_staff_num = 1;
            if (count == 1)
                record.m_staff_tab_only = true;
        }
    }
    // Also called with 0, which clears a tab staff left from an earlier scan.
    part.setTabStaff(tab_staff);

    // Counted again once all packets are read, since tablature staves have moved to data staff 1:
    // a notation staff and its tablature hold 1 and 1, which counts one.
    const std::uint32_t data_staffs = dataStaffCount(part);
    for (Score_sys_staff& record : part.staves()) {
        // Needs a second pass, as the tablature staff may come after the notation staves it
        // affects.
        if (tab_staff != 0 && !record.isTablature())
            record.m_tab_parallel = true;
        record.m_data_staff_count = static_cast<std::int32_t>(data_staffs);
        record.m_is_sequence = part.partType() == kPartTypeSequence;
    }
}

const Score_sys_staff* staffInfo(const Score_part& part, std::uint8_t staff)
{
    // Both bounds are checked because the staff count and the record vector agree only after
    // readStaffSetup has resized the vector.
    if (staff == 0 || staff > part.staffCount() || staff > part.staves().size())
        return nullptr;
    return &part.staves()[staff - 1];
}

Score_sys_staff* staffInfo(Score_part& part, std::uint8_t staff)
{
    // The cast to const selects the other overload; without it this function would call itself
    // forever. Dropping const again is valid because the part came in as non-const.
    return const_cast<Score_sys_staff*>(staffInfo(static_cast<const Score_part&>(part), staff));
}

const Score_sys_staff* tabStaffInfo(const Score_part& part)
{
    const std::uint32_t staff = part.tabStaff();
    // Checked before narrowing, as 257 would otherwise turn into staff 1.
    return staff == 0 || staff > UINT8_MAX ? nullptr : staffInfo(part, static_cast<std::uint8_t>(staff));
}

std::int32_t voiceStemMode(const Score_part& part, std::uint8_t staff)
{
    // at() throws std::out_of_range for a missing staff, staff 0 included, since 0 - 1 converts to
    // a huge index.
    return part.staves().at(staff - 1).m_voice_stem_mode;
}

bool noBeaming(const Score_part& part, std::uint8_t staff)
{
    return part.staves().at(staff - 1).m_no_beaming;
}

std::uint32_t dataStaffCount(const Score_part& part)
{
    std::set<std::uint8_t> numbers;
    for (const Score_sys_staff& record : part.staves())
        numbers.insert(record.m_data_staff_num);
    return static_cast<std::uint32_t>(numbers.size());
}

std::vector<std::uint8_t> voicesSeenInMeasure(Score_part& part, std::uint8_t data_staff, std::uint32_t marker)
{
    std::vector<std::uint8_t> voices;
    if (marker == 0 || (data_staff != 1 && data_staff != 2))
        return voices;
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    // One step from the cursor must land on this measure's own marker point; anything else gives
    // the empty list.
    if (!cursor.stepForward() || !cursor.isType(PACKET_MARKER_POINT) || cursor.currentMarker() != marker)
        return voices;
    std::vector<std::uint8_t> seen;
    cursor.packet()->getUInt8Vector(PROP_VOICES_SEEN, seen);
    const std::uint8_t first = data_staff == 1 ? 1 : kVoicesPerDataStaff + 1;
    for (const std::uint8_t voice : seen) {
        // For data staff 2, first is 5 and voices 5 to 8 pass. They keep the packet's order and
        // numbering.
        if (voice >= first && voice < first + kVoicesPerDataStaff)
            voices.push_back(voice);
    }
    return voices;
}
