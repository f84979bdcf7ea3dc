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

// The walks below return the offset stepped past values, or kWalkFailed.
inline constexpr std::uint64_t kWalkFailed = ~std::uint64_t{0};

// Steps offset over the present values whose bits are set in bits (already
// masked to the byte's rows), all of one flag byte, reading the counts of
// counted lists. Fails when a count would be read past the buffer. The
// offset may pass the buffer's end; the caller checks it before use.
inline std::uint64_t walkPackedValues(const std::uint8_t* data, std::uint32_t size, const Core_flag_byte_layout& layout,
                                      unsigned bits, std::uint64_t offset)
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
                return kWalkFailed;
            count = readPackedCount(data + offset, prefix);
        }
        offset += prefix + count * layout.m_element_size[bit];
        bits &= ~consumed;
    }
    return offset;
}

// skipPackedValues when a counted list is among the bits. Apart from the
// table path, so that the callers' common path stays small.
[[gnu::noinline]] inline std::uint64_t skipCountedValues(const std::uint8_t* data, std::uint32_t size,
                                                         std::uint32_t flag_byte_index, unsigned bits,
                                                         std::uint64_t offset)
{
    const Core_flag_byte_sizes& sizes = kSchemaIndex.m_sizes[flag_byte_index];
    const Core_flag_byte_layout& layout = kSchemaIndex.m_bytes[flag_byte_index];
    const unsigned counted = bits & layout.m_count_mask;
    if ((counted & (counted - 1)) != 0)
        return walkPackedValues(data, size, layout, bits & layout.m_used_mask, offset);
    // One counted list: the values before it and those around it through the
    // size table, which counts a list without its C bit as one element.
    const unsigned c_bit = static_cast<unsigned>(std::countr_zero(counted));
    const unsigned p_mask = 1u << (c_bit - 1);
    const std::uint32_t prefix = (bits & p_mask) != 0 ? kFourByteCountWidth : kOneByteCountWidth;
    const std::uint64_t count_at = offset + sizes.m_of[bits & (p_mask - 1)];
    if (count_at + prefix > size)
        return kWalkFailed;
    const std::uint64_t count = readPackedCount(data + count_at, prefix);
    return offset + sizes.m_of[bits & ~(p_mask | counted)] + prefix + count * layout.m_element_size[c_bit];
}

