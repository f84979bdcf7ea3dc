// MusicXML notes: one "note" element becomes a "Notes" or "Rest" packet in
// the measure record, or joins the chord of the note before it. Its ties and
// lyrics are filed at the measure-start tier; its notations are read by
// conv_musicxml_notations.cpp.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score/maps/score_map_builders.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr std::int32_t kMaxBeamOverride = 5;
constexpr std::uint8_t kCautionaryShown = 2;
constexpr std::uint8_t kCautionaryParenthesised = 1;
constexpr std::uint8_t kNotesVoiceCount = 8;
constexpr std::uint32_t kMaxDots = 4;
// A rest placed further from the middle line than this is left in place.
constexpr std::int32_t kMaxRestSteps = 24;

// Percussion instruments of older files whose notes sit a third higher on
// the staff than the others, which sit a fifth higher.
constexpr std::uint32_t kThirdUpInstruments[] = {526, 528, 532, 536, 538, 540};
constexpr std::int32_t kThirdUpSteps = 4;
constexpr std::int32_t kFifthUpSteps = 6;

constexpr Score_pitch kPitchB4(6, 0);

void setIfAllowed(Core_packet& packet, std::int32_t property, bool value)
{
    if (packet.canHaveProperty(property))
        packet.setBool(property, value);
}

void setDuration(Core_packet& packet, Score_dur d)
{
    packet.setUInt32(PROP_DURATION_COUNT, d.m_count);
    packet.setUInt32(PROP_DURATION_DIVIS, d.m_divis);
}

std::uint32_t noteUIntOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    if (packet.hasProperty(property))
        packet.getUInt32(property, value);
    return value;
}

// The value of a note type with its dots: 2 - 1/2^dots times the type.
Score_dur dottedValue(Score_dur plain, std::uint32_t dots)
{
    const std::uint64_t scale = std::uint64_t(1) << dots;
    const std::uint64_t count = std::uint64_t(plain.m_count) * (2 * scale - 1);
    const std::uint64_t divis = std::uint64_t(plain.m_divis) * scale;
    if (count > UINT32_MAX || divis > UINT32_MAX)
        return plain;
    Score_dur out{std::uint32_t(count), std::uint32_t(divis)};
    reduceDuration(out);
    return out;
}

// actual:normal is the ratio of a tuplet inside (or equal to) a group of
// fits:into when both are whole multiples of the group's numbers.
bool nestsInTuplet(std::uint32_t actual, std::uint32_t normal, std::uint32_t fits, std::uint32_t into)
{
    return fits != 0 && into != 0 && normal != 0 && actual % fits == 0 && normal % into == 0;
}

// The rest that keeps the time of a note the file does not print: its
// length, voice, staff and tuplet group, hidden.
Core_packet hiddenRestFor(const Core_packet& note)
{
    Core_packet rest(PACKET_REST);
    for (const std::int32_t id : {PROP_DURATION_COUNT, PROP_DURATION_DIVIS, PROP_VOICE, PROP_STAFF, PROP_TUPLET_FITS,
                                  PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT, PROP_TUPLETGRP_DIVIS})
        if (note.hasProperty(id) && rest.canHaveProperty(id))
            rest.copyPropertyFrom(id, note);
    rest.setBool(PROP_HIDDEN_REST, true);
    return rest;
}

Score_dur packetDuration(const Core_packet& packet)
{
    Score_dur d(0, 1);
    if (packet.hasProperty(PROP_DURATION_COUNT))
        packet.getUInt32(PROP_DURATION_COUNT, d.m_count);
    if (packet.hasProperty(PROP_DURATION_DIVIS))
        packet.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
    return d;
}

// A grace note's "slash" decides its slash over the layout's: a grace
// without the attribute is unslashed, as MusicXML reads it.
void readGraceSlash(const Conv_xml& xml, std::int32_t grace, Core_packet& packet)
{
    setIfAllowed(packet, PROP_SHOW_GRACE_SLASH, xml.attr(grace, u"slash") == u"yes");
}

// The lyric just filed is hidden when the file does not print it: its own
// print-object, else the note's print-lyric, else the note's print-object.
void hideUnprintedLyric(const Conv_xml& xml, std::int32_t note, std::int32_t lyric, Conv_musicxml_measure& measure)
{
    ustring print = xml.attr(lyric, u"print-object");
    if (print.empty())
        print = xml.attr(note, u"print-lyric");
    if (print.empty())
        print = xml.attr(note, u"print-object");
    if (print != u"no")
        return;
    const auto filed = measure.m_slots.equal_range(Conv_musicxml_slot_key{1, Score_pos(kConvStartMarker, 0, 1, 0)});
    if (filed.first == filed.second)
        return;
    Core_packet& packet = std::prev(filed.second)->second;
    if (packet.type() == PACKET_LYRIC)
        setIfAllowed(packet, PROP_HIDDEN, true);
}

