/*
 * Asks one instrument list by the first key the query gives: a number of 0 or more asks the legacy
 * list, else a non-zero entry id or the two texts ask the built-in list. The entry is then written
 * into the packet with the link code of its list.
 */
#include "convert/conv_instrument_lookup.h"

#include "score_tools/instruments/ui_instrument_list.h"
#include "text/text_convert.h"

namespace {

// "Playback link" codes of the two lists.
constexpr std::int32_t kLinkBuiltin = 3;
constexpr std::int32_t kLinkLegacy = 2;

}  // namespace

bool matchListedInstrument(const Conv_instrument_query& query, Core_packet& packet, Conv_instrument_groups& groups)
{
    UI_instrument_entry entry;
    bool found = false;
    std::int32_t link = kLinkBuiltin;
    if (query.m_instrument_number >= 0) {
        link = kLinkLegacy;
        found = UI_instrument_list::findByCompatId(UI_instrument_list::legacy(),
                                                   static_cast<std::uint32_t>(query.m_instrument_number), entry);
        if (!found)
            entry = UI_instrument_entry();
    } else if (query.m_entry_id != 0) {
        found = UI_instrument_list::builtin().findEntry(query.m_entry_id, entry);
    } else {
        // The exact search reads the built-in list only once it is built.
        const UI_instrument_list& builtin = UI_instrument_list::builtin();
        // The processed name is tried only when the exact text is empty or finds nothing.
        found =
            (!query.m_exact_text.empty() && UI_instrument_list::findBuiltinByImportName(query.m_exact_text, entry)) ||
            (!query.m_name_text.empty() &&
             builtin.findByImportNameInGenreOrder(utf8StringToWide(query.m_name_text), entry));
    }
    // A legacy query goes on without a match: the empty entry is written with link 2, the groups
    // stay untouched and the result is false.
    if (!found && link != kLinkLegacy)
        return false;
    entry.writeInstrumentPacket(link, packet);
    if (found) {
        groups.m_barline_group = entry.m_barline_group;
        groups.m_bracket_group = entry.m_bracket_group;
    }
    return found;
}
