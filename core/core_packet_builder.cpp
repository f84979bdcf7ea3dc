#include "core/core_packet_builder.h"

#include "core/core_packet_slot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static_assert(Core_packet_builder::kMaxFlagBytes * 3 >= kMaxRowsPerType);

void Core_packet_builder::start(std::int32_t packet_type)
{
    std::memset(m_flags, 0, sizeof m_flags);
    m_type = packet_type;
    m_next_row = kSchemaIndex.m_rows;
    m_header = 0;
    m_used = 0;
}

bool Core_packet_builder::append(const Core_relation_info* row, const void* elements, std::uint32_t count)
{
    const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    if (!follows(row) || flag_byte >= kMaxFlagBytes)
        return false;
    // The prefix and flag bits as Core_packet::setRaw chooses them.
    const bool list = row->m_list_flag != 0;
    std::uint32_t prefix = 0;
    if (list && count != 1)
        prefix = count <= kMaxOneByteCount ? kOneByteCountWidth : kFourByteCountWidth;
    const auto element_size = static_cast<std::uint32_t>(row->m_element_size);
    const std::uint64_t bytes = std::uint64_t{count} * element_size;
    const std::uint64_t used = m_used + prefix + bytes;
    if (std::max(m_header, flag_byte + 1) + used > kPacketSizeLimit)
        return false;
    if (used > m_values.size())
        grow(static_cast<std::size_t>(used));
    std::uint8_t* out = m_values.data() + m_used;
    if (prefix == kOneByteCountWidth)
        *out = static_cast<std::uint8_t>(count);
    else if (prefix == kFourByteCountWidth)
        std::memcpy(out, &count, sizeof count);
    out += prefix;
    if (bytes == element_size) {
        // One element: a copy of its fixed width.
        switch (element_size) {
        case 1:
            std::memcpy(out, elements, 1);
            break;
        case 2:
            std::memcpy(out, elements, 2);
            break;
        case 4:
            std::memcpy(out, elements, 4);
            break;
        case 8:
            std::memcpy(out, elements, 8);
            break;
        default:
            std::memcpy(out, elements, element_size);
            break;
        }
    } else if (bytes != 0) {
        std::memcpy(out, elements, static_cast<std::size_t>(bytes));
    }
    m_used = static_cast<std::uint32_t>(used);

    std::uint8_t flags = 0;
    if (!list || prefix != kOneByteCountWidth)
        flags |= static_cast<std::uint8_t>(row->m_presence_mask);
    if (list && prefix != 0)
        flags |= static_cast<std::uint8_t>(row->m_count_mask);
    m_flags[flag_byte] |= flags;
    m_header = std::max(m_header, flag_byte + 1);
    m_next_row = row + 1;
    return true;
}

void Core_packet_builder::grow(std::size_t used)
{
    m_values.resize(std::max<std::size_t>(used, 2 * m_values.size()));
}

void Core_packet_builder::writeTo(std::uint8_t* out) const
{
    for (std::uint32_t i = 0; i < m_header; ++i)
        out[i] = static_cast<std::uint8_t>(m_flags[i] | (i + 1 < m_header ? kFlagChainBit : 0));
    if (m_used != 0)
        std::memcpy(out + m_header, m_values.data(), m_used);
}

bool Core_packet_builder::build(Core_packet& packet) const
{
    const std::uint32_t size = packedSize();
    std::uint8_t* bytes = nullptr;
    if (size != 0) {
        bytes = static_cast<std::uint8_t*>(std::malloc(size));
        if (bytes == nullptr)
            return false;
        writeTo(bytes);
    }
    std::free(packet.m_data);
    packet.m_type = m_type;
    packet.m_data = bytes;
    packet.m_size = size;
    packet.m_capacity = size;
    return true;
}

bool Core_packet_builder::finishInto(Core_packet& packet) const
{
    packet.restartAs(m_type);
    const std::uint32_t size = packedSize();
    if (size == 0)
        return true;
    if (!packet.reserve(size))
        return false;
    writeTo(packet.m_data);
    packet.m_size = size;
    return true;
}
