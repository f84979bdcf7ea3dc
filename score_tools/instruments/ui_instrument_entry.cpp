/*
 * Stores the parts of an instrument entry that an "Instrument" packet holds, one property after
 * the other. Enum values go through writeEnum, which checks them against the property's table
 * first, and the status of every setter goes through checkStatus. Zero MIDI and drum-set values
 * and empty name or sounding lists are left out.
 */
#include "score_tools/instruments/ui_instrument_entry.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/records/pitch_list_packets.h"

namespace {

// Codes are checked against the enum table before they are stored.
void writeEnum(Core_packet& packet, std::int32_t id, std::int32_t code)
{
    // The range is tested before the cast, which would otherwise wrap: 65537 would become 1 and
    // could pass as a valid code.
    const bool inTable = code > 0 && code <= 0xFFFF && isEnumCodeValid(id, static_cast<std::uint16_t>(code));
    if (!inTable)
        packet.checkStatus(kPacketBadRepresentation, id);
    packet.checkStatus(packet.setEnumCode(id, static_cast<std::uint16_t>(code)), id);
}

void writeUnits(Core_packet& packet, std::int32_t id, const unit_vector& units)
{
    packet.checkStatus(packet.setStringChars(id, units), id);
}

}  // namespace

// The link comes from kind, not from m_playback_link. There is no rollback: when a property raises
// the error, those before it are already in the packet.
void UI_instrument_entry::writeInstrumentPacket(std::int32_t kind, Core_packet& packet) const
{
    writeEnum(packet, PROP_PLAYBACK_LINK, kind);
    packet.checkStatus(packet.setUInt32(PROP_INSTRUMENT_ID, m_instrument_id), PROP_INSTRUMENT_ID);
    // Only the first sounding is stored; m_sounding plays no part.
    if (!m_soundings.empty()) {
        const UI_instrument_sounding& first = m_soundings.front();
        writeEnum(packet, PROP_SOUNDING_DIRECTION, first.m_direction);
        writeEnum(packet, PROP_SOUNDING_PITCH, first.m_pitch);
        packet.checkStatus(packet.setUInt8(PROP_SOUNDING_OCTAVE, first.m_octave), PROP_SOUNDING_OCTAVE);
        packet.checkStatus(packet.setUInt8(PROP_SOUNDING_C_OCTAVE, first.m_c_octave), PROP_SOUNDING_C_OCTAVE);
    }
    // Zero means not set here and below. The property is skipped, not removed, so a value already
    // in the packet stays.
    if (m_midi_bus != 0)
        packet.checkStatus(packet.setUInt32(PROP_MIDI_BUS, m_midi_bus), PROP_MIDI_BUS);
    if (m_midi_channel != 0)
        packet.checkStatus(packet.setUInt8(PROP_MIDI_CHANNEL, m_midi_channel), PROP_MIDI_CHANNEL);
    if (m_midi_program != 0)
        packet.checkStatus(packet.setUInt8(PROP_MIDI_PROGRAM, m_midi_program), PROP_MIDI_PROGRAM);
    if (m_drum_set_id != 0)
        packet.checkStatus(packet.setUInt32(PROP_DRUM_SET_ID, m_drum_set_id), PROP_DRUM_SET_ID);
    writeEnum(packet, PROP_GLISS_STYLE, m_gliss_style);
    packet.checkStatus(writePitchList(m_fixed_pitches, packet, PROP_FIXED_PITCHES), PROP_FIXED_PITCHES);
    // Further name pairs are not stored.
    if (!m_names.empty()) {
        writeUnits(packet, PROP_TRACK_NAME, m_names.front().m_name);
        writeUnits(packet, PROP_TRACK_ABBR, m_names.front().m_abbr);
    }
    writeEnum(packet, PROP_SHOW_TRANSPOSITION, m_show_transposition);
}
