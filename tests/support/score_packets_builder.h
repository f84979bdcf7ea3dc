#pragma once
// A score built in code over its packet lists: a "Document" packet, one
// full-score layout, the metapart's measures, and parts whose measures are
// given as packet lists; finish writes the measure points and ends and runs
// the document check the open path runs.

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class Score_packets_builder {
public:
    // Without a title the "Document" packet has none.
    explicit Score_packets_builder(const char16_t* title)
    {
        m_document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
        Core_packet header(PACKET_DOCUMENT);
        header.setUInt32(PROP_FILE_VERSION, 1);
        header.setUInt32(PROP_FILE_CREATION, 1700000000);
        if (title != nullptr)
            header.setString(PROP_DOCUMENT_TITLE, title);
        m_document.headerPackets().pushBack(header);
        Core_packet layout(PACKET_LAYOUT_CONTROL);
        setDefaultLayoutProperties(layout, 2, true, false);
        m_document.headerPackets().pushBack(layout);
    }

    // Measure n (from 1) of the metapart, with its own packets after its point.
    void measure(const std::vector<Core_packet>& packets = {}, std::uint32_t marker_type = 0)
    {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, ++m_measures);
        if (marker_type != 0)
            point.setEnumCode(PROP_MARKER_TYPE, static_cast<std::uint16_t>(marker_type));
        m_document.metapart().packetList().pushBack(point);
        for (const Core_packet& packet : packets)
            m_document.metapart().packetList().pushBack(packet);
    }

    // A part with its staff controls (unless setup brings its own), then the
    // setup packets, and per metapart measure the packets given (fewer lists
    // leave the last measures empty).
    void addPart(const char16_t* name, const std::vector<std::vector<Core_packet>>& measures, std::uint8_t staves,
                 const std::vector<Core_packet>& setup)
    {
        Score_part& part = *m_document.addPart(0);
        Core_packet control(PACKET_PART_CONTROL);
        control.setString(PROP_PART_NAME, name);
        control.setEnumCode(PROP_PART_TYPE, 2);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, staves);
        part.packetList().pushBack(control);
        bool has_staff_controls = false;
        for (const Core_packet& packet : setup)
            has_staff_controls = has_staff_controls || packet.type() == PACKET_STAFF_CONTROL;
        for (std::uint8_t n = 1; n <= staves && !has_staff_controls; ++n) {
            Core_packet staff(PACKET_STAFF_CONTROL);
            staff.setUInt8(PROP_STAFF, n);
            staff.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
            part.packetList().pushBack(staff);
        }
        for (const Core_packet& packet : setup)
            part.packetList().pushBack(packet);
        m_parts.push_back({m_document.partCount() - 1, measures});
    }

    // Writes the parts' measures and the ends, then runs the full check;
    // SCRIVO_DUMP_FIXTURE prints the check's messages and the packets.
    Score_document& finish()
    {
        Core_packet_list& meta = m_document.metapart().packetList();
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        for (auto& [index, measures] : m_parts) {
            Core_packet_list& list = m_document.partAt(index)->packetList();
            for (std::uint32_t m = 1; m <= m_measures; ++m) {
                Core_packet point(PACKET_MARKER_POINT);
                point.setUInt32(PROP_MARKER, m);
                list.pushBack(point);
                if (m <= measures.size()) {
                    for (const Core_packet& packet : measures[m - 1])
                        list.pushBack(packet);
                }
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
        }
        std::vector<ustring> messages;
        checkDocument(m_document, false, messages);
        if (std::getenv("SCRIVO_DUMP_FIXTURE") != nullptr)
            dump(messages);
        return m_document;
    }

    Score_document m_document;

private:
    void dump(const std::vector<ustring>& messages) const
    {
        for (const ustring& message : messages)
            std::fprintf(stderr, "check: %s\n", std::string(message.begin(), message.end()).c_str());
        for (std::size_t i = 0; i <= m_document.partCount(); ++i) {
            const Core_packet_list& list =
                i == 0 ? m_document.metapart().packetList() : m_document.partAt(i - 1)->packetList();
            for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
                std::string text;
                node->m_packet.describe(text, " ", "\n");
                std::fprintf(stderr, "%s", text.c_str());
            }
        }
    }

    std::uint32_t m_measures = 0;
    // Parts by index: the parts vector moves as it grows.
    std::vector<std::pair<std::size_t, std::vector<std::vector<Core_packet>>>> m_parts;
};
