#pragma once
// The one place the converters ask the instrument lists for an entry: the
// built-in list (playback link 3) by name or entry id, the legacy list
// (playback link 2) by instrument number. An instrument nothing matches
// keeps the placeholder its reader made.

#include "core/core_packet.h"
#include "text/ustring.h"

#include <cstdint>
#include <string>

struct Conv_instrument_query {
    // Compared with every name of a built-in entry, case included.
    ustring m_exact_text;
    // The processed name (lower case, suffixes taken off), compared with the
    // entries' import names.
    std::string m_name_text;
    // A built-in entry by its id (0: not asked).
    std::uint32_t m_entry_id = 0;
    // A legacy entry by its instrument number (negative: not asked); an
    // empty legacy entry is written when none has it.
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
