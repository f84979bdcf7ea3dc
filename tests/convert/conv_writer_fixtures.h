#pragma once
// Small scores built in code for the MusicXML writer's tests: a builder
// over the packet lists, the document check that every export needs, and
// the export into a string.

#include "convert/conv_musicxml_writer.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/values/score_pitch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace conv_writer_test {

constexpr std::uint32_t fourCc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// A packet at a count of its measure's grid.
inline Core_packet at(std::int32_t type, std::uint32_t count)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

// Region packets and clefs keep the position they were entered at (count
// over divis whole notes); the repair after loading removes those without.
inline Core_packet entered(Core_packet packet, std::uint32_t count, std::uint32_t divis)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

// A chord (or single note) of count/divis whole notes; diatones from middle C.
inline Core_packet notes(std::uint32_t at_count, std::uint32_t count, std::uint32_t divis,
                         const std::vector<Score_pitch>& pitches, std::uint8_t voice = 1)
{
    Core_packet packet = at(PACKET_NOTES, at_count);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    std::vector<std::uint16_t> codes;
    for (const Score_pitch& pitch : pitches)
        codes.push_back(pitch.toCode());
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

inline Core_packet rest(std::uint32_t at_count, std::uint32_t count, std::uint32_t divis, std::uint8_t voice = 1)
{
    Core_packet packet = at(PACKET_REST, at_count);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

// A member of a tuplet group spanning group_count / group_divis whole notes.
inline Core_packet tuplet(Core_packet packet, std::uint32_t fits, std::uint32_t into, std::uint32_t group_count,
                          std::uint32_t group_divis)
{
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, group_count);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, group_divis);
    return packet;
}

inline Core_packet meter(std::uint32_t beats, std::uint32_t beat_type)
{
    Core_packet packet = at(PACKET_TIME_SIGNATURE, 0);
    packet.setUInt32Vector(PROP_METER_COUNTS, {beats});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {beat_type});
    return packet;
}

inline Core_packet key(std::uint16_t tonic, std::uint16_t mode = ENUM_TONIC_MODE_MAJOR)
{
    Core_packet packet = at(PACKET_KEY_SIGNATURE, 0);
    packet.setEnumCode(PROP_TONIC, tonic);
    packet.setEnumCode(PROP_TONIC_MODE, mode);
    return packet;
}

inline Core_packet clef(std::uint16_t type, std::uint8_t staff = 1)
{
    Core_packet packet = at(PACKET_CLEF, 0);
    packet.setEnumCode(PROP_CLEF_TYPE, type);
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// A score with a "Document" packet, one full-score layout and the given
// measures in the metapart; parts are added with addPart.
class Score_builder {
public:
    explicit Score_builder(const char16_t* title = u"Fixture")
    {
        m_document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
        Core_packet header(PACKET_DOCUMENT);
        header.setUInt32(PROP_FILE_VERSION, 1);
        header.setUInt32(PROP_FILE_CREATION, 1700000000);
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

    // A part of one staff with its opening clef and, per metapart measure,
    // the packets given (fewer lists leave the last measures empty).
    void addPart(const char16_t* name, const std::vector<std::vector<Core_packet>>& measures,
                        std::uint16_t opening_clef = ENUM_CLEF_TYPE_TREBLE, std::uint8_t staves = 1,
                        const std::vector<Core_packet>& setup = {})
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
        if (opening_clef != 0)
            part.packetList().pushBack(clef(opening_clef));
        m_parts.push_back({m_document.partCount() - 1, measures});
    }

    // Writes the parts' measures and the ends, then runs the full check.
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
        if (std::getenv("SCRIVO_DUMP_FIXTURE") != nullptr) {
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
        return m_document;
    }

    Score_document m_document;

private:
    std::uint32_t m_measures = 0;
    // Parts by index: the parts vector moves as it grows.
    std::vector<std::pair<std::size_t, std::vector<std::vector<Core_packet>>>> m_parts;
};

// The export into memory through a temporary stream; empty with the
// writer's text in error when it failed.
inline std::string exportText(Score_document& document, std::string* error = nullptr,
                              const ustring& software = u"Scrivo test")
{
    Conv_musicxml_writer writer;
    writer.reset();
    const Core_packet* layout = document.layoutControlPacket(0);
    writer.m_layout_id = layout != nullptr ? convIntOr(*layout, PROP_LAYOUT_ID, 0) : -1;
    fillTitles(document, writer.m_layout_id, writer);
    writer.m_software = software;
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return {};
    std::string text;
    if (writer.writeTo(document, file)) {
        std::rewind(file);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
    } else if (error != nullptr) {
        *error = std::string(writer.m_error_text.begin(), writer.m_error_text.end());
    }
    std::fclose(file);
    return text;
}

}  // namespace conv_writer_test
