#pragma once
// The one place the converters ask the instrument lists for an entry. The
// lists answer it; until they are part of the program nothing matches, and
// every imported instrument keeps the placeholder its reader made.

#include "core/core_packet.h"
#include "text/ustring.h"

#include <cstdint>
#include <string>

struct Conv_instrument_query {
    // Compared with every name of a legacy-list entry, case included.
    ustring m_exact_text;
    // The processed name (lower case, suffixes taken off), compared with the
    // entries' import names.
    std::string m_name_text;
    // A legacy-list entry by its compatibility id (0: not asked).
    std::uint32_t m_compat_id = 0;
    // A built-in entry by its instrument number (negative: not asked).
    std::int32_t m_instrument_number = -1;
};

// Group numbers an entry suggests for its part.
struct Conv_instrument_groups {
    std::uint16_t m_barline_group = 0;
    std::uint16_t m_bracket_group = 0;
};

// True when an entry matched: it is written into packet (an "Instrument")
// and its default groups into groups. False leaves both as they are.
bool matchListedInstrument(const Conv_instrument_query& query, Core_packet& packet, Conv_instrument_groups& groups);
