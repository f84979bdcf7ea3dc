// The marks inside a MusicXML direction: hairpins, octave lines and guitar
// techniques paired through region ids, dynamics, pedal marks, metronome
// marks, tempo changes and cuts.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// Turns the marks of a MusicXML direction into packets, most of them appended to the direction's
// m_packets. A line's start takes a region id and pushes it on a stack kept in the part; its stop
// pops the newest id and ends the region, so both packets carry the same id. Metronome marks go
// through readBeat and writeBeat, and finishTempoMark later reconciles them with the sound's tempo
// and the words collected so far. finishTempoMark and giveLineItsLaterWords rely on packet indexes
// saved by readMetronome and readExtensionLine, so those must run first and the packets before the
// saved index must stay in place. Marks that cannot be held are counted as losses or warned about.
constexpr std::int32_t kDefaultOctaveSize = 8;
// Palm mutes and slaps numbered 0 keep a key of their own.
constexpr std::int64_t kTechniqueKeyForZero = 9999;
// Added or subtracted by applyEffectiveDynamic for a trailing "+" or "-". It is less than half the
// distance between two neighbouring codes, so a signed level stays nearest to its own.
constexpr float kDynamicSignStep = 0.3f;
// A metronome mark and a sound tempo this close (quarter notes a minute) agree.
constexpr double kSoundTempoTolerance = 0.5;
// A bracket's end-length: tenths of a staff space, kept up to 10 spaces.
constexpr double kTenthsPerSpace = 10.0;
constexpr double kMaxHookTenths = 100.0;

// The tags after the plain dynamics, with the expression each one names.
struct Accent_row {
    const char16_t* tag;
    const char16_t* ident;
};
constexpr Accent_row kAccentDynamics[] = {
    {u"fz", u"fzdo"}, {u"sfz", u"sfzo"}, {u"sffz", u"sffz"}, {u"sf", u"sfdo"}, {u"sfp", u"sfpo"}, {u"fp", u"fpno"},
};
// Dynamics that neither a "Dynamic" code nor an accent expression holds:
// expressions that show the file's letters ("Score text"), with the list's
// rinforzando where it is one (its own text is "rfz").
struct Shown_dynamic {
    const char16_t* tag;
    const char16_t* ident;  // nullptr: none
    // When true, the tag itself becomes the score text. "rf" needs this because it borrows an
    // expression whose own text is "rfz".
    bool shows_tag;
};
constexpr Shown_dynamic kShownDynamics[] = {
    {u"rfz", u"rfzo", false},   {u"rf", u"rfzo", true}, {u"sfpp", nullptr, true}, {u"pppppp", nullptr, true},
    {u"ffffff", nullptr, true}, {u"pf", nullptr, true}, {u"sfzp", nullptr, true}, {u"n", nullptr, true},
};

const Shown_dynamic* shownDynamic(ustring_view tag)
{
    for (const Shown_dynamic& row : kShownDynamics)
        if (tag == row.tag)
            return &row;
    return nullptr;
}

// Most callers also require m_from_legacy_reader before they trust this attribute; readMetronome
// and readTempoChange test it alone.
bool hiddenAttribute(const Conv_xml& xml, std::int32_t elem)
{
    return xml.attr(elem, u"x-hidden") == u"yes";
}

// The start and the end of a line are matched by this id alone, so both packets must be given the
// same one.
void markRegion(Core_packet& packet, std::uint16_t start_or_end, std::uint16_t id)
{
    packet.setEnumCode(PROP_START_OR_END, start_or_end);
    packet.setUInt16(PROP_REGION_ID, id);
}

// Takes the newest open id off the stack; 0 when the stack is empty.
std::uint16_t popRegion(std::vector<std::uint16_t>& stack)
{
    if (stack.empty())
        return 0;
    // Last in, first out: when lines with the same key are nested, a stop closes the one opened
    // most recently.
    const std::uint16_t id = stack.back();
    stack.pop_back();
    return id;
}

// The beat of a metronome or tempo change: its last "beat-unit" with the
// dots that follow it, and "per-minute".
struct Beat {
    // A count of 0 means that no usable "beat-unit" was read; writeBeat refuses such a beat.
    Score_dur m_unit{0, 1};
    double m_per_minute = 0;
    ustring m_per_minute_text;  // as written, trimmed
    bool m_per_minute_number = false;  // the text is a number
    std::uint32_t m_dots = 0;
    ustring m_unit_name;
    bool m_dots_overflow = false;
    std::uint32_t m_units = 0;  // "beat-unit"s read: two equate one note with another
};