void writeItem(Core_packet& packet, const Score_note_item& item)
{
    Score_note_items items;
    items.push_back(item);
    items.writeToPacket(packet);
}

// Staves 1 and 2 of a part are the pair whose notes may cross to each other.
bool crossesInPair(std::uint8_t from, std::uint8_t to)
{
    return from != to && from <= 2 && to <= 2;
}

// A beamed group that moves between the two staves of a part's pair stays one
// voice on the staff where it began: its notes on the other staff become
// cross-staff notes of that voice, so the group keeps one beam. beam is the
// text of the note's first-level "beam" element (empty without one).
void followBeamHome(Conv_musicxml_part_state& part, Conv_musicxml_note& note, const ustring& voice_name,
                    const ustring& beam)
{
    if (beam == u"begin") {
        part.m_beam_homes[voice_name] = Conv_musicxml_beam_home{note.m_staff, note.m_voice};
        return;
    }
    const auto open = part.m_beam_homes.find(voice_name);
    if (open == part.m_beam_homes.end())
        return;
    const Conv_musicxml_beam_home home = open->second;
    if (beam != u"continue")
        part.m_beam_homes.erase(open);
    if ((beam != u"continue" && beam != u"end") || !crossesInPair(home.m_staff, note.m_staff))
        return;
    Core_packet& packet = note.m_packet;
    note.m_staff = home.m_staff;
    note.m_voice = home.m_voice;
    packet.setUInt8(PROP_STAFF, home.m_staff);
    if (home.m_voice == 1)
        packet.removeProperty(PROP_VOICE);
    else
        packet.setUInt8(PROP_VOICE, home.m_voice);
    note.m_item.m_cross_staff = true;
    Score_note_items items;
    items.readFromPacket(packet);
    for (Score_note_item& item : items)
        item.m_cross_staff = true;
    items.writeToPacket(packet);
}

// The part's staff of a "staff" element, 0 when it is not one of the part's.
std::uint8_t staffNumber(const Conv_xml& xml, std::int32_t elem, const Conv_musicxml_part_state& part)
{
    std::int32_t staff = 0;
    if (elem == 0 || !parseIntInRange(xml.text(elem), staff, 1, INT32_MAX))
        return 0;
    return part.partStaff(staff);
}

// The "string" of a notations child whose "technical" holds one, else 0 for
// a child without; -1 for a string that is no number in 1..30.
std::int32_t tabStringOf(const Conv_xml& xml, std::int32_t notations)
{
    for (std::int32_t t = xml.child(notations, u"technical"); t != 0; t = xml.child(notations, u"technical", t)) {
        const std::int32_t string = xml.child(t, u"string");
        if (string == 0)
            continue;
        std::int32_t value = 0;
        return parseIntInRange(xml.text(string), value, 1, kConvMaxTabString) ? value : -1;
    }
    return 0;
}

// Moves the pitch by whole octaves (C to C).
void shiftOctaves(Score_pitch& pitch, std::int32_t direction, std::int8_t octaves)
{
    pitch.transposeInterval(direction, kNoteNameC, kModeMajor, kNoteNameC, kModeMajor, octaves);
}

// Staff steps from the middle line down to a pitch's line or space under
// the clef in force on the staff.
std::int32_t clefOffsetOf(const Conv_musicxml_part_state& part, std::uint8_t staff)
{
    std::uint16_t type = ENUM_CLEF_TYPE_TREBLE;
    std::int32_t position = 0;
    bool has_position = false;
    if (staff >= 1 && staff <= part.m_clefs.size()) {
        const Core_packet& clef = part.m_clefs[staff - 1u];
        if (clef.type() == PACKET_CLEF) {
            clef.getEnumCode(PROP_CLEF_TYPE, type);
            has_position =
                clef.hasProperty(PROP_CLEF_STAFF_POS) && clef.getInt(PROP_CLEF_STAFF_POS, position) == kPacketOk;
        }
    }
    const std::int32_t standard = clefStaffPosition(type);
    return clefPitchOffset(type) + (has_position ? position : standard) - standard;
}

// The place of a grace note among the graces filed before it at its start
// in its voice (1 up); a chord member shares its head's.
std::uint32_t graceNumberAt(const Conv_musicxml_measure& measure, const Conv_musicxml_note& note)
{
    const Conv_musicxml_slot_key key{note.m_voice,
                                     Score_pos(kConvInsideMarker, note.m_start.m_count, note.m_start.m_divis, 0)};
    const auto range = measure.m_slots.equal_range(key);
    std::uint32_t graces = 0;
    for (auto it = range.first; it != range.second; ++it) {
        bool grace = false;
        if (it->second.type() == PACKET_NOTES && it->second.getBool(PROP_IS_GRACE_NOTE, grace) == kPacketOk && grace)
            ++graces;
    }
    return note.m_chord ? std::max<std::uint32_t>(graces, 1) : graces + 1;
}