// As walkPackedValues, through the size table when no counted list is among
// the bits. bits are the raw 7 bits of the flag byte, below a limit mask.
inline std::uint64_t skipPackedValues(const std::uint8_t* data, std::uint32_t size, std::uint32_t flag_byte_index,
                                      unsigned bits, std::uint64_t offset)
{
    const std::uint8_t sum = kSchemaIndex.m_sizes[flag_byte_index].m_of[bits];
    if (sum != kCountedValues)
        return offset + sum;
    return skipCountedValues(data, size, flag_byte_index, bits, offset);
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

// Steps offset over the values of the first full_bytes flag bytes (all
// within the header) of a type whose flag bytes start at first_byte;
// kWalkFailed when a count would be read past the buffer.
inline std::uint64_t skipFlagBytes(const std::uint8_t* data, std::uint32_t size, std::uint32_t first_byte,
                                   std::uint32_t full_bytes, std::uint64_t offset)
{
    // Byte by byte: a byte without values adds the table's 0, and the table
    // loads do not wait for each other.
    const Core_flag_byte_sizes* sizes = kSchemaIndex.m_sizes + first_byte;
    for (std::uint32_t k = 0; k < full_bytes; ++k) {
        const unsigned bits = data[k] & 0x7Fu;
        const std::uint8_t sum = sizes[k].m_of[bits];
        if (sum != kCountedValues) [[likely]] {
            offset += sum;
            continue;
        }
        offset = skipCountedValues(data, size, first_byte + k, bits, offset);
        if (offset == kWalkFailed)
            return kWalkFailed;
    }
    return offset;
}

// The slot of row, a row of packet_type. False when a value up to and
// including it reaches past the buffer.
inline bool locatePackedSlot(const std::uint8_t* data, std::uint32_t size, std::int32_t packet_type,
                             const Core_relation_info* row, Core_packet_slot& slot)
{
    const std::uint32_t first_byte = kSchemaIndex.m_types[packet_type].m_first_flag_byte;
    const auto target_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    const std::uint32_t header = packedHeaderLength(data, size);
    std::uint64_t offset = skipFlagBytes(data, size, first_byte, target_byte < header ? target_byte : header, header);
    if (offset == kWalkFailed)
        return false;
    const std::uint8_t flags = target_byte < header ? data[target_byte] : 0;
    const auto below = static_cast<unsigned>(row->m_presence_mask) - 1u;
    offset = skipPackedValues(data, size, first_byte + target_byte, flags & below, offset);
    if (offset > size)  // kWalkFailed included
        return false;
    return decodePackedSlot(data, size, row, flags, static_cast<std::uint32_t>(offset), slot);
}

inline constexpr std::int64_t kScalarAbsent = -1;
inline constexpr std::int64_t kScalarUndecided = -2;

// locatePackedSlot for row, a scalar row of packet_type, in fewer steps:
// the offset of its value, kScalarAbsent, or kScalarUndecided when a value
// up to it reaches past the buffer or its flags are not a scalar's (the
// general walk decides those).
[[gnu::noinline]] inline std::int64_t locatePackedScalarWalk(const std::uint8_t* data, std::uint32_t size,
                                                             std::int32_t packet_type, const Core_relation_info* row)
{
    const auto target_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    const std::uint32_t first_byte = kSchemaIndex.m_types[packet_type].m_first_flag_byte;
    const std::uint32_t header = packedHeaderLength(data, size);
    std::uint64_t offset = header;
    if (target_byte >= header) {
        offset = skipFlagBytes(data, size, first_byte, header, offset);
        return offset <= size ? kScalarAbsent : kScalarUndecided;  // kWalkFailed included
    }
    const std::uint8_t flags = data[target_byte];
    if (target_byte != 0) {
        offset = skipFlagBytes(data, size, first_byte, target_byte, offset);
        if (offset == kWalkFailed)
            return kScalarUndecided;
    }
    const auto below = static_cast<unsigned>(row->m_presence_mask) - 1u;
    offset = skipPackedValues(data, size, first_byte + target_byte, flags & below, offset);
    if (offset > size || (flags & row->m_count_mask) != 0)  // kWalkFailed included
        return kScalarUndecided;
    if ((flags & row->m_presence_mask) == 0)
        return kScalarAbsent;
    if (offset + static_cast<std::uint32_t>(row->m_element_size) > size)
        return kScalarUndecided;
    return static_cast<std::int64_t>(offset);
}

// Longest header the short path of locatePackedScalar reads.
inline constexpr std::uint32_t kShortHeaderBytes = 8;

// locatePackedScalarWalk, with the rows of a type's first flag byte in a
// short header found inline: they are a type's leading properties, and the
// path needs neither a walk nor a call. Its header is read a byte at a time:
// a word load would reach into the values, and a value stored there just
// before is not forwarded to a load that covers more than the store (the
// load waits until the store has left the store buffer).
inline std::int64_t locatePackedScalar(const std::uint8_t* data, std::uint32_t size, std::int32_t packet_type,
                                       const Core_relation_info* row)
{
    if (row->m_flag_byte != 0 || size < kShortHeaderBytes)
        return locatePackedScalarWalk(data, size, packet_type, row);
    std::uint32_t header = 1;
    while ((data[header - 1] & kFlagChainBit) != 0) {
        if (++header > kShortHeaderBytes)
            return locatePackedScalarWalk(data, size, packet_type, row);
    }
    const std::uint8_t flags = data[0];
    const auto below = static_cast<unsigned>(row->m_presence_mask) - 1u;
    const std::uint8_t sum =
        kSchemaIndex.m_sizes[kSchemaIndex.m_types[packet_type].m_first_flag_byte].m_of[flags & below];
    const std::uint64_t offset = std::uint64_t{header} + sum;
    if (sum == kCountedValues || (flags & row->m_count_mask) != 0 || offset > size)
        return locatePackedScalarWalk(data, size, packet_type, row);
    if ((flags & row->m_presence_mask) == 0)
        return kScalarAbsent;
    if (offset + static_cast<std::uint32_t>(row->m_element_size) > size)
        return kScalarUndecided;
    return static_cast<std::int64_t>(offset);
}
