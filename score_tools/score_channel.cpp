/*
 * Moves mixer tracks, instruments and audio channels between member fields and property packets,
 * and applies the mixer's rules to levels, sends and outputs. Score_instrument and Score_channel
 * build on Score_track: their readProperties runs the track's first, and their writeProperties
 * fills a copy of the packet, track properties before their own. Sends to buses are stored in
 * m_sends, while the send to the master is computed from the track gain and m_master_mute, so the
 * send methods treat that reference apart. An instrument's base id is derived from its instrument
 * id and has to be refreshed through updateBaseId after the id changes.
 */
#include "score_tools/score_channel.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/values/pitch_list.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

constexpr const char* kChannelSourceFile = "score_channel.cpp";
constexpr std::uint32_t kSoleLegacyIdOfCurrentSet = 680;
constexpr std::uint32_t kFirstLegacyId = 100;
constexpr std::uint32_t kLastLegacyId = 999;

// ---- packet fields. Statuses a caller cannot expect (schema errors, a packet
// type that does not carry the property) throw Core_packet_error through
// checkStatus; "no value" leaves the member as it was and "out of limits"
// stores nothing.

void readUnits(const Core_packet& packet, std::int32_t id, unit_vector& member)
{
    unit_vector units;
    if (packet.checkStatus(packet.getStringUnits(id, units), id) == kPacketOk)
        member = std::move(units);
}

// An absent list reads as empty.
std::vector<std::uint32_t> readUInt32List(const Core_packet& packet, std::int32_t id)
{
    std::vector<std::uint32_t> values;
    // The status is not compared here, unlike in readUnits: without a value the still empty local
    // is returned, so a caller that assigns the result loses its earlier list.
    packet.checkStatus(packet.getUInt32Vector(id, values), id);
    return values;
}

// Takes a signed 32-bit code and narrows it to the packet's 16 bits only once it has passed the
// table check. Zero and negative codes count as outside the table.
void channelWriteEnum(Core_packet& packet, std::int32_t id, std::int32_t code)
{
    // The range test has to come before the cast: 65537 would otherwise be narrowed to 1 and
    // looked up as that code.
    const bool inTable = code > 0 && code <= 0xFFFF && isEnumCodeValid(id, static_cast<std::uint16_t>(code));
    if (!inTable)
        packet.checkStatus(kPacketBadRepresentation, id);
    packet.checkStatus(packet.setEnumCode(id, static_cast<std::uint16_t>(code)), id);
}

void writeUnits(Core_packet& packet, std::int32_t id, const unit_vector& units)
{
    packet.checkStatus(packet.setStringChars(id, units), id);
}

void writeUInt32List(Core_packet& packet, std::int32_t id, const std::vector<std::uint32_t>& values)
{
    packet.checkStatus(packet.setUInt32Vector(id, values), id);
}

// Limits to lo..hi; a NaN read or set becomes lo.
float limited(float value, float lo, float hi)
{
    if (value > hi)
        return hi;
    // Comparisons with NaN are false, so NaN gets past the test above and is caught by this
    // negated one; value < lo would let it through.
    if (!(value >= lo))
        return lo;
    return value;
}

// Both ends are included. NaN fails both comparisons and so is no valid pan.
bool isPan(float value)
{
    return value >= -1.0f && value <= 1.0f;
}

bool inRange(std::uint32_t value, std::uint32_t first, std::uint32_t last)
{
    return value >= first && value <= last;
}

ustring unitsToText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

unit_vector textToUnits(ustring_view text)
{
    return unit_vector(text.begin(), text.end());
}

// Aliases of the base-id table: instrument ids whose sounds come from another id.
struct Base_id_alias {
    std::uint32_t m_first;
    std::uint32_t m_last;
    std::uint32_t m_base;
};

// The ranges are inclusive and do not overlap, so the order of entries has no effect. No base is
// itself an alias, which is why a single lookup is enough; a new entry has to keep both
// properties.
constexpr Base_id_alias kBaseIdAliases[] = {
    {98, 98, 2100},     {201, 201, 200},    {660, 669, 2690},   {2201, 2201, 2200},
    {2700, 2703, 2100}, {2705, 2705, 2704}, {2707, 2707, 2706}, {2710, 2710, 2100},
    {2900, 2901, 2100}, {2809, 2809, 2800}, {2832, 2833, 2830},
};

// The plug-in id's four characters, top byte first, zero bytes skipped.
ustring pluginIdText(std::uint32_t pluginId)
{
    ustring text;
    // Shifts of 24, 16, 8 and 0 pick the bytes from the top down: 0x41004243 gives "ABC", and an
    // id of 0 gives an empty text.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char16_t c = static_cast<char16_t>((pluginId >> shift) & 0xFF);
        if (c != 0)
            text += c;
    }
    return text;
}

bool channelIsVowel(std::uint16_t c)
{
    switch (c) {
    case u'A':
    case u'E':
    case u'I':
    case u'O':
    case u'U':
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
        return true;
    default:
        return false;
    }
}