Beat readBeat(const Conv_xml& xml, std::int32_t elem)
{
    Beat beat;
    // Kept in 64 bits so that the doubling for a dot can be tested against the 32-bit limit before
    // it is narrowed.
    std::uint64_t count = 0;
    std::uint64_t divis = 1;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"beat-unit") {
            beat.m_unit_name = convTrim(xml.text(e));
            ++beat.m_units;
            // Each "beat-unit" replaces the one before it and its dots, so in a mark that equates
            // two notes the last note remains and m_units tells that there were two.
            beat.m_unit = Conv_musicxml_reader::noteTypeDuration(xml.text(e));
            beat.m_dots = 0;
            count = beat.m_unit.m_count;
            divis = beat.m_unit.m_divis;
        } else if (tag == u"beat-unit-dot") {
            // Each dot adds the base count on a doubled divisor: 3c/2d, 7c/4d ...
            const std::uint64_t next_count = 2 * count + beat.m_unit.m_count;
            // m_unit still holds the undotted note here, which the formula needs. From 1/4 the
            // first dot gives (2*1+1)/(2*4) = 3/8, and the second (2*3+1)/(2*8) = 7/16.
            const std::uint64_t next_divis = 2 * divis;
            if (next_divis > std::numeric_limits<std::uint32_t>::max() ||
                next_count > std::numeric_limits<std::uint32_t>::max()) {
                // A dot that does not fit is left out of both the fraction and m_dots, so the two
                // still agree; readMetronome warns about it.
                beat.m_dots_overflow = true;
                continue;
            }
            count = next_count;
            divis = next_divis;
            ++beat.m_dots;
        } else if (tag == u"per-minute") {
            beat.m_per_minute_text = convTrim(xml.text(e));
            beat.m_per_minute_number = parseDouble(beat.m_per_minute_text, beat.m_per_minute);
            if (!beat.m_per_minute_number)
                beat.m_per_minute = 0;
        }
    }
    // The dotted value is stored after the loop, because until then m_unit serves as the base for
    // further dots.
    beat.m_unit = Score_dur(std::uint32_t(count), std::uint32_t(divis));
    return beat;
}

// Writes the beat into a "Tempo" or "Tempo change" packet; false when the
// packet must not be written (no beat unit, or no tempo the schema takes).
bool writeBeat(const Beat& beat, Core_packet& packet)
{
    // Written as a negated comparison so that a tempo that is not a number is refused along with
    // zero and negative ones.
    if (beat.m_unit.m_count == 0 || !(beat.m_per_minute > 0))
        return false;
    // The tempo is set first because it can be refused; in that case the packet's beat properties
    // have not been touched.
    if (packet.setDouble(PROP_BEATS_PER_MIN, beat.m_per_minute) != kPacketOk)
        return false;
    packet.setUInt32(PROP_BEAT_COUNT, beat.m_unit.m_count);
    packet.setUInt32(PROP_BEAT_DIVIS, beat.m_unit.m_divis);
    return true;
}

// The first number in a text tempo ("c. 60", "60-66"); 0 without one.
double leadingTempo(const ustring& text)
{
    const std::size_t from = text.find_first_of(u"0123456789");
    if (from == ustring::npos)
        return 0;
    std::size_t to = text.find_first_not_of(u"0123456789", from);
    // A full stop belongs to the number when a digit follows it: "72.5 ca" gives 72.5, while "60.
    // or so" gives 60.
    if (to != ustring::npos && text[to] == u'.' && to + 1 < text.size() && text[to + 1] >= u'0' && text[to + 1] <= u'9')
        to = text.find_first_not_of(u"0123456789", to + 1);
    double value = 0;
    // The substring runs to the end of the text when no other character follows the number.
    return parseDouble(text.substr(from, to == ustring::npos ? ustring::npos : to - from), value) ? value : 0;
}

// The metronome mark as text: the beat's note (its name where the text fonts
// have no note character), its dots, "=" and the tempo as written.
ustring metronomeText(const Beat& beat, bool parentheses)
{
    ustring note = beat.m_unit_name;
    if (note == u"quarter")
        note = u"\u2669";
    else if (note == u"eighth")
        note = u"\u266A";
    // Dots are added as full stops after the note, so a dotted half at 60 reads "half. = 60".
    note.append(beat.m_dots, u'.');
    const ustring mark = note + u" = " + beat.m_per_minute_text;
    return parentheses ? u"(" + mark + u")" : mark;
}

// The direction of the crescendo or diminuendo that the words name; 0 for
// other words.
std::uint16_t textHairpinDirection(const ustring& text)
{
    ustring words(text);
    for (char16_t& c : words)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    // Tested before "cresc", because "decrescendo" contains those letters too and would otherwise
    // be read as a crescendo.
    if (words.find(u"dim") != ustring::npos || words.find(u"decresc") != ustring::npos)
        return ENUM_HAIRPIN_DIRECTION_DIM;
    if (words.find(u"cresc") != ustring::npos)
        return ENUM_HAIRPIN_DIRECTION_CRESC;
    return 0;
}

}  // namespace

