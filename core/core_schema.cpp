/*
 * Answers questions about packet types, properties and enum values from constant tables, so no
 * call changes any state and no order of calls is needed. Type and property look-ups index a table
 * by id, and relation look-ups go through the derived index. The validate functions combine these
 * look-ups into status codes. The enum functions fetch a property's value table and walk it up to
 * its zero end row.
 */
#include "core/core_schema.h"

#include "core/core_schema_index.h"

namespace {

// Indexed by status code, so the order must follow the kPacket constants: kPacketBadUtf is 13 and
// entry 13 is the invalid UTF text. A name inserted in the middle would shift every later one.
const char16_t* const kStatusNames[] = {
    u"no error",
    u"no value",
    u"removed property",
    u"invalid packet type",
    u"invalid property ID",
    u"invalid property relation",
    u"data type mismatch",
    u"data out of limits",
    u"memory allocation error",
    u"invalid pointer passed",
    u"invalid list count",
    u"invalid list index",
    u"invalid string parse",
    u"invalid UTF string",
    u"invalid ID translation",
    u"invalid data representation",
};

const Core_enum_value* enumTableOf(std::int32_t property_id)
{
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr || info->m_data_type != kDataTypeEnum)
        return nullptr;
    return info->m_values;
}

}  // namespace

const Core_packet_type_info* packetTypeInfo(std::int32_t packet_type)
{
    if (packet_type <= 0 || static_cast<std::size_t>(packet_type) >= kPacketTypeTableSize)
        return nullptr;
    // Ids without a type hold a zero row, whose m_id of 0 can't equal the requested id because 0
    // was turned away above.
    const Core_packet_type_info* row = &kPacketTypeTable[packet_type];
    return row->m_id == packet_type ? row : nullptr;
}

const Core_property_info* propertyInfo(std::int32_t property_id)
{
    return propertyInfoOf(property_id);
}

const Core_relation_info* packetRelationRow(std::int32_t packet_type, std::int32_t property_id)
{
    return relationRowOf(packet_type, property_id);
}

std::int32_t validatePacketProperty(std::int32_t packet_type, std::int32_t property_id)
{
    // The relation look-up alone gives null in all three failing cases; the two checks before it
    // exist to tell them apart.
    if (packetTypeInfo(packet_type) == nullptr)
        return kPacketInvalidType;
    if (propertyInfo(property_id) == nullptr)
        return kPacketInvalidProperty;
    if (packetRelationRow(packet_type, property_id) == nullptr)
        return kPacketInvalidRelation;
    return kPacketOk;
}

std::int32_t validatePacketPropertyType(std::int32_t packet_type, std::int32_t property_id, std::int32_t data_type)
{
    if (packetTypeInfo(packet_type) == nullptr)
        return kPacketInvalidType;
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return kPacketInvalidProperty;
    // The types must be equal, with no conversion: asking for int32 (22) on an int32 list (42)
    // gives 6, even if the packet type lacks the property too.
    if (info->m_data_type != data_type)
        return kPacketTypeMismatch;
    if (packetRelationRow(packet_type, property_id) == nullptr)
        return kPacketInvalidRelation;
    return kPacketOk;
}

std::int32_t checkPropertyRange(std::int32_t property_id, double value)
{
    const Core_property_info* info = propertyInfo(property_id);
    return info != nullptr ? propertyRangeStatus(*info, value) : kPacketInvalidProperty;
}

const Core_enum_value* enumRowForCode(std::int32_t property_id, std::uint16_t code)
{
    const Core_enum_value* rows = enumTableOf(property_id);
    if (rows == nullptr || code == 0)
        return nullptr;
    for (const Core_enum_value* row = rows; row->m_code != 0; ++row) {
        if (row->m_code == code)
            return row;
    }
    return nullptr;
}

const Core_enum_value* enumRowForProgramValue(std::int32_t property_id, std::uint32_t program_value)
{
    const Core_enum_value* rows = enumTableOf(property_id);
    if (rows == nullptr)
        return nullptr;
    // The end row is recognised by its code before its program value is compared, so a
    // program_value of 0 can't match it.
    for (const Core_enum_value* row = rows; row->m_code != 0; ++row) {
        if (row->m_program_value == program_value)
            return row;
    }
    return nullptr;
}

// out is written only on success; after status 14 it still holds what the caller put there.
std::int32_t enumProgramValue(std::int32_t property_id, std::uint16_t code, std::uint32_t& out)
{
    const Core_enum_value* row = enumRowForCode(property_id, code);
    if (row == nullptr)
        return kPacketBadIdTranslation;
    out = row->m_program_value;
    return kPacketOk;
}

bool isEnumCodeValid(std::int32_t property_id, std::uint16_t code)
{
    return enumRowForCode(property_id, code) != nullptr;
}

const char16_t* enumValueText(std::int32_t property_id, std::uint16_t code)
{
    const Core_enum_value* row = enumRowForCode(property_id, code);
    return row != nullptr ? row->m_display_text : nullptr;
}

std::uint16_t enumCodeFromText(std::int32_t property_id, ustring_view text)
{
    const Core_enum_value* rows = enumTableOf(property_id);
    if (rows == nullptr)
        return 0;
    for (const Core_enum_value* row = rows; row->m_code != 0; ++row) {
        if (text == row->m_value_text)
            return row->m_code;
    }
    return 0;
}

// For lists this is the size of one element, so an int16 list gives 2, like a single int16.
// Callers must handle 0 before dividing by the result.
std::int32_t dataTypeElementSize(std::int32_t data_type)
{
    switch (data_type) {
    case kDataTypeEnum:
    case kDataTypeInt16:
    case kDataTypeUInt16:
    case kDataTypeInt16List:
    case kDataTypeUInt16List:
        return 2;
    case kDataTypeBool:
    case kDataTypeInt8:
    case kDataTypeUInt8:
    case kDataTypeInt8List:
    case kDataTypeUInt8List:
        return 1;
    case kDataTypeInt32:
    case kDataTypeUInt32:
    case kDataTypeFloat:
    case kDataTypeInt32List:
    case kDataTypeUInt32List:
    case kDataTypeFloatList:
        return 4;
    case kDataTypeDouble:
    case kDataTypeDoubleList:
        return 8;
    default:
        return 0;
    }
}

const char16_t* packetStatusName(std::int32_t status)
{
    constexpr std::int32_t count = static_cast<std::int32_t>(sizeof(kStatusNames) / sizeof(kStatusNames[0]));
    if (status < 0 || status >= count)
        return u"status code out of range";
    return kStatusNames[status];
}
