#pragma once
// The schema's tables as the generated *_table.cpp files define them. Only the
// schema's own code and its tests read them directly.

#include "core/core_schema.h"

#include <cstddef>

struct Core_enum_table_info {
    const char16_t* m_name;  // after the first property that uses the table
    const Core_enum_value* m_rows;
    std::int32_t m_count;  // rows before the all-zero end row
};

// Indexed by property id; ids without a property (0 included) hold a zero row.
extern const Core_property_info kPropertyTable[];
extern const std::size_t kPropertyTableSize;

// Indexed by packet type; ids without a type (0 included) hold a zero row.
extern const Core_packet_type_info* const kPacketTypeTable;
extern const std::size_t kPacketTypeTableSize;

// Rows of all packet types, grouped by type, ended by an all-zero row
// (counted in kRelationTableSize).
extern const Core_relation_info* const kRelationTable;
extern const std::size_t kRelationTableSize;

extern const Core_enum_table_info kEnumTables[];
extern const std::size_t kEnumTableCount;
