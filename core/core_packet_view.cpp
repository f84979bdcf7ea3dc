#include "core/core_packet_view.h"

#include "core/core_packet_slot.h"

#include <bit>
#include <cstring>

static_assert(Core_packet_view::kRowCapacity >= kMaxRowsPerType);

Core_packet_view::Core_packet_view(const Core_packet& packet) : m_packet(packet)
{
    const std::int32_t type = packet.type();
    if (packetTypeInfo(type) == nullptr)
        return;
    const Core_type_layout& layout = kSchemaIndex.m_types[type];
    m_first_row = layout.m_first_row;
    const std::uint8_t* data = packet.data();
    const std::uint32_t size = packet.size();
    const std::uint32_t header = packedHeaderLength(data, size);
    const std::uint32_t bytes = header < layout.m_flag_byte_count ? header : layout.m_flag_byte_count;
    std::uint64_t offset = header;
    for (std::uint32_t i = 0; i < bytes; ++i) {
        const Core_flag_byte_layout& byte = kSchemaIndex.m_bytes[layout.m_first_flag_byte + i];
        unsigned bits = data[i] & byte.m_used_mask;
        while (bits != 0) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
            const std::uint32_t row = byte.m_row_of_bit[bit];
            Core_packet_slot slot;
            const std::uint8_t flags = data[i];
            if (offset > size || !decodePackedSlot(data, size, kSchemaIndex.m_rows + m_first_row + row, flags,
                                                   static_cast<std::uint32_t>(offset), slot)) {
                m_sound_rows = row;
                return;
            }
            m_offsets[row] = slot.m_offset;
            m_present |= std::uint64_t{1} << row;
            offset += slot.m_stored;
            const unsigned own = static_cast<unsigned>(kSchemaIndex.m_rows[m_first_row + row].m_presence_mask |
                                                       kSchemaIndex.m_rows[m_first_row + row].m_count_mask);
            bits &= ~own;
        }
    }
    m_sound_rows = layout.m_row_count;
}

int Core_packet_view::placeOf(std::int32_t property_id, std::int32_t data_type) const
{
    const Core_relation_info* row = relationRowOf(m_packet.type(), property_id);
    if (row == nullptr || (data_type != 0 && row->m_data_type != data_type))
        return -1;
    const auto place = static_cast<std::uint32_t>(row - kSchemaIndex.m_rows) - m_first_row;
    return place < m_sound_rows ? static_cast<int>(place) : -1;
}

bool Core_packet_view::hasProperty(std::int32_t property_id) const
{
    const int place = placeOf(property_id, 0);
    if (place < 0)
        return m_packet.hasProperty(property_id);
    return (m_present >> place) & 1u;
}

template <typename T>
std::int32_t Core_packet_view::getScalar(std::int32_t property_id, std::int32_t data_type, T& out) const
{
    const int place = placeOf(property_id, data_type);
    if (place < 0)
        return -1;
    if (((m_present >> place) & 1u) == 0)
        return kPacketNoValue;
    std::memcpy(&out, m_packet.data() + m_offsets[place], sizeof(T));
    return kPacketOk;
}

std::int32_t Core_packet_view::getBool(std::int32_t property_id, bool& out) const
{
    std::uint8_t stored = 0;
    const std::int32_t status = getScalar(property_id, kDataTypeBool, stored);
    if (status < 0)
        return m_packet.getBool(property_id, out);
    if (status == kPacketOk)
        out = stored != 0;
    return status;
}

std::int32_t Core_packet_view::getInt(std::int32_t property_id, std::int32_t& out) const
{
    const Core_relation_info* row = relationRowOf(m_packet.type(), property_id);
    if (row == nullptr)
        return m_packet.getInt(property_id, out);
    std::int32_t status = -1;
    switch (row->m_data_type) {
    case kDataTypeBool:
    case kDataTypeUInt8: {
        std::uint8_t v = 0;
        status = getScalar(property_id, row->m_data_type, v);
        if (status == kPacketOk)
            out = v;
        break;
    }
    case kDataTypeInt8: {
        std::int8_t v = 0;
        status = getScalar(property_id, row->m_data_type, v);
        if (status == kPacketOk)
            out = v;
        break;
    }
    case kDataTypeInt16: {
        std::int16_t v = 0;
        status = getScalar(property_id, row->m_data_type, v);
        if (status == kPacketOk)
            out = v;
        break;
    }
    case kDataTypeUInt16: {
        std::uint16_t v = 0;
        status = getScalar(property_id, row->m_data_type, v);
        if (status == kPacketOk)
            out = v;
        break;
    }
    case kDataTypeInt32:
        status = getScalar(property_id, row->m_data_type, out);
        break;
    default:
        break;
    }
    return status >= 0 ? status : m_packet.getInt(property_id, out);
}

std::int32_t Core_packet_view::getUInt32(std::int32_t property_id, std::uint32_t& out) const
{
    const std::int32_t status = getScalar(property_id, kDataTypeUInt32, out);
    return status >= 0 ? status : m_packet.getUInt32(property_id, out);
}

std::int32_t Core_packet_view::getFloat(std::int32_t property_id, float& out) const
{
    const std::int32_t status = getScalar(property_id, kDataTypeFloat, out);
    return status >= 0 ? status : m_packet.getFloat(property_id, out);
}

std::int32_t Core_packet_view::getDouble(std::int32_t property_id, double& out) const
{
    const std::int32_t status = getScalar(property_id, kDataTypeDouble, out);
    return status >= 0 ? status : m_packet.getDouble(property_id, out);
}

std::int32_t Core_packet_view::getEnumCode(std::int32_t property_id, std::uint16_t& out) const
{
    const std::int32_t status = getScalar(property_id, kDataTypeEnum, out);
    return status >= 0 ? status : m_packet.getEnumCode(property_id, out);
}

std::int32_t Core_packet_view::getEnum(std::int32_t property_id, std::uint32_t& out) const
{
    std::uint16_t code = 0;
    const std::int32_t status = getEnumCode(property_id, code);
    return status != kPacketOk ? status : enumProgramValue(property_id, code, out);
}

std::int32_t Core_packet_view::getRawList(std::int32_t property_id, const std::uint8_t*& begin,
                                          const std::uint8_t*& end, std::uint32_t& count) const
{
    const int place = placeOf(property_id, 0);
    if (place < 0)
        return m_packet.getRawList(property_id, begin, end, count);
    if (((m_present >> place) & 1u) == 0)
        return kPacketNoValue;
    const Core_relation_info* row = kSchemaIndex.m_rows + m_first_row + place;
    const std::uint8_t* data = m_packet.data();
    const std::uint32_t header = packedHeaderLength(data, m_packet.size());
    const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    Core_packet_slot slot;
    decodePackedSlot(data, m_packet.size(), row, flag_byte < header ? data[flag_byte] : 0, m_offsets[place], slot);
    begin = data + slot.m_offset + slot.m_prefix;
    end = data + slot.m_offset + slot.m_stored;
    count = slot.m_count;
    return kPacketOk;
}

std::int32_t Core_packet_view::getString(std::int32_t property_id, ustring& out) const
{
    // Anything but a string property of the schema gets the packet's checks.
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr || info->m_removed_flag || info->m_data_type != kDataTypeString)
        return m_packet.getString(property_id, out);
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    const std::int32_t status = getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    out.resize(count);
    if (count != 0)
        std::memcpy(out.data(), begin, static_cast<std::size_t>(end - begin));
    return kPacketOk;
}
