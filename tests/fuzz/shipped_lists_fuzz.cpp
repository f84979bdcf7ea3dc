// Feeds arbitrary bytes, as packet-list XML text, to the expression-list
// reader, the chord-library entry reader on both standard tunings, the
// chord-symbol reader and the instrument-list reader (each entry then
// written into an "Instrument" packet), as if they were the shipped lists.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/chord_library.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_chord_entry.h"
#include "score_tools/score_chord_tab.h"
#include "score_tools/score_expression.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ustring text;
    if (!utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size), text))
        return 0;
    Core_storage storage;
    Core_packet_list packets;
    if (!storage.readPacketListXmlText(text.c_str(), static_cast<std::uint32_t>(text.size()), packets))
        return 0;

    Score_expression_tables tables;
    readExpressionPackets(packets, tables);

    Score_tab_tuning guitar, ukulele;
    guitar.setStandardGuitarTuning();
    ukulele.setStandardUkuleleTuning();
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        TChord_diagram chord;
        readChordlibEntry(guitar, node->m_packet, chord);
        readChordlibEntry(ukulele, node->m_packet, chord);
        if (node->m_packet.type() == PACKET_CHORD_SYMBOL) {
            readChordSymbol(chord, node->m_packet, guitar);
            std::vector<std::int32_t> actions;
            chordToActions(actions, chord);
            buildChordSuffix(chord);
        }
    }

    for (const bool soundsOnly : {true, false}) {
        UI_instrument_list list;
        readInstrumentPackets(list, soundsOnly ? kBuiltinListKind : kLegacyListKind, soundsOnly, packets,
                              "BuiltinInstruments.tpk");
        std::map<std::uint32_t, std::uint32_t> upgrades;
        UI_instrument_list::buildUpgradeMap(list, upgrades);
        std::uint32_t id = 0;
        list.defaultId(id);
        for (const auto& [key, entry] : list.m_entries) {
            list.groupOfId(key);
            Core_packet instrument(PACKET_INSTRUMENT);
            try {
                entry.writeInstrumentPacket(kBuiltinListKind, instrument);
            } catch (const Core_packet_error&) {
                // A code outside its table is reported this way by design.
            }
        }
    }
    return 0;
}