// Up to six characters: the first always, then no digits, and no vowels
// except right after a space; a space closes the text.
unit_vector abbreviateSourceName(const unit_vector& name)
{
    constexpr std::size_t kAbbreviationLength = 6;
    unit_vector taken;
    // "Grand Organ 2" becomes "Grnd O": the a is dropped, the O stays because it follows a space,
    // and the sixth character ends the loop before the rest is looked at.
    for (std::size_t i = 0; i < name.size() && taken.size() < kAbbreviationLength; ++i) {
        const std::uint16_t c = name[i];
        if (!taken.empty()) {
            if (c >= u'0' && c <= u'9')
                continue;
            // The test looks at the last character kept, not the last one read, so in "X 1a" the a
            // stays: the digit before it was skipped and the space is still the last one taken.
            if (channelIsVowel(c) && taken.back() != u' ')
                continue;
        }
        taken.push_back(c);
    }
    // The closing space comes on top of the limit, so the result can hold seven characters, as in
    // "Grnd O ". An empty name gives a single space, so the result is never empty and callers may
    // remove its last character.
    if (taken.empty() || taken.back() != u' ')
        taken.push_back(u' ');
    return taken;
}

}  // namespace

// ---------------------------------------------------------------- Score_track

bool Score_track::readProperties(const Core_packet& packet)
{
    // Falling back to the member's own value keeps the current setting when the packet has none.
    // The UUID is not handled here although the member belongs to the track; Score_instrument
    // reads and writes it.
    m_track_ref = readPacketUInt32(packet, PROP_TRACK_REFERENCE).value_or(m_track_ref);
    readUnits(packet, PROP_TRACK_NAME, m_track_name);
    readUnits(packet, PROP_TRACK_ABBR, m_track_abbr);
    m_track_solo = readPacketBool(packet, PROP_TRACK_SOLO).value_or(m_track_solo);
    m_track_mute = readPacketBool(packet, PROP_TRACK_MUTE).value_or(m_track_mute);
    m_track_gain = readPacketFloat(packet, PROP_TRACK_GAIN).value_or(m_track_gain);
    m_track_pan = readPacketFloat(packet, PROP_TRACK_PAN).value_or(m_track_pan);
    m_track_panL = readPacketFloat(packet, PROP_TRACK_PAN_L).value_or(m_track_panL);
    m_track_panR = readPacketFloat(packet, PROP_TRACK_PAN_R).value_or(m_track_panR);
    readUnits(packet, PROP_MIXER_GROUP, m_mixer_group);
    // An absent list empties the outputs, unlike the single values above, which survive a missing
    // property.
    m_audio_outputs = readUInt32List(packet, PROP_AUDIO_OUTPUTS);
    // Reset first, so a packet without this property means an unmuted master send whatever the
    // track held before.
    m_master_mute = false;
    m_master_mute = readPacketBool(packet, PROP_MASTER_MUTE).value_or(m_master_mute);

    const std::vector<std::uint32_t> refs = readUInt32List(packet, PROP_SEND_REFS);
    std::vector<float> gains;
    packet.checkStatus(packet.getFloatVector(PROP_SEND_GAINS, gains), PROP_SEND_GAINS);
    std::vector<std::uint8_t> mutes;
    packet.checkStatus(packet.getUInt8Vector(PROP_SEND_MUTES, mutes), PROP_SEND_MUTES);
    // The reference list decides how many sends there are. With three references and two gains the
    // third send is silent, missing mutes count as off, and surplus entries are cut, so the loop
    // below can index all three lists alike.
    gains.resize(refs.size(), kSilentGain);
    mutes.resize(refs.size(), 0);
    for (std::size_t i = 0; i < refs.size(); ++i)
        m_sends.push_back({refs[i], limited(gains[i], kSilentGain, kMaxSendGain), mutes[i] != 0});
    return true;
}

void Score_track::writeProperties(Core_packet& packet) const
{
    // Written into a copy: a packet error leaves the packet as it was.
    Core_packet updated(packet);
    writeTrackProperties(updated);
    packet = std::move(updated);
}

