/*
 * Builds and edits one part's setup as a set of packets, and can write it into a score as a new
 * part. The record starts with default packets, is filled from an instrument-list entry or from an
 * existing part's header, and is then changed by setters that write straight into those packets.
 * Getters mostly read the packets back, with a default for an absent property. Playback link and
 * instrument id must be in the instrument packet before a staff kind is chosen, because the
 * default clef is looked up from them. Writing into a document registers the instrument first,
 * since its final reference goes into the part.
 */
#include "score_tools/instruments/ui_part_setup.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_document.h"
#include "score/document/score_uuid.h"
#include "score/records/pitch_list_packets.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_text_helpers.h"
#include "util/util_localization.h"

namespace {

// Used by playbackLink() when the instrument packet has no link, so applyDefaultClef() and
// instrumentListId() still have a code to work with.
constexpr std::int32_t kDefaultPlaybackLink = 3;

// Leaves the packet untouched and returns false for a code the enumeration lacks, so a caller that
// ignores the result keeps the earlier value.
bool writeEnumIfValid(Core_packet& packet, std::int32_t id, std::int32_t code)
{
    // The range is tested before the cast to 16 bits; otherwise 65537 would wrap to 1 and could
    // pass as a valid code.
    if (code <= 0 || code > 0xFFFF || !isEnumCodeValid(id, static_cast<std::uint16_t>(code)))
        return false;
    packet.checkStatus(packet.setEnumCode(id, static_cast<std::uint16_t>(code)), id);
    return true;
}

// Any status but kPacketOk counts as absent, so a failed read also gives the fallback.
std::int32_t enumOr(const Core_packet& packet, std::int32_t id, std::int32_t otherwise)
{
    std::uint16_t code = 0;
    return packet.getEnumCode(id, code) == kPacketOk ? code : otherwise;
}

// A staff without a type counts as standard. setStaffKind() relies on this: it removes the type
// from all slots and does not set it again for the standard and organ kinds.
bool isStandardStaff(const Core_packet& staff)
{
    return enumOr(staff, PROP_STAFF_TYPE, ENUM_STAFF_TYPE_STANDARD) == ENUM_STAFF_TYPE_STANDARD;
}

}  // namespace

// Gives every slot a packet of the right type with its staff number, so the setters can write
// without checking. Slots count from 0 and staff numbers from 1: slot 2 holds staff 3.
UI_part_setup::UI_part_setup()
{
    m_part_control = Core_packet(PACKET_PART_CONTROL);
    m_part_control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
    m_part_control.setString(PROP_PART_NAME, u"Part");
    m_part_control.setString(PROP_PART_ABBR, u"Pt.");
    m_instrument = Core_packet(PACKET_INSTRUMENT);
    for (std::size_t n = 0; n < kStaffSlots; ++n) {
        m_staff_controls[n] = Core_packet(PACKET_STAFF_CONTROL);
        m_staff_controls[n].setUInt8(PROP_STAFF, static_cast<std::uint8_t>(n + 1));
        m_clefs[n] = Core_packet(PACKET_CLEF);
        m_clefs[n].setUInt8(PROP_STAFF, static_cast<std::uint8_t>(n + 1));
    }
}

// The delegated constructor runs first and creates the instrument packet that the reference and
// uuid are written into.
UI_part_setup::UI_part_setup(Score_document& document) : UI_part_setup()
{
    m_instrument.setUInt32(PROP_TRACK_REFERENCE, document.nextTrackReference());
    m_instrument.setUInt8Vector(PROP_TRACK_UUID, makeRandomUuid());
}

