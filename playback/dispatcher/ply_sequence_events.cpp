/*
 * Turns timeline packets, which are placed by score time and not by measure, into play events and
 * MIDI channel messages. buildSequenceEvents walks each part's timeline and hands a packet to the
 * note or the MIDI function, which appends at most one entry. Both read their times through one
 * checked reader and look up the instrument in force at that time, which supplies the track, link
 * and channel. Sorting waits until all parts are in, because the lists mix the parts.
 */
#include "playback/dispatcher/ply_sequence_events.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_position_order.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/score_note_items.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kHighestDataByte = 127;
// A pitch bend value has 14 bits, so this is the first value that no longer fits.
constexpr std::uint32_t kPitchBendLimit = 0x4000;

// A time that is not a finite number (from a damaged file) is logged and
// reads as absent, so that sorting by time stays well defined.
double readTime(const Core_packet& packet, std::int32_t property)
{
    double value = 0.0;
    if (packet.canHaveProperty(property))
        packet.getDouble(property, value);
    if (!std::isfinite(value)) {
        logMessage(kLogErrors, u"Compiler: a timeline time that is not a number read as 0");
        return 0.0;
    }
    return value;
}

// The instrument of staff 1 at the score time; the compiler's copy (with its
// export routing) when it has the track, with the "Use instrument" packet's
// own channel.
Score_instrument instrumentAt(Ply_compiler& compiler, Score_document& document, Score_part& part, double time)
{
    TPosition_tween tween;
    // The end of the part stands in when the time cannot be turned into a position, so the lookup
    // still has a place to ask about.
    Score_pos at = endPos(part);
    if (posAtScoreTime(document, time, tween, false))
        at = tween.m_pos1;
    Score_instrument instrument;
    part.maps().instrumentMap(1).valueAt(at, instrument);
    // Matched by track reference. The map's own instrument is returned unchanged when the compiler
    // has no entry for that track.
    const auto known = compiler.instruments.find(instrument.m_track_ref);
    if (known == compiler.instruments.end())
        return instrument;
    Score_instrument out = known->second;
    // The copy is shared by the whole track, while the channel can differ from place to place, so
    // the one found at this position is put back.
    out.m_instrument_channel = instrument.m_instrument_channel;
    return out;
}

std::uint8_t dataByte(std::uint32_t value)
{
    // Limits a value to the 7 bits of a MIDI data byte: 100 stays 100, and 200 becomes 127.
    return static_cast<std::uint8_t>(value > kHighestDataByte - 1 ? kHighestDataByte : value);
}

}  // namespace

void sequenceNoteEvent(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                       std::vector<Ply_play_event>& notes)
{
    const double start = readTime(packet, PROP_START_RTIME);
    const double stop = readTime(packet, PROP_STOP_RTIME);
    // A missing or non-finite stop was read as 0 and is dropped here too. Testing this first saves
    // reading the notes of an event that would not be kept.
    if (stop == start || !(stop > 0.0))
        return;
    Score_note_items items;
    items.readFromPacket(packet);
    if (!items.hasItems())
        return;
    const Score_instrument instrument = instrumentAt(compiler, document, part, start);
    Ply_play_event e;
    e.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    e.track_ref = instrument.m_track_ref;
    e.document_id = compiler.document_id;
    e.part_id = part.partId();
    e.staff = 1;
    e.voice = 1;
    e.instrument_channel = static_cast<std::uint8_t>(instrument.m_instrument_channel);
    // The event has no separate written and played times, so both pairs get the same values.
    e.start_time_a = e.start_time_b = start;
    e.end_time_a = e.end_time_b = stop;
    // Safe to dereference because a packet without items has already returned. Only its first note
    // shapes the event.
    const Score_note_item& first = *items.begin();
    e.pitch = first.m_pitch;
    e.string_num = first.m_tab_string;
    e.note_symbol = first.m_note_symbol;
    e.explicit_level = first.m_intensity;
    e.applyIntensity();
    // An instrument with fixed pitches plays its own first one, so this must follow the assignment
    // of the note's pitch.
    if (instrument.hasFixedPitches())
        e.pitch = instrument.firstFixedPitch();
    notes.push_back(std::move(e));
}

