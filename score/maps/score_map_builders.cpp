/*
 * Turns a part's packets into maps keyed by score position. The builders share one pattern: a
 * filtered cursor steps through one packet type, a key is made from the measure and, for most
 * types, the rhythmic position, and the value is stored for the voices or staffs that the packet
 * applies to. Instruments, rules and techniques are kept per voice, clefs, keys and meters per
 * staff, and tablature tunings once per part. The clef, key and meter builds also number or write
 * to the packets, so they change the document as well as the maps.
 */
#include "score/maps/score_map_builders.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "text/text_convert.h"

#include <map>
#include <vector>

namespace {

constexpr std::size_t kRulesGroupLength = 4;
constexpr char16_t kNormPrefix[] = u"norm";

// The 1 stands when the packet names no staff. The result is not checked against the part's staff
// count, so the callers that index staff maps do that themselves.
std::uint8_t readStaff(const Core_packet& packet)
{
    std::int32_t staff = 1;
    packet.getInt(PROP_STAFF, staff);
    return static_cast<std::uint8_t>(staff);
}

// {marker (1 for 0), "Rhythmic count", "Rhythmic divis", grace 1}.
Score_pos defaultKey(const Score_part_cursor& cursor)
{
    // The cursor must stand on a packet, so call this only after stepForward has returned true.
    const Core_packet& packet = *cursor.packet();
    const std::uint32_t marker = cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1;
    // A packet in measure 5 without a rhythmic position gets {5, 0, 1, 1}; one with count 3 and
    // divisor 4 gets {5, 3, 4, 1}.
    return Score_pos(marker, readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0),
                     readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(1), 1);
}

// A packet without the voice property is filtered as one for all voices, on the staff that
// readStaff gives.
std::vector<std::uint8_t> voicesOf(const Core_packet& packet)
{
    std::vector<std::uint8_t> voices;
    const std::int32_t apply_to_voice =
        readPacketEnumCode(packet, PROP_APPLY_TO_VOICE).value_or(ENUM_APPLY_TO_VOICE_ALL);
    voiceListForFilter(apply_to_voice, readStaff(packet), voices);
    return voices;
}

Score_part_cursor typeCursor(Score_part& part, std::int32_t type)
{
    return part.cursorFiltered(Score_part_filter::ofType(type));
}

// The first staff's type decides for the whole part, so a percussion staff further down does not
// suppress the keys.
bool skipsKeys(const Score_part& part)
{
    if (part.staffCount() == 0)
        return true;
    const std::int32_t type = part.staves().empty() ? 0 : part.staves().front().m_staff_type;
    return type == ENUM_STAFF_TYPE_PERCUSSION || type == ENUM_STAFF_TYPE_DRUM_SET;
}

}  // namespace

// Octave variants differ from their plain clef by 7 diatonic steps per octave: treble is -6, so
// 8va is -6 - 7 = -13, 15ma is -6 - 14 = -20 and 8vb is -6 + 7 = 1. Types not listed get 0.
std::int32_t clefPitchOffset(std::int32_t clef_type)
{
    switch (clef_type) {
    case ENUM_CLEF_TYPE_TREBLE:
    case ENUM_CLEF_TYPE_PERCUSSION:
    case ENUM_CLEF_TYPE_BLOCK:
        return -6;
    case ENUM_CLEF_TYPE_TREBLE_8VA:
        return -13;
    case ENUM_CLEF_TYPE_TREBLE_8VB:
        return 1;
    case ENUM_CLEF_TYPE_TREBLE_15MA:
        return -20;
    case ENUM_CLEF_TYPE_SOPRANO:
        return -2;
    case ENUM_CLEF_TYPE_TENOR:
        return 2;
    case ENUM_CLEF_TYPE_BASS:
        return 6;
    case ENUM_CLEF_TYPE_BASS_8VB:
        return 13;
    default:
        return 0;
    }
}