// Changes the existing packet instead of starting a new one, so the track reference, uuid and
// track names set earlier survive a change of instrument.
void UI_part_setup::setInstrumentFromEntry(const UI_instrument_entry& entry)
{
    Core_packet& p = m_instrument;
    p.checkStatus(p.setUInt32(PROP_INSTRUMENT_ID, entry.m_instrument_id), PROP_INSTRUMENT_ID);
    // These properties are written below only under a condition, so they are removed first.
    // Without this, an entry with no soundings would keep the transposition of the previous
    // instrument.
    for (std::int32_t id : {PROP_SOUNDING_DIRECTION, PROP_SOUNDING_PITCH, PROP_SOUNDING_OCTAVE, PROP_SOUNDING_C_OCTAVE,
                            PROP_SHOW_TRANSPOSITION, PROP_RULES_DATA})
        p.removeProperty(id);
    // The value 1 is expressed by leaving the property out.
    if (entry.m_show_transposition != 1)
        writeEnumIfValid(p, PROP_SHOW_TRANSPOSITION, entry.m_show_transposition);
    // Only the first sounding of the entry is taken; further ones have no effect here.
    if (!entry.m_soundings.empty()) {
        const UI_instrument_sounding& first = entry.m_soundings.front();
        writeEnumIfValid(p, PROP_SOUNDING_DIRECTION, first.m_direction);
        writeEnumIfValid(p, PROP_SOUNDING_PITCH, first.m_pitch);
        p.checkStatus(p.setUInt8(PROP_SOUNDING_OCTAVE, first.m_octave), PROP_SOUNDING_OCTAVE);
        p.checkStatus(p.setUInt8(PROP_SOUNDING_C_OCTAVE, first.m_c_octave), PROP_SOUNDING_C_OCTAVE);
    }
    p.checkStatus(p.setFloat(PROP_TRACK_GAIN, entry.m_track_gain), PROP_TRACK_GAIN);
    // Zero means "not set" and removes the property, so a value from an earlier entry cannot
    // linger. With byte set, only the low 8 bits of the value are stored.
    const auto setOrRemove = [&p](std::int32_t id, std::uint32_t value, bool byte) {
        if (value == 0)
            p.removeProperty(id);
        else if (byte)
            p.checkStatus(p.setUInt8(id, static_cast<std::uint8_t>(value)), id);
        else
            p.checkStatus(p.setUInt32(id, value), id);
    };
    setOrRemove(PROP_MIDI_BUS, entry.m_midi_bus, false);
    setOrRemove(PROP_MIDI_CHANNEL, entry.m_midi_channel, true);
    setOrRemove(PROP_MIDI_PROGRAM, entry.m_midi_program, true);
    setOrRemove(PROP_DRUM_SET_ID, entry.m_drum_set_id, false);
    writeEnumIfValid(p, PROP_GLISS_STYLE, entry.m_gliss_style);
    if (entry.m_fixed_pitches.empty())
        p.removeProperty(PROP_FIXED_PITCHES);
    else
        p.checkStatus(writePitchList(entry.m_fixed_pitches, p, PROP_FIXED_PITCHES), PROP_FIXED_PITCHES);
    p.checkStatus(p.setBool(PROP_SEND_MIDI_PROGRAM, false), PROP_SEND_MIDI_PROGRAM);
    // Must follow the MIDI channel written above, because a plug-in instrument uses channel 1
    // whatever the entry says: an entry with channel 10 and a plug-in id ends up with channel 1.
    if (entry.m_plugin_id != 0) {
        p.checkStatus(p.setUInt32(PROP_PLUGIN_ID, entry.m_plugin_id), PROP_PLUGIN_ID);
        p.checkStatus(p.setUInt8(PROP_MIDI_CHANNEL, 1), PROP_MIDI_CHANNEL);
    } else {
        p.removeProperty(PROP_PLUGIN_ID);
    }
    // Plug-in state has no place in the instrument packet; it waits in these members until
    // applyToNewPart() passes it to the document.
    m_plugin_data = entry.m_plugin_data;
    m_plugin_params = entry.m_plugin_params;
    if (!entry.m_rules_data.empty())
        p.checkStatus(p.setString(PROP_RULES_DATA, entry.m_rules_data), PROP_RULES_DATA);
    // An invalid link leaves the previous one in place, and applyDefaultClef() then searches with
    // that one.
    writeEnumIfValid(p, PROP_PLAYBACK_LINK, entry.m_playback_link);
    p.checkStatus(p.setString(PROP_PRESET_IDENT, entry.m_preset_source), PROP_PRESET_IDENT);
}