std::uint16_t Conv_musicxml_reader::regionIdFor(Conv_musicxml_part_state& part, Conv_region_kind kind,
                                                const char16_t* mark)
{
    // An id of 0 means none was free. The warning is given here, and the caller must then write no
    // packet and open no line.
    const std::uint16_t id = part.newRegionId(kind, m_measure_index);
    if (id == 0)
        warnDropped(kConvNoRegionIdReason, mark,
                    formatWideString(u"MusicXML: part %s: every region id is in use; a %s was dropped",
                                     part.m_id.c_str(), mark));
    return id;
}

// Ends the region and hands the id back, so a caller can pop, end and test in one expression. The
// id may be 0 when the stack was empty; callers test the returned value before marking a packet.
std::uint16_t Conv_musicxml_reader::ended(Conv_musicxml_part_state& part, Conv_region_kind kind, std::uint16_t id)
{
    part.endRegion(kind, id, m_measure_index);
    return id;
}

void Conv_musicxml_reader::readWedge(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                     Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    d.m_measure_end = false;
    const ustring type = xml.attr(elem, u"type");
    const std::int32_t number = numberAttribute(markup, elem);
    Core_packet packet(PACKET_HAIRPIN);
    if (m_from_legacy_reader && hiddenAttribute(xml, elem))
        packet.setBool(PROP_HIDDEN, true);
    packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
    if (type == u"crescendo" || type == u"diminuendo") {
        const std::uint16_t id = regionIdFor(part, Conv_region_kind::hairpin, u"hairpin");
        if (id == 0)
            return;
        // Stacks are kept by the "number" attribute, so wedges that overlap under different
        // numbers each find their own stop.
        part.m_open_wedges[number].push_back(id);
        packet.setEnumCode(PROP_HAIRPIN_DIRECTION,
                           type == u"crescendo" ? ENUM_HAIRPIN_DIRECTION_CRESC : ENUM_HAIRPIN_DIRECTION_DIM);
        markRegion(packet, ENUM_START_OR_END_START, id);
    } else if (type == u"stop") {
        // A stop at default-x "0" sets this flag for the direction; any other wedge leaves it
        // cleared by the reset above. It is set even if the stop turns out to have no open wedge.
        d.m_measure_end = xml.attr(elem, u"default-x") == u"0";
        const std::uint16_t id = ended(part, Conv_region_kind::hairpin, popRegion(part.m_open_wedges[number]));
        // A stop without an open wedge writes no packet, since it would name no region.
        if (id == 0)
            return;
        markRegion(packet, ENUM_START_OR_END_END, id);
    } else {
        return;
    }
    d.m_packets.push_back(packet);
}

void Conv_musicxml_reader::readOctaveShift(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                           Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    std::int32_t size = kDefaultOctaveSize;
    // A missing or unreadable size falls back to one octave. It is assigned again because the
    // failed parse may have changed it.
    if (!parseInt(xml.attr(elem, u"size"), size))
        size = kDefaultOctaveSize;
    const ustring type = xml.attr(elem, u"type");
    const bool stop = type == u"stop";
    // The sign carries the direction: "down" with size 8 becomes -8, an 8va line, and "up" becomes
    // 8, an 8vb line. Widening before the negation avoids overflow for the smallest 32-bit size.
    const std::int64_t signed_size = type == u"down" ? -std::int64_t(size) : std::int64_t(size);
    // A stop, and a size other than 8 or 15, keeps this value. A line of such a size is still
    // opened, so that its stop finds a region.
    std::uint16_t octave = ENUM_OCTAVE_TYPE_NONE;
    if (!stop) {
        if (signed_size == -8)
            octave = ENUM_OCTAVE_TYPE_8VA;
        else if (signed_size == 8)
            octave = ENUM_OCTAVE_TYPE_8VB;
        else if (signed_size == -15)
            octave = ENUM_OCTAVE_TYPE_15MA;
        else if (signed_size == 15)
            octave = ENUM_OCTAVE_TYPE_15MB;
    }
    Core_packet packet(PACKET_OCTAVE);
    packet.setEnumCode(PROP_OCTAVE_TYPE, octave);
    if (m_from_legacy_reader && hiddenAttribute(xml, elem))
        packet.setBool(PROP_HIDDEN, true);
    if (stop) {
        // Octave lines share one stack per part whatever their "number", so a stop closes the
        // newest of them.
        const std::uint16_t id = ended(part, Conv_region_kind::octave, popRegion(part.m_open_octave_shifts));
        if (id == 0)
            return;
        markRegion(packet, ENUM_START_OR_END_END, id);
        part.m_octave_shift = ENUM_OCTAVE_TYPE_NONE;
    } else {
        const std::uint16_t id = regionIdFor(part, Conv_region_kind::octave, u"octave line");
        if (id == 0)
            return;
        part.m_open_octave_shifts.push_back(id);
        markRegion(packet, ENUM_START_OR_END_START, id);
        // The part remembers the shift in force until a matched stop resets it to none; an
        // unmatched stop returns before that reset.
        part.m_octave_shift = octave;
    }
    d.m_packets.push_back(packet);
}

