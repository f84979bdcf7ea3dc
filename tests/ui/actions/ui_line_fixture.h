#pragma once
// One end of a line (slur, hairpin, trill, ...) on a staff; the begin
// packet carries the staff side.

#include "core/core_property_ids.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_point_info.h"

inline Core_packet lineEnd(std::int32_t type, bool start, std::uint16_t id, std::uint32_t count, std::uint32_t divis,
                           std::uint8_t staff, std::int32_t side)
{
    Core_packet packet = edit_test::regionEnd(type, start, id, count, divis);
    packet.setUInt8(PROP_STAFF, staff);
    if (start)
        packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    return packet;
}

// The pointer over a position on a staff of part 1, at a staff degree.
inline TPoint_info linePoint(const Score_pos& over, std::uint8_t staff, std::int8_t staff_deg)
{
    TPoint_info info;
    info.m_part_id = 1;
    info.m_staff_num = staff;
    info.m_data_staff_num = staff;
    info.m_over_pos = over;
    info.m_bound_pos = Score_pos(over.m_marker, 0, 1, 1);
    info.m_staff_deg = staff_deg;
    return info;
}