// The order matters. The instrument goes first because setStaffKind() may look up the default clef
// by its link and id; the tunings come after setStaffKind(), which removes them; the clef is last
// because it depends on the staff types.
void UI_part_setup::applyInstrumentEntry(const UI_instrument_entry& entry, bool with_staff_kind)
{
    setInstrumentFromEntry(entry);
    if (with_staff_kind)
        setStaffKind(entry.m_part_setup_type);
    // A group of 0 leaves whatever group the staff already has. All four slots are written, used
    // or not.
    for (Core_packet& staff : m_staff_controls) {
        if (entry.m_barline_group != 0)
            staff.setUInt16(PROP_BARLINE_GROUP, entry.m_barline_group);
        if (entry.m_bracket_group != 0)
            staff.setUInt16(PROP_BRACKET_GROUP, entry.m_bracket_group);
    }
    // An entry without names keeps the present part names, which are "Part" and "Pt." in a fresh
    // record.
    if (!entry.m_names.empty()) {
        m_part_control.setStringChars(PROP_PART_NAME, entry.m_names.front().m_name);
        m_part_control.setStringChars(PROP_PART_ABBR, entry.m_names.front().m_abbr);
    }
    // Only staves 1 and 2 can be tablature: staff 1 in the tablature kind, staff 2 in notation and
    // tab. Both get the tuning whatever their type.
    for (std::size_t n = 0; n < 2; ++n) {
        Core_packet& staff = m_staff_controls[n];
        staff.checkStatus(writePitchList(entry.m_tab_tuning, staff, PROP_TAB_TUNING), PROP_TAB_TUNING);
        if (entry.m_tab_shortening.empty())
            staff.removeProperty(PROP_TAB_SHORTNING);
        else
            staff.checkStatus(staff.setUInt8Vector(PROP_TAB_SHORTNING, entry.m_tab_shortening), PROP_TAB_SHORTNING);
    }
    // A grand staff keeps its treble and bass pair; the entry's clef would otherwise replace the
    // one on staff 1. The test looks at the entry's kind, even when with_staff_kind is false.
    if (entry.m_part_setup_type != kStaffKindGrand)
        setNotationClef(entry.m_clef_type);
}

// Clears the layout properties of all four slots first, then sets only what the kind needs, so
// nothing of the former kind remains. Barline and bracket groups and the circles setting are not
// in the removed list and survive.
void UI_part_setup::setStaffKind(std::int32_t kind)
{
    m_staff_count = 1;
    std::vector<std::uint16_t> tuning;
    // Read before the loop below removes it. Only the notation and tab kind uses it, moving staff
    // 1's tuning to staff 2.
    m_staff_controls[0].getUInt16Vector(PROP_TAB_TUNING, tuning);
    for (std::size_t n = 0; n < kStaffSlots; ++n) {
        for (std::int32_t id :
             {PROP_STAFF_TYPE, PROP_VOICE_STEM_MODE, PROP_TAB_TUNING, PROP_TAB_STEMS, PROP_STAFF_SCALING})
            m_staff_controls[n].removeProperty(id);
        // Every clef restarts as treble, so the cases below name only the clefs that differ.
        m_clefs[n].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
    }
    Core_packet& staff1 = m_staff_controls[0];
    Core_packet& staff2 = m_staff_controls[1];
    const auto stems = [](Core_packet& staff) {
        staff.setEnumCode(PROP_VOICE_STEM_MODE, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN);
    };
    switch (kind) {
    case kStaffKindStandard:
        // Staff 1 has just lost its type and so counts as standard, which makes it the staff that
        // receives the looked-up clef.
        applyDefaultClef();
        break;
    case kStaffKindGrand:
        m_staff_count = 2;
        for (Core_packet* staff : {&staff1, &staff2}) {
            stems(*staff);
            staff->setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_STANDARD);
        }
        m_clefs[1].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
        break;
    // No staff types are set: absent ones read as standard, and staffKind() recognises an organ by
    // its three staves alone.
    case kStaffKindOrgan:
        m_staff_count = 3;
        m_clefs[1].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
        m_clefs[2].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
        break;
    case kStaffKindTablature:
        staff1.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
        staff1.setEnumCode(PROP_TAB_STEMS, ENUM_TAB_STEMS_BELOW);
        stems(staff1);
        m_clefs[0].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TAB);
        break;
    case kStaffKindStandardAndTab:
        m_staff_count = 2;
        stems(staff1);
        staff2.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
        if (!tuning.empty())
            staff2.setUInt16Vector(PROP_TAB_TUNING, tuning);
        staff2.setEnumCode(PROP_TAB_STEMS, ENUM_TAB_STEMS_NONE);
        stems(staff2);
        // Staff 1 has no type and takes the notation clef; the tab clef of staff 2 is set
        // separately.
        applyDefaultClef();
        m_clefs[1].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TAB);
        break;
    case kStaffKindDrumSet:
        staff1.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_DRUM_SET);
        m_clefs[0].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_PERCUSSION);
        break;
    case kStaffKindPercussion:
        staff1.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_PERCUSSION);
        m_clefs[0].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_PERCUSSION);
        break;
    // An unknown kind keeps the cleared state: one untyped staff with a treble clef.
    default:
        break;
    }
    // The member decides how many staves applyToNewPart() writes and the property tells the part
    // how many it has, so both must carry the same number.
    m_part_control.setUInt8(PROP_NUMBER_OF_STAFFS, m_staff_count);
}

