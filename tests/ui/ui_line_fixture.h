#pragma once
// One end of a line (slur, hairpin, trill, ...) on a staff; the begin
// packet carries the staff side.

#include "core/core_property_ids.h"
#include "tests/ui/ui_edit_support.h"

inline Core_packet lineEnd(std::int32_t type, bool start, std::uint16_t id, std::uint32_t count, std::uint32_t divis,
                           std::uint8_t staff, std::int32_t side)
{
    Core_packet packet = edit_test::regionEnd(type, start, id, count, divis);
    packet.setUInt8(PROP_STAFF, staff);
    if (start)
        packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    return packet;
}