void buildInstrumentMaps(Score_document& document, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.clearInstrumentMaps();
    for (Score_part_cursor cursor = typeCursor(part, PACKET_USE_INSTRUMENT); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        std::vector<std::uint32_t> refs;
        packet.getUInt32Vector(PROP_TRACK_REFS, refs);
        // Only the first track reference is used, and without one there is no instrument to look
        // up.
        if (refs.empty())
            continue;
        Score_instrument instrument;
        getInstrument(document, refs.front(), instrument);
        // The channel is set after getInstrument has filled the record, so the packet's own value,
        // or 0, is what the map holds.
        instrument.m_instrument_channel = readPacketUInt32(packet, PROP_INSTRUMENT_CHANNEL).value_or(0);
        unit_vector text;
        if (packet.getStringUnits(PROP_SCORE_TEXT, text) == kPacketOk && !text.empty())
            instrument.m_score_text = text;
        const Score_pos key = defaultKey(cursor);
        for (std::uint8_t voice : voicesOf(packet)) {
            maps.instrumentMap(voice).setValue(key, instrument);
            maps.soundingMap(voice).setValue(key, {instrument.m_sounding_pitch, instrument.m_sounding_octave, 2});
        }
    }
    // Each change is told the sounding pitch in force before it. This needs a second pass, since
    // the predecessor is known only once the voice's map is complete and in order. With pitches 1,
    // 4, 0 in one voice, the second entry gets 1 and the third gets 4, while the first keeps the
    // value it was stored with.
    for (auto& map : maps.sounding_maps) {
        std::int32_t previous = 2;
        bool first = true;
        for (auto& [key, info] : map.entries()) {
            if (!first)
                info.m_prev_sounding_pitch = previous;
            previous = info.m_sounding_pitch;
            first = false;
        }
    }
}

void buildRulesInfoMaps(Score_document& document, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.clearRulesInfoMaps();
    // The header is read only for a part that uses rules: it holds packets
    // of every part.
    std::map<std::uint32_t, ustring> names;
    bool names_read = false;
    for (Score_part_cursor cursor = typeCursor(part, PACKET_USE_RULES); cursor.stepForward();) {
        if (!names_read) {
            readRulesNames(document, names);
            names_read = true;
        }
        const Core_packet& packet = *cursor.packet();
        std::uint32_t id = 0;
        // The numeric id wins. The group text is read only when that is missing, and it must be
        // exactly four characters long to be turned into an id.
        if (packet.getUInt32(PROP_RULES_ID, id) != kPacketOk) {
            ustring group;
            if (packet.getString(PROP_RULES_GROUP, group) != kPacketOk || group.size() != kRulesGroupLength)
                continue;
            id = fourCharCodeFromText(group);
        }
        TRules_info info;
        info.m_rules_id = id;
        const auto name = names.find(id);
        // An id that the header does not name is still stored, with the name left as constructed.
        if (name != names.end())
            info.m_rules_name = name->second;
        const Score_pos key = defaultKey(cursor);
        for (std::uint8_t voice : voicesOf(packet))
            maps.rulesInfoMap(voice).setValue(key, info);
    }
}

void buildTechniquesMaps(Score_document& /*document*/, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.clearTechniquesMaps();
    // One set accumulates over the whole walk, across staffs as well, and each expression stores a
    // snapshot of it. The packets must therefore be visited in score order.
    Score_flagset running;
    for (Score_part_cursor cursor = typeCursor(part, PACKET_EXPRESSION); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        Score_pos key = cursor.position();
        if (key.m_marker == kNoMarker)
            key = Score_pos(1, 0, 1, 1);
        ustring ident;
        packet.getString(PROP_EXPRESSION_IDENT, ident);
        Score_expression_def definition;
        // Ends are applied before the start, so a definition that lists the same technique in both
        // leaves it running. With 3 and 5 running, a definition that ends 3 and starts 7 leaves 5
        // and 7. An unknown expression changes nothing here, yet its position still gets an entry
        // with the set as it stands.
        if (findExpressionDef(ident, definition)) {
            for (std::int32_t code : definition.m_end_techniques)
                running.erase(static_cast<std::uint32_t>(code));
            if (definition.m_start_technique != 0)
                running.insert(static_cast<std::uint32_t>(definition.m_start_technique));
        }
        // This comes after the definition's own changes, so an identifier beginning with the
        // prefix empties the set even if its definition has just started a technique.
        if (ident.compare(0, 4, kNormPrefix) == 0)
            running.clear();
        std::vector<std::uint8_t> voices;
        voiceListForFilter(ENUM_APPLY_TO_VOICE_ALL, readStaff(packet), voices);
        for (std::uint8_t voice : voices)
            maps.techniquesMap(voice).setValue(key, running);
    }
}