// Goes by staff type and does not consult the staff count. With a single tablature staff, slot 2
// has no type, counts as standard and supplies the clef, although that staff is not in use.
std::int32_t UI_part_setup::notationClef() const
{
    for (std::size_t n = 0; n < 2; ++n) {
        if (isStandardStaff(m_staff_controls[n]))
            return enumOr(m_clefs[n], PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
    }
    return ENUM_CLEF_TYPE_TREBLE;
}

// Picks the same staff as notationClef(), so a value set here is read back there. For a single
// tablature staff the clef lands in the unused slot 2, and staff 1 keeps its tab clef.
void UI_part_setup::setNotationClef(std::int32_t clef)
{
    for (std::size_t n = 0; n < 2; ++n) {
        if (isStandardStaff(m_staff_controls[n])) {
            writeEnumIfValid(m_clefs[n], PROP_CLEF_TYPE, clef);
            return;
        }
    }
}

// Depends on the link and id already in the instrument packet; call it after those are set.
void UI_part_setup::applyDefaultClef()
{
    UI_instrument_entry entry;
    UI_instrument_list::findOrDefault(playbackLink(), instrumentId(), entry);
    setNotationClef(entry.m_clef_type);
}

bool UI_part_setup::setPartType(std::int32_t code)
{
    return writeEnumIfValid(m_part_control, PROP_PART_TYPE, code);
}

void UI_part_setup::setPartNames(ustring_view name, ustring_view abbreviation)
{
    m_part_control.setString(PROP_PART_NAME, name);
    m_part_control.setString(PROP_PART_ABBR, abbreviation);
}

void UI_part_setup::setTrackNames(ustring_view name, ustring_view abbreviation)
{
    m_instrument.setString(PROP_TRACK_NAME, name);
    m_instrument.setString(PROP_TRACK_ABBR, abbreviation);
}

void UI_part_setup::setTrackPan(float left, float right)
{
    m_instrument.checkStatus(m_instrument.setFloat(PROP_TRACK_PAN_L, left), PROP_TRACK_PAN_L);
    m_instrument.checkStatus(m_instrument.setFloat(PROP_TRACK_PAN_R, right), PROP_TRACK_PAN_R);
}

void UI_part_setup::setTrackUuid(const std::vector<std::uint8_t>& uuid)
{
    // An instrument keeps a uuid of the right size; a track without one in
    // its file keeps the one the record drew.
    if (uuid.size() == kUuidBytes)
        m_instrument.setUInt8Vector(PROP_TRACK_UUID, uuid);
}

// Zero stands for no reference; readInstrument() and applyToNewPart() skip the document lookup
// then.
std::uint32_t UI_part_setup::trackReference() const
{
    std::uint32_t ref = 0;
    m_instrument.getUInt32(PROP_TRACK_REFERENCE, ref);
    return ref;
}

std::uint32_t UI_part_setup::instrumentId() const
{
    std::uint32_t id = 0;
    m_instrument.getUInt32(PROP_INSTRUMENT_ID, id);
    return id;
}

std::int32_t UI_part_setup::playbackLink() const
{
    return enumOr(m_instrument, PROP_PLAYBACK_LINK, kDefaultPlaybackLink);
}

void UI_part_setup::readInstrument(const Score_document& document)
{
    const std::uint32_t ref = trackReference();
    Score_instrument found;
    m_action = (ref != 0 && getInstrument(document, ref, found)) ? 1 : 0;
}

// Takes its instrument from the packet, so changes made through the setters are included.
// m_other_packets and m_use_instrument are not written here.
void UI_part_setup::applyToNewPart(Score_document& document, Score_part& part)
{
    Score_instrument instrument;
    instrument.readProperties(m_instrument);
    std::uint32_t ref = trackReference();
    Score_instrument existing;
    if (ref != 0 && getInstrument(document, ref, existing))
        updateInstrumentPacket(document, instrument);
    else
        ref = addInstrument(document, instrument, ref);
    // addInstrument() returns the reference actually in use, which need not be the one asked for.
    // It is stored back before the plug-in state and the "Use instrument" packet are made, so that
    // all of them name the same instrument.
    m_instrument.setUInt32(PROP_TRACK_REFERENCE, ref);
    setPluginData(document, ref, 0, m_plugin_data, m_plugin_params);

    Core_packet_list& list = part.packetList();
    list.pushBack(m_part_control);
    Core_packet use;
    makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
    list.pushBack(use);
    // The count can exceed the slots after readFromPart(), which accepts up to 255; the second
    // bound keeps the index inside the array. A count of 6 writes four staff controls and four
    // clefs.
    for (std::size_t n = 0; n < m_staff_count && n < kStaffSlots; ++n)
        list.pushBack(m_staff_controls[n]);
    for (std::size_t n = 0; n < m_staff_count && n < kStaffSlots; ++n)
        list.pushBack(m_clefs[n]);
}

namespace {

// The source unit whose catalogue holds the labels.
constexpr const char* kLabelCatalogue = "ui_ptsetup";

// A packet without a staff number belongs to staff 1.
std::int32_t staffNumberOf(const Core_packet& packet)
{
    std::int32_t staff = 1;
    packet.getInt(PROP_STAFF, staff);
    return staff;
}

}  // namespace

// Slots for which the part has no packet keep what the record held before, and so do the part
// control and the instrument. Start from a fresh record when the result must show this part alone.
void UI_part_setup::readFromPart(const Score_document& document, const Score_part& part)
{
    m_part_id = part.partId();
    m_header_count = 0;
    m_use_instrument = Core_packet();
    m_other_packets.clear();
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            break;
        // Counts every packet of the header, including those that go to m_other_packets.
        ++m_header_count;
        switch (packet.type()) {
        case PACKET_PART_CONTROL: {
            m_part_control = packet;
            std::int32_t staves = 0;
            // A count outside 0..255 does not fit the member and leaves it as it was.
            if (packet.getInt(PROP_NUMBER_OF_STAFFS, staves) == kPacketOk && staves >= 0 && staves <= 0xFF)
                m_staff_count = static_cast<std::uint8_t>(staves);
            break;
        }
        case PACKET_USE_INSTRUMENT: {
            // m_use_instrument was emptied above, so its type shows whether the first "Use
            // instrument" has already been met.
            if (m_use_instrument.type() == PACKET_USE_INSTRUMENT) {
                m_other_packets.pushBack(packet);
                break;
            }
            m_use_instrument = packet;
            std::vector<std::uint32_t> refs;
            packet.getUInt32Vector(PROP_TRACK_REFS, refs);
            // Without references the record's instrument packet stays as it is.
            if (refs.empty())
                break;
            Score_instrument instrument;
            getInstrument(document, refs.front(), instrument);
            // A new packet, so that no property of the previous instrument mixes with those
            // written next.
            m_instrument = Core_packet(PACKET_INSTRUMENT);
            instrument.writeProperties(m_instrument);
            break;
        }
        case PACKET_STAFF_CONTROL: {
            const std::int32_t staff = staffNumberOf(packet);
            if (staff >= 1 && staff <= std::int32_t(kStaffSlots)) {
                m_staff_controls[staff - 1] = packet;
                // Writes the number explicitly, because a packet that relied on the default of 1
                // may have none.
                m_staff_controls[staff - 1].setUInt8(PROP_STAFF, static_cast<std::uint8_t>(staff));
            } else {
                // A staff the record has no slot for is written back as it is.
                m_other_packets.pushBack(packet);
            }
            // Staff 1's slot decides whether a mode is taken at all; the current packet supplies
            // it. If staff 1 has mode 1 and staff 2 has mode 2, the result is 2; if staff 2 has
            // none, it stays 1.
            if (m_staff_controls[0].hasProperty(PROP_VOICE_STEM_MODE))
                m_voice_stem_mode = enumOr(packet, PROP_VOICE_STEM_MODE, m_voice_stem_mode);
            else
                m_voice_stem_mode = ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN;
            bool circles = false;
            if (m_staff_controls[0].hasProperty(PROP_SHOW_CIRCLES_IN_TAB))
                packet.getBool(PROP_SHOW_CIRCLES_IN_TAB, circles);
            m_show_circles_in_tab = circles;
            break;
        }
        case PACKET_CLEF: {
            const std::int32_t staff = staffNumberOf(packet);
            if (staff >= 1 && staff <= std::int32_t(kStaffSlots)) {
                m_clefs[staff - 1] = packet;
                m_clefs[staff - 1].setUInt8(PROP_STAFF, static_cast<std::uint8_t>(staff));
            } else {
                m_other_packets.pushBack(packet);
            }
            break;
        }
        default:
            m_other_packets.pushBack(packet);
            break;
        }
    }
}

