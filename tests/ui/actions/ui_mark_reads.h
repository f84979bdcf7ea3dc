#pragma once
// Reading back what a placement wrote: the packets of a type in a part's
// list, a property as a number (intOf for the types up to 16 bits and
// enums, uintOf for 32 bits), and an attachment's place as "count/divis".

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"

#include <string>
#include <vector>

namespace mark_reads {

inline std::vector<const Core_packet*> packetsOfType(const Score_part& part, std::int32_t type)
{
    std::vector<const Core_packet*> found;
    for (const Core_packet_node* n = part.packetList().firstNode(); n != part.packetList().endNode(); n = n->m_next)
        if (n->m_packet.type() == type)
            found.push_back(&n->m_packet);
    return found;
}

inline std::int32_t intOf(const Core_packet& packet, std::int32_t property)
{
    std::int32_t value = 0;
    packet.getInt(property, value);
    return value;
}

inline std::uint32_t uintOf(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

inline std::uint32_t enumOf(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

inline std::string placeOf(const Core_packet& packet)
{
    return std::to_string(uintOf(packet, PROP_SPECIFIC_COUNT)) + "/" +
           std::to_string(uintOf(packet, PROP_SPECIFIC_DIVIS));
}

}  // namespace mark_reads