void buildClefMaps(Score_document& document, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    // The staff maps must have their size before clefMap(staff) is used below.
    maps.sizeForStaffs(part.staffCount());
    maps.clearClefMaps();
    for (Score_part_cursor cursor = typeCursor(part, PACKET_CLEF); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        std::uint16_t type = 0;
        if (packet.getEnumCode(PROP_CLEF_TYPE, type) != kPacketOk)
            continue;
        const std::uint32_t objnum = document.objnumOf(packet);
        // The default position for the type stands unless the packet gives its own.
        std::int32_t position = clefStaffPosition(type);
        packet.getInt(PROP_CLEF_STAFF_POS, position);
        // Moving a clef moves its offset by the same number of steps. At the default position the
        // two position terms cancel; a treble clef two steps above its default gets -6 + 2 = -4.
        const std::int32_t offset = clefPitchOffset(type) + position - clefStaffPosition(type);
        packet.setInt8(PROP_CLEF_OFFSET, static_cast<std::int8_t>(offset));
        const std::uint8_t staff = readStaff(packet);
        // The offset has already been written to the packet, so a clef on a staff that the part
        // does not have still carries one, though it gets no map entry.
        if (staff == 0 || staff > part.staffCount())
            continue;
        maps.clefMap(staff).setValue(defaultKey(cursor), {packet, objnum, type, static_cast<std::int8_t>(position),
                                                          static_cast<std::int8_t>(offset)});
    }
}

namespace {

// One "Key signature" of source (the metapart when from_metapart) at key.
void addKeysig(Score_document& document, Score_part& part, Core_packet& packet, const Score_pos& key,
               bool from_metapart)
{
    Score_part_maps& maps = part.maps();
    // The number is fetched before the tonic is checked, so a key without a tonic is passed to
    // objnumOf too, and the numbering follows the walk.
    const std::uint32_t objnum = document.objnumOf(packet);
    std::uint16_t tonic = 0;
    if (packet.getEnumCode(PROP_TONIC, tonic) != kPacketOk)
        return;
    TKeysig_info info;
    info.m_packet = packet;
    info.m_objnum = objnum;
    info.m_from_metapart = from_metapart;
    packet.getBool(PROP_SHOW_CANCEL_KEYSIG, info.m_show_cancel);
    info.m_tonic = tonic;
    info.m_tonic_mode = readPacketEnumCode(packet, PROP_TONIC_MODE).value_or(ENUM_TONIC_MODE_MAJOR);
    info.m_fifths = keyFifthsForMode(info.m_tonic, info.m_tonic_mode);
    std::uint8_t first = 1;
    std::uint8_t last = part.staffCount();
    // A key that names a staff applies to that staff alone, otherwise to all of them.
    if (packet.hasProperty(PROP_STAFF))
        first = last = readStaff(packet);
    // Staff 0 or one past the count stores nothing. The lower bound also ends the loop if the
    // 8-bit counter wraps from 255 to 0.
    for (std::uint8_t staff = first; staff >= 1 && staff <= last && staff <= part.staffCount(); ++staff) {
        auto& entries = maps.keysigMap(staff).entries();
        TKeysig_info& entry = maps.keysigMap(staff).setValue(key, info);
        auto at = entries.find(key);
        // The entry is already in the map, so its neighbour to the left is the key in force before
        // it. In the run over the part's own packets that neighbour may come from the metapart: an
        // own key in measure 5 can take its previous values from a metapart key in measure 1.
        if (at != entries.begin()) {
            const TKeysig_info& before = std::prev(at)->second;
            entry.m_tonic_prev = before.m_tonic;
            entry.m_tonic_mode_prev = before.m_tonic_mode;
            entry.m_fifths_prev = before.m_fifths;
            entry.m_has_prev = true;
        }
    }
}

// One "Time signature" of source, taking effect at the start of measure marker.
void addTimesig(Score_document& document, Score_part& part, Core_packet& packet, std::uint32_t marker,
                bool from_metapart)
{
    Score_part_maps& maps = part.maps();
    // Called for its effect on the packet; the number itself is not needed here.
    document.objnumOf(packet);
    // The default position is written into the packet itself, before the meter is read from it.
    if (!packet.hasProperty(PROP_RHYTHMIC_COUNT)) {
        packet.setUInt32(PROP_RHYTHMIC_COUNT, 0);
        packet.setUInt32(PROP_RHYTHMIC_DIVIS, 1);
    }
    Score_timesig timesig;
    // Refuses empty or mismatched lists and a divisor of 0 (logged).
    if (!timesig.readFromPacket(packet, from_metapart))
        return;
    const std::uint8_t first = packet.hasProperty(PROP_STAFF) ? readStaff(packet) : 1;
    const std::uint8_t last = packet.hasProperty(PROP_STAFF) ? readStaff(packet) : part.staffCount();
    if (!(first >= 1 && first <= part.staffCount() && first <= last && last <= part.staffCount()))
        return;
    // The key ignores the packet's own count and divisor, so two meters in one measure share a key
    // and the later one stays.
    for (std::uint8_t staff = first; staff <= last; ++staff)
        maps.timesigMap(staff).setValue(Score_pos(marker, 0, 1, 0), timesig);
}

}  // namespace