// Forgets the old header's extra packets but keeps m_action and the instrument's reference and
// uuid, so the record still stands for the same track.
void UI_part_setup::resetForEntry(const UI_instrument_entry& entry)
{
    m_part_id = 0;
    m_header_count = 0;
    m_other_packets.clear();
    m_use_instrument = Core_packet();
    applyInstrumentEntry(entry, true);
}

ustring UI_part_setup::partName() const
{
    ustring name;
    m_part_control.getString(PROP_PART_NAME, name);
    return name;
}

ustring UI_part_setup::partAbbr() const
{
    ustring abbr;
    m_part_control.getString(PROP_PART_ABBR, abbr);
    return abbr;
}

bool UI_part_setup::partIsNamed() const
{
    bool named = false;
    m_part_control.getBool(PROP_PART_IS_NAMED, named);
    return named;
}

void UI_part_setup::setPartIsNamed(bool named)
{
    m_part_control.setBool(PROP_PART_IS_NAMED, named);
}

std::int32_t UI_part_setup::partType() const
{
    return enumOr(m_part_control, PROP_PART_TYPE, ENUM_PART_TYPE_NOTATION);
}

void UI_part_setup::setMixerGroup(ustring_view group)
{
    m_instrument.setString(PROP_MIXER_GROUP, group);
}

