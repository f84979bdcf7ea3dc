#pragma once
// Scores built in code for the compiler's tests: a builder over the packet
// lists (instruments, measures, parts), the document check the open path
// runs, and the compile of the result.

#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_list_dumps.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/tracks/score_instruments.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_text_helpers.h"
#include "tests/support/score_packets_builder.h"

#include <string>
#include <vector>

namespace compiler_test {

// Base ids the compiler tells apart.
inline constexpr std::uint32_t kPiano = 2100;
inline constexpr std::uint32_t kViolin = 2201;
inline constexpr std::uint32_t kGuitar = 2801;
inline constexpr std::uint32_t kHarp = 2301;

inline Score_pitch pitch(const char16_t* name)
{
    Score_pitch p;
    p.parseName(name);
    return p;
}

inline Core_packet at(std::int32_t type)
{
    return Core_packet(type);
}

// Region packets keep the position they were entered at (count/divis whole
// notes into the measure); the repair after loading drops those without.
inline Core_packet entered(Core_packet packet, std::uint32_t count, std::uint32_t divis)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

// One end of a region (slur, hairpin, octave line, trill, guitar technique)
// entered at count/divis whole notes into its measure.
inline Core_packet region(std::int32_t type, bool start, std::uint16_t id, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet = entered(Core_packet(type), count, divis);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    packet.setUInt16(PROP_REGION_ID, id);
    return packet;
}

// A chord lasting count/divis whole notes; its place follows from the
// voice's notes and rests before it.
inline Core_packet notes(std::uint32_t count, std::uint32_t divis, const std::vector<Score_pitch>& pitches,
                         std::uint8_t voice = 1)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    std::vector<std::uint16_t> codes;
    for (const Score_pitch& p : pitches)
        codes.push_back(p.toCode());
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

inline Core_packet note(std::uint32_t count, std::uint32_t divis, const char16_t* name, std::uint8_t voice = 1)
{
    return notes(count, divis, {pitch(name)}, voice);
}

inline Core_packet rest(std::uint32_t count, std::uint32_t divis, std::uint8_t voice = 1)
{
    Core_packet packet(PACKET_REST);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

// A grace note of count/divis whole notes; the check numbers the group.
inline Core_packet grace(const char16_t* name, std::uint32_t count, std::uint32_t divis, std::uint8_t voice = 1)
{
    Core_packet packet = note(count, divis, name, voice);
    packet.setBool(PROP_IS_GRACE_NOTE, true);
    packet.setUInt32(PROP_GRACE_DUR_COUNT, count);
    packet.setUInt32(PROP_GRACE_DUR_DIVIS, divis);
    return packet;
}

inline Core_packet with(Core_packet packet, std::int32_t property, std::uint16_t enum_code)
{
    packet.setEnumCode(property, enum_code);
    return packet;
}

inline Core_packet meter(std::uint32_t beats, std::uint32_t beat_type)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {beats});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {beat_type});
    return packet;
}

struct Compiled {
    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions;
    std::vector<Score_pos> beats;
};

class Score_fixture : public Score_packets_builder {
public:
    Score_fixture() : Score_packets_builder(nullptr) {}

    // An instrument of the document; returns its track reference.
    std::uint32_t instrument(std::uint32_t instrument_id, std::int32_t link = kLinkBuiltIn3,
                             std::int32_t gliss_style = ENUM_GLISS_STYLE_NONE)
    {
        Score_instrument instrument;
        instrument.m_instrument_id = instrument_id;
        instrument.updateBaseId();
        instrument.m_playback_link = link;
        instrument.m_gliss_style = gliss_style;
        instrument.m_track_name = unit_vector{u'I'};
        return addInstrument(m_document, instrument, 0);
    }

    // Measures of the metapart, the first with the meter.
    void measures(std::uint32_t count, std::uint32_t beats = 4, std::uint32_t beat_type = 4)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            measure(i == 0 ? std::vector<Core_packet>{meter(beats, beat_type)} : std::vector<Core_packet>{});
    }

    // A part playing the instrument, with per measure the packets given.
    void part(std::uint32_t track_ref, const std::vector<std::vector<Core_packet>>& measures, std::uint8_t staves = 1)
    {
        Core_packet use;
        makeUseInstrumentPacket(use, static_cast<std::int32_t>(track_ref));
        addPart(u"Part", measures, staves, {use});
    }

    Compiled compile(const std::vector<std::uint32_t>& section_codes = {})
    {
        Compiled out;
        compileDocument(out.compiler, finish(), section_codes, out.events, out.positions, out.beats);
        return out;
    }
};

}  // namespace compiler_test
