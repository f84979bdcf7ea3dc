#pragma once
// The relation rows of a packet type, in packing order.

#include "core/core_schema_tables.h"

#include <vector>

inline std::vector<const Core_relation_info*> rowsOf(std::int32_t type)
{
    std::vector<const Core_relation_info*> rows;
    for (const Core_relation_info* r = kRelationTable + packetTypeInfo(type)->m_first_relation;
         r->m_packet_type == type; ++r)
        rows.push_back(r);
    return rows;
}