void buildKeysigMaps(Score_document& document, Score_part& part, Score_part* source)
{
    // Sizing comes before the early return, so a part that gets no keys still has its maps sized.
    part.maps().sizeForStaffs(part.staffCount());
    if (skipsKeys(part))
        return;
    Score_part& from = source != nullptr ? *source : part;
    for (Score_part_cursor cursor = typeCursor(from, PACKET_KEY_SIGNATURE); cursor.stepForward();)
        addKeysig(document, part, *cursor.packet(), defaultKey(cursor), source != nullptr);
}

void buildKeysigMapsFrom(Score_document& document, Score_part& part, std::span<const Score_metapart_packet> keysigs)
{
    part.maps().sizeForStaffs(part.staffCount());
    if (skipsKeys(part))
        return;
    for (const Score_metapart_packet& keysig : keysigs) {
        Core_packet& packet = *keysig.m_packet;
        // Built like defaultKey, except that the collected marker is taken as it is, with no
        // fallback to measure 1.
        const Score_pos key(keysig.m_marker, readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0),
                            readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(1), 1);
        addKeysig(document, part, packet, key, true);
    }
}

void buildTimesigMaps(Score_document& document, Score_part& part, Score_part* source)
{
    part.maps().sizeForStaffs(part.staffCount());
    if (part.staffCount() == 0)
        return;
    Score_part& from = source != nullptr ? *source : part;
    for (Score_part_cursor cursor = typeCursor(from, PACKET_TIME_SIGNATURE); cursor.stepForward();) {
        const std::uint32_t marker = cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1;
        addTimesig(document, part, *cursor.packet(), marker, source != nullptr);
    }
}

void buildTimesigMapsFrom(Score_document& document, Score_part& part, std::span<const Score_metapart_packet> timesigs)
{
    part.maps().sizeForStaffs(part.staffCount());
    if (part.staffCount() == 0)
        return;
    for (const Score_metapart_packet& timesig : timesigs)
        addTimesig(document, part, *timesig.m_packet, timesig.m_marker, true);
}

void buildGuitartuningMap(Score_document& document, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.clearGuitartuningMap();
    for (Score_part_cursor cursor = typeCursor(part, PACKET_STAFF_CONTROL); cursor.stepForward();) {
        std::uint32_t marker = cursor.currentMarker();
        if (marker == kNoMarker)
            marker = document.metapart().firstMarker();
        Score_tab_tuning tuning;
        tuning.readFromStaffControl(*cursor.packet());
        maps.guitartuning_maps.setValue(Score_pos(marker, 0, 1, 1), tuning);
    }
    // Tuning packets are walked after the staff controls, so at an equal key they replace the
    // tuning taken from a control. The key holds only the measure, so the last tuning packet of a
    // measure wins.
    for (Score_part_cursor cursor = typeCursor(part, PACKET_GUITAR_TUNING); cursor.stepForward();) {
        const std::uint32_t marker = cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1;
        Score_tab_tuning tuning;
        tuning.readFromGuitarTuning(*cursor.packet());
        maps.guitartuning_maps.setValue(Score_pos(marker, 0, 1, 1), tuning);
    }
}

// The first match counts, by map and then by position, so a later entry with the same reference
// but another channel or text is not seen. Without a match out is left untouched.
bool instrumentByTrackRef(const Score_part& part, std::uint32_t track_ref, Score_instrument& out)
{
    for (const auto& map : part.maps().instrument_maps) {
        for (const auto& entry : map.entries()) {
            if (entry.second.m_track_ref == track_ref) {
                out = entry.second;
                return true;
            }
        }
    }
    return false;
}

bool onlyInstrument(const Score_part& part, Score_instrument& out)
{
    const std::set<std::uint32_t> refs = part.maps().usedTrackRefs();
    return refs.size() == 1 && instrumentByTrackRef(part, *refs.begin(), out);
}
