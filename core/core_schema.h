#pragma once
// The static packet schema: packet types, properties, the relation rows that
// say which properties a type carries in which packing order, and the enum
// value tables. Everything here is immutable and may be read from any thread;
// no function allocates or throws.

#include "text/ustring.h"

#include <cstdint>

// Data type codes of properties.
inline constexpr std::int32_t kDataTypeEnum = 1;
inline constexpr std::int32_t kDataTypeBool = 2;
inline constexpr std::int32_t kDataTypeString = 3;
inline constexpr std::int32_t kDataTypeInt8 = 20;
inline constexpr std::int32_t kDataTypeInt16 = 21;
inline constexpr std::int32_t kDataTypeInt32 = 22;
inline constexpr std::int32_t kDataTypeUInt8 = 23;
inline constexpr std::int32_t kDataTypeUInt16 = 24;
inline constexpr std::int32_t kDataTypeUInt32 = 25;
inline constexpr std::int32_t kDataTypeFloat = 26;
inline constexpr std::int32_t kDataTypeDouble = 27;
inline constexpr std::int32_t kDataTypeInt8List = 40;
inline constexpr std::int32_t kDataTypeInt16List = 41;
inline constexpr std::int32_t kDataTypeInt32List = 42;
inline constexpr std::int32_t kDataTypeUInt8List = 43;
inline constexpr std::int32_t kDataTypeUInt16List = 44;
inline constexpr std::int32_t kDataTypeUInt32List = 45;
inline constexpr std::int32_t kDataTypeFloatList = 46;
inline constexpr std::int32_t kDataTypeDoubleList = 47;
inline constexpr std::int32_t kDataTypeAtd = 60;
inline constexpr std::int32_t kDataTypeAtdList = 61;

// Packet status codes, returned by every packet operation.
inline constexpr std::int32_t kPacketOk = 0;
inline constexpr std::int32_t kPacketNoValue = 1;
inline constexpr std::int32_t kPacketRemovedProperty = 2;
inline constexpr std::int32_t kPacketInvalidType = 3;
inline constexpr std::int32_t kPacketInvalidProperty = 4;
inline constexpr std::int32_t kPacketInvalidRelation = 5;
inline constexpr std::int32_t kPacketTypeMismatch = 6;
inline constexpr std::int32_t kPacketOutOfLimits = 7;
inline constexpr std::int32_t kPacketNoMemory = 8;
inline constexpr std::int32_t kPacketNullPointer = 9;
inline constexpr std::int32_t kPacketBadListCount = 10;
inline constexpr std::int32_t kPacketBadListIndex = 11;
inline constexpr std::int32_t kPacketBadParse = 12;
inline constexpr std::int32_t kPacketBadUtf = 13;
inline constexpr std::int32_t kPacketBadIdTranslation = 14;
inline constexpr std::int32_t kPacketBadRepresentation = 15;

// One row of an enum value table; a table ends with an all-zero row.
struct Core_enum_value {
    std::uint16_t m_code;  // 1, 2, 3 ... in row order; 0 is never valid
    std::uint32_t m_program_value;  // four characters, first in the top byte
    const char16_t* m_value_text;  // program value without trailing blanks
    const char16_t* m_display_text;
};

struct Core_property_info {
    std::int32_t m_id;
    const char16_t* m_name;
    std::int32_t m_data_type;
    std::uint32_t m_key;
    std::int32_t m_element_size;  // bytes; 2 per UTF-16 unit for strings, 1 for ATD
    std::uint8_t m_list_flag;
    std::uint8_t m_removed_flag;  // retired; no packet type carries it
    double m_minimum;  // limits apply only when they differ
    double m_maximum;
    const Core_enum_value* m_values;  // enum properties only; may be shared
};

struct Core_packet_type_info {
    std::int32_t m_id;
    const char16_t* m_name;
    std::uint32_t m_key;
    std::int32_t m_first_relation;  // index of the type's first relation row
};

// The rows of one packet type stand consecutively, in packing order.
struct Core_relation_info {
    std::int32_t m_packet_type;
    std::int32_t m_property_id;
    std::int32_t m_data_type;
    std::int32_t m_element_size;
    std::uint8_t m_list_flag;
    std::uint8_t m_stored_flag;  // written to packet files when set
    std::uint8_t m_editable_flag;  // clear for values the program maintains
    std::int32_t m_flag_byte;  // index of the presence-flag byte
    std::int32_t m_presence_mask;  // P bit within that byte
    std::int32_t m_count_mask;  // C bit (lists only; 0 for scalars)
};

// Highest ids that can have a row.
inline constexpr std::int32_t kMaxPacketType = 85;
inline constexpr std::int32_t kMaxPropertyId = 611;

const Core_packet_type_info* packetTypeInfo(std::int32_t packet_type);
const Core_property_info* propertyInfo(std::int32_t property_id);
const Core_relation_info* packetRelationRow(std::int32_t packet_type, std::int32_t property_id);

// 3 (no type row), 4 (no property row), 5 (not related) or 0, checked in that order.
std::int32_t validatePacketProperty(std::int32_t packet_type, std::int32_t property_id);
// As validatePacketProperty, with 6 when the property's data type differs
// (checked after the property, before the relation).
std::int32_t validatePacketPropertyType(std::int32_t packet_type, std::int32_t property_id, std::int32_t data_type);

// 4 for an unknown property, 6 for a type without a numeric range, 7 when the
// value lies outside the type's range or (all types but enum) outside the
// property's limits; bounds are inclusive. Float properties compare against
// their limits rounded to float, so a float typed as a bound passes.
std::int32_t checkPropertyRange(std::int32_t property_id, double value);

bool isEnumCodeValid(std::int32_t property_id, std::uint16_t code);
// The display text of the code; null when there is none.
const char16_t* enumValueText(std::int32_t property_id, std::uint16_t code);
// The code whose value text equals text exactly; 0 when none does.
std::uint16_t enumCodeFromText(std::int32_t property_id, ustring_view text);
// The enum row of a code or of a program value; null when the table lacks it.
const Core_enum_value* enumRowForCode(std::int32_t property_id, std::uint16_t code);
const Core_enum_value* enumRowForProgramValue(std::int32_t property_id, std::uint32_t program_value);
// The program value of a stored code: 0, or 14 when the table lacks the code.
std::int32_t enumProgramValue(std::int32_t property_id, std::uint16_t code, std::uint32_t& out);

// Element size of the fixed-size types; 0 for strings, ATD and unknown codes.
std::int32_t dataTypeElementSize(std::int32_t data_type);
// bool, int8 .. uint16
inline bool isIntPropertyType(std::int32_t data_type)
{
    return data_type == kDataTypeBool || (data_type >= kDataTypeInt8 && data_type <= kDataTypeUInt16);
}
// bool, int8 .. double
inline bool isScalarNumericType(std::int32_t data_type)
{
    return data_type == kDataTypeBool || (data_type >= kDataTypeInt8 && data_type <= kDataTypeDouble);
}
// int8 list .. uint16 list
inline bool isIntListType(std::int32_t data_type)
{
    return data_type >= kDataTypeInt8List && data_type <= kDataTypeUInt16List;
}
// int8 list .. double list
inline bool isNumericListType(std::int32_t data_type)
{
    return data_type >= kDataTypeInt8List && data_type <= kDataTypeDoubleList;
}

// "no error", "no value", ...; "status code out of range" outside 0 to 15.
const char16_t* packetStatusName(std::int32_t status);