// Writes straight into the given packet, so an exception can leave it half filled. The
// writeProperties methods therefore hand in a copy and move it back only at the end.
void Score_track::writeTrackProperties(Core_packet& packet) const
{
    packet.checkStatus(packet.setUInt32(PROP_TRACK_REFERENCE, m_track_ref), PROP_TRACK_REFERENCE);
    writeUnits(packet, PROP_TRACK_NAME, m_track_name);
    writeUnits(packet, PROP_TRACK_ABBR, m_track_abbr);
    packet.checkStatus(packet.setBool(PROP_TRACK_SOLO, m_track_solo), PROP_TRACK_SOLO);
    packet.checkStatus(packet.setBool(PROP_TRACK_MUTE, m_track_mute), PROP_TRACK_MUTE);
    packet.checkStatus(packet.setFloat(PROP_TRACK_GAIN, m_track_gain), PROP_TRACK_GAIN);
    packet.checkStatus(packet.setFloat(PROP_TRACK_PAN, m_track_pan), PROP_TRACK_PAN);
    packet.checkStatus(packet.setFloat(PROP_TRACK_PAN_L, m_track_panL), PROP_TRACK_PAN_L);
    packet.checkStatus(packet.setFloat(PROP_TRACK_PAN_R, m_track_panR), PROP_TRACK_PAN_R);
    writeUnits(packet, PROP_MIXER_GROUP, m_mixer_group);
    writeUInt32List(packet, PROP_AUDIO_OUTPUTS, m_audio_outputs);
    packet.checkStatus(packet.setBool(PROP_MASTER_MUTE, m_master_mute), PROP_MASTER_MUTE);

    // The three lists always go together, so a mute never lands on another send.
    std::vector<std::uint32_t> refs;
    std::vector<float> gains;
    std::vector<std::uint8_t> mutes;
    for (const Score_send& send : m_sends) {
        refs.push_back(send.m_bus_ref);
        gains.push_back(send.m_gain);
        mutes.push_back(send.m_mute ? 1 : 0);
    }
    writeUInt32List(packet, PROP_SEND_REFS, refs);
    packet.checkStatus(packet.setFloatVector(PROP_SEND_GAINS, gains), PROP_SEND_GAINS);
    packet.checkStatus(packet.setUInt8Vector(PROP_SEND_MUTES, mutes), PROP_SEND_MUTES);
}

// Gains and pans are compared exactly, without a tolerance, and a NaN in one of them makes a track
// unequal even to itself. The order of outputs and sends counts as well.
bool Score_track::operator==(const Score_track& other) const
{
    return m_track_ref == other.m_track_ref && m_track_name == other.m_track_name &&
           m_track_abbr == other.m_track_abbr && m_track_uuid == other.m_track_uuid &&
           m_track_solo == other.m_track_solo && m_track_mute == other.m_track_mute &&
           m_track_gain == other.m_track_gain && m_track_pan == other.m_track_pan &&
           m_track_panL == other.m_track_panL && m_track_panR == other.m_track_panR &&
           m_mixer_group == other.m_mixer_group && m_audio_outputs == other.m_audio_outputs &&
           m_sends == other.m_sends && m_master_mute == other.m_master_mute;
}

// A gain outside the limits is pulled to the nearest one, so the call always stores a value,
// whereas the pan setters ignore what is out of range.
void Score_track::setGain(float gain)
{
    m_track_gain = limited(gain, kSilentGain, kMaxTrackGain);
}

// A pan of 1.5 or NaN leaves the previous pan in place rather than being limited to 1.
void Score_track::setPan(float pan)
{
    if (isPan(pan))
        m_track_pan = pan;
}

void Score_track::setPanL(float pan)
{
    if (isPan(pan))
        m_track_panL = pan;
}

void Score_track::setPanR(float pan)
{
    if (isPan(pan))
        m_track_panR = pan;
}

bool Score_track::hasNeutralLevels() const
{
    return m_track_gain == 0.0f && m_track_pan == 0.0f && m_track_panL == 0.0f && m_track_panR == 0.0f;
}

// Decided by the track reference alone: the master, a bus or a source channel, with both ends of
// each range included.
bool Score_track::isNonInstrumentTrack() const
{
    return m_track_ref == kMasterTrackRef || inRange(m_track_ref, kFirstBusRef, kLastBusRef) ||
           inRange(m_track_ref, kFirstSourceChannelRef, kLastSourceChannelRef);
}

bool Score_track::hasOutput(std::uint32_t output) const
{
    return std::find(m_audio_outputs.begin(), m_audio_outputs.end(), output) != m_audio_outputs.end();
}

// Builds the master send on demand, so it follows the track gain without being stored. The gain is
// limited again because a send has its own upper limit; the track's gain itself stays unchanged.
Score_send Score_track::masterSend() const
{
    return {kMasterTrackRef, limited(m_track_gain, kSilentGain, kMaxSendGain), m_master_mute};
}

// The master send is appended last and the stored sends keep their order. The result is a copy, so
// changing it does not affect the track.
std::vector<Score_send> Score_track::copySendsWithMaster() const
{
    std::vector<Score_send> sends = m_sends;
    sends.push_back(masterSend());
    return sends;
}

// The master reference is always found, as its send is computed. For other references the first
// match wins, as in setSendGain and toggleSendMute, so all three agree on the entry if a bus is
// listed twice. On false, out is left untouched.
bool Score_track::findSend(std::uint32_t ref, Score_send& out) const
{
    if (ref == kMasterTrackRef) {
        out = masterSend();
        return true;
    }
    for (const Score_send& send : m_sends) {
        if (send.m_bus_ref == ref) {
            out = send;
            return true;
        }
    }
    return false;
}

// A bus the track has no send for counts as not audible.
bool Score_track::isSendAudible(std::uint32_t ref) const
{
    Score_send send;
    return findSend(ref, send) && send.isAudible();
}

