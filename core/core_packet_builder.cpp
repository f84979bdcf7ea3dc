#include "core/core_packet_builder.h"

#include "core/core_packet_slot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static_assert(Core_packet_builder::kMaxFlagBytes * 3 >= kMaxRowsPerType);

namespace {

constexpr std::uint32_t kMaxOneByteCount = 255;

std::int32_t rowIndex(const Core_relation_info* row)
{
    return static_cast<std::int32_t>(row - kSchemaIndex.m_rows);
}

}  // namespace

void Core_packet_builder::start(std::int32_t packet_type)
{
    std::memset(m_flags, 0, m_header);
    m_type = packet_type;
    m_next_row = 0;
    m_header = 0;
    m_values.clear();
}

bool Core_packet_builder::follows(const Core_relation_info* row) const
{
    return rowIndex(row) >= m_next_row;
}

bool Core_packet_builder::canAppend(const Core_relation_info* row, std::uint32_t count) const
{
    if (!follows(row) || static_cast<std::uint32_t>(row->m_flag_byte) >= kMaxFlagBytes)
        return false;
    const std::uint64_t header = std::max<std::uint64_t>(m_header, static_cast<std::uint64_t>(row->m_flag_byte) + 1);
    const std::uint64_t stored =
        kFourByteCountWidth + std::uint64_t{count} * static_cast<std::uint32_t>(row->m_element_size);
    return header + m_values.size() + stored <= kPacketSizeLimit;
}

void Core_packet_builder::append(const Core_relation_info* row, const void* elements, std::uint32_t count)
{
    // The prefix and flag bits as Core_packet::setRaw chooses them.
    const bool list = row->m_list_flag != 0;
    std::uint32_t prefix = 0;
    if (list && count != 1)
        prefix = count <= kMaxOneByteCount ? kOneByteCountWidth : kFourByteCountWidth;
    const std::size_t bytes = std::size_t{count} * static_cast<std::uint32_t>(row->m_element_size);
    const std::size_t at = m_values.size();
    m_values.resize(at + prefix + bytes);
    std::uint8_t* out = m_values.data() + at;
    if (prefix == kOneByteCountWidth)
        *out = static_cast<std::uint8_t>(count);
    else if (prefix == kFourByteCountWidth)
        std::memcpy(out, &count, sizeof count);
    if (bytes != 0)
        std::memcpy(out + prefix, elements, bytes);

    const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    std::uint8_t flags = 0;
    if (!list || prefix != kOneByteCountWidth)
        flags |= static_cast<std::uint8_t>(row->m_presence_mask);
    if (list && prefix != 0)
        flags |= static_cast<std::uint8_t>(row->m_count_mask);
    m_flags[flag_byte] |= flags;
    if (flag_byte >= m_header)
        m_header = flag_byte + 1;
    m_next_row = rowIndex(row) + 1;
}

void Core_packet_builder::writeTo(std::uint8_t* out) const
{
    for (std::uint32_t i = 0; i < m_header; ++i)
        out[i] = static_cast<std::uint8_t>(m_flags[i] | (i + 1 < m_header ? kFlagChainBit : 0));
    if (!m_values.empty())
        std::memcpy(out + m_header, m_values.data(), m_values.size());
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