void Conv_musicxml_reader::readPalmMute(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                        Conv_musicxml_direction& d)
{
    readGuitarTechnique(part, markup, elem, d, ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
}

void Conv_musicxml_reader::readSlap(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                    Conv_musicxml_direction& d)
{
    readGuitarTechnique(part, markup, elem, d, ENUM_GUITAR_TECHNIQUE_SLAP);
}

void Conv_musicxml_reader::readGuitarTechnique(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                               Conv_musicxml_direction& d, std::uint16_t technique)
{
    const Conv_xml xml(markup);
    const std::int32_t number = numberAttribute(markup, elem);
    // The sign of the key separates lines below the staff from the others, so number 1 below is -1
    // and number 1 above is 1. Zero has no negative, hence the substitute: number 0 gives 9999 or
    // -9999.
    std::int64_t key = number == 0 ? kTechniqueKeyForZero : number;
    if (d.m_placement == ENUM_MEASNUM_STAFF_SIDE_BELOW)
        key = -key;
    // Palm mutes and slaps have separate stacks, so a stop of one cannot close the other under the
    // same key.
    auto& stacks = technique == ENUM_GUITAR_TECHNIQUE_PALM_MUTE ? part.m_open_palm_mutes : part.m_open_slaps;
    Core_packet packet(PACKET_GUITAR_TECHNIQUE);
    packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
    packet.setEnumCode(PROP_GUITAR_TECHNIQUE, technique);
    packet.setString(PROP_SCORE_TEXT, techniqueText(technique));
    packet.setEnumCode(PROP_STYLE_ID, std::uint16_t(techniqueStyleId(technique)));
    if (xml.attr(elem, u"type") == u"stop") {
        // An unmatched stop still shows its text.
        if (const std::uint16_t id = ended(part, Conv_region_kind::technique, popRegion(stacks[key])))
            markRegion(packet, ENUM_START_OR_END_END, id);
    } else {
        const std::uint16_t id = regionIdFor(part, Conv_region_kind::technique, u"guitar technique");
        // Unlike an unmatched stop, a start that gets no id is dropped with its text.
        if (id == 0)
            return;
        stacks[key].push_back(id);
        markRegion(packet, ENUM_START_OR_END_START, id);
    }
    d.m_packets.push_back(packet);
}

// Returns one packet for the whole element, or one of type 0 when no known mark is in it, which
// the caller has to check. Three passes set the precedence: plain dynamics, then accents, then
// marks shown as letters. An element with "sfz" followed by "p" therefore keeps "p".
Core_packet Conv_musicxml_reader::readDynamics(Util_markup& markup, std::int32_t elem, std::uint16_t placement)
{
    const Conv_xml xml(markup);
    const bool hidden = m_from_legacy_reader && hiddenAttribute(xml, elem);
    Core_packet packet;
    std::int32_t kept = 0;
    for (std::int32_t e = xml.firstChild(elem); e != 0 && kept == 0; e = xml.next(e)) {
        const std::int32_t code = dynamicFromText(xml.name(e));
        if (code != ENUM_DYNAMIC_NONE) {
            packet.restartAs(PACKET_DYNAMIC);
            packet.setEnumCode(PROP_DYNAMIC, std::uint16_t(code));
            // A non-zero kept ends this loop and skips the later passes, and it tells
            // countDynamicsLosses which child was used.
            kept = e;
        }
    }
    for (std::int32_t e = xml.firstChild(elem); e != 0 && kept == 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        for (const Accent_row& row : kAccentDynamics) {
            if (tag == row.tag) {
                packet.restartAs(PACKET_EXPRESSION);
                packet.setString(PROP_EXPRESSION_IDENT, row.ident);
                kept = e;
                break;
            }
        }
    }
    for (std::int32_t e = xml.firstChild(elem); e != 0 && kept == 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (const Shown_dynamic* row = shownDynamic(tag)) {
            packet.restartAs(PACKET_EXPRESSION);
            if (row->ident != nullptr)
                packet.setString(PROP_EXPRESSION_IDENT, row->ident);
            if (row->shows_tag)
                packet.setString(PROP_SCORE_TEXT, tag);
            kept = e;
        }
    }
    // Called before the early return, so that an element with no usable mark still has its
    // children counted.
    countDynamicsLosses(markup, elem, kept);
    if (packet.type() == 0)
        return packet;
    // Dynamics without a placement go below the staff.
    packet.setEnumCode(PROP_STAFF_SIDE,
                       placement == ENUM_MEASNUM_STAFF_SIDE_NONE ? ENUM_MEASNUM_STAFF_SIDE_BELOW : placement);
    if (hidden)
        packet.setBool(PROP_HIDDEN, true);
    // The tweak is measured from the shown dynamic's code, which the expression packets do not
    // have.
    if (packet.type() == PACKET_DYNAMIC)
        applyEffectiveDynamic(xml.attr(elem, u"edynamic"), packet);
    return packet;
}

// Stores how far the effective level lies from the shown one, and must run after PROP_DYNAMIC is
// set. If the effective level's code is one above the shown one and a "+" follows it, the tweak is
// 1 + 0.3 = 1.3.
void Conv_musicxml_reader::applyEffectiveDynamic(const ustring& text, Core_packet& packet)
{
    if (text.empty())
        return;
    ustring level = text;
    float step = 0;
    if (level.back() == u'+') {
        step = kDynamicSignStep;
        level.pop_back();
    } else if (level.back() == u'-') {
        step = -kDynamicSignStep;
        level.pop_back();
    }
    const std::int32_t effective = dynamicFromText(level);
    // An unknown level leaves the packet without a tweak, even if a sign was read.
    if (effective == ENUM_DYNAMIC_NONE)
        return;
    std::uint16_t shown = ENUM_DYNAMIC_NONE;
    packet.getEnumCode(PROP_DYNAMIC, shown);
    const float tweak = float(effective - std::int32_t(shown)) + step;
    // The same level without a sign gives exactly 0, and the property is then left unset.
    if (tweak != 0)
        packet.setFloat(PROP_DYNAMIC_TWEAK, tweak);
}

void Conv_musicxml_reader::readPedal(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d)
{
    // The table's entries give the pedal marks their staff side and alignment.
    const Conv_xml xml(markup);
    const ustring type = xml.attr(elem, u"type");
    // The model holds no pedal line: each line is told once, at its start.
    if (type == u"start" && convTrim(xml.attr(elem, u"line")) == u"yes")
        m_losses.count(Conv_musicxml_loss::pedal_line);
    // A "change" is written as another pedal-down mark, with no pedal-up before it. Other types,
    // such as "continue", write nothing.
    if (type == u"start" || type == u"change" || type == u"stop") {
        Core_packet packet(PACKET_EXPRESSION);
        writeExpressionPacketForIdent(convFourCc(type == u"stop" ? "pdup" : "pddn"), packet);
        d.m_packets.push_back(packet);
    }
}

void Conv_musicxml_reader::readMetronome(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key,
                                         Conv_musicxml_measure& measure, Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    // Files from the legacy reader mark a tempo change on the metronome element itself. Those
    // become a tempo change packet and skip everything below, including m_tempo_index.
    if (m_from_legacy_reader) {
        const ustring change = xml.attr(elem, u"x-tempochg");
        if (change == u"accel." || change == u"rit.") {
            readTempoChange(markup, elem, measure, d);
            return;
        }
    }
    const bool parentheses = xml.attr(elem, u"parentheses") == u"yes";
    Core_packet packet(PACKET_TEMPO);
    packet.setBool(PROP_SHOW_TEMPO_MM, true);
    packet.setBool(PROP_SHOW_TEMPO_PARENS, parentheses);
    if (hiddenAttribute(xml, elem))
        packet.setBool(PROP_HIDDEN, true);
    const Beat beat = readBeat(xml, elem);
    if (beat.m_dots_overflow)
        warn(u"MusicXML: a metronome mark has more dots than its beat can hold; the rest were dropped");
    // Stored before the exits below, so the text is there even when no tempo packet is written.
    d.m_metronome_text = metronomeText(beat, parentheses);
    if (beat.m_units > 1 && beat.m_per_minute_text.empty()) {
        m_losses.count(Conv_musicxml_loss::note_equals_note);
        return;
    }
    if (!writeBeat(beat, packet)) {
        // Sorts out why writeBeat refused. A missing unit, a missing tempo or a number that cannot
        // be used, such as 0, drops the mark; a tempo in words goes on as text.
        if (beat.m_unit.m_count == 0 || beat.m_per_minute_text.empty() || beat.m_per_minute_number) {
            warn(formatWideString(u"MusicXML: a metronome mark without a beat unit or a tempo was dropped (measure %s)",
                                  key.m_number.c_str()));
            return;
        }
        // A tempo in words ("c. 60") is shown as written and played at its
        // first number, when it has one.
        packet.setBool(PROP_SHOW_TEMPO_MM, false);
        packet.setUInt32(PROP_BEAT_COUNT, beat.m_unit.m_count);
        packet.setUInt32(PROP_BEAT_DIVIS, beat.m_unit.m_divis);
        if (const double tempo = leadingTempo(beat.m_per_minute_text); tempo > 0)
            packet.setDouble(PROP_BEATS_PER_MIN, tempo);
        d.m_metronome_as_text = true;
    }
    // A tempo change at this place takes this mark as its target tempo.
    if (measure.m_tempo_change_written) {
        // m_tempo_change_written merely says that a change was read in this measure, so each slot
        // is still tested for type and position. If writeBeat refuses the beat, as it does for a
        // tempo in words, the change keeps the target it had.
        for (auto& [slot, change] : m_meta_measures[key].m_slots) {
            std::uint32_t count = 0;
            std::uint32_t divis = 0;
            if (change.type() != PACKET_TEMPO_CHANGE || change.getUInt32(PROP_SPECIFIC_COUNT, count) != kPacketOk ||
                change.getUInt32(PROP_SPECIFIC_DIVIS, divis) != kPacketOk)
                continue;
            if (count == measure.m_current_pos.m_count && divis == measure.m_current_pos.m_divis)
                writeBeat(beat, change);
        }
    }
    // Taken before the push, so it is the index the new packet is about to get; finishTempoMark
    // looks the packet up by it.
    d.m_tempo_index = d.m_packets.size();
    d.m_packets.push_back(packet);
}

// Needs a tempo packet written by readMetronome, as m_tempo_index is used without a check. It runs
// once the direction's words and sound tempo are known.
void Conv_musicxml_reader::finishTempoMark(Conv_musicxml_direction& d)
{
    Core_packet& tempo = d.m_packets[d.m_tempo_index];
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    double bpm = 0;
    tempo.getUInt32(PROP_BEAT_COUNT, count);
    tempo.getUInt32(PROP_BEAT_DIVIS, divis);
    const bool has_tempo = tempo.getDouble(PROP_BEATS_PER_MIN, bpm) == kPacketOk && bpm > 0;
    if (d.m_sound_tempo > 0 && count != 0 && divis != 0) {
        // Compared in quarter notes a minute, as the sound writes its tempo.
        const double beat_quarters = 4.0 * double(count) / double(divis);
        // For a dotted quarter, 3/8, beat_quarters is 1.5. A printed 60 then equals a sound tempo
        // of 90 and is kept, while a sound tempo of 120 replaces it with 120 / 1.5 = 80.
        if (!has_tempo || std::abs(bpm * beat_quarters - d.m_sound_tempo) >= kSoundTempoTolerance) {
            tempo.setDouble(PROP_BEATS_PER_MIN, d.m_sound_tempo / beat_quarters);
            // The mark still shows the tempo the file prints.
            if (!d.m_metronome_as_text) {
                // The number stored now differs from the printed one, so the generated mark is
                // turned off and the printed mark is shown through the score text.
                tempo.setBool(PROP_SHOW_TEMPO_MM, false);
                d.m_metronome_as_text = true;
            }
        }
    }
    const ustring text =
        d.m_metronome_as_text ? convJoinedWords(d.m_pending_text, d.m_metronome_text) : d.m_pending_text;
    if (!text.empty())
        tempo.setString(PROP_SCORE_TEXT, text);
}

void Conv_musicxml_reader::readTempoChange(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure,
                                           Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    // Set before it is known whether the change gets written; readMetronome uses it to decide
    // whether a search is worthwhile.
    measure.m_tempo_change_written = true;
    const bool accel = xml.attr(elem, u"x-tempochg") == u"accel.";
    Core_packet packet(PACKET_TEMPO_CHANGE);
    packet.setEnumCode(PROP_TEMPO_CHANGE_TYPE, accel ? ENUM_TEMPO_CHANGE_TYPE_ACCEL : ENUM_TEMPO_CHANGE_TYPE_RITARD);
    // The plain words "accel." and "rit." repeat what the change type already says, so other words
    // alone are stored.
    if (!d.m_pending_text.empty() && d.m_pending_text != u"accel." && d.m_pending_text != u"rit.")
        packet.setString(PROP_SCORE_TEXT, d.m_pending_text);
    if (hiddenAttribute(xml, elem))
        packet.setBool(PROP_HIDDEN, true);
    // Written only with a target tempo.
    if (writeBeat(readBeat(xml, elem), packet))
        d.m_packets.push_back(packet);
}

void Conv_musicxml_reader::readCut(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d)
{
    Core_packet packet(PACKET_FLOW);
    // A type other than "start", a missing one included, is written as the end of the cut.
    const bool start = Conv_xml(markup).attr(elem, u"type") == u"start";
    packet.setEnumCode(PROP_FLOW_DIRECTION, start ? ENUM_FLOW_DIRECTION_CUT_START : ENUM_FLOW_DIRECTION_CUT_END);
    d.m_packets.push_back(packet);
}

void Conv_musicxml_reader::countDynamicsLosses(Util_markup& markup, std::int32_t elem, std::int32_t kept)
{
    // One mark of the element is kept; "other-dynamics" is a text of its
    // own when no other mark was.
    const Conv_xml xml(markup);
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        // "other-dynamics" is spared when no mark was kept; beside a kept mark it is counted like
        // the rest.
        if (e == kept || (kept == 0 && xml.name(e) == u"other-dynamics"))
            continue;
        unreadElement(u"dynamics", markup, e);
    }
}