void UI_part_setup::setTrackReference(std::uint32_t ref)
{
    m_instrument.setUInt32(PROP_TRACK_REFERENCE, ref);
}

// Stricter than the enumeration: the three kinds named here lie inside the range but are refused
// before the packet is touched.
bool UI_part_setup::setPlaybackLink(std::int32_t kind)
{
    if (kind < ENUM_PLAYBACK_LINK_BUILT_IN_2 || kind > ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_D ||
        kind == ENUM_PLAYBACK_LINK_AUDIOUNIT || kind == ENUM_PLAYBACK_LINK_SOUNDFONT ||
        kind == ENUM_PLAYBACK_LINK_WAVEFORM)
        return false;
    return writeEnumIfValid(m_instrument, PROP_PLAYBACK_LINK, kind);
}

std::int32_t UI_part_setup::midiChannel() const
{
    std::int32_t channel = 1;
    m_instrument.getInt(PROP_MIDI_CHANNEL, channel);
    return channel;
}

// What identifies an instrument depends on its link: its own id, its plug-in id, or a bus or port
// combined with the MIDI channel. Other links give 0.
std::uint32_t UI_part_setup::instrumentListId() const
{
    std::uint32_t id = 0;
    switch (playbackLink()) {
    case ENUM_PLAYBACK_LINK_BUILT_IN_2:
    case ENUM_PLAYBACK_LINK_BUILT_IN_3:
    case ENUM_PLAYBACK_LINK_USER_PRESET:
    case ENUM_PLAYBACK_LINK_VSL_V1:
    case ENUM_PLAYBACK_LINK_VSLPRO_V1:
    case ENUM_PLAYBACK_LINK_VSL_V2:
    case ENUM_PLAYBACK_LINK_VSLPRO_V2:
    case ENUM_PLAYBACK_LINK_EWQL:
    case ENUM_PLAYBACK_LINK_PLK:
    case ENUM_PLAYBACK_LINK_GPO:
    case ENUM_PLAYBACK_LINK_TESTVSTI:
        return instrumentId();
    case ENUM_PLAYBACK_LINK_VSTI:
        m_instrument.getUInt32(PROP_PLUGIN_ID, id);
        return id;
    case ENUM_PLAYBACK_LINK_REWIRE_MIDI:
        m_instrument.getUInt32(PROP_MIDI_BUS, id);
        // The bus sits above the low 8 bits, which hold the channel: bus 2 with channel 5 gives 2
        // * 256 + 5 = 517.
        return (id << 8) | (static_cast<std::uint32_t>(midiChannel()) & 0xFF);
    case ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A:
    case ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_B:
    case ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_C:
    case ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_D:
        // The distance from port A goes above the channel. Channel 10 gives 10 on port A, and 256
        // + 10 = 266 for the link one code higher.
        return static_cast<std::uint32_t>(midiChannel()) |
               (static_cast<std::uint32_t>(playbackLink() - ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A) << 8);
    default:
        return 0;
    }
}