void Score_track::setSendGain(std::uint32_t ref, float gain)
{
    // The master send has no gain of its own, since masterSend derives it from the track gain;
    // setGain is the way to change it.
    if (ref == kMasterTrackRef)
        return;
    const float level = limited(gain, kSilentGain, kMaxSendGain);
    for (Score_send& send : m_sends) {
        if (send.m_bus_ref == ref) {
            send.m_gain = level;
            return;
        }
    }
    // Setting the gain for a bus not yet listed creates its send, unmuted.
    m_sends.push_back({ref, level, false});
}

// The master's mute is kept in m_master_mute rather than in the list. A reference without a send
// is ignored: unlike setSendGain, this does not create one.
void Score_track::toggleSendMute(std::uint32_t ref)
{
    if (ref == kMasterTrackRef) {
        m_master_mute = !m_master_mute;
        return;
    }
    for (Score_send& send : m_sends) {
        if (send.m_bus_ref == ref) {
            send.m_mute = !send.m_mute;
            return;
        }
    }
}

// Removes the direct outputs and opens the master send again.
void Score_track::clearOutputs()
{
    m_audio_outputs.clear();
    m_master_mute = false;
}

// Leaves the track with neither direct outputs nor an open master send; sends to buses are not
// touched.
void Score_track::clearOutputsAndMuteMaster()
{
    m_audio_outputs.clear();
    m_master_mute = true;
}

// Pairs count from zero: pair 0 gives outputs 0 and 1, pair 2 gives 4 and 5. Earlier outputs are
// replaced and the master send is muted.
void Score_track::routeToOutputPair(std::uint32_t pair)
{
    m_audio_outputs = {2 * pair, 2 * pair + 1};
    m_master_mute = true;
}

// Outputs the device does not reach move to the first pair and keep their side: with count 4,
// output 5 becomes 1 and 6 becomes 0. The results lie below count only if count is at least 2. The
// list keeps its length, so {1, 5} becomes {1, 1}.
void Score_track::foldOutputsBelow(std::uint32_t count)
{
    for (std::uint32_t& output : m_audio_outputs) {
        if (output >= count)
            output %= 2;
    }
}

// The left and right pans go to the outer ends, -1 and 1, while the single pan goes to the centre.
// Sends stay in the list but turn silent and unmuted, and clearOutputs also opens the master send.
void Score_track::resetLevels()
{
    m_track_solo = false;
    m_track_mute = false;
    m_track_gain = 0.0f;
    m_track_pan = 0.0f;
    m_track_panL = -1.0f;
    m_track_panR = 1.0f;
    clearOutputs();
    for (Score_send& send : m_sends) {
        send.m_gain = kSilentGain;
        send.m_mute = false;
    }
}

void Score_track::silence()
{
    // The reset has to run first, because it sets the track gain to 0 and would undo the silent
    // gain.
    resetLevels();
    m_track_gain = kSilentGain;
}

// Copies levels, pans, outputs and sends with their mutes. Reference, names, UUID and mixer group
// stay, so the track keeps its identity.
void Score_track::copyMixSettings(const Score_track& other)
{
    m_track_solo = other.m_track_solo;
    m_track_mute = other.m_track_mute;
    m_track_gain = other.m_track_gain;
    m_track_pan = other.m_track_pan;
    m_track_panL = other.m_track_panL;
    m_track_panR = other.m_track_panR;
    m_audio_outputs = other.m_audio_outputs;
    m_sends = other.m_sends;
    m_master_mute = other.m_master_mute;
}

// ---------------------------------------------------------------- Score_instrument

bool isLegacyInstrumentId(std::uint32_t id)
{
    // The one exception lies inside the range: 679 and 681 are legacy ids, 680 is not.
    return inRange(id, kFirstLegacyId, kLastLegacyId) && id != kSoleLegacyIdOfCurrentSet;
}