void Conv_musicxml_reader::readExtensionLine(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                             Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    const ustring type = xml.attr(elem, u"type");
    // Each open line is a pair: whether it was written as a hairpin, and its region id. The stop
    // element has no words to decide by, so it needs the first to write the same kind of packet as
    // the start.
    std::vector<std::pair<bool, std::uint16_t>>& open = part.m_open_extension_lines[numberAttribute(markup, elem)];
    if (type == u"stop") {
        if (open.empty())
            return;
        // Copied out before pop_back, which destroys the entry.
        const auto [hairpin, id] = open.back();
        open.pop_back();
        Core_packet packet(hairpin ? PACKET_HAIRPIN : PACKET_GUITAR_TECHNIQUE);
        if (hairpin) {
            packet.setBool(PROP_HAIRPIN_AS_TEXT, true);
            markRegion(packet, ENUM_START_OR_END_END, ended(part, Conv_region_kind::hairpin, id));
        } else {
            packet.setEnumCode(PROP_GUITAR_TECHNIQUE, ENUM_GUITAR_TECHNIQUE_USER_DEFINED);
            markRegion(packet, ENUM_START_OR_END_END, ended(part, Conv_region_kind::technique, id));
            readBracketLook(markup, elem, false, packet);
        }
        packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
        d.m_packets.push_back(packet);
        return;
    }
    // A "continue" neither opens nor closes a line.
    if (type != u"start")
        return;
    // Words of a crescendo or diminuendo make its text line; other words, or
    // none, a line of a technique of the user's.
    const std::uint16_t direction = textHairpinDirection(d.m_pending_text);
    const bool dim = direction == ENUM_HAIRPIN_DIRECTION_DIM;
    // A bracket stays a technique line even when its words say "cresc.", and dashes need such
    // words to become a hairpin.
    const bool hairpin = xml.name(elem) == u"dashes" && direction != 0;
    const std::uint16_t id = hairpin ? regionIdFor(part, Conv_region_kind::hairpin, u"hairpin")
                                     : regionIdFor(part, Conv_region_kind::technique, u"guitar technique");
    if (id == 0)
        return;
    // Pushed after the id is known to be valid, so a dropped start leaves nothing for its stop to
    // close.
    open.emplace_back(hairpin, id);
    Core_packet packet(hairpin ? PACKET_HAIRPIN : PACKET_GUITAR_TECHNIQUE);
    if (hairpin) {
        packet.setBool(PROP_HAIRPIN_AS_TEXT, true);
        packet.setEnumCode(PROP_HAIRPIN_DIRECTION, dim ? ENUM_HAIRPIN_DIRECTION_DIM : ENUM_HAIRPIN_DIRECTION_CRESC);
    } else {
        packet.setEnumCode(PROP_GUITAR_TECHNIQUE, ENUM_GUITAR_TECHNIQUE_USER_DEFINED);
        packet.setEnumCode(PROP_STYLE_ID, std::uint16_t(techniqueStyleId(ENUM_GUITAR_TECHNIQUE_USER_DEFINED)));
        readBracketLook(markup, elem, true, packet);
    }
    // The text may be empty when the words follow the line in the file; giveLineItsLaterWords
    // looks for just that empty text.
    packet.setString(PROP_SCORE_TEXT, d.m_pending_text);
    packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
    markRegion(packet, ENUM_START_OR_END_START, id);
    // These three fields let giveLineItsLaterWords find this packet and its open entry again. The
    // index is taken before the push below.
    d.m_line_start = d.m_packets.size();
    d.m_line_number = numberAttribute(markup, elem);
    d.m_line_dashes = xml.name(elem) == u"dashes";
    d.m_packets.push_back(packet);
}

