#pragma once
// Helpers of the converter tests: MusicXML fixtures built as text, read
// through the reader's own entry, and the packets of the result.

#include "convert/conv_musicxml_reader.h"
#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <string>
#include <vector>

namespace conv_test {

// A partwise document around the given part list and parts.
inline std::string partwise(const std::string& part_list, const std::string& parts, const std::string& header = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\">" + header + "<part-list>" +
           part_list + "</part-list>" + parts + "</score-partwise>";
}

inline std::string scorePart(const std::string& id, const std::string& name)
{
    return "<score-part id=\"" + id + "\"><part-name>" + name + "</part-name></score-part>";
}

// One part of the given measures' contents, numbered from 1.
inline std::string part(const std::string& id, const std::vector<std::string>& measures)
{
    std::string text = "<part id=\"" + id + "\">";
    for (std::size_t i = 0; i < measures.size(); ++i)
        text += "<measure number=\"" + std::to_string(i + 1) + "\">" + measures[i] + "</measure>";
    return text + "</part>";
}

// Parses the text and runs the walk and the assembly; false with the
// reader's m_error as the reader leaves it.
inline bool readText(Conv_musicxml_reader& reader, const std::string& text, Score_document& document)
{
    Util_markup markup;
    Conv_musicxml_reader::indexMeasuresOnRequest(markup);
    ustring error;
    if (!decodeMarkupBytes(text.data(), text.size(), markup, error)) {
        reader.m_error = error;
        return false;
    }
    return reader.readMarkup(document, markup);
}

// The walk alone, without the assembly: the reader's records stay for a look.
inline bool walkText(Conv_musicxml_reader& reader, const std::string& text)
{
    Util_markup markup;
    Conv_musicxml_reader::indexMeasuresOnRequest(markup);
    ustring error;
    if (!decodeMarkupBytes(text.data(), text.size(), markup, error))
        return false;
    reader.scanForGuitarZuv(markup);
    return reader.readRoot(markup);
}

inline std::vector<Core_packet> ofType(const Core_packet_list& list, std::int32_t type)
{
    std::vector<Core_packet> out;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == type)
            out.push_back(node->m_packet);
    }
    return out;
}

inline std::vector<Core_packet> ofType(const Conv_musicxml_measure& measure, std::int32_t type)
{
    std::vector<Core_packet> out;
    for (const auto& [slot, packet] : measure.m_slots) {
        if (packet.type() == type)
            out.push_back(packet);
    }
    return out;
}

// Every list of the document in the packets' describe form; instruments
// without their uuid, which each import draws anew.
inline std::string describeDocument(const Score_document& document)
{
    std::string out;
    std::vector<const Core_packet_list*> lists = {&document.headerPackets(), &document.metapart().packetList()};
    for (const Score_part& part : document.partsVector())
        lists.push_back(&part.packetList());
    for (const Core_packet_list* list : lists) {
        out += "--\n";
        for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            std::string text;
            Core_packet packet = node->m_packet;
            if (packet.type() == PACKET_INSTRUMENT)
                packet.removeProperty(PROP_TRACK_UUID);
            packet.describe(text, " ", "\n");
            out += text;
        }
    }
    return out;
}

inline std::uint16_t enumCode(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

inline std::vector<std::uint32_t> uints(const Core_packet& packet, std::int32_t property)
{
    std::vector<std::uint32_t> out;
    packet.getUInt32Vector(property, out);
    return out;
}

}  // namespace conv_test
