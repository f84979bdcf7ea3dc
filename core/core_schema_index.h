#pragma once
// Look-up tables derived from the relation rows at compile time: each packet
// type's row for a property id, and for each flag byte of a type which bits
// belong to rows, which of them start a list and the element size behind
// each bit. Packet access finds a value by visiting only the present values
// before it. Immutable; any thread.

#include "core/core_schema_tables.h"

#include <cstddef>
#include <cstdint>
#include <limits>

struct Core_type_layout {
    std::uint16_t m_first_row = 0;  // index of its first relation row
    std::uint16_t m_row_count = 0;
    std::uint16_t m_first_flag_byte = 0;  // index of its first flag byte layout
    std::uint16_t m_flag_byte_count = 0;  // flag bytes the type's rows use
};

struct Core_flag_byte_layout {
    std::uint8_t m_used_mask = 0;  // bits that belong to a row
    std::uint8_t m_list_mask = 0;  // P bits of lists
    std::uint8_t m_count_mask = 0;  // C bits of lists (the bit above their P bit)
    std::uint8_t m_element_size[7] = {};  // by bit; both bits of a list hold its size
    std::uint8_t m_row_of_bit[7] = {};  // by bit: the row's place within its type's run
};

// No packet type has more relation rows.
inline constexpr std::uint32_t kMaxRowsPerType = 64;

// By the 7 bits of a flag byte: the bytes the values of its set bits take
// (a list with only its P bit set holds one element), or kCountedValues when
// a counted list is among them and the values must be walked.
struct Core_flag_byte_sizes {
    std::uint8_t m_of[128] = {};
};
inline constexpr std::uint8_t kCountedValues = 0xFF;

// Bounds of the tables below; the build refuses a schema that exceeds them.
inline constexpr std::size_t kMaxRelationRows = 2048;
inline constexpr std::size_t kMaxFlagBytes = 512;

// One object, so that every table is at an address the linker fixes.
struct Core_schema_index {
    Core_relation_info m_rows[kMaxRelationRows];  // the relation table itself
    // 1 + the index of the type's row for the property; 0 when it has none.
    std::uint16_t m_row_of[kMaxPacketType + 1][kMaxPropertyId + 1];
    Core_type_layout m_types[kMaxPacketType + 1];  // zero for ids without a type
    Core_flag_byte_layout m_bytes[kMaxFlagBytes];
    Core_flag_byte_sizes m_sizes[kMaxFlagBytes];  // parallel to m_bytes
};

extern const Core_schema_index kSchemaIndex;

// The relation row, or null when the type or property has no row or the
// type does not carry the property.
inline const Core_relation_info* relationRowOf(std::int32_t packet_type, std::int32_t property_id)
{
    if (static_cast<std::uint32_t>(packet_type) > static_cast<std::uint32_t>(kMaxPacketType) ||
        static_cast<std::uint32_t>(property_id) > static_cast<std::uint32_t>(kMaxPropertyId))
        return nullptr;
    const std::uint16_t index = kSchemaIndex.m_row_of[packet_type][property_id];
    return index != 0 ? &kSchemaIndex.m_rows[index - 1] : nullptr;
}

inline const Core_property_info* propertyInfoOf(std::int32_t property_id)
{
    if (property_id <= 0 || static_cast<std::size_t>(property_id) >= kPropertyTableSize)
        return nullptr;
    const Core_property_info* row = &kPropertyTable[property_id];
    return row->m_id == property_id ? row : nullptr;
}

struct Core_numeric_range {
    double m_low;
    double m_high;
};

// The range a value of a data type must lie in; false for types without one.
inline bool dataTypeRange(std::int32_t data_type, Core_numeric_range& range)
{
    switch (data_type) {
    case kDataTypeEnum:
    case kDataTypeUInt16:
    case kDataTypeUInt16List:
        range = {0.0, 65535.0};
        return true;
    case kDataTypeBool:
        range = {0.0, 1.0};
        return true;
    case kDataTypeInt8:
    case kDataTypeInt8List:
        range = {-128.0, 127.0};
        return true;
    case kDataTypeInt16:
    case kDataTypeInt16List:
        range = {-32768.0, 32767.0};
        return true;
    case kDataTypeInt32:
    case kDataTypeInt32List:
        range = {-2147483648.0, 2147483647.0};
        return true;
    case kDataTypeUInt8:
    case kDataTypeUInt8List:
        range = {0.0, 255.0};
        return true;
    case kDataTypeUInt32:
    case kDataTypeUInt32List:
        range = {0.0, 4294967295.0};
        return true;
    case kDataTypeFloat:
    case kDataTypeFloatList:
        range = {-static_cast<double>(std::numeric_limits<float>::max()),
                 static_cast<double>(std::numeric_limits<float>::max())};
        return true;
    case kDataTypeDouble:
    case kDataTypeDoubleList:
        range = {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        return true;
    default:
        return false;
    }
}

// checkPropertyRange for a known property. NaN fails every comparison and so
// lies outside every range.
inline std::int32_t propertyRangeStatus(const Core_property_info& info, double value)
{
    Core_numeric_range range{};
    if (!dataTypeRange(info.m_data_type, range))
        return kPacketTypeMismatch;
    if (!(value >= range.m_low && value <= range.m_high))
        return kPacketOutOfLimits;
    if (info.m_data_type == kDataTypeEnum || info.m_minimum == info.m_maximum)
        return kPacketOk;
    double low = info.m_minimum;
    double high = info.m_maximum;
    if (info.m_data_type == kDataTypeFloat || info.m_data_type == kDataTypeFloatList) {
        // A float value can only be the float nearest a decimal bound (0.99
        // becomes 0.99000001): compare against the bounds as floats.
        low = static_cast<float>(low);
        high = static_cast<float>(high);
    }
    return value >= low && value <= high ? kPacketOk : kPacketOutOfLimits;
}
