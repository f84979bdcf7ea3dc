#pragma once
// The techniques list: which playing techniques the notation palette's
// "Tech." tier offers for an instrument, read once at start-up from
// "Lists/TechniquesList.xml" into process-wide tables (filled before any
// window exists, then only read), joined with the expression list, a small
// table of built-in jazz techniques and the sound's own answer.
// An instrument is a pair (playback link kind, instrument id); id 0 stands
// for every instrument of the kind.

#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class Util_markup;

using Technique_key = std::pair<std::int32_t, std::int32_t>;

struct Technique_entry {
    std::uint32_t code = 0;
    std::int32_t command = 0;
    std::uint16_t glyph = 0;  // of the palette font; 0 for none
    ustring name;
    std::int32_t style_id = 0;
    std::uint16_t order_key = 0;
};

struct Techniques_tables {
    std::set<Technique_key> technique_keys;
    std::map<Technique_key, std::set<std::uint32_t>> instrument_techniques;
    std::map<std::uint32_t, std::set<Technique_key>> forced_techniques;
    std::map<std::uint32_t, std::int32_t> builtin_technique_commands;
};

// The first up to four characters' low bytes, the first in the highest byte
// of those used ("rips": r, i, p, s from high to low); empty gives 0.
std::uint32_t techniqueCode(ustring_view text);

// Fills tables from a parsed list: the built-in commands, then every
// instrument-technique element. upgrade maps an instrument id of link kind 3
// to the id of the same instrument under kind 2 (0 when none).
void readTechniquesList(Util_markup& markup, const std::map<std::uint32_t, std::uint32_t>& upgrade,
                        Techniques_tables& tables);

// Start-up, main thread: reads the data folder's list into the process-wide
// tables. A missing or malformed file is logged and leaves them empty.
void loadTechniquesList();
// Replaces the process-wide tables (start-up and tests, before windows read).
void setTechniquesTables(Techniques_tables tables);
const Techniques_tables& techniquesTables();

// The instrument's entries from the expression list and the built-in
// commands, sorted by order key (stable).
std::vector<Technique_entry> techniqueEntries(std::int32_t playlink, std::int32_t instrumentId);
// The sound supports it (through the playback dispatcher, when there is one)
// or the list forces it valid for the instrument or its whole kind.
bool isTechniqueAvailable(std::uint32_t code, std::int32_t playlink, std::int32_t instrumentId);
// The room an entry takes when the palette splits its techniques into rows.
std::int32_t techniqueWidth(const Technique_entry& entry);
// The built-in techniques' commands, for the palette's tooltips.
std::vector<std::int32_t> builtinTechniqueCommandList();
