#pragma once
// Core_packet_view: the typed gets of one packet, answered from value
// offsets decoded in one walk of its present values. For code that reads
// several properties of each packet it visits (builders, checks). The view
// borrows the packet, which must neither change nor go away while the view
// is used. Statuses, values and raised errors are those of the packet's own
// getters; a damaged buffer makes the view hand those rows to the packet,
// which raises as it always does.

#include "core/core_packet.h"
#include "core/core_schema_index.h"

#include <cstdint>
#include <cstring>

class Core_packet_view {
public:
    static constexpr std::uint32_t kRowCapacity = 64;

    explicit Core_packet_view(const Core_packet& packet);

    const Core_packet& packet() const { return m_packet; }
    std::int32_t type() const { return m_packet.type(); }
    bool canHaveProperty(std::int32_t property_id) const { return m_packet.canHaveProperty(property_id); }
    // validatePacketProperty(type, property) == 0: a type and a property of
    // the schema, and a row of the type for the property; from the tables.
    bool carries(std::int32_t property_id) const
    {
        return rowOf(property_id) != nullptr && propertyInfoOf(property_id) != nullptr;
    }
    bool hasProperty(std::int32_t property_id) const;

    // The scalar gets answer inline from the decoded offsets: a reader
    // asks them many times for every packet it visits.
    std::int32_t getBool(std::int32_t property_id, bool& out) const
    {
        std::uint8_t stored = 0;
        const std::int32_t status = getScalar(property_id, kDataTypeBool, stored);
        if (status < 0)
            return m_packet.getBool(property_id, out);
        if (status == kPacketOk)
            out = stored != 0;
        return status;
    }
    // bool, int8, int16, int32, uint8, uint16, widened.
    std::int32_t getInt(std::int32_t property_id, std::int32_t& out) const
    {
        const Core_relation_info* row = rowOf(property_id);
        if (row == nullptr)
            return m_packet.getInt(property_id, out);
        const int place = placeOfRow(row);
        std::int32_t status = -1;
        switch (row->m_data_type) {
        case kDataTypeBool:
        case kDataTypeUInt8:
            status = getWidenedAt<std::uint8_t>(place, out);
            break;
        case kDataTypeInt8:
            status = getWidenedAt<std::int8_t>(place, out);
            break;
        case kDataTypeInt16:
            status = getWidenedAt<std::int16_t>(place, out);
            break;
        case kDataTypeUInt16:
            status = getWidenedAt<std::uint16_t>(place, out);
            break;
        case kDataTypeInt32:
            status = getScalarAt(place, out);
            break;
        default:
            break;
        }
        return status >= 0 ? status : m_packet.getInt(property_id, out);
    }
    std::int32_t getUInt32(std::int32_t property_id, std::uint32_t& out) const
    {
        const std::int32_t status = getScalar(property_id, kDataTypeUInt32, out);
        return status >= 0 ? status : m_packet.getUInt32(property_id, out);
    }
    std::int32_t getFloat(std::int32_t property_id, float& out) const
    {
        const std::int32_t status = getScalar(property_id, kDataTypeFloat, out);
        return status >= 0 ? status : m_packet.getFloat(property_id, out);
    }
    std::int32_t getDouble(std::int32_t property_id, double& out) const
    {
        const std::int32_t status = getScalar(property_id, kDataTypeDouble, out);
        return status >= 0 ? status : m_packet.getDouble(property_id, out);
    }
    std::int32_t getEnumCode(std::int32_t property_id, std::uint16_t& out) const
    {
        const std::int32_t status = getScalar(property_id, kDataTypeEnum, out);
        return status >= 0 ? status : m_packet.getEnumCode(property_id, out);
    }
    std::int32_t getEnum(std::int32_t property_id, std::uint32_t& out) const;
    std::int32_t getString(std::int32_t property_id, ustring& out) const;
    // See Core_packet::getListCount: 0 when absent or not carried.
    std::int32_t getListCount(std::int32_t property_id, std::uint32_t& count) const;
    // Pointers into the packet's buffer; see Core_packet::getRawList.
    std::int32_t getRawList(std::int32_t property_id, const std::uint8_t*& begin, const std::uint8_t*& end,
                            std::uint32_t& count) const;

private:
    // The type's row for the property, as relationRowOf gives it; null
    // when the type (or a type the view does not know) has none.
    const Core_relation_info* rowOf(std::int32_t property_id) const
    {
        if (m_row_of == nullptr || static_cast<std::uint32_t>(property_id) > static_cast<std::uint32_t>(kMaxPropertyId))
            return nullptr;
        const std::uint16_t index = m_row_of[property_id];
        return index != 0 ? &kSchemaIndex.m_rows[index - 1] : nullptr;
    }
    // The row's place in its type's run when the view can answer for it;
    // -1 when the packet must (damage).
    int placeOfRow(const Core_relation_info* row) const
    {
        const auto place = static_cast<std::uint32_t>(row - kSchemaIndex.m_rows) - m_first_row;
        return place < m_sound_rows ? static_cast<int>(place) : -1;
    }
    // The same for a property; -1 also for no row or another data type.
    int placeOf(std::int32_t property_id, std::int32_t data_type) const
    {
        const Core_relation_info* row = rowOf(property_id);
        if (row == nullptr || (data_type != 0 && row->m_data_type != data_type))
            return -1;
        return placeOfRow(row);
    }
    // The stored scalar of the row's place; -1 when the packet must answer.
    template <typename T>
    std::int32_t getScalarAt(int place, T& out) const
    {
        if (place < 0)
            return -1;
        if (((m_present >> place) & 1u) == 0)
            return kPacketNoValue;
        std::memcpy(&out, m_packet.data() + m_offsets[place], sizeof(T));
        return kPacketOk;
    }
    template <typename T>
    std::int32_t getWidenedAt(int place, std::int32_t& out) const
    {
        T value = 0;
        const std::int32_t status = getScalarAt(place, value);
        if (status == kPacketOk)
            out = value;
        return status;
    }
    template <typename T>
    std::int32_t getScalar(std::int32_t property_id, std::int32_t data_type, T& out) const
    {
        return getScalarAt(placeOf(property_id, data_type), out);
    }

    const Core_packet& m_packet;
    // The type's row of kSchemaIndex.m_row_of; null for a type the schema
    // does not know (packetTypeInfo gives none).
    const std::uint16_t* m_row_of = nullptr;
    std::uint64_t m_present = 0;  // bit n: the type's row n has a value
    std::uint32_t m_sound_rows = 0;  // rows before this one decoded within the buffer
    std::uint32_t m_first_row = 0;  // the type's first row in the relation table
    std::uint32_t m_offsets[kRowCapacity];  // by row: where its stored value starts
};