// Single values missing from the packet keep what the instrument already holds, so the result
// depends on its state before the call. The inherited outputs and master mute are the exceptions,
// as they are reset by the track's read.
bool Score_instrument::readProperties(const Core_packet& packet)
{
    Score_track::readProperties(packet);
    std::vector<std::uint8_t> uuid;
    if (packet.checkStatus(packet.getUInt8Vector(PROP_TRACK_UUID, uuid), PROP_TRACK_UUID) == kPacketOk)
        m_track_uuid = std::move(uuid);
    m_playback_link = readPacketEnumCode(packet, PROP_PLAYBACK_LINK).value_or(m_playback_link);
    m_instrument_id = readPacketUInt32(packet, PROP_INSTRUMENT_ID).value_or(m_instrument_id);
    m_drum_set = readPacketUInt32(packet, PROP_DRUM_SET_ID).value_or(m_drum_set);
    m_gliss_style = readPacketEnumCode(packet, PROP_GLISS_STYLE).value_or(m_gliss_style);
    // The pitches travel as 16-bit codes, and the current list is replaced only if the packet has
    // the property.
    std::vector<std::uint16_t> pitchCodes;
    if (packet.checkStatus(packet.getUInt16Vector(PROP_FIXED_PITCHES, pitchCodes), PROP_FIXED_PITCHES) == kPacketOk)
        decodePitchList(m_fixed_pitches, pitchCodes);
    m_midi_bus = readPacketUInt32(packet, PROP_MIDI_BUS).value_or(m_midi_bus);
    m_midi_channel = static_cast<std::uint8_t>(readPacketInt(packet, PROP_MIDI_CHANNEL).value_or(m_midi_channel));
    m_midi_program = static_cast<std::uint8_t>(readPacketInt(packet, PROP_MIDI_PROGRAM).value_or(m_midi_program));
    m_midi_bank_msb = static_cast<std::uint8_t>(readPacketInt(packet, PROP_MIDI_BANK_MSB).value_or(m_midi_bank_msb));
    m_midi_bank_lsb = static_cast<std::uint8_t>(readPacketInt(packet, PROP_MIDI_BANK_LSB).value_or(m_midi_bank_lsb));
    m_send_midi_program = readPacketBool(packet, PROP_SEND_MIDI_PROGRAM).value_or(m_send_midi_program);
    m_sounding_pitch = readPacketEnumCode(packet, PROP_SOUNDING_PITCH).value_or(m_sounding_pitch);
    m_sounding_direction = readPacketEnumCode(packet, PROP_SOUNDING_DIRECTION).value_or(m_sounding_direction);
    m_sounding_octave =
        static_cast<std::uint8_t>(readPacketInt(packet, PROP_SOUNDING_OCTAVE).value_or(m_sounding_octave));
    m_sounding_c_octave =
        static_cast<std::uint8_t>(readPacketInt(packet, PROP_SOUNDING_C_OCTAVE).value_or(m_sounding_c_octave));
    m_score_transposition = readPacketEnumCode(packet, PROP_SCORE_TRANSPOSITION).value_or(m_score_transposition);
    m_chord_transposition = readPacketEnumCode(packet, PROP_CHORD_TRANSPOSITION).value_or(m_chord_transposition);
    m_show_transposition = readPacketEnumCode(packet, PROP_SHOW_TRANSPOSITION).value_or(m_show_transposition);
    readUnits(packet, PROP_SOUNDFONT_FILE, m_soundfont_file);
    m_soundfont_number = readPacketUInt32(packet, PROP_SOUNDFONT_NUMBER).value_or(m_soundfont_number);
    m_plugin_id = readPacketUInt32(packet, PROP_PLUGIN_ID).value_or(m_plugin_id);
    packet.checkStatus(packet.getString(PROP_PRESET_IDENT, m_preset_ident), PROP_PRESET_IDENT);
    m_hide_in_mixer = readPacketBool(packet, PROP_HIDE_IN_MIXER).value_or(m_hide_in_mixer);
    // Must follow the read of the instrument id. The base id is not in the packet and would
    // otherwise still belong to the previous instrument.
    updateBaseId();
    return true;
}

// Works on a copy like the track's version, so the inherited fields and the instrument's own
// arrive together or not at all.
void Score_instrument::writeProperties(Core_packet& packet) const
{
    Core_packet updated(packet);
    writeInstrumentProperties(updated);
    packet = std::move(updated);
}