// An explicit parentheses="no" (or bracket="no") keeps a cautionary accidental plain.
bool parenthesisedAccidental(const Conv_xml& xml, std::int32_t accidental)
{
    const ustring parentheses = xml.attr(accidental, u"parentheses");
    const ustring bracket = xml.attr(accidental, u"bracket");
    if (parentheses == u"yes" || bracket == u"yes")
        return true;
    if (parentheses == u"no" || bracket == u"no")
        return false;
    return xml.attr(accidental, u"cautionary") == u"yes" || xml.attr(accidental, u"editorial") == u"yes";
}

}  // namespace

// A rest's "display-step" and "display-octave" place it that many staff
// spaces from the middle line, where the rest stands by default.
std::optional<float> Conv_musicxml_reader::restStaffDistance(const Conv_musicxml_part_state& part, Util_markup& markup,
                                                             std::int32_t rest, std::uint8_t staff)
{
    const Conv_xml xml(markup);
    const std::int32_t step = xml.child(rest, u"display-step");
    const std::int32_t octave = xml.child(rest, u"display-octave");
    if (step == 0 || octave == 0)
        return std::nullopt;
    Score_pitch pitch;
    readPitch(markup, rest, u"display-step", u"display-alter", u"display-octave", pitch);
    const std::int32_t position = pitch.m_diatone + clefOffsetOf(part, staff);
    if (position == 0 || std::abs(position) > kMaxRestSteps)
        return std::nullopt;
    return float(position) / 2.0f;
}

void Conv_musicxml_reader::decideDivisions(Util_markup& markup, std::int32_t note, std::uint32_t duration)
{
    // No "divisions" before the first duration: the note's type says how
    // many make a quarter, and a note without one counts in quarters.
    const Conv_xml xml(markup);
    m_divisions_known = true;
    m_divisions = 1;
    Score_dur value = noteTypeDuration(xml.childText(note, u"type"));
    if (value.m_count == 0)
        return;
    std::uint32_t dots = 0;
    for (std::int32_t d = xml.child(note, u"dot"); d != 0 && dots < kMaxDots; d = xml.child(note, u"dot", d))
        ++dots;
    value = dottedValue(value, dots);
    // duration / (4 x value) divisions a quarter, when that is a whole number.
    const std::uint64_t numerator = std::uint64_t(duration) * value.m_divis;
    const std::uint64_t denominator = 4ull * value.m_count;
    if (numerator % denominator == 0 && numerator / denominator >= 1 && numerator / denominator <= INT32_MAX)
        m_divisions = std::int32_t(numerator / denominator);
    warn(formatWideString(u"MusicXML: the file gives no divisions; %d a quarter note are assumed", m_divisions));
}

