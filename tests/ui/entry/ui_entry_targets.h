#pragma once
// Targets the clipboard tests hand the engine: a range of a staff, and one
// chord note (or other sub-object) of a packet.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/values/score_pos.h"

#include <cstdint>

namespace entry_test {

inline Score_selection rangeOf(const Score_part& part, Score_pos from, Score_pos to, std::uint8_t staff = 1)
{
    Score_selection target;
    target.m_from_pos = from;
    target.m_to_pos = to;
    target.m_part_id = static_cast<std::int32_t>(part.partId());
    target.m_staff_num = staff;
    target.m_data_staff_num = staff;
    return target;
}

inline Score_selection noteOf(const Score_part& part, const Core_packet& packet, std::uint16_t objsub)
{
    Score_selection target;
    target.m_sel_type = 1;
    target.m_part_id = static_cast<std::int32_t>(part.partId());
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    packet.getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
    target.m_packet_objsub = objsub;
    return target;
}

}  // namespace entry_test