void Score_instrument::writeInstrumentProperties(Core_packet& packet) const
{
    writeTrackProperties(packet);
    // The schema wants exactly 16 bytes; any other length keeps what the packet has.
    if (m_track_uuid.empty() || m_track_uuid.size() == kUuidBytes)
        packet.checkStatus(packet.setUInt8Vector(PROP_TRACK_UUID, m_track_uuid), PROP_TRACK_UUID);
    channelWriteEnum(packet, PROP_PLAYBACK_LINK, m_playback_link);
    packet.checkStatus(packet.setUInt32(PROP_INSTRUMENT_ID, m_instrument_id), PROP_INSTRUMENT_ID);
    packet.checkStatus(packet.setUInt32(PROP_DRUM_SET_ID, m_drum_set), PROP_DRUM_SET_ID);
    channelWriteEnum(packet, PROP_GLISS_STYLE, m_gliss_style);
    packet.checkStatus(packet.setUInt16Vector(PROP_FIXED_PITCHES, encodePitchList(m_fixed_pitches)),
                       PROP_FIXED_PITCHES);
    packet.checkStatus(packet.setUInt32(PROP_MIDI_BUS, m_midi_bus), PROP_MIDI_BUS);
    packet.checkStatus(packet.setUInt8(PROP_MIDI_CHANNEL, m_midi_channel), PROP_MIDI_CHANNEL);
    packet.checkStatus(packet.setUInt8(PROP_MIDI_PROGRAM, m_midi_program), PROP_MIDI_PROGRAM);
    packet.checkStatus(packet.setUInt8(PROP_MIDI_BANK_MSB, m_midi_bank_msb), PROP_MIDI_BANK_MSB);
    packet.checkStatus(packet.setUInt8(PROP_MIDI_BANK_LSB, m_midi_bank_lsb), PROP_MIDI_BANK_LSB);
    packet.checkStatus(packet.setBool(PROP_SEND_MIDI_PROGRAM, m_send_midi_program), PROP_SEND_MIDI_PROGRAM);
    channelWriteEnum(packet, PROP_SOUNDING_PITCH, m_sounding_pitch);
    channelWriteEnum(packet, PROP_SOUNDING_DIRECTION, m_sounding_direction);
    packet.checkStatus(packet.setUInt8(PROP_SOUNDING_OCTAVE, m_sounding_octave), PROP_SOUNDING_OCTAVE);
    packet.checkStatus(packet.setUInt8(PROP_SOUNDING_C_OCTAVE, m_sounding_c_octave), PROP_SOUNDING_C_OCTAVE);
    channelWriteEnum(packet, PROP_SCORE_TRANSPOSITION, m_score_transposition);
    channelWriteEnum(packet, PROP_CHORD_TRANSPOSITION, m_chord_transposition);
    channelWriteEnum(packet, PROP_SHOW_TRANSPOSITION, m_show_transposition);
    writeUnits(packet, PROP_SOUNDFONT_FILE, m_soundfont_file);
    // Zero is stored as absence: the property is removed, so that a number the packet held earlier
    // does not linger. The plug-in id below follows the same rule.
    if (m_soundfont_number != 0)
        packet.checkStatus(packet.setUInt32(PROP_SOUNDFONT_NUMBER, m_soundfont_number), PROP_SOUNDFONT_NUMBER);
    else
        packet.checkStatus(packet.removeProperty(PROP_SOUNDFONT_NUMBER), PROP_SOUNDFONT_NUMBER);
    if (m_plugin_id != 0)
        packet.checkStatus(packet.setUInt32(PROP_PLUGIN_ID, m_plugin_id), PROP_PLUGIN_ID);
    else
        packet.checkStatus(packet.removeProperty(PROP_PLUGIN_ID), PROP_PLUGIN_ID);
    packet.checkStatus(packet.setString(PROP_PRESET_IDENT, m_preset_ident), PROP_PRESET_IDENT);
    // Only true is ever stored; false removes the property.
    if (m_hide_in_mixer)
        packet.checkStatus(packet.setBool(PROP_HIDE_IN_MIXER, true), PROP_HIDE_IN_MIXER);
    else
        packet.checkStatus(packet.removeProperty(PROP_HIDE_IN_MIXER), PROP_HIDE_IN_MIXER);
}

// The score text and instrument channel take part here although the packet methods do not carry
// them, so two instruments that write equal packets can still compare unequal.
bool Score_instrument::operator==(const Score_instrument& other) const
{
    return Score_track::operator==(other) && m_playback_link == other.m_playback_link &&
           m_instrument_id == other.m_instrument_id && m_base_id == other.m_base_id && m_drum_set == other.m_drum_set &&
           m_gliss_style == other.m_gliss_style && m_fixed_pitches == other.m_fixed_pitches &&
           m_midi_bus == other.m_midi_bus && m_midi_channel == other.m_midi_channel &&
           m_midi_program == other.m_midi_program && m_midi_bank_msb == other.m_midi_bank_msb &&
           m_midi_bank_lsb == other.m_midi_bank_lsb && m_send_midi_program == other.m_send_midi_program &&
           m_soundfont_file == other.m_soundfont_file && m_soundfont_number == other.m_soundfont_number &&
           m_plugin_id == other.m_plugin_id && m_preset_ident == other.m_preset_ident &&
           m_sounding_direction == other.m_sounding_direction && m_sounding_pitch == other.m_sounding_pitch &&
           m_sounding_octave == other.m_sounding_octave && m_sounding_c_octave == other.m_sounding_c_octave &&
           m_score_transposition == other.m_score_transposition &&
           m_chord_transposition == other.m_chord_transposition && m_show_transposition == other.m_show_transposition &&
           m_hide_in_mixer == other.m_hide_in_mixer && m_score_text == other.m_score_text &&
           m_instrument_channel == other.m_instrument_channel;
}

ustring Score_instrument::label() const
{
    return unitsToText(m_track_name);
}

// For a track without a name and with reference 12 this gives "Ref. 12", whereas label returns an
// empty text.
ustring Score_instrument::labelWithRef() const
{
    if (!m_track_name.empty())
        return unitsToText(m_track_name);
    return formatWideString(u"Ref. %u", m_track_ref);
}

// Falls back from the abbreviation to the full name and then to the bare reference number, so the
// result is not empty.
ustring Score_instrument::shortLabel() const
{
    if (!m_track_abbr.empty())
        return unitsToText(m_track_abbr);
    if (!m_track_name.empty())
        return unitsToText(m_track_name);
    return formatWideString(u"%u", m_track_ref);
}

// The score text takes precedence over both track names, whether or not the short form is asked
// for. The result is empty if the chosen name is.
ustring Score_instrument::nameText(bool abbreviated) const
{
    if (!m_score_text.empty())
        return unitsToText(m_score_text);
    return unitsToText(abbreviated ? m_track_abbr : m_track_name);
}