void Conv_musicxml_reader::readNote(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure, Util_markup& markup,
                                    std::int32_t elem, Score_pos& pos)
{
    const Conv_xml xml(markup);
    countNoteLosses(part, markup, elem);
    Conv_musicxml_note note;
    note.m_start = measure.m_current_pos;
    note.m_print_hidden = xml.attr(elem, u"print-object") == u"no";
    const std::optional<Score_pos> skipped_head = std::exchange(measure.walk().m_skipped_head, std::nullopt);

    ustring voice_name;
    bool voice_assigned = false;
    bool string_found = false;
    bool duplicate = false;
    std::uint32_t beam_count = 0;
    ustring first_beam;
    bool beamed = false;
    bool hook = false;
    std::uint32_t lyrics = 0;
    std::vector<Lyric_extender> lyric_extenders;

    // The look-aheads keep the next "staff" child and the next notations
    // child with a tablature string, so a note costs what it holds.
    std::int32_t next_staff = xml.child(elem, u"staff");
    std::int32_t next_tab = 0;
    std::int32_t next_tab_string = 0;
    bool next_tab_known = false;

    const auto assignOnce = [&] {
        if (voice_assigned)
            return;
        part.assignVoice(note, voice_name);
        voice_assigned = !voice_name.empty();
    };

    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        if (e == next_staff)
            next_staff = xml.child(elem, u"staff", e);
        if (e == next_tab)
            next_tab_known = false;
        if (const std::uint8_t staff = staffNumber(xml, next_staff, part); staff != 0)
            note.m_staff = staff;

        const ustring tag = xml.name(e);
        Core_packet& packet = note.m_packet;
        if (tag == u"grace") {
            note.m_grace = true;
            setIfAllowed(packet, PROP_IS_GRACE_NOTE, true);
            readGraceSlash(xml, e, packet);
            setDuration(packet, Score_dur(1, 8));
        } else if (tag == u"rest") {
            note.m_rest = true;
            packet = Core_packet(PACKET_REST);
            if (const std::optional<float> distance = restStaffDistance(part, markup, e, note.m_staff))
                packet.setFloat(PROP_STAFF_DISTANCE, *distance);
            const std::size_t staff = note.m_staff;
            std::uint16_t clef = 0;
            if (staff <= part.m_clefs.size() && part.m_clefs[staff - 1].type() == PACKET_CLEF &&
                part.m_clefs[staff - 1].getEnumCode(PROP_CLEF_TYPE, clef) == kPacketOk && clef == ENUM_CLEF_TYPE_TAB)
                duplicate = true;
        } else if (tag == u"chord" && skipped_head.has_value()) {
            // The chord's first note went to the part of its staff: this
            // note begins the chord in this part, where that note began.
            pos = *skipped_head;
            note.m_start = Score_dur(pos.m_count, pos.m_divis);
        } else if (tag == u"chord") {
            note.m_start = measure.m_last_note_pos;
            // A chord note on a staff the chord's own cannot cross to (staff 3
            // of a chord on staff 1) begins a chord of its own there, where
            // the chord began.
            const bool apart = !note.m_grace && part.m_staves > 2 && !part.m_has_tab_staff &&
                               note.m_staff != measure.m_last_staff &&
                               !crossesInPair(measure.m_last_staff, note.m_staff) &&
                               measure.lastNoteOf(measure.m_last_voice, measure.m_last_staff) != nullptr;
            if (apart)
                pos = Score_pos(kConvInsideMarker, note.m_start.m_count, note.m_start.m_divis, 0);
            else
                note.m_chord = true;
        } else if (tag == u"pitch") {
            Score_pitch& pitch = note.m_item.m_pitch;
            readPitch(markup, e, u"step", u"alter", u"octave", pitch);
            // The stored pitch sounds: the part's transposition, then the
            // octave line in force.
            pitch.transposeInterval(part.m_transpose_direction, kNoteNameC, kModeMajor, part.m_transpose_pitch,
                                    kModeMajor, std::int8_t(part.m_transpose_octaves));
            switch (part.m_octave_shift) {
            case ENUM_OCTAVE_TYPE_8VA:
                shiftOctaves(pitch, kTransposeDown, 1);
                break;
            case ENUM_OCTAVE_TYPE_8VB:
                shiftOctaves(pitch, kTransposeUp, 1);
                break;
            case ENUM_OCTAVE_TYPE_15MA:
                shiftOctaves(pitch, kTransposeDown, 2);
                break;
            case ENUM_OCTAVE_TYPE_15MB:
                shiftOctaves(pitch, kTransposeUp, 2);
                break;
            default:
                break;
            }
            if (m_from_old_own && measure.m_percussion_clef) {
                if (part.m_unpitched) {
                    pitch = kPitchB4;
                } else if (const auto found = part.m_instruments.find(part.m_current_instrument_id);
                           found != part.m_instruments.end()) {
                    const std::uint32_t id = found->second.m_instrument_id;
                    const bool third = std::find(std::begin(kThirdUpInstruments), std::end(kThirdUpInstruments), id) !=
                                       std::end(kThirdUpInstruments);
                    const std::int32_t diatone = pitch.m_diatone + (third ? kThirdUpSteps : kFifthUpSteps);
                    if (diatone <= kPitchDiatoneMax)
                        pitch = Score_pitch(std::int8_t(diatone), 0);
                }
            } else if (part.m_unpitched) {
                pitch = kPitchB4;
            } else if (measure.m_staff_kind == kConvStaffOneLine) {
                squeezeToOneLine(pitch);
            }
            // After the pitch is known as stored: the tablature copy of a note on another staff lends its string
            // to the notation note at the same place, and is not filed.
            if (!next_tab_known) {
                next_tab = 0;
                next_tab_string = 0;
                for (std::int32_t n = xml.child(elem, u"notations", e); n != 0; n = xml.child(elem, u"notations", n)) {
                    if (const std::int32_t string = tabStringOf(xml, n); string != 0) {
                        next_tab = n;
                        next_tab_string = string;
                        break;
                    }
                }
                next_tab_known = true;
            }
            if (next_tab_string > 0) {
                string_found = true;
                const Score_pos at(kConvInsideMarker, note.m_start.m_count, note.m_start.m_divis, 0);
                for (std::uint8_t v = 1; v <= kNotesVoiceCount; ++v) {
                    if (v == note.m_staff)
                        continue;
                    const auto range = measure.m_slots.equal_range(Conv_musicxml_slot_key{v, at});
                    for (auto it = range.first; it != range.second; ++it) {
                        if (it->second.type() != PACKET_NOTES)
                            continue;
                        Score_note_items items;
                        items.readFromPacket(it->second);
                        if (!items.hasItems())
                            continue;
                        duplicate = true;
                        string_found = false;
                        // A list that mixes strings with none cannot hold the
                        // none (it reads back as string 1), so the copy finds
                        // its note by pitch first, then the first without one.
                        auto target = std::find_if(items.begin(), items.end(),
                                                   [&](const Score_note_item& item) { return item.m_pitch == pitch; });
                        if (target == items.end()) {
                            target = std::find_if(items.begin(), items.end(),
                                                  [](const Score_note_item& item) { return item.m_tab_string == 0; });
                        }
                        if (target != items.end()) {
                            target->m_tab_string = std::uint8_t(next_tab_string);
                            items.writeToPacket(it->second);
                        }
                    }
                }
            }
            if (part.m_has_tab_staff && part.m_staves > 1 && !string_found)
                part.m_tab_only = false;
            if (!note.m_rest)
                writeItem(packet, note.m_item);
        } else if (tag == u"unpitched") {
            Score_pitch& pitch = note.m_item.m_pitch;
            readPitch(markup, e, u"display-step", u"display-alter", u"display-octave", pitch);
            if (part.m_unpitched)
                pitch = kPitchB4;
            if (measure.m_staff_kind == kConvStaffOneLine)
                squeezeToOneLine(pitch);
            if (!note.m_rest)
                writeItem(packet, note.m_item);
        } else if (tag == u"duration") {
            std::int32_t value = 0;
            if (!parseIntInRange(xml.text(e), value, 1, INT32_MAX))
                return;
            if (!m_divisions_known)
                decideDivisions(markup, elem, std::uint32_t(value));
            const std::optional<Score_dur> d = convDuration(std::uint64_t(value), std::uint64_t(m_divisions));
            if (!d.has_value()) {
                warn(formatWideString(u"MusicXML: a note of %d divisions does not fit the measure and was dropped",
                                      value));
                return;
            }
            note.m_duration = *d;
            setDuration(packet, note.m_duration);
        } else if (tag == u"tie") {
            if (xml.attr(e, u"type") == u"start")
                note.m_tie_start = true;
            else if (xml.attr(e, u"type") == u"stop")
                note.m_tie_stop = true;
        } else if (tag == u"voice") {
            voice_name = xml.text(e);
        } else if (tag == u"type") {
            note.m_type_duration = noteTypeDuration(xml.text(e));
            note.m_plain_type_duration = note.m_type_duration;
            note.m_dots = 0;
            // An unknown type keeps the grace note's eighth.
            if (note.m_grace && note.m_type_duration.m_count != 0)
                setDuration(packet, note.m_type_duration);
        } else if (tag == u"dot") {
            // The duration holds the dots; the written value takes them so
            // that a dotted tuplet note is fitted to its dotted value.
            if (note.m_plain_type_duration.m_count != 0 && note.m_dots < kMaxDots) {
                ++note.m_dots;
                note.m_type_duration = dottedValue(note.m_plain_type_duration, note.m_dots);
            }
        } else if (tag == u"accidental") {
            // The accidental is shown, whatever the key; its sign comes from
            // "alter". A cautionary, editorial, parenthesised or bracketed one
            // is drawn in parentheses, unless the file turns them off.
            const std::uint8_t style = parenthesisedAccidental(xml, e) ? kCautionaryParenthesised : kCautionaryShown;
            if (packet.canHaveProperty(PROP_CAUTIONARY_ACCIDENTALS))
                packet.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, {style});
            note.m_item.m_cautionary = style;
        } else if (tag == u"time-modification") {
            if (note.m_grace)
                continue;
            const std::uint32_t actual = readTimeModification(markup, e, note);
            fitTupletDuration(note);
            if (note.m_chord)
                continue;
            const std::uint32_t normal = actual == 0 ? 0 : noteUIntOr(packet, PROP_TUPLET_INTO, 0);
            // A ratio that is no multiple of the pending group's starts a new
            // group; a multiple is a tuplet nested in it, and the group runs on.
            if (measure.m_tuplet_sum.m_count != 0 && actual != 0 &&
                !nestsInTuplet(actual, normal, measure.walk().m_tuplet_fits, measure.walk().m_tuplet_into))
                closeTupletGroupAtLastNote(measure);
            if (measure.m_tuplet_sum.m_count == 0) {
                const std::uint64_t span = std::uint64_t(note.m_duration.m_count) * actual;
                measure.walk().m_tuplet_span =
                    Score_dur(span > UINT32_MAX ? 0 : std::uint32_t(span), note.m_duration.m_divis);
                measure.walk().m_tuplet_fits = actual;
                measure.walk().m_tuplet_into = normal;
                measure.walk().m_tuplet_number = 0;
                note.m_opens_tuplet = true;
            }
            note.m_in_tuplet = true;
            const std::optional<Score_dur> sum = convAdd(measure.m_tuplet_sum, note.m_duration);
            if (sum.has_value()) {
                measure.m_tuplet_sum = *sum;
            } else {
                warn(u"MusicXML: a tuplet group does not fit the measure and was not grouped");
                measure.m_tuplet_sum = Score_dur(0, 1);
            }
        } else if (tag == u"stem") {
            const ustring stem = xml.text(e);
            if (!packet.canHaveProperty(PROP_FORCED_STEM))
                continue;
            if (stem == u"up")
                packet.setEnumCode(PROP_FORCED_STEM, ENUM_FORCED_STEM_STEM_UP);
            else if (stem == u"down")
                packet.setEnumCode(PROP_FORCED_STEM, ENUM_FORCED_STEM_STEM_DOWN);
            else if (stem == u"none")
                setIfAllowed(packet, PROP_HIDE_STEM, true);
        } else if (tag == u"staff") {
            if (const std::uint8_t staff = staffNumber(xml, e, part); staff != 0) {
                note.m_staff = staff;
                packet.setUInt8(PROP_STAFF, staff);
            }
            assignOnce();
        } else if (tag == u"notations") {
            assignOnce();
            readNotations(note, part, measure, markup, e);
        } else if (tag == u"lyric") {
            // Each "lyric" is a verse: the first by its number as written,
            // later unnamed ones numbered by their place unless they name
            // another. A named one is its number and name wherever it stands,
            // so that its line does not change with the lyrics beside it.
            ++lyrics;
            ustring verse = xml.attr(e, u"number");
            const ustring name = xml.attr(e, u"name");
            if (lyrics > 1 && name.empty() && (verse.empty() || verse == u"1"))
                verse = formatWideString(u"%d", std::int32_t(lyrics));
            verse = lyricVerse(part, verse, name);
            assignOnce();
            readLyric(measure, note.m_start, markup, e, note.m_staff, note.m_voice, verse);
            hideUnprintedLyric(xml, elem, e, measure);
            lyric_extenders.push_back(lyricExtender(markup, e, verse));
        } else if (tag == u"x-melisma" && m_from_legacy_reader) {
            extendMelisma(part, markup, e);
        } else if (tag == u"beam") {
            const ustring text = xml.text(e);
            if (text == u"begin" || text == u"continue")
                ++beam_count;
            else if (text == u"forward hook" || text == u"backward hook")
                hook = true;
            if (const ustring number = xml.attr(e, u"number"); number.empty() || number == u"1")
                first_beam = text;
            beamed = true;
        } else if (tag == u"beam-overrides" && m_from_legacy_reader) {
            std::int32_t value = 0;
            if (!parseIntInRange(xml.text(e), value, 0, kMaxBeamOverride))
                value = 0;
            if (!m_direction_beam_flag && packet.canHaveProperty(PROP_BEAM_OVERRIDES))
                packet.setInt8(PROP_BEAM_OVERRIDES, std::int8_t(value));
        } else if (tag == u"notehead") {
            const ustring text = xml.text(e);
            note.m_item.m_note_symbol = noteheadSymbol(convTrim(text), xml.attr(e, u"filled"));
            if (packet.canHaveProperty(PROP_NOTE_SYMBOLS))
                packet.setUInt8Vector(PROP_NOTE_SYMBOLS, {note.m_item.m_note_symbol});
            if (text == u"slash")
                setIfAllowed(packet, PROP_SHOW_AS_RHYTHM, true);
            // A head in parentheses is a ghost note (a rest's parentheses are counted lost).
            if (xml.attr(e, u"parentheses") == u"yes" && !note.m_rest) {
                note.m_item.m_ghost = true;
                writeItem(packet, note.m_item);
            }
        } else {
            unreadElement(u"note", markup, e);
        }
    }

    Core_packet& packet = note.m_packet;
    if (!note.m_rest && !packet.hasProperty(PROP_PITCHES)) {
        logMessage(kLogErrors, u"MusicXML: note element did not have pitches");
        return;
    }
    if (!packet.hasProperty(PROP_DURATION_COUNT)) {
        logMessage(kLogErrors, u"MusicXML: note element did not have duration");
        return;
    }
    // Slash notation of the measure style draws each chord as a rhythm slash.
    if (!note.m_rest && note.m_staff >= 1 && note.m_staff <= 4 &&
        (part.m_slash_staves & (1u << (note.m_staff - 1))) != 0) {
        setIfAllowed(packet, PROP_SHOW_AS_RHYTHM, true);
        if (!part.m_slash_stems)
            setIfAllowed(packet, PROP_HIDE_STEM, true);
    }
    // Dots and ledger lines the file does not print.
    if (!note.m_rest) {
        std::uint8_t hidden_parts = 0;
        if (xml.attr(elem, u"print-dot") == u"no" && xml.child(elem, u"dot") != 0)
            hidden_parts |= kPrintStyleNoDots;
        if (xml.attr(elem, u"print-leger") == u"no")
            hidden_parts |= kPrintStyleNoLedgers;
        if (hidden_parts != 0)
            packet.setUInt8(PROP_PRINT_STYLE, hidden_parts);
    }
    // A note the file does not print is left off the page: a grace or chord
    // note is dropped, any other keeps its time as a hidden rest.
    bool dropped_hidden = false;
    bool hidden_head = false;
    if (note.m_print_hidden && !note.m_rest) {
        if (note.m_grace || note.m_chord) {
            dropped_hidden = true;
        } else {
            packet = hiddenRestFor(packet);
            note.m_rest = true;
            hidden_head = true;
        }
        note.m_tie_start = false;
        note.m_tie_stop = false;
        note.m_let_ring = false;
    }
    Score_pos next = pos;
    if (!note.m_chord && !note.m_grace) {
        const std::optional<Score_dur> ahead = convAdd(Score_dur(pos.m_count, pos.m_divis), note.m_duration);
        if (!ahead.has_value()) {
            warn(u"MusicXML: a note beyond the measure's reach was dropped");
            return;
        }
        next.m_count = ahead->m_count;
        next.m_divis = ahead->m_divis;
    }
    assignOnce();
    if (!note.m_chord && !note.m_rest && part.m_staves >= 2 && !part.m_has_tab_staff && !voice_name.empty())
        followBeamHome(part, note, voice_name, first_beam);
    const bool filed = (!duplicate || string_found || part.m_is_tab_part || part.m_staves == 1) && !dropped_hidden;

    if (beamed && filed) {
        const auto key = std::make_pair(note.m_voice, note.m_staff);
        const std::int64_t old = measure.walk().m_beam_counts[key];
        measure.walk().m_beam_counts[key] = beam_count;
        Core_packet* prev = measure.lastNoteOf(measure.m_last_voice, measure.m_last_staff);
        if (prev != nullptr && prev->canHaveProperty(PROP_BEAM_OVERRIDES)) {
            const std::int64_t fp = flagCount(packetDuration(*prev));
            const std::int64_t fc = flagCount(packetDuration(packet));
            const std::int64_t d = std::clamp<std::int64_t>(old - std::min(fp, fc), INT8_MIN, INT8_MAX);
            std::optional<std::int8_t> value;
            if (measure.walk().m_last_beam_hook) {
                if (d != 0)
                    value = std::int8_t(d);
                else if (old >= 1)
                    value = 1;
            } else if (d == 0) {
                if (old >= 1)
                    value = 1;
            } else if (d + fp == 0) {
                value = std::int8_t(d);
            }
            if (value.has_value())
                prev->setInt8(PROP_BEAM_OVERRIDES, *value);
        }
    }
    measure.walk().m_last_beam_hook = hook;
    // A file that writes beams is followed where it writes none, and a
    // "begin" starts a group even after a note that said "continue": the
    // note before ends its beam (an override that takes all its flags).
    if (m_file_has_beams && !m_from_legacy_reader && filed && !note.m_chord && !note.m_grace && !note.m_rest &&
        (!beamed || first_beam == u"begin")) {
        Core_packet* prev = measure.lastMainNoteOf(note.m_voice, note.m_staff);
        if (prev != nullptr && prev->canHaveProperty(PROP_BEAM_OVERRIDES)) {
            const std::int64_t fp = flagCount(packetDuration(*prev));
            if (fp >= 1 && fp <= INT8_MAX)
                prev->setInt8(PROP_BEAM_OVERRIDES, std::int8_t(-fp));
        }
    }

    // A plain note after a group that has not reached its length ends it.
    if (measure.m_tuplet_sum.m_count != 0 && !note.m_in_tuplet && !note.m_chord && !note.m_grace)
        closeTupletGroupAtLastNote(measure);
    if (measure.m_tuplet_sum.m_count != 0) {
        bool close = false;
        if (m_from_old_own) {
            Score_dur target =
                note.m_normal_type_duration.m_count != 0 ? note.m_normal_type_duration : note.m_type_duration;
            const std::uint64_t count = std::uint64_t(target.m_count) * note.m_normal_notes;
            if (count <= UINT32_MAX) {
                target.m_count = std::uint32_t(count);
                reduceDuration(target);
                close = convAtLeast(measure.m_tuplet_sum, target);
            }
        } else {
            // Without a "tuplet" start the time modification alone gives the
            // group, which ends when its notes fill its length.
            close = measure.walk().m_tuplet_span.m_count != 0 &&
                    convAtLeast(measure.m_tuplet_sum, measure.walk().m_tuplet_span);
        }
        if (close) {
            const std::optional<Score_dur> remaining = convSubtract(measure.m_tuplet_sum, note.m_duration);
            closeTupletGroup(measure, packet, remaining.value_or(Score_dur(0, 1)));
        }
    }

    const std::uint32_t grace_number = note.m_grace ? graceNumberAt(measure, note) : 0;
    if (note.m_tie_stop && filed && !note.m_rest)
        measure.m_ties.get().m_tie_stops.push_back(
            Conv_musicxml_ties::Tie_stop{note.m_voice, note.m_start, grace_number, note.m_item.m_pitch.toCode()});
    if (note.m_tie_start || (note.m_let_ring && filed && !note.m_rest && !note.m_grace)) {
        Core_packet tie(PACKET_TIE);
        tie.setUInt32(PROP_SPECIFIC_COUNT, note.m_start.m_count);
        tie.setUInt32(PROP_SPECIFIC_DIVIS, note.m_start.m_divis);
        if (grace_number != 0)
            tie.setUInt32(PROP_SPECIFIC_GRACE, grace_number);
        if (note.m_tie_side != 0)
            tie.setEnumCode(PROP_TIE_SIDE, note.m_tie_side);
        tie.setUInt16(PROP_ATTACHED_PITCH, note.m_item.m_pitch.toCode());
        if (note.m_voice != 1)
            tie.setUInt8(PROP_ATTACHED_VOICE, note.m_voice);
        // A let-ring tie ends at no note: it is filed once the file's own
        // ties have been checked for their notes.
        if (note.m_tie_start)
            measure.addAtStart(tie);
        else
            measure.m_ties.get().m_let_ring_ties.push_back(tie);
    }
    if (note.m_rest && note.m_print_hidden) {
        ++measure.m_hidden_rests;
        packet.setBool(PROP_HIDDEN_REST, true);
    }

    if (!note.m_chord && filed)
        continueLyricExtenders(part, note, lyric_extenders);
    if (!note.m_chord && filed && !note.m_grace)
        continueLetRing(part, measure, note);
    if (!note.m_chord) {
        measure.m_last_note_pos = Score_dur(pos.m_count, pos.m_divis);
        if (note.m_in_tuplet)
            measure.walk().m_tuplet_voice = note.m_voice;
        measure.walk().m_hidden_chord_head.reset();
        if (filed) {
            measure.addAt(note.m_voice, pos, packet);
            part.m_has_notes = part.m_has_notes || !note.m_rest;
            if (hidden_head)
                measure.walk().m_hidden_chord_head = Conv_musicxml_slot_key{note.m_voice, pos};
        }
        pos = next;
        measure.m_current_pos = Score_dur(pos.m_count, pos.m_divis);
        if (convLess(measure.m_end_pos, measure.m_current_pos))
            measure.m_end_pos = measure.m_current_pos;
    } else if (filed && note.m_rest) {
        logMessage(kLogErrors, u"MusicXML: a rest in a chord was not imported");
    } else if (filed && measure.walk().m_hidden_chord_head.has_value()) {
        // The chord's first note is hidden: this note heads the chord in its
        // rest's place, in its tuplet group.
        const auto range = measure.m_slots.equal_range(*measure.walk().m_hidden_chord_head);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.type() != PACKET_REST)
                continue;
            for (const std::int32_t id : {PROP_TUPLETGRP_COUNT, PROP_TUPLETGRP_DIVIS})
                if (it->second.hasProperty(id) && !note.m_packet.hasProperty(id))
                    note.m_packet.copyPropertyFrom(id, it->second);
            it->second = note.m_packet;
            part.m_has_notes = true;
            if (measure.m_hidden_rests > 0)
                --measure.m_hidden_rests;
            break;
        }
        measure.walk().m_hidden_chord_head.reset();
    } else if (filed) {
        // The member's pitch joins the chord; its own packet is not filed.
        if (Core_packet* prev = measure.lastNoteOf(measure.m_last_voice, measure.m_last_staff)) {
            Score_note_items items;
            items.readFromPacket(*prev);
            // A chord note written on the other staff of the pair is drawn there.
            note.m_item.m_cross_staff = part.m_staves >= 2 && !part.m_has_tab_staff &&
                                        crossesInPair(convByteProperty(*prev, PROP_STAFF, 1), note.m_staff);
            items.push_back(note.m_item);
            items.writeToPacket(*prev);
            // The chord leaves out only what each of its notes leaves out.
            const std::uint8_t chord_hidden = convByteProperty(*prev, PROP_PRINT_STYLE, 0);
            const std::uint8_t kept = chord_hidden & convByteProperty(note.m_packet, PROP_PRINT_STYLE, 0);
            if (kept != chord_hidden) {
                if (kept == 0)
                    prev->removeProperty(PROP_PRINT_STYLE);
                else
                    prev->setUInt8(PROP_PRINT_STYLE, kept);
            }
            // Marks of the whole chord written on a later member of it.
            for (const std::int32_t id :
                 {PROP_TREMOLO_TYPE, PROP_TREMOLO_NUMBER, PROP_ARTICULATION, PROP_ARTICULATION_SIDE, PROP_ARPEGGIO})
                if (note.m_packet.hasProperty(id) && !prev->hasProperty(id))
                    prev->copyPropertyFrom(id, note.m_packet);
        } else {
            logMessage(kLogErrors, u"MusicXML: a chord note without a note before it was not imported");
        }
    }
    m_direction_beam_flag = false;
}