void Conv_musicxml_reader::readBracketLook(Util_markup& markup, std::int32_t elem, bool start, Core_packet& packet)
{
    // A bracket's line type (solid when absent) goes on its begin packet, the
    // line end of each of its elements on that element's packet. Dashes keep
    // the look of a line made in the program.
    const Conv_xml xml(markup);
    if (xml.name(elem) != u"bracket")
        return;
    if (start) {
        static constexpr std::pair<const char16_t*, std::uint16_t> kTypes[] = {
            {u"solid", ENUM_LINE_TYPE_SOLID},
            {u"dashed", ENUM_LINE_TYPE_DASHED},
            {u"dotted", ENUM_LINE_TYPE_DOTTED},
            {u"wavy", ENUM_LINE_TYPE_WAVY},
        };
        const ustring type = convTrim(xml.attr(elem, u"line-type"));
        // Solid is used both for a missing line type and for an unknown one, but the unknown one
        // is also counted as a loss.
        std::uint16_t code = ENUM_LINE_TYPE_SOLID;
        if (!type.empty()) {
            const auto* found =
                std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& row) { return type == row.first; });
            if (found != std::end(kTypes))
                code = found->second;
            else
                m_losses.count(Conv_musicxml_loss::bracket_line, type);
        }
        packet.setEnumCode(PROP_LINE_TYPE, code);
    }
    static constexpr std::pair<const char16_t*, std::uint16_t> kEnds[] = {
        {u"none", ENUM_LINE_HOOK_NONE}, {u"up", ENUM_LINE_HOOK_UP},       {u"down", ENUM_LINE_HOOK_DOWN},
        {u"both", ENUM_LINE_HOOK_BOTH}, {u"arrow", ENUM_LINE_HOOK_ARROW},
    };
    const ustring end = convTrim(xml.attr(elem, u"line-end"));
    // A missing "line-end" gives no hook without a report, while an unknown one gives no hook and
    // is counted.
    std::uint16_t hook = ENUM_LINE_HOOK_NONE;
    if (!end.empty()) {
        const auto* found =
            std::find_if(std::begin(kEnds), std::end(kEnds), [&](const auto& row) { return end == row.first; });
        if (found != std::end(kEnds))
            hook = found->second;
        else
            m_losses.count(Conv_musicxml_loss::bracket_end, end);
    }
    packet.setEnumCode(PROP_LINE_HOOK, hook);
    // Tenths of a staff space.
    const ustring length = convTrim(xml.attr(elem, u"end-length"));
    double tenths = 0.0;
    // Lengths above 0 and up to 100 tenths are stored, so 15 becomes 1.5 spaces. Anything else
    // leaves the property unset.
    if (!length.empty() && parseDouble(length, tenths) && std::isfinite(tenths) && tenths > 0.0 &&
        tenths <= kMaxHookTenths)
        packet.setFloat(PROP_HOOK_LENGTH, static_cast<float>(tenths / kTenthsPerSpace));
}