// Any length other than 16 bytes gives an empty text, which uuidTextBraced relies on to detect a
// missing UUID.
ustring Score_instrument::uuidText() const
{
    if (m_track_uuid.size() != kUuidBytes)
        return {};
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    ustring text;
    for (std::size_t i = 0; i < kUuidBytes; ++i) {
        // Hyphens go in front of bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12
        // digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        text += kHex[m_track_uuid[i] >> 4];
        text += kHex[m_track_uuid[i] & 0x0F];
    }
    return text;
}

// An empty text stays empty instead of turning into a pair of braces.
ustring Score_instrument::uuidTextBraced() const
{
    const ustring text = uuidText();
    return text.empty() ? text : u"{" + text + u"}";
}

// The first matching kind of playback decides the text in brackets. An unnamed track with
// reference 3 that plays sampler instrument 200 reads "[ ] (200, ref. 3)".
ustring Score_instrument::sourceLabel() const
{
    const ustring name = m_track_name.empty() ? ustring(u"[ ]") : unitsToText(m_track_name);
    ustring source;
    if (usesSampler()) {
        source = formatWideString(u"%u", m_instrument_id);
    } else if (usesVstLink()) {
        source = pluginIdText(m_plugin_id);
        // An id of 0 leaves no characters, so a question mark fills the brackets, as for an
        // unknown kind of playback.
        if (source.empty())
            source.assign(1, u'?');
    } else if (usesRewireMidi()) {
        source = formatWideString(u"ReWire %d:%d", static_cast<int>(m_midi_bus), static_cast<int>(m_midi_channel));
    } else if (usesExternalMidi()) {
        // The port letter is the link's distance from kLinkExternalMidiA, so the link two above it
        // shows as C. This needs the external links to be numbered consecutively.
        const char16_t port = static_cast<char16_t>(u'A' + (m_playback_link - kLinkExternalMidiA));
        source = formatWideString(u"MIDI %c %d", port, static_cast<int>(m_midi_channel));
    } else {
        source.assign(1, u'?');
    }
    return formatWideString(u"%s (%s, ref. %d)", name.c_str(), source.c_str(), static_cast<int>(m_track_ref));
}

// An id without an alias is its own base, so 99 stays 99 while 2701 gives 2100.
void Score_instrument::updateBaseId()
{
    m_base_id = m_instrument_id;
    for (const Base_id_alias& alias : kBaseIdAliases) {
        if (inRange(m_instrument_id, alias.m_first, alias.m_last)) {
            m_base_id = alias.m_base;
            return;
        }
    }
}

// Without fixed pitches a default-constructed pitch is returned, so a caller that needs to tell
// the two apart has to look at the list.
Score_pitch Score_instrument::firstFixedPitch() const
{
    return m_fixed_pitches.empty() ? Score_pitch() : m_fixed_pitches.front();
}

// Sets only the link, reference, id and names; other fields keep their values. The reference is
// shared with the two methods below, so it does not tell such instruments apart.
void Score_instrument::makeMetronome()
{
    m_playback_link = kLinkBuiltIn3;
    m_track_ref = kMadeUpInstrumentRef;
    m_instrument_id = 99;
    m_track_name = textToUnits(u"Metronome");
    m_track_abbr = textToUnits(u"Met.");
    updateBaseId();
}

void Score_instrument::makeLegacyPiano()
{
    m_playback_link = kLinkBuiltIn2;
    m_track_ref = kMadeUpInstrumentRef;
    // The lowest id that isLegacyInstrumentId accepts. It has no alias, so the base id becomes 100
    // too.
    m_instrument_id = 100;
    m_track_name = textToUnits(u"Legacy Piano");
    m_track_abbr = textToUnits(u"Leg Pi");
    updateBaseId();
}

// The link is stored unchecked; a code outside the enum table is noticed only when the instrument
// is written to a packet. The id may be an alias, hence the refresh at the end.
void Score_instrument::makePlaceholder(std::int32_t link, std::uint32_t instrument_id)
{
    m_playback_link = link;
    m_track_ref = kMadeUpInstrumentRef;
    m_instrument_id = instrument_id;
    m_track_name = textToUnits(u"Instrument");
    m_track_abbr = textToUnits(u"Instr.");
    updateBaseId();
}

// ---------------------------------------------------------------- Score_channel

Score_channel::Score_channel()
{
    // These outputs hold only until a read: a packet without an output list empties them, while
    // the group name below survives a packet that lacks it.
    m_audio_outputs = {0, 1};
    m_mixer_group = textToUnits(u"Bus");
}

bool Score_channel::readProperties(const Core_packet& packet)
{
    Score_track::readProperties(packet);
    m_channel_source = readPacketEnumCode(packet, PROP_CHANNEL_SOURCE).value_or(m_channel_source);
    // Missing inputs clear the list, while the kind of source, its reference and the device name
    // keep their values.
    m_source_inputs = readUInt32List(packet, PROP_SOURCE_INPUTS);
    m_source_ref = readPacketUInt32(packet, PROP_SOURCE_REF).value_or(m_source_ref);
    std::string device;
    if (packet.checkStatus(packet.getStringUtf8(PROP_SOURCE_DEVICE, device), PROP_SOURCE_DEVICE) == kPacketOk)
        m_source_device = std::move(device);
    return true;
}

