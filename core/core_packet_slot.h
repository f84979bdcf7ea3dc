#pragma once
// Finding a property's value in a packet's packed bytes (core_packet.h gives
// the layout). Internal to the packet code: the accessors and the packet view
// share it. A walk visits only the present values before the one it looks
// for, using the per-flag-byte tables of core_schema_index.h.

#include "core/core_schema_index.h"

#include <bit>
#include <cstdint>
#include <cstring>

inline constexpr std::uint8_t kFlagChainBit = 0x80;
inline constexpr std::uint32_t kOneByteCountWidth = 1;
inline constexpr std::uint32_t kFourByteCountWidth = 4;
inline constexpr std::uint32_t kMaxOneByteCount = 255;  // longer lists take the 4-byte count

// Where a property's value is, or would be, in the packed bytes.
struct Core_packet_slot {
    const Core_relation_info* m_row = nullptr;
    std::uint32_t m_offset = 0;  // start of the stored value (count prefix included)
    std::uint32_t m_prefix = 0;  // count prefix width: 0, 1 or 4
    std::uint32_t m_count = 0;  // element count
    std::uint32_t m_stored = 0;  // stored length, prefix included; 0 when absent
    bool m_present = false;
};

inline std::uint32_t readPackedCount(const std::uint8_t* at, std::uint32_t width)
{
    if (width == kOneByteCountWidth)
        return at[0];
    std::uint32_t count = 0;
    std::memcpy(&count, at, sizeof(count));
    return count;
}

// The flag bytes: up to and including the first without the chain bit.
inline std::uint32_t packedHeaderLength(const std::uint8_t* data, std::uint32_t size)
{
    constexpr std::uint64_t kChainBits = 0x8080808080808080ull;
    std::uint32_t length = 0;
    while (length + sizeof(std::uint64_t) <= size) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + length, sizeof word);
        const std::uint64_t ends = ~word & kChainBits;
        if (ends != 0)
            return length + static_cast<std::uint32_t>(std::countr_zero(ends)) / 8 + 1;
        length += sizeof(std::uint64_t);
    }
    while (length < size) {
        if ((data[length++] & kFlagChainBit) == 0)
            break;
    }
    return length;
}

// Steps offset over the present values whose bits are set in bits (already
// masked to the byte's rows), all of one flag byte, reading the counts of
// counted lists. False when a count would be read past the buffer. The
// offset may pass the buffer's end; the caller checks it before use.
inline bool walkPackedValues(const std::uint8_t* data, std::uint32_t size, const Core_flag_byte_layout& layout,
                             unsigned bits, std::uint64_t& offset)
{
    while (bits != 0) {
        const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
        const unsigned mask = 1u << bit;
        std::uint32_t prefix = 0;
        unsigned consumed = mask;
        if (layout.m_count_mask & mask) {
            prefix = kOneByteCountWidth;  // C alone: its P bit is below and clear
        } else if (layout.m_list_mask & mask) {
            consumed = mask | (mask << 1);
            if (bits & (mask << 1))
                prefix = kFourByteCountWidth;
        }
        std::uint64_t count = 1;
        if (prefix != 0) {
            if (offset + prefix > size)
                return false;
            count = readPackedCount(data + offset, prefix);
        }
        offset += prefix + count * layout.m_element_size[bit];
        bits &= ~consumed;
    }
    return true;
}

// As walkPackedValues, through the size table when no counted list is among
// the bits. bits are the raw 7 bits of the flag byte, below a limit mask.
inline bool skipPackedValues(const std::uint8_t* data, std::uint32_t size, std::uint32_t flag_byte_index, unsigned bits,
                             std::uint64_t& offset)
{
    const std::uint8_t sum = kSchemaIndex.m_sizes[flag_byte_index].m_of[bits];
    if (sum != kCountedValues) {
        offset += sum;
        return true;
    }
    const Core_flag_byte_layout& layout = kSchemaIndex.m_bytes[flag_byte_index];
    return walkPackedValues(data, size, layout, bits & layout.m_used_mask, offset);
}

// Decodes the value of row (a row of the packet's type) that starts at
// offset, given its flag byte. False when it reaches past the buffer.
inline bool decodePackedSlot(const std::uint8_t* data, std::uint32_t size, const Core_relation_info* row,
                             std::uint8_t flags, std::uint32_t offset, Core_packet_slot& slot)
{
    const bool p = (flags & row->m_presence_mask) != 0;
    const bool c = (flags & row->m_count_mask) != 0;
    std::uint32_t prefix = 0;
    std::uint32_t count = 0;
    if (row->m_list_flag && c) {
        prefix = p ? kFourByteCountWidth : kOneByteCountWidth;
        if (static_cast<std::uint64_t>(offset) + prefix > size)
            return false;
        count = readPackedCount(data + offset, prefix);
    } else if (p) {
        count = 1;
    }
    const std::uint64_t stored =
        (p || c) ? prefix + static_cast<std::uint64_t>(count) * static_cast<std::uint32_t>(row->m_element_size) : 0;
    if (offset + stored > size)
        return false;
    slot.m_row = row;
    slot.m_offset = offset;
    slot.m_prefix = prefix;
    slot.m_count = count;
    slot.m_stored = static_cast<std::uint32_t>(stored);
    slot.m_present = p || c;
    return true;
}

// The slot of row, a row of packet_type. False when a value up to and
// including it reaches past the buffer.
inline bool locatePackedSlot(const std::uint8_t* data, std::uint32_t size, std::int32_t packet_type,
                             const Core_relation_info* row, Core_packet_slot& slot)
{
    const std::uint32_t first_byte = kSchemaIndex.m_types[packet_type].m_first_flag_byte;
    const auto target_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    const std::uint32_t header = packedHeaderLength(data, size);
    std::uint64_t offset = header;
    const std::uint32_t full_bytes = target_byte < header ? target_byte : header;
    // Eight flag bytes at a time, visiting only those with a bit set.
    for (std::uint32_t first = 0; first < full_bytes; first += 8) {
        const std::uint32_t n = full_bytes - first < 8 ? full_bytes - first : 8;
        std::uint64_t word = 0;
        if (first + 8 <= size) {
            std::memcpy(&word, data + first, sizeof word);
            if (n < 8)
                word &= (std::uint64_t{1} << (8 * n)) - 1;
        } else {
            for (std::uint32_t k = 0; k < n; ++k)
                word |= std::uint64_t{data[first + k]} << (8 * k);
        }
        word &= 0x7F7F7F7F7F7F7F7Full;
        while (word != 0) {
            const unsigned k = static_cast<unsigned>(std::countr_zero(word)) / 8;
            const auto bits = static_cast<unsigned>(word >> (8 * k)) & 0x7Fu;
            if (!skipPackedValues(data, size, first_byte + first + k, bits, offset))
                return false;
            word &= ~(std::uint64_t{0xFF} << (8 * k));
        }
    }
    const std::uint8_t flags = target_byte < header ? data[target_byte] : 0;
    const auto below = static_cast<unsigned>(row->m_presence_mask) - 1u;
    if (!skipPackedValues(data, size, first_byte + target_byte, flags & below, offset))
        return false;
    if (offset > size)
        return false;
    return decodePackedSlot(data, size, row, flags, static_cast<std::uint32_t>(offset), slot);
}