void sequenceMidiMessage(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                         std::vector<Ply_sequence_message>& midi)
{
    const double time = readTime(packet, PROP_START_RTIME);
    const std::uint16_t opcode = readPacketEnumCode(packet, PROP_MIDI_OPCODE).value_or(ENUM_MIDI_OPCODE_NONE);
    const std::uint32_t cc = static_cast<std::uint32_t>(readPacketInt(packet, PROP_MIDI_CC).value_or(0));
    const std::uint32_t value = static_cast<std::uint32_t>(readPacketInt(packet, PROP_MIDI_VALUE).value_or(0));
    Ply_sequence_message sequence;
    Ply_midi_message& message = sequence.message;
    // The status bytes carry only the message kind, with the low four bits left 0, because the
    // channel is stored in its own field.
    switch (opcode) {
    case ENUM_MIDI_OPCODE_CONTROLLER_CHANGE:
        message.status = 0xB0;
        message.data1 = dataByte(cc);
        message.data2 = dataByte(value);
        break;
    case ENUM_MIDI_OPCODE_PROGRAM_CHANGE:
        message.status = 0xC0;
        // Program change and channel pressure have a single data byte, taken from the value
        // property. The controller property is ignored and data2 keeps its default.
        message.data1 = dataByte(value);
        break;
    case ENUM_MIDI_OPCODE_PITCH_BEND:
        message.status = 0xE0;
        // The low seven bits go first, then the high seven: the centre value 8192 gives 0 and 64.
        message.data1 = static_cast<std::uint8_t>(value & 0x7F);
        message.data2 = static_cast<std::uint8_t>(value < kPitchBendLimit ? value >> 7 : kHighestDataByte);
        break;
    case ENUM_MIDI_OPCODE_CHANNEL_PRESSURE:
        message.status = 0xD0;
        message.data1 = dataByte(value);
        break;
    case ENUM_MIDI_OPCODE_KEY_PRESSURE:
        message.status = 0xA0;
        message.data1 = dataByte(cc);
        message.data2 = dataByte(value);
        break;
    default:
        // Leaves before the instrument lookup, and nothing has been added to the list yet.
        return;
    }
    const Score_instrument instrument = instrumentAt(compiler, document, part, time);
    sequence.score_time = time;
    sequence.document_id = compiler.document_id;
    sequence.track_ref = instrument.m_track_ref;
    sequence.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    // An instrument channel of 0 means none was given, and the instrument's MIDI channel is used
    // instead.
    const std::uint32_t channel =
        instrument.m_instrument_channel != 0 ? instrument.m_instrument_channel : instrument.m_midi_channel;
    // Channels count from 1 in the score and from 0 in the message, so 10 becomes 9. When both are
    // 0, the first channel is used.
    message.channel = static_cast<std::uint8_t>(channel == 0 ? 0 : channel - 1);
    midi.push_back(sequence);
}

void buildSequenceEvents(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& notes,
                         std::vector<Ply_sequence_message>& midi)
{
    notes.clear();
    midi.clear();
    for (Score_part& part : document.partsVector()) {
        for (Score_part_cursor cursor = part.tmCursor(); cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            if (packet.type() == PACKET_SEQUENCE_NOTE)
                sequenceNoteEvent(compiler, document, part, packet, notes);
            else if (packet.type() == PACKET_SEQUENCE_MIDI)
                sequenceMidiMessage(compiler, document, part, packet, midi);
        }
    }
    std::stable_sort(notes.begin(), notes.end(), eventBefore);
    // The sort must be stable: messages at one time can depend on their order, as a bank select
    // controller has to reach the device before the program change it applies to.
    std::stable_sort(midi.begin(), midi.end(), [](const Ply_sequence_message& a, const Ply_sequence_message& b) {
        return a.score_time < b.score_time;
    });
}