// The values passed in serve as defaults, so the caller must initialise all three.
void UI_part_setup::transposition(std::int32_t& direction, std::int32_t& pitch, std::int32_t& octave) const
{
    direction = enumOr(m_instrument, PROP_SOUNDING_DIRECTION, direction);
    pitch = enumOr(m_instrument, PROP_SOUNDING_PITCH, pitch);
    m_instrument.getInt(PROP_SOUNDING_OCTAVE, octave);
}

// Each value is checked on its own. An octave outside 0..255 leaves both octave properties alone,
// but direction and pitch have already been written by then.
void UI_part_setup::setTransposition(std::int32_t direction, std::int32_t pitch, std::int32_t octave)
{
    writeEnumIfValid(m_instrument, PROP_SOUNDING_DIRECTION, direction);
    writeEnumIfValid(m_instrument, PROP_SOUNDING_PITCH, pitch);
    if (octave < 0 || octave > 0xFF)
        return;
    const auto byte = static_cast<std::uint8_t>(octave);
    m_instrument.checkStatus(m_instrument.setUInt8(PROP_SOUNDING_OCTAVE, byte), PROP_SOUNDING_OCTAVE);
    m_instrument.checkStatus(m_instrument.setUInt8(PROP_SOUNDING_C_OCTAVE, byte), PROP_SOUNDING_C_OCTAVE);
}

// An absent property means transposed.
bool UI_part_setup::chordsTransposed() const
{
    return enumOr(m_instrument, PROP_CHORD_TRANSPOSITION, ENUM_CHORD_TRANSPOSITION_TRANSPOSED) ==
           ENUM_CHORD_TRANSPOSITION_TRANSPOSED;
}

void UI_part_setup::setChordsTransposed(bool transposed)
{
    m_instrument.setEnumCode(PROP_CHORD_TRANSPOSITION,
                             transposed ? ENUM_CHORD_TRANSPOSITION_TRANSPOSED : ENUM_CHORD_TRANSPOSITION_CONCERT);
}

// Staff 2 takes precedence because setStaffKind() moves the tuning there for notation and tab.
std::vector<Score_pitch> UI_part_setup::tabTuning() const
{
    std::vector<Score_pitch> tuning;
    readPitchList(tuning, m_staff_controls[0], PROP_TAB_TUNING);
    if (m_staff_controls[1].hasProperty(PROP_TAB_TUNING))
        readPitchList(tuning, m_staff_controls[1], PROP_TAB_TUNING);
    return tuning;
}

