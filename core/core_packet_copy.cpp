// Core_packet: copying one property's value from another packet through the
// typed getter and setter of its data type.
#include "core/core_packet.h"

#include <vector>

namespace {

template <typename T, typename Get, typename Set>
std::int32_t copyVia(Get get, Set set)
{
    T value{};
    const std::int32_t status = get(value);
    return status != kPacketOk ? status : set(value);
}

}  // namespace

std::int32_t Core_packet::copyPropertyFrom(std::int32_t property_id, const Core_packet& source)
{
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return kPacketInvalidProperty;
    const std::int32_t id = property_id;
    std::int32_t status = kPacketOk;
    switch (info->m_data_type) {
    case kDataTypeEnum:
        status = copyVia<std::uint16_t>([&](auto& v) { return source.getEnumCode(id, v); },
                                        [&](auto v) { return setEnumCode(id, v); });
        break;
    case kDataTypeBool:
        status = copyVia<bool>([&](auto& v) { return source.getBool(id, v); }, [&](auto v) { return setBool(id, v); });
        break;
    case kDataTypeString:
        // Through the wide string, so an empty string stays present.
        status = copyVia<ustring>([&](auto& v) { return source.getString(id, v); },
                                  [&](const auto& v) { return setString(id, v); });
        break;
    case kDataTypeInt8:
    case kDataTypeInt16:
    case kDataTypeInt32:
    case kDataTypeUInt8:
    case kDataTypeUInt16:
        status =
            copyVia<std::int32_t>([&](auto& v) { return source.getInt(id, v); }, [&](auto v) { return setInt(id, v); });
        break;
    case kDataTypeUInt32:
        status = copyVia<std::uint32_t>([&](auto& v) { return source.getUInt32(id, v); },
                                        [&](auto v) { return setUInt32(id, v); });
        break;
    case kDataTypeFloat:
        status =
            copyVia<float>([&](auto& v) { return source.getFloat(id, v); }, [&](auto v) { return setFloat(id, v); });
        break;
    case kDataTypeDouble:
        status =
            copyVia<double>([&](auto& v) { return source.getDouble(id, v); }, [&](auto v) { return setDouble(id, v); });
        break;
    case kDataTypeInt8List:
        status = copyVia<std::vector<std::int8_t>>([&](auto& v) { return source.getInt8Vector(id, v); },
                                                   [&](const auto& v) { return setInt8Vector(id, v); });
        break;
    case kDataTypeInt16List:
        status = copyVia<std::vector<std::int16_t>>([&](auto& v) { return source.getInt16Vector(id, v); },
                                                    [&](const auto& v) { return setInt16Vector(id, v); });
        break;
    case kDataTypeInt32List:
        status = copyVia<std::vector<std::int32_t>>([&](auto& v) { return source.getInt32Vector(id, v); },
                                                    [&](const auto& v) { return setInt32Vector(id, v); });
        break;
    case kDataTypeUInt8List:
        status = copyVia<std::vector<std::uint8_t>>([&](auto& v) { return source.getUInt8Vector(id, v); },
                                                    [&](const auto& v) { return setUInt8Vector(id, v); });
        break;
    case kDataTypeUInt16List:
        status = copyVia<std::vector<std::uint16_t>>([&](auto& v) { return source.getUInt16Vector(id, v); },
                                                     [&](const auto& v) { return setUInt16Vector(id, v); });
        break;
    case kDataTypeUInt32List:
        status = copyVia<std::vector<std::uint32_t>>([&](auto& v) { return source.getUInt32Vector(id, v); },
                                                     [&](const auto& v) { return setUInt32Vector(id, v); });
        break;
    case kDataTypeFloatList:
        status = copyVia<std::vector<float>>([&](auto& v) { return source.getFloatVector(id, v); },
                                             [&](const auto& v) { return setFloatVector(id, v); });
        break;
    case kDataTypeDoubleList:
        status = copyVia<std::vector<double>>([&](auto& v) { return source.getDoubleVector(id, v); },
                                              [&](const auto& v) { return setDoubleVector(id, v); });
        break;
    default:  // ATD values are opaque and never copied one by one
        status = kPacketTypeMismatch;
        break;
    }
    return checkStatus(status, property_id);
}

std::int32_t Core_packet::copyTypedFrom(std::int32_t property_id, const Core_packet& source, std::int32_t data_type)
{
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return kPacketInvalidProperty;
    if (info->m_data_type != data_type)
        return checkStatus(kPacketTypeMismatch, property_id);
    return copyPropertyFrom(property_id, source);
}

std::int32_t Core_packet::copyEnumFrom(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeEnum);
}

std::int32_t Core_packet::copyInt8From(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeInt8);
}

std::int32_t Core_packet::copyUInt8From(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeUInt8);
}

std::int32_t Core_packet::copyInt16From(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeInt16);
}

std::int32_t Core_packet::copyUInt16From(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeUInt16);
}

std::int32_t Core_packet::copyInt32From(std::int32_t property_id, const Core_packet& source)
{
    return copyTypedFrom(property_id, source, kDataTypeInt32);
}
