/*
 * Walks a packet's buffer once at construction and keeps, per row of its type, a presence bit and
 * the offset of the stored value. The getters turn a property into a row's place in the type's
 * run, test its bit and read at the saved offset. Rows from m_sound_rows on, and properties
 * without a row, go to the packet's own getter instead. List and string reads decode the slot
 * again from its saved offset, because the walk keeps neither counts nor lengths.
 */
#include "core/core_packet_view.h"

#include "core/core_packet_slot.h"

#include <bit>
#include <cstring>

// A row number indexes m_offsets and is also the shift into the 64-bit m_present, so a larger type
// would overrun both.
static_assert(Core_packet_view::kRowCapacity >= kMaxRowsPerType);

Core_packet_view::Core_packet_view(const Core_packet& packet) : m_packet(packet)
{
    const std::int32_t type = packet.type();
    // The unsigned compare also rejects negative types before they index the tables. Returning
    // here leaves m_row_of null and m_sound_rows 0, so each lookup falls through to the packet.
    if (packetTypeInfo(type) == nullptr ||
        static_cast<std::uint32_t>(type) > static_cast<std::uint32_t>(kMaxPacketType))
        return;
    const Core_type_layout& layout = kSchemaIndex.m_types[type];
    m_row_of = kSchemaIndex.m_row_of[type];
    m_first_row = layout.m_first_row;
    const std::uint8_t* data = packet.data();
    const std::uint32_t size = packet.size();
    const std::uint32_t header = packedHeaderLength(data, size);
    // Flag bytes missing from a short header count as zero, leaving their rows absent. Extra ones
    // are skipped, yet values still start after the whole header.
    const std::uint32_t bytes = header < layout.m_flag_byte_count ? header : layout.m_flag_byte_count;
    std::uint64_t offset = header;
    // Each present value in turn, decoded as decodePackedSlot decodes its
    // row, from the flag byte's tables: a list's P bit (its C bit above it
    // set: a 4-byte count) or its C bit alone (a 1-byte count), else one
    // element. A value that reaches past the buffer ends the decoded rows.
    for (std::uint32_t i = 0; i < bytes; ++i) {
        const Core_flag_byte_layout& byte = kSchemaIndex.m_bytes[layout.m_first_flag_byte + i];
        const unsigned flags = data[i];
        unsigned bits = flags & byte.m_used_mask;
        while (bits != 0) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
            const unsigned mask = 1u << bit;
            const std::uint32_t row = byte.m_row_of_bit[bit];
            unsigned consumed = mask;
            std::uint32_t prefix = 0;
            if (byte.m_count_mask & mask) {
                prefix = kOneByteCountWidth;
            } else if (byte.m_list_mask & mask) {
                // Both bits belong to one value, so they are cleared together. With P at bit 2,
                // consumed is 0b1100; otherwise C would be walked as a second value.
                consumed = mask | (mask << 1);
                if (flags & (mask << 1))
                    prefix = kFourByteCountWidth;
            }
            std::uint64_t count = 1;
            if (prefix != 0) {
                if (offset + prefix > size) {
                    m_sound_rows = row;
                    return;
                }
                count = readPackedCount(data + offset, prefix);
            }
            // The 64-bit sum keeps a huge 4-byte count from wrapping past the bounds check. Prefix
            // 4, count 3 and element size 4 give 16 bytes, moving offset 10 to 26.
            const std::uint64_t stored = prefix + count * byte.m_element_size[bit];
            if (offset + stored > size) {
                // If row 5 fails, rows 0 to 4 stay answerable here, absent ones included, and
                // later rows go to the packet.
                m_sound_rows = row;
                return;
            }
            // For a counted list this is the offset of the count prefix, not of the first element.
            m_offsets[row] = static_cast<std::uint32_t>(offset);
            m_present |= std::uint64_t{1} << row;
            offset += stored;
            bits &= ~consumed;
        }
    }
    m_sound_rows = layout.m_row_count;
}

bool Core_packet_view::hasProperty(std::int32_t property_id) const
{
    const int place = placeOf(property_id, 0);
    if (place < 0)
        return m_packet.hasProperty(property_id);
    return (m_present >> place) & 1u;
}

std::int32_t Core_packet_view::getEnum(std::int32_t property_id, std::uint32_t& out) const
{
    std::uint16_t code = 0;
    const std::int32_t status = getEnumCode(property_id, code);
    return status != kPacketOk ? status : enumProgramValue(property_id, code, out);
}

std::int32_t Core_packet_view::getListCount(std::int32_t property_id, std::uint32_t& count) const
{
    // Properties that are no lists, rows the type lacks and damage: the
    // packet's answer (and its errors).
    const Core_property_info* info = propertyInfo(property_id);
    const Core_relation_info* row = rowOf(property_id);
    const int place = row != nullptr ? placeOfRow(row) : -1;
    if (info == nullptr || !info->m_list_flag || place < 0)
        return m_packet.getListCount(property_id, count);
    count = 0;
    // This test must precede any use of m_offsets, whose entries are set only for present rows.
    // Absence is success with count 0 here, whereas getRawList returns kPacketNoValue.
    if (((m_present >> place) & 1u) == 0)
        return kPacketOk;
    const std::uint8_t* data = m_packet.data();
    const std::uint32_t header = packedHeaderLength(data, m_packet.size());
    const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    Core_packet_slot slot;
    if (decodePackedSlot(data, m_packet.size(), row, flag_byte < header ? data[flag_byte] : 0, m_offsets[place], slot))
        count = slot.m_count;
    return kPacketOk;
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
    // m_stored includes the prefix: offset 10, prefix 1 and stored 7 give bytes 11 up to, not
    // including, 17.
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
    // An absent string leaves out untouched, while a present empty one clears it and returns
    // kPacketOk.
    if (status != kPacketOk)
        return status;
    out.resize(count);
    if (count != 0)
        std::memcpy(out.data(), begin, static_cast<std::size_t>(end - begin));
    return kPacketOk;
}