// Writes both staves alike, because setStaffKind() picks the tuning up from staff 1 while
// tabTuning() prefers staff 2.
void UI_part_setup::setTabTuning(const std::vector<Score_pitch>& tuning)
{
    for (std::size_t n = 0; n < 2; ++n)
        m_staff_controls[n].checkStatus(writePitchList(tuning, m_staff_controls[n], PROP_TAB_TUNING), PROP_TAB_TUNING);
}

// Builds a full instrument from the packet, because the rule for silence belongs to
// Score_instrument.
bool UI_part_setup::isTriggerInstrument() const
{
    Score_instrument instrument;
    instrument.readProperties(m_instrument);
    return instrument.isSilentInstrument();
}

// Reads back what setStaffKind() wrote. The staff count is looked at first, so the type of an
// unused staff 2 cannot influence a one-staff part.
std::int32_t UI_part_setup::staffKind() const
{
    const std::int32_t t1 = enumOr(m_staff_controls[0], PROP_STAFF_TYPE, ENUM_STAFF_TYPE_STANDARD);
    const std::int32_t t2 = enumOr(m_staff_controls[1], PROP_STAFF_TYPE, ENUM_STAFF_TYPE_STANDARD);
    switch (m_staff_count) {
    case 1:
        if (t1 == ENUM_STAFF_TYPE_TABLATURE)
            return kStaffKindTablature;
        if (t1 == ENUM_STAFF_TYPE_PERCUSSION)
            return kStaffKindPercussion;
        if (t1 == ENUM_STAFF_TYPE_DRUM_SET)
            return kStaffKindDrumSet;
        return kStaffKindStandard;
    case 2:
        if (t2 == ENUM_STAFF_TYPE_TABLATURE)
            return kStaffKindStandardAndTab;
        if (t2 == ENUM_STAFF_TYPE_STANDARD)
            return kStaffKindGrand;
        // A second staff that is neither tablature nor standard matches no two-staff kind.
        return kStaffKindStandard;
    case 3:
        return kStaffKindOrgan;
    default:
        return kStaffKindStandard;
    }
}

// Call it after setStaffKind(), which removes or rewrites the packets' stem modes without changing
// m_voice_stem_mode.
void UI_part_setup::setVoiceStemMode(std::int32_t mode)
{
    if (mode < ENUM_VOICE_STEM_MODE_JOINED_STEMS || mode > ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN)
        return;
    m_voice_stem_mode = mode;
    for (Core_packet& staff : m_staff_controls)
        staff.setEnumCode(PROP_VOICE_STEM_MODE, static_cast<std::uint16_t>(mode));
}

void UI_part_setup::setShowCirclesInTab(bool show)
{
    m_show_circles_in_tab = show;
    for (Core_packet& staff : m_staff_controls)
        staff.setBool(PROP_SHOW_CIRCLES_IN_TAB, show);
}

ustring UI_part_setup::staffKindLabel(std::int32_t kind)
{
    // The order must follow the kind codes, since the label is found at kind - 1: kind 4 reads
    // index 3, "Tablature". The range check keeps other codes from indexing outside the table.
    static constexpr const char16_t* kLabels[] = {u"Single staff",     u"Grand staff (piano)", u"Organ",
                                                  u"Tablature",        u"Notation and tab",    u"Drum Set",
                                                  u"Single-line staff"};
    if (kind < kStaffKindStandard || kind > kStaffKindPercussion)
        return ustring();
    return translate(kLabels[kind - 1], kLabelCatalogue);
}

ustring UI_part_setup::voiceStemModeLabel(std::int32_t mode)
{
    // Ordered by mode code in the same way: mode 3 reads index 2, "Up/down".
    static constexpr const char16_t* kLabels[] = {u"Joined", u"Per measure", u"Up/down"};
    if (mode < ENUM_VOICE_STEM_MODE_JOINED_STEMS || mode > ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN)
        return ustring();
    return translate(kLabels[mode - 1], kLabelCatalogue);
}