void Score_channel::writeProperties(Core_packet& packet) const
{
    Core_packet updated(packet);
    writeTrackProperties(updated);
    channelWriteEnum(updated, PROP_CHANNEL_SOURCE, m_channel_source);
    writeUInt32List(updated, PROP_SOURCE_INPUTS, m_source_inputs);
    updated.checkStatus(updated.setUInt32(PROP_SOURCE_REF, m_source_ref), PROP_SOURCE_REF);
    // Malformed UTF-8 stores nothing and keeps the packet's name.
    updated.checkStatus(updated.setStringUtf8(PROP_SOURCE_DEVICE, m_source_device), PROP_SOURCE_DEVICE);
    packet = std::move(updated);
}

// Device names are compared byte for byte, and the order of the inputs counts.
bool Score_channel::operator==(const Score_channel& other) const
{
    return Score_track::operator==(other) && m_channel_source == other.m_channel_source &&
           m_source_inputs == other.m_source_inputs && m_source_ref == other.m_source_ref &&
           m_source_device == other.m_source_device;
}

// Either the reference range or the kind of source is enough, so a channel with a reference
// outside the range can still be a bus.
bool Score_channel::isBus() const
{
    return (m_track_ref != kMasterTrackRef && inRange(m_track_ref, kFirstBusRef, kLastBusRef)) ||
           m_channel_source == kChannelSourceBus;
}

// A channel that names the plug-in but has no inputs selected takes nothing from it. The plug-in
// is identified by its track reference.
bool Score_channel::takesPluginInput(std::uint32_t source_ref) const
{
    return isPluginSource() && !m_source_inputs.empty() && m_source_ref == source_ref;
}

// Same rule as for plug-ins, but the source is matched by device name, exactly and with regard to
// case.
bool Score_channel::takesRewireInput(const std::string& device) const
{
    return isRewireSource() && !m_source_inputs.empty() && m_source_device == device;
}

// Returns 0 past the end of the list, which is also the number of the first input, so the result
// does not show whether the index exists.
std::uint32_t Score_channel::sourceInput(std::size_t index) const
{
    return index < m_source_inputs.size() ? m_source_inputs[index] : 0;
}

// Nothing is removed: inputs at or above the bound move to the first pair and keep their side, so
// with bound 8 input 9 becomes 1. As in foldOutputsBelow, the bound has to be at least 2 for this
// to bring them all below it.
void Score_channel::dropSourceInputsFrom(std::uint32_t bound)
{
    for (std::uint32_t& input : m_source_inputs) {
        if (input >= bound)
            input %= 2;
    }
}

unit_vector Score_channel::sourceDeviceText() const
{
    unit_vector units;
    // A name that is not valid UTF-8 yields an empty text, never a partly converted one.
    if (!utf8ToUtf16Units(m_source_device, units))
        units.clear();
    return units;
}

// Copies what the channel listens to but not its names, so the other channel shows its old name
// until nameFromSource is called on it.
void Score_channel::copySourceTo(Score_channel& other) const
{
    other.m_channel_source = m_channel_source;
    other.m_source_inputs = m_source_inputs;
    other.m_source_ref = m_source_ref;
    other.m_source_device = m_source_device;
}

// Gives the channel a name such as "Grnd O 3-4", from a source called "Grand Organ 2" and inputs 2
// and 3. A channel with another kind of source keeps its names.
void Score_channel::nameFromSource(const Score_track_names& document)
{
    unit_vector source;
    if (isRewireSource()) {
        source = sourceDeviceText();
    } else if (isPluginSource()) {
        // The translated text stands in when the document has no track with this reference, and it
        // is abbreviated like a real name.
        if (!document.findTrackName(m_source_ref, source))
            source = textToUnits(translate(u"Unknown VSTi", kChannelSourceFile));
    } else {
        return;
    }
    // The abbreviation ends in a space that separates it from the input numbers; without inputs
    // exactly that space is taken off again.
    unit_vector name = abbreviateSourceName(source);
    // Every caller passes a stereo pair; a mono source shows its one input,
    // a channel without inputs the abbreviation alone.
    ustring inputs;
    // Inputs are stored from zero and shown from one. Only the first two appear in the name, even
    // if the list is longer.
    if (m_source_inputs.size() >= 2)
        inputs = formatWideString(u"%d-%d", static_cast<int>(m_source_inputs[0] + 1),
                                  static_cast<int>(m_source_inputs[1] + 1));
    else if (m_source_inputs.size() == 1)
        inputs = formatWideString(u"%d", static_cast<int>(m_source_inputs[0] + 1));
    else
        name.pop_back();
    name.insert(name.end(), inputs.begin(), inputs.end());
    // The full name takes a copy, so the text is still there to be moved into the abbreviation;
    // both end up the same.
    m_track_name = name;
    m_track_abbr = std::move(name);
}
