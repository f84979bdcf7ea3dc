#pragma once
// Compile-time derivation of the relation rows' flag bits and of each packet
// type's first relation index. Used by the generated packet type table.

#include "core/core_schema_index.h"

#include <array>
#include <bit>
#include <cstddef>

// Property bits per flag byte; bit 7 chains to the next flag byte.
inline constexpr int kPropertyBitsPerFlagByte = 7;

// Hands out flag bits in relation order, restarting at bit 0 of byte 0 for
// each packet type: a scalar takes the next bit, a list the next two (the
// lower is P, the higher C). A list never straddles bytes: when only bit 6 is
// left it starts on the next byte. The end row (packet type 0) stays zero.
template <std::size_t N>
constexpr std::array<Core_relation_info, N> assignFlagBits(std::array<Core_relation_info, N> rows)
{
    std::int32_t type = 0;
    int byte = 0;
    int bit = 0;
    for (auto& row : rows) {
        if (row.m_packet_type == 0)
            continue;
        if (row.m_packet_type != type) {
            type = row.m_packet_type;
            byte = 0;
            bit = 0;
        }
        const int width = row.m_list_flag ? 2 : 1;
        if (bit + width > kPropertyBitsPerFlagByte) {
            ++byte;
            bit = 0;
        }
        row.m_flag_byte = byte;
        row.m_presence_mask = 1 << bit;
        row.m_count_mask = row.m_list_flag ? (1 << (bit + 1)) : 0;
        bit += width;
        if (bit == kPropertyBitsPerFlagByte) {
            ++byte;
            bit = 0;
        }
    }
    return rows;
}

// A type with rows gets the index of its first row; a type without rows the
// index of the first row of a later type (or of the end row), so its run is
// empty.
template <std::size_t T, std::size_t R>
constexpr std::array<Core_packet_type_info, T> assignFirstRelations(std::array<Core_packet_type_info, T> types,
                                                                    const std::array<Core_relation_info, R>& rows)
{
    for (auto& type : types) {
        if (type.m_id == 0)
            continue;
        std::size_t index = 0;
        while (index + 1 < R && rows[index].m_packet_type != 0 && rows[index].m_packet_type < type.m_id)
            ++index;
        type.m_first_relation = static_cast<std::int32_t>(index);
    }
    return types;
}

// ---- look-up tables derived from the relation rows (core_schema_index.h)

template <std::size_t T, std::size_t R>
constexpr Core_schema_index buildSchemaIndex(const std::array<Core_packet_type_info, T>& types,
                                             const std::array<Core_relation_info, R>& rows)
{
    static_assert(R <= kMaxRelationRows && T == kMaxPacketType + 1);
    Core_schema_index index{};
    for (std::size_t i = 0; i < R; ++i)
        index.m_rows[i] = rows[i];

    std::size_t next_flag_byte = 0;
    for (const auto& type : types) {
        if (type.m_id == 0)
            continue;
        Core_type_layout& layout = index.m_types[static_cast<std::size_t>(type.m_id)];
        layout.m_first_row = static_cast<std::uint16_t>(type.m_first_relation);
        layout.m_first_flag_byte = static_cast<std::uint16_t>(next_flag_byte);
        for (std::size_t i = static_cast<std::size_t>(type.m_first_relation); rows[i].m_packet_type == type.m_id; ++i) {
            const Core_relation_info& row = rows[i];
            const std::size_t place = layout.m_row_count++;
            if (place >= kMaxRowsPerType)
                throw "a packet type has more rows than kMaxRowsPerType";
            index.m_row_of[type.m_id][row.m_property_id] = static_cast<std::uint16_t>(i + 1);
            layout.m_flag_byte_count = static_cast<std::uint16_t>(row.m_flag_byte + 1);
            if (next_flag_byte + layout.m_flag_byte_count > kMaxFlagBytes)
                throw "the packet types use more than kMaxFlagBytes flag bytes";

            Core_flag_byte_layout& byte = index.m_bytes[next_flag_byte + static_cast<std::size_t>(row.m_flag_byte)];
            const int p_bit = std::countr_zero(static_cast<unsigned>(row.m_presence_mask));
            byte.m_used_mask |= static_cast<std::uint8_t>(row.m_presence_mask | row.m_count_mask);
            byte.m_element_size[p_bit] = static_cast<std::uint8_t>(row.m_element_size);
            byte.m_row_of_bit[p_bit] = static_cast<std::uint8_t>(place);
            if (row.m_list_flag) {
                byte.m_list_mask |= static_cast<std::uint8_t>(row.m_presence_mask);
                byte.m_count_mask |= static_cast<std::uint8_t>(row.m_count_mask);
                byte.m_element_size[p_bit + 1] = static_cast<std::uint8_t>(row.m_element_size);
                byte.m_row_of_bit[p_bit + 1] = static_cast<std::uint8_t>(place);
            }
        }
        next_flag_byte += layout.m_flag_byte_count;
    }

    for (std::size_t i = 0; i < next_flag_byte; ++i) {
        const Core_flag_byte_layout& byte = index.m_bytes[i];
        for (unsigned bits = 0; bits < 128; ++bits) {
            const unsigned used = bits & byte.m_used_mask;
            if (used & byte.m_count_mask) {
                index.m_sizes[i].m_of[bits] = kCountedValues;
                continue;
            }
            unsigned total = 0;
            for (unsigned bit = 0; bit < 7; ++bit) {
                if (used & (1u << bit))
                    total += byte.m_element_size[bit];
            }
            index.m_sizes[i].m_of[bits] = static_cast<std::uint8_t>(total);
        }
    }
    return index;
}
