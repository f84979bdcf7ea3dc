#pragma once
// Compile-time derivation of the relation rows' flag bits and of each packet
// type's first relation index. Used by the generated packet type table.

#include "core/core_schema.h"

#include <array>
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