void Conv_musicxml_reader::giveLineItsLaterWords(Conv_musicxml_part_state& part, Conv_musicxml_direction& d)
{
    // Needs a line start written by readExtensionLine in this direction, as m_line_start is used
    // without a check.
    Core_packet& line = d.m_packets[d.m_line_start];
    ustring shown;
    // A line that already has words keeps them.
    if (line.getString(PROP_SCORE_TEXT, shown) != kPacketOk || !shown.empty())
        return;
    const std::uint16_t direction = textHairpinDirection(d.m_pending_text);
    std::vector<std::pair<bool, std::uint16_t>>& open = part.m_open_extension_lines[d.m_line_number];
    // Dashes without words were opened as a technique line. If the later words name a crescendo or
    // diminuendo and the newest open entry under this number is still a technique, the line is
    // rebuilt as a text hairpin.
    if (line.type() == PACKET_GUITAR_TECHNIQUE && d.m_line_dashes && direction != 0 && !open.empty() &&
        !open.back().first) {
        // The hairpin id is taken before the technique region is ended. If none is free, the line
        // stays a technique with its old id and still gets the words.
        const std::uint16_t id = regionIdFor(part, Conv_region_kind::hairpin, u"hairpin");
        if (id != 0) {
            ended(part, Conv_region_kind::technique, open.back().second);
            // The open entry must change with the packet: the later stop reads it to write a
            // hairpin end with the new id.
            open.back() = {true, id};
            Core_packet hairpin(PACKET_HAIRPIN);
            hairpin.setBool(PROP_HAIRPIN_AS_TEXT, true);
            hairpin.setEnumCode(PROP_HAIRPIN_DIRECTION, direction);
            hairpin.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
            markRegion(hairpin, ENUM_START_OR_END_START, id);
            line = hairpin;
        }
    }
    // Reached for both kinds of line. It has to follow the replacement above, which would
    // otherwise discard the text.
    line.setString(PROP_SCORE_TEXT, d.m_pending_text);
}
