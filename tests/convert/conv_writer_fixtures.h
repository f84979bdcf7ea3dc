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
#include "tests/support/score_packets_builder.h"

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
// measures in the metapart; parts of one staff with their opening clef.
class Score_builder : public Score_packets_builder {
public:
    explicit Score_builder(const char16_t* title = u"Fixture") : Score_packets_builder(title) {}

    void addPart(const char16_t* name, const std::vector<std::vector<Core_packet>>& measures,
                 std::uint16_t opening_clef = ENUM_CLEF_TYPE_TREBLE, std::uint8_t staves = 1,
                 const std::vector<Core_packet>& setup = {})
    {
        std::vector<Core_packet> packets = setup;
        if (opening_clef != 0)
            packets.push_back(clef(opening_clef));
        Score_packets_builder::addPart(name, measures, staves, packets);
    }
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
