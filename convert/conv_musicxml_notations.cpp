// MusicXML notations of a note: marks that change the note's own packet
// (arpeggio, tremolo, tablature string, articulation) and marks that become
// packets of their own at the measure-start tier, placed by "Specific count"
// and "Specific divis". Slurs, trills and string techniques pair their start
// and end through region ids.
#include "convert/conv_musicxml_notation_helpers.h"
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score/records/pitch_list_packets.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

using namespace conv_notations;

namespace {

// Hammer-on arcs keep apart from slurs of the same number.
constexpr std::int32_t kHammerArcKeys = 20000;
// Strokes the model draws: on one note's stem, and between the two notes of a
// two-note tremolo.
constexpr std::int32_t kMaxTremoloNumber = 5;
constexpr std::int32_t kMaxTwoNoteTremoloNumber = 3;
// The text style "Fingering numbers".
constexpr std::uint16_t kFingeringStyleId = 29;
// Fingers 1 to 5 have marks named by adding the number to 'fng0', so 3 gives 'fng3'. Finger 0
// takes the text route of fileOpenFingering, and larger numbers file nothing.
constexpr std::int32_t kMaxFinger = 5;
// String numbers with a mark of their own: 'gts1' .. 'gts7'.
constexpr std::int32_t kMaxStringMark = 7;
// Quarter tones of a bend, and the bend shape's times as shares of the note.
constexpr std::int32_t kMinBendQuarters = 1;
// A bend-alter of 7 semitones would be 14 quarter tones and is held to 11. One that is 0, negative
// or unreadable is raised to 1.
constexpr std::int32_t kMaxBendQuarters = 11;
// A plain bend on a quarter note, 0.25 of a whole note, gets the time 0.6 * 0.25 = 0.15.
constexpr double kBendTime = 0.6;
// With a release the time is split in two: on a quarter note the bend gets 0.075 and the release
// 0.175 of a whole note.
constexpr double kBendUpTime = 0.3;
constexpr double kBendDownTime = 0.7;
// The kinds addBend accepts. It files nothing for another value, so a new kind needs a branch
// there as well.
constexpr std::int32_t kBendPlain = 0;
constexpr std::int32_t kBendRelease = 4;
constexpr std::int32_t kBendVibrato = 6;

// The length as a fraction of a whole note: 3 over 8 gives 0.375. A zero division count gives 0
// instead of a division by zero.
double wholeNotes(Score_dur d)
{
    return d.m_divis == 0 ? 0.0 : double(d.m_count) / double(d.m_divis);
}

// The property's value, or `absent` when the packet does not have it. Callers choose a neutral
// default, such as 1 for the two sides of a tuplet ratio.
std::uint32_t uintOr(const Core_packet& packet, std::int32_t property, std::uint32_t absent)
{
    std::uint32_t value = absent;
    if (packet.hasProperty(property))
        packet.getUInt32(property, value);
    return value;
}

// A slur belongs to the voice of its note: its voice on the staff (voices
// 5..8 of a part are voices 1..4 of its second staff).
void applySlurToVoice(Core_packet& slur, std::uint8_t voice)
{
    // Voice 6 gives (6 - 1) % 4 = 1, the second voice of its staff. Voice 0 counts as 1 and
    // anything above 8 as 8. The sum on the next line needs the four enum codes to be consecutive.
    const std::uint8_t on_staff = std::uint8_t((std::clamp<std::uint8_t>(voice, 1, 8) - 1) % 4);
    slur.setEnumCode(PROP_APPLY_TO_VOICE, std::uint16_t(ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 + on_staff));
}

// The open slur of this number that a stop of the voice closes: the last
// one the voice opened, else the last one opened (a slur across voices).
std::uint16_t takeOpenSlur(Conv_musicxml_part_state& part, std::vector<std::uint16_t>& open, std::uint8_t voice)
{
    // The fallback is the newest open slur. `open` must not be empty here, or there is no element
    // before its end; both paths into this function check that first.
    auto taken = std::prev(open.end());
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const auto started = part.m_open_slur_voices.find(*it);
        if (started != part.m_open_slur_voices.end() && started->second == voice) {
            // A reverse iterator's base stands one element after the one it refers to, so the step
            // back gives the slur just tested.
            taken = std::prev(it.base());
            break;
        }
    }
    // The id is copied before the erase, which invalidates the iterator.
    const std::uint16_t id = *taken;
    open.erase(taken);
    part.m_open_slur_voices.erase(id);
    return id;
}

// The open slur a stop at (measure, at) ends. A stop never ends a slur its
// own note starts (a file may write the next slur's start before the stop
// of the one it follows): the older slur ends there.
std::uint16_t takeSlurToStop(Conv_musicxml_part_state& part, std::vector<std::uint16_t>& open, std::uint8_t voice,
                             std::int32_t measure, Score_dur at)
{
    // Slurs that start at the stop's own position are set aside while the stop picks its slur. If
    // slur 1 runs from beat 1 to beat 3 and the note at beat 3 gives a new start before the old
    // stop, the list holds {old, new}; the new one steps out, the stop takes the old one, and the
    // new one returns.
    std::vector<std::uint16_t> started_here;
    for (auto it = open.begin(); it != open.end();) {
        const auto start = part.m_open_slur_starts.find(*it);
        // Two times are equal when neither is earlier, so 1/4 and 2/8 are the same position. A
        // slur with no recorded start, as one begun on a grace note, is never set aside and can
        // end right here.
        if (start != part.m_open_slur_starts.end() && start->second.first == measure &&
            !earlier(start->second.second, at) && !earlier(at, start->second.second)) {
            started_here.push_back(*it);
            it = open.erase(it);
        } else {
            ++it;
        }
    }
    // With nothing older open, the stop takes a slur that starts here after all, which also keeps
    // the list from being empty in takeOpenSlur.
    if (open.empty())
        open.swap(started_here);
    const std::uint16_t id = takeOpenSlur(part, open, voice);
    // The slurs set aside go back at the end, so they remain the newest. After the swap above
    // there are none to put back.
    open.insert(open.end(), started_here.begin(), started_here.end());
    part.m_open_slur_starts.erase(id);
    return id;
}

// A slur is drawn on one staff: its end takes the staff of its start, so a
// slur from one staff of a part to the other stays one slur.
void putOnStaff(Core_packet& slur, std::uint8_t staff)
{
    // setStaffUnlessFirst writes nothing for staff 1, so without this removal a slur moved to the
    // first staff would keep the staff of its end note.
    slur.removeProperty(PROP_STAFF);
    setStaffUnlessFirst(slur, staff);
}

// The early stop of this measure that the start at `at` with `key` ends: the
// first one the file gave after `at` in time; null when there is none.
Conv_musicxml_part_state::Early_slur_stop* earlyStopFor(Conv_musicxml_part_state& part, std::int32_t key,
                                                        std::int32_t measure, Score_dur at)
{
    // The test is strict: a stop at the same time as the start does not match. The pointer
    // returned goes into the vector, so it must not be used after an insertion or an erase there.
    for (Conv_musicxml_part_state::Early_slur_stop& stop : part.m_early_slur_stops)
        if (stop.m_key == key && stop.m_measure == measure && earlier(at, stop.m_at))
            return &stop;
    return nullptr;
}

// How a tuplet's first note shows the group: its bracket, numbers and side.
// A "Tuplet text" stands for the numbers the layout would show: empty for
// none, or the file's own numbers where they differ from the ratio.
void readTupletDisplay(Core_packet& packet, const Conv_xml& xml, std::int32_t elem)
{
    // A packet that cannot carry a tuplet text gets none of the display properties.
    if (!packet.canHaveProperty(PROP_TUPLET_TEXT))
        return;
    const ustring bracket = xml.attr(elem, u"bracket");
    const ustring shown = xml.attr(elem, u"show-number");
    // With neither attribute given, both properties stay unset. With just one given, the other
    // still gets a value: the bracket becomes automatic, or the ratio is turned off.
    if (!bracket.empty() || !shown.empty()) {
        packet.setEnumCode(PROP_BRACKETING_TYPE, bracket == u"yes"  ? ENUM_BRACKETING_TYPE_ON
                                                 : bracket == u"no" ? ENUM_BRACKETING_TYPE_OFF
                                                                    : ENUM_BRACKETING_TYPE_AUTO);
        packet.setBool(PROP_SHOW_TUPLET_RATIO, shown == u"both");
    }
    // Without a placement the side is left unset.
    if (const ustring placement = xml.attr(elem, u"placement"); placement == u"above")
        packet.setEnumCode(PROP_TUPLET_SIDE, ENUM_TUPLET_SIDE_ABOVE);
    else if (placement == u"below")
        packet.setEnumCode(PROP_TUPLET_SIDE, ENUM_TUPLET_SIDE_BELOW);
    // An empty text is different from no text: it hides the numbers, while a missing property
    // leaves them to the layout.
    if (shown == u"none") {
        packet.setString(PROP_TUPLET_TEXT, u"");
        return;
    }
    // The number the file writes for one side of the ratio. If the element is missing or does not
    // hold a positive integer, the packet's own value stands in, so the comparison below sees no
    // difference.
    const auto written = [&](const char16_t* name, std::int32_t property) {
        std::int32_t value = 0;
        const std::int32_t numbers = xml.child(elem, name);
        if (numbers == 0 || !parseIntInRange(convTrim(xml.childText(numbers, u"tuplet-number")), value, 1, INT32_MAX))
            value = static_cast<std::int32_t>(uintOr(packet, property, 0));
        return value;
    };
    const std::int32_t actual = written(u"tuplet-actual", PROP_TUPLET_FITS);
    const std::int32_t normal = written(u"tuplet-normal", PROP_TUPLET_INTO);
    // The normal number counts just when both are shown. For a 3:2 group, a written 3 needs no
    // text; 6 and 4 with "both" give "6:4", and 6 shown alone gives "6".
    if (actual == static_cast<std::int32_t>(uintOr(packet, PROP_TUPLET_FITS, 0)) &&
        (shown != u"both" || normal == static_cast<std::int32_t>(uintOr(packet, PROP_TUPLET_INTO, 0))))
        return;
    ustring text = formatWideString(u"%d", actual);
    if (shown == u"both")
        text += formatWideString(u":%d", normal);
    packet.setString(PROP_TUPLET_TEXT, text);
}

}  // namespace

void Conv_musicxml_reader::readNotations(Conv_musicxml_note& note, Conv_musicxml_part_state& part,
                                         Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    static constexpr std::pair<const char16_t*, const char16_t*> kStringTechniques[] = {
        {u"sul-a", u"sul A"}, {u"sul-c", u"sul C"}, {u"sul-d", u"sul D"}, {u"sul-e", u"sul E"}, {u"sul-g", u"sul G"},
    };
    // A note the file does not print keeps only its place in tuplets and
    // slurs, and the dynamics written at it.
    const bool hidden_note = note.m_print_hidden && !note.m_rest;
    // The children are handled in file order, and some depend on it: a tuplet start changes the
    // group's state, which a tremolo in a later ornaments element then reads.
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (hidden_note && tag != u"tuplet" && tag != u"slur" && tag != u"dynamics")
            continue;
        if (tag == u"tied") {
            // A tie the file states in either element starts at this note.
            if (xml.attr(e, u"type") == u"start")
                note.m_tie_start = true;
            else if (xml.attr(e, u"type") == u"let-ring")
                note.m_let_ring = true;
            else
                continue;
            // The orientation wins over the placement.
            const ustring orientation = xml.attr(e, u"orientation");
            const ustring placement = xml.attr(e, u"placement");
            if (orientation == u"over" || (orientation.empty() && placement == u"above"))
                note.m_tie_side = ENUM_TUPLET_SIDE_ABOVE;
            else if (orientation == u"under" || (orientation.empty() && placement == u"below"))
                note.m_tie_side = ENUM_TUPLET_SIDE_BELOW;
        } else if (tag == u"slur") {
            readSlur(note, part, measure, markup, e);
        } else if (tag == u"tuplet") {
            readTuplet(note, measure, markup, e);
        } else if (tag == u"slide") {
            readSlide(note, measure, markup, e);
        } else if (tag == u"ornaments") {
            readOrnaments(note, part, measure, markup, e);
        } else if (tag == u"technical") {
            // The same element is read twice: first for the marks at this note, then for the arcs
            // that join hammer-ons and pull-offs across notes.
            readTechnical(note, measure, markup, e);
            readHammerArcs(note, part, measure, markup, e);
        } else if (tag == u"articulations") {
            readArticulations(note, measure, markup, e);
        } else if (tag == u"dynamics") {
            // A packet of type 0 means that no dynamic was read from the element. It is not filed,
            // and an other-dynamics child is then counted as a loss.
            Core_packet dynamic = readDynamics(markup, e, placementAttribute(markup, e));
            if (dynamic.type() != 0) {
                setPosition(dynamic, note.m_start);
                setStaffUnlessFirst(dynamic, note.m_staff);
                measure.addAtStart(dynamic);
            } else if (Conv_xml(markup).child(e, u"other-dynamics") != 0) {
                // A note's own dynamics have no text carrier.
                m_losses.count(Conv_musicxml_loss::mark, u"other-dynamics");
            }
        } else if (tag == u"fermata") {
            readFermata(note, measure, markup, e);
        } else if (tag == u"tenuto") {
            readTenuto(note, measure, markup, e);
        } else if (tag == u"arpeggiate") {
            // An arpeggio on a rest is ignored, since the code goes on the note's own packet.
            if (!note.m_rest) {
                note.m_packet.setEnum(PROP_ARPEGGIO, arpeggioCode(xml.attr(e, u"direction")));
                countJoinedArpeggio(part, note, numberAttribute(markup, e));
            }
        } else if (tag == u"down-bow" || tag == u"up-bow") {
            readBowing(note, measure, markup, e);
        } else if (tag == u"glissando") {
            readGlissando(note, measure, markup, e);
        } else {
            const auto* technique = std::find_if(std::begin(kStringTechniques), std::end(kStringTechniques),
                                                 [&](const auto& row) { return tag == row.first; });
            // String techniques are read just for the legacy reader. In other files an element
            // that reaches this point is reported as unread; in a legacy file an unknown one is
            // passed over silently.
            if (m_from_legacy_reader && technique != std::end(kStringTechniques))
                readStringTechnique(note, part, measure, markup, e, technique->second);
            else if (!m_from_legacy_reader)
                unreadElement(u"notations", markup, e);
        }
    }
}

void Conv_musicxml_reader::readSlur(Conv_musicxml_note& note, Conv_musicxml_part_state& part,
                                    Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    // A "continue" marks a point inside a slur that its start and stop hold.
    if (xml.attr(elem, u"type") == u"continue")
        return;
    // Whatever is neither "continue" nor "stop" is taken as a start, a missing type included.
    const bool end = xml.attr(elem, u"type") == u"stop";
    const std::uint16_t placement = placementAttribute(markup, elem);
    Core_packet slur(PACKET_SLUR);
    setPosition(slur, note.m_start);
    if (!end && note.m_grace)
        slur.setUInt32(PROP_SPECIFIC_GRACE, 1);
    if (placement != ENUM_MEASNUM_STAFF_SIDE_NONE)
        slur.setEnumCode(PROP_STAFF_SIDE, placement);
    setStaffUnlessFirst(slur, note.m_staff);
    // The key pairs a stop with its start. Unnumbered slurs get 9999, or -9999 when placed below,
    // so one above and one below can be open together.
    std::int32_t key = numberAttribute(markup, elem);
    if (key == 0)
        key = placement == ENUM_MEASNUM_STAFF_SIDE_BELOW ? -kUnnumberedKey : kUnnumberedKey;
    std::uint16_t id = 0;
    applySlurToVoice(slur, note.m_voice);
    // A stop waits for its start only within its own measure. Those left from other measures are
    // dropped before any matching, so a start cannot pick up a stale one.
    std::erase_if(part.m_early_slur_stops, [&](const Conv_musicxml_part_state::Early_slur_stop& stop) {
        return stop.m_measure != m_measure_index;
    });
    if (end) {
        // The subscript creates an empty list for a key not seen before, and that case is handled
        // as a stop that came early.
        std::vector<std::uint16_t>& open = part.m_open_slurs[key];
        if (open.empty()) {
            // Its start may follow in this measure, on a staff the file gives later.
            slur.setEnum(PROP_START_OR_END, convFourCc("end "));
            // The waiting packet has its place, voice and end mark but no region id yet. It
            // reaches the measure only if a matching start turns up.
            part.m_early_slur_stops.push_back({key, m_measure_index, note.m_start, slur});
            return;
        }
        // From here the slur is no longer open: its voice and start entries go with the lookup,
        // the region is ended in this measure, and its staff entry is erased below.
        id = takeSlurToStop(part, open, note.m_voice, m_measure_index, note.m_start);
        part.endRegion(Conv_region_kind::slur, id, m_measure_index);
        const auto staff = part.m_open_slur_staves.find(id);
        if (staff != part.m_open_slur_staves.end()) {
            putOnStaff(slur, staff->second);
            part.m_open_slur_staves.erase(staff);
        }
        slur.setEnum(PROP_START_OR_END, convFourCc("end "));
    } else {
        // A region id of 0 means that none is free. The slur is then dropped with a warning,
        // before anything about it is recorded.
        id = part.newRegionId(Conv_region_kind::slur, m_measure_index);
        if (id == 0) {
            warnDropped(kConvNoRegionIdReason, u"slur",
                        u"MusicXML: a slur was dropped: every region id of its part is in use");
            return;
        }
        slur.setEnum(PROP_START_OR_END, convFourCc("strt"));
        // A dashed or dotted slur keeps its line; a missing one is solid.
        if (const ustring style = xml.attr(elem, u"line-type"); style == u"dashed")
            slur.setEnumCode(PROP_LINE_TYPE, ENUM_LINE_TYPE_DASHED);
        else if (style == u"dotted")
            slur.setEnumCode(PROP_LINE_TYPE, ENUM_LINE_TYPE_DOTTED);
        // This happens when the file gives a whole staff after another: a slur from staff 2 at
        // beat 1 to staff 1 at beat 3 shows its stop first. Both ends are filed now, and the slur
        // never enters the open lists.
        if (Conv_musicxml_part_state::Early_slur_stop* stop = earlyStopFor(part, key, m_measure_index, note.m_start)) {
            // The start is filed before its end, as a start the file gives first.
            slur.setUInt16(PROP_REGION_ID, id);
            measure.addAtStart(slur);
            // The waiting end was built with the staff of its own note and now takes that of the
            // start.
            putOnStaff(stop->m_end, note.m_staff);
            stop->m_end.setUInt16(PROP_REGION_ID, id);
            measure.addAtStart(stop->m_end);
            part.endRegion(Conv_region_kind::slur, id, m_measure_index);
            // The erase comes last, because `stop` points into this vector. Its index is the
            // distance from the start of the data.
            part.m_early_slur_stops.erase(part.m_early_slur_stops.begin() + (stop - part.m_early_slur_stops.data()));
            return;
        }
        // These entries belong together under one id: the list finds the slur by number, the voice
        // picks among several, the staff is copied to the end, and the start time keeps a stop
        // from closing a slur of its own note.
        part.m_open_slurs[key].push_back(id);
        part.m_open_slur_voices[id] = note.m_voice;
        part.m_open_slur_staves[id] = note.m_staff;
        if (!note.m_grace)  // a grace note's slur may end on the note it stands before
            part.m_open_slur_starts[id] = {m_measure_index, note.m_start};
    }
    // Reached by a start that stays open and by a stop that found its slur; the other paths have
    // returned.
    slur.setUInt16(PROP_REGION_ID, id);
    measure.addAtStart(slur);
}

void Conv_musicxml_reader::readTuplet(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                      std::int32_t elem)
{
    const ustring type = Conv_xml(markup).attr(elem, u"type");
    const std::int32_t number = numberAttribute(markup, elem);
    if (type == u"start") {
        readTupletDisplay(note.m_packet, Conv_xml(markup), elem);
        // Only the stop of this start closes the group from now on; a start
        // inside the group is a nested tuplet, which the group holds.
        if (note.m_opens_tuplet) {
            // A zero length means the group is no longer closed by its length. readOrnaments
            // respects this and does not give such a group a new length.
            measure.walk().m_tuplet_span.m_count = 0;
            measure.walk().m_tuplet_number = number;
        }
    } else if (type == u"stop" && measure.m_tuplet_sum.m_count != 0 &&
               (measure.walk().m_tuplet_number == 0 || number == measure.walk().m_tuplet_number)) {
        // A packet without a duration counts as 0/1 here, which leaves the sum as it is.
        const Score_dur own(uintOr(note.m_packet, PROP_DURATION_COUNT, 0),
                            uintOr(note.m_packet, PROP_DURATION_DIVIS, 1));
        // The group closes with the sum less this note's own length: a sum of 3/8 and an own
        // length of 1/8 pass on 1/4. If the subtraction gives no result, 0 is passed.
        const std::optional<Score_dur> remaining = convSubtract(measure.m_tuplet_sum, own);
        closeTupletGroup(measure, note.m_packet, remaining.value_or(Score_dur(0, 1)));
    }
}

void Conv_musicxml_reader::readSlide(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                     std::int32_t elem)
{
    // Slides on grace notes are ignored, at their start as well as their stop.
    if (note.m_grace)
        return;
    const ustring type = Conv_xml(markup).attr(elem, u"type");
    if (type == u"start") {
        // The start is just remembered; the packet is built at the stop, when the second pitch is
        // known. A voice other than 0 also serves as the sign that a start was seen.
        measure.walk().m_slide_start_pos = note.m_start;
        measure.walk().m_slide_start_pitch = note.m_item.m_pitch;
        measure.walk().m_slide_start_voice = note.m_voice;
    } else if (type == u"stop" && measure.walk().m_slide_start_voice != 0) {
        Core_packet slide(PACKET_SLIDE);
        // The slide is placed at its first note and attached to that note's pitch and voice. The
        // stop note adds only the direction, and two equal pitches count as up.
        setPosition(slide, measure.walk().m_slide_start_pos);
        slide.setUInt16(PROP_ATTACHED_PITCH, measure.walk().m_slide_start_pitch.toCode());
        slide.setUInt8(PROP_ATTACHED_VOICE, measure.walk().m_slide_start_voice);
        slide.setEnum(PROP_SLIDE_DIRECTION,
                      convFourCc(note.m_item.m_pitch < measure.walk().m_slide_start_pitch ? "dn  " : "up  "));
        measure.addAtStart(slide);
    }
}

void Conv_musicxml_reader::readOrnaments(Conv_musicxml_note& note, Conv_musicxml_part_state& part,
                                         Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    countMarkLosses(u"ornaments", markup, elem);
    Trill trill = Trill::none;
    // Trill state is kept per voice in slots 0 to 7. Voice 0 shares the slot of voice 1, and
    // voices above 8 share that of voice 8.
    const std::size_t voice_index = std::size_t(std::clamp<std::uint8_t>(note.m_voice, 1, 8) - 1);
    // One packet gathers what trill-mark, wavy-line and accidental-mark say together. It is filed
    // after the loop, once the kind of trill is settled.
    Core_packet packet(PACKET_TRILL);
    if (note.m_voice != 1)
        packet.setUInt8(PROP_ATTACHED_VOICE, note.m_voice);
    Core_packet& own = note.m_packet;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"trill-mark") {
            if (xml.attr(e, u"placement") == u"below")
                packet.setEnum(PROP_STAFF_SIDE, convFourCc("belo"));
            // A mark without a type is a trill on this note alone, unless an earlier sibling
            // already settled the kind. With a type, an open trill in the voice makes it the end,
            // whatever the type says.
            const ustring type = xml.attr(e, u"type");
            if (type.empty())
                trill = trill == Trill::none ? Trill::single : trill;
            else if (measure.m_open_trill_voices[voice_index])
                trill = Trill::end;
            else
                trill = type == u"start" ? Trill::start : Trill::single;
        } else if (const std::uint32_t ornament = ornamentIdent(tag, xml.attr(e, u"long"))) {
            // These ornaments are filed at once as expressions and do not touch the trill packet.
            fileNoteMark(note, measure, ornament, xml.attr(e, u"placement"));
        } else if (tag == u"wavy-line") {
            trill = wavyLineTrill(xml.attr(e, u"type"), trill, measure.m_open_trill_voices[voice_index]);
        } else if (tag == u"accidental-mark") {
            const ustring text = xml.text(e);
            if (text == u"natural")
                packet.setEnum(PROP_ORNAMENT_ACCIDENTAL, convFourCc("natr"));
            else if (text == u"sharp")
                packet.setEnum(PROP_ORNAMENT_ACCIDENTAL, convFourCc("shrp"));
            else if (text == u"flat")
                packet.setEnum(PROP_ORNAMENT_ACCIDENTAL, convFourCc("flat"));
        } else if (tag == u"tremolo") {
            if (!own.canHaveProperty(PROP_TREMOLO_TYPE))
                continue;
            const ustring type = xml.attr(e, u"type");
            if (type == u"start" || type == u"stop") {
                if (type == u"start")
                    own.setEnum(PROP_TREMOLO_TYPE, convFourCc("beam"));
                // A two-note tremolo is written in the time of one: undo the
                // time modification that says so.
                std::uint32_t fits = uintOr(own, PROP_TUPLET_FITS, 1);
                const std::uint32_t into = uintOr(own, PROP_TUPLET_INTO, 1);
                // A plain pair written 2:1 becomes 1:1 and loses its ratio below. A pair inside a
                // triplet, written 6:2, becomes 3:2 and keeps that.
                if (fits != into && fits % 2 == 0)
                    fits /= 2;
                if (fits == into) {
                    own.removeProperty(PROP_TUPLET_FITS);
                    own.removeProperty(PROP_TUPLET_INTO);
                } else {
                    own.setUInt32(PROP_TUPLET_FITS, fits);
                    // A pair inside a tuplet (a triplet's 6:2): the group it
                    // opened has the tuplet's ratio and length, so the
                    // tuplet's other notes join it.
                    if (note.m_opens_tuplet && measure.walk().m_tuplet_fits != fits) {
                        measure.walk().m_tuplet_fits = fits;
                        // The product is taken in 64 bits. With 3 notes of 1/8 the group spans
                        // 3/8; a count too large for 32 bits becomes 0, which means no length.
                        const std::uint64_t span = std::uint64_t(note.m_duration.m_count) * fits;
                        // A length of 0 stays 0, as an explicit tuplet start has left the closing
                        // to its stop.
                        if (measure.walk().m_tuplet_span.m_count != 0)
                            measure.walk().m_tuplet_span =
                                Score_dur(span > UINT32_MAX ? 0 : std::uint32_t(span), note.m_duration.m_divis);
                    }
                }
            } else if (type == u"unmeasured") {
                // A buzz has no stroke count, so an earlier number is removed and the element's
                // text is not read.
                own.setEnum(PROP_TREMOLO_TYPE, convFourCc("buzz"));
                own.removeProperty(PROP_TREMOLO_NUMBER);
                continue;
            } else {
                // Any other type, a missing one included, is a tremolo on a single note's stem.
                own.setEnum(PROP_TREMOLO_TYPE, convFourCc("slsh"));
            }
            std::int32_t number = 0;
            // The second note of a pair needs just the time correction above. The type and the
            // strokes are on the first.
            if (type == u"stop")
                continue;
            const std::int32_t most = type == u"start" ? kMaxTwoNoteTremoloNumber : kMaxTremoloNumber;
            // Four strokes are drawn as they are on one stem, where the limit is 5. Between two
            // notes the limit is 3, so four are drawn as 3 and counted as a loss.
            if (parseIntInRange(xml.text(e), number, 1, most)) {
                own.setUInt8(PROP_TREMOLO_NUMBER, std::uint8_t(number));
            } else if (type == u"start") {
                // A two-note tremolo keeps its time: it is drawn with the most strokes the model has.
                if (parseIntInRange(xml.text(e), number, most + 1, INT32_MAX))
                    own.setUInt8(PROP_TREMOLO_NUMBER, std::uint8_t(most));
                m_losses.count(Conv_musicxml_loss::unread_tremolo, convTrim(xml.text(e)) + u"-stroke two-note");
            } else {
                // Strokes beyond the model's five.
                own.removeProperty(PROP_TREMOLO_TYPE);
                m_losses.count(Conv_musicxml_loss::unread_tremolo, convTrim(xml.text(e)) + u"-stroke");
            }
        }
    }
    // An accidental-mark without a trill ends here too: it was written on a packet that is not
    // filed.
    if (trill == Trill::none)
        return;
    setPosition(packet, note.m_start);
    packet.setUInt8(PROP_STAFF, note.m_staff);
    if (trill == Trill::end) {
        // The end takes the region id its start was given. With no open trill in this voice there
        // is nothing to end, and the packet is not filed.
        const std::uint16_t id = part.popOpenTrill(std::uint8_t(voice_index + 1), m_measure_index);
        if (id == 0)
            return;
        measure.m_open_trill_voices[voice_index] = false;
        packet.setEnum(PROP_START_OR_END, convFourCc("end "));
        packet.setUInt16(PROP_REGION_ID, id);
        measure.addAtStart(packet);
        return;
    }
    // A trill on one note also opens a region first, so both kinds share this path and the check
    // for a free id.
    const std::uint16_t id = part.pushOpenTrill(std::uint8_t(voice_index + 1), m_measure_index);
    if (id == 0) {
        warnDropped(kConvNoRegionIdReason, u"trill",
                    u"MusicXML: a trill was dropped: every region id of its part is in use");
        return;
    }
    packet.setEnum(PROP_START_OR_END, convFourCc("strt"));
    packet.setUInt16(PROP_REGION_ID, id);
    measure.addAtStart(packet);
    if (trill == Trill::start) {
        // The flag lets a later note's trill-mark or wavy-line recognise its end.
        measure.m_open_trill_voices[voice_index] = true;
        return;
    }
    // A single trill closes at once. The same packet is filed again with just its start-or-end
    // code changed, so both ends share position, staff, accidental and region id.
    part.popOpenTrill(std::uint8_t(voice_index + 1), m_measure_index);
    measure.m_open_trill_voices[voice_index] = false;
    packet.setEnum(PROP_START_OR_END, convFourCc("end "));
    measure.addAtStart(packet);
}

// `trill` is what this note's earlier elements gave, and `open` tells whether the voice has a
// trill running from an earlier note. A mark followed by a start turns single into start; a stop
// on the same note turns it back to single; a stop on a bare later note gives end. Other cases,
// such as "continue", leave `trill` unchanged.
Conv_musicxml_reader::Trill Conv_musicxml_reader::wavyLineTrill(const ustring& type, Trill trill, bool open)
{
    // A wavy line after a trill mark starts the trill's line; its stop ends
    // the open trill, or the one this note started.
    if (type == u"start" && !open)
        return Trill::start;
    if (type == u"stop" && trill == Trill::start)
        return Trill::single;
    // The test for none lets a trill mark already read on this note keep its result.
    if (type == u"stop" && open && trill == Trill::none)
        return Trill::end;
    return trill;
}

// Consecutive let-ring notes of a voice share one region. For notes at 0, 1/4 and 1/2 the start
// stays at 0 while the end moves from 0 to 1/4 to 1/2; the next note of the voice without let-ring
// closes the region where the end then stands.
void Conv_musicxml_reader::continueLetRing(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                                           const Conv_musicxml_note& note)
{
    const auto open = part.m_let_rings.find(note.m_voice);
    if (!note.m_let_ring) {
        if (open != part.m_let_rings.end()) {
            // Its end stands in this measure or an earlier one.
            part.endRegion(Conv_region_kind::technique, open->second.m_id, m_measure_index);
            part.m_let_rings.erase(open);
        }
        return;
    }
    // The notes show short ties (filed with the ties); the line stays hidden
    // for playback, which lets the notes under it ring.
    Core_packet end(PACKET_GUITAR_TECHNIQUE);
    // The end packet is built first, because both a new line and a continued one need it at this
    // note.
    setPosition(end, note.m_start);
    setStaffUnlessFirst(end, note.m_staff);
    end.setEnumCode(PROP_GUITAR_TECHNIQUE, ENUM_GUITAR_TECHNIQUE_LET_RING);
    end.setBool(PROP_HIDDEN, true);
    if (open != part.m_let_rings.end()) {
        // The line runs on to this note: its end moves here.
        open->second.m_measure->removeEqual(open->second.m_end);
        end.setEnum(PROP_START_OR_END, convFourCc("end "));
        end.setUInt16(PROP_REGION_ID, open->second.m_id);
        measure.addAtStart(end);
        open->second.m_measure = &measure;
        // Remembered after the end mark and region id are set, so that the next move finds it.
        open->second.m_end = end;
        return;
    }
    const std::uint16_t id = regionIdFor(part, Conv_region_kind::technique, u"guitar technique");
    if (id == 0)
        return;
    // The start is copied before the end gets its own mark, and so shares its position, staff,
    // technique and hidden flag. Only the start carries the text and its style.
    Core_packet start(end);
    start.setString(PROP_SCORE_TEXT, techniqueText(ENUM_GUITAR_TECHNIQUE_LET_RING));
    start.setEnumCode(PROP_STYLE_ID, std::uint16_t(techniqueStyleId(ENUM_GUITAR_TECHNIQUE_LET_RING)));
    start.setEnum(PROP_START_OR_END, convFourCc("strt"));
    start.setUInt16(PROP_REGION_ID, id);
    measure.addAtStart(start);
    // The first note files the end as well, at the same position. A line that no later note
    // continues is therefore already complete.
    end.setEnum(PROP_START_OR_END, convFourCc("end "));
    end.setUInt16(PROP_REGION_ID, id);
    measure.addAtStart(end);
    // The entry is what the next note of this voice extends or closes.
    part.m_let_rings[note.m_voice] = {id, &measure, end};
}

// A missing or unknown direction gives the plain arpeggio.
std::uint32_t Conv_musicxml_reader::arpeggioCode(const ustring& direction)
{
    if (direction == u"up")
        return convFourCc("arup");
    if (direction == u"down")
        return convFourCc("ardn");
    return convFourCc("norm");
}

// The expression id for an ornament tag, or 0 for a tag not handled here, which lets readOrnaments
// go on to its other tests. The long attribute matters for the mordent alone.
std::uint32_t Conv_musicxml_reader::ornamentIdent(const ustring& tag, const ustring& long_attribute)
{
    if (tag == u"turn")
        return convFourCc("ortn");
    if (tag == u"mordent")
        return convFourCc(long_attribute == u"yes" ? "ordm" : "ormd");
    // The short trill, the sign the file means.
    if (tag == u"inverted-mordent")
        return convFourCc("ortr");
    return 0;
}

// The expression id for a technique, or 0 when there is none. A pluck is matched by its exact
// letter, so "p" gives 'pckp' and a letter outside the table gives 0.
std::uint32_t Conv_musicxml_reader::techniqueIdent(const ustring& tag, const ustring& text)
{
    if (tag == u"fingernails")
        return convFourCc("nail");
    if (tag == u"tap")
        return convFourCc("gtap");
    static constexpr std::pair<const char16_t*, std::uint32_t> kPlucks[] = {{u"p", convFourCc("pckp")},
                                                                            {u"i", convFourCc("pcki")},
                                                                            {u"m", convFourCc("pckm")},
                                                                            {u"a", convFourCc("pcka")},
                                                                            {u"c", convFourCc("pckc")}};
    if (tag == u"pluck") {
        for (const auto& [finger, ident] : kPlucks) {
            if (text == finger)
                return ident;
        }
    }
    return 0;
}

void Conv_musicxml_reader::fileOpenFingering(const Conv_musicxml_note& note, Conv_musicxml_measure& measure,
                                             const ustring& placement)
{
    // No fingering mark says 0: the open string's finger is a fingering text.
    Core_packet text(PACKET_TEXT);
    text.setString(PROP_SCORE_TEXT, u"0");
    text.setEnumCode(PROP_STYLE_ID, kFingeringStyleId);
    text.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_CENTER);
    setPosition(text, note.m_start);
    setStaffUnlessFirst(text, note.m_staff);
    // The side is always written here: without a placement the text goes above, whereas the
    // expression marks leave their side unset.
    if (placement == u"below")
        text.setEnum(PROP_STAFF_SIDE, convFourCc("belo"));
    else
        text.setEnum(PROP_STAFF_SIDE, convFourCc("abov"));
    measure.addAtStart(text);
}

// Files one expression at the note. If the expression list lacks the id, makeExpression has logged
// it and nothing is filed; without a placement the expression keeps its side as it came.
void Conv_musicxml_reader::fileNoteMark(const Conv_musicxml_note& note, Conv_musicxml_measure& measure,
                                        std::uint32_t ident, const ustring& placement)
{
    Core_packet mark;
    if (!makeExpression(ident, mark))
        return;
    setPosition(mark, note.m_start);
    if (placement == u"below")
        mark.setEnum(PROP_STAFF_SIDE, convFourCc("belo"));
    else if (placement == u"above")
        mark.setEnum(PROP_STAFF_SIDE, convFourCc("abov"));
    setStaffUnlessFirst(mark, note.m_staff);
    measure.addAtStart(mark);
}

void Conv_musicxml_reader::readTechnical(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                         std::int32_t elem)
{
    const Conv_xml xml(markup);
    countMarkLosses(u"technical", markup, elem);
    // The hidden flag covers the whole technical element and is honoured just for the legacy
    // reader. It goes on the marks filed through fileMark, not on bends or the fingering text 0.
    const bool hidden = m_from_legacy_reader && xml.attr(elem, u"x-hidden") == u"yes";
    // `placed` tells whether the element's placement is read. It is false for the legacy marks,
    // which keep the side their expression came with.
    const auto fileMark = [&](std::uint32_t ident, std::int32_t mark_elem, bool placed) {
        Core_packet mark;
        if (!makeExpression(ident, mark))
            return;
        setPosition(mark, note.m_start);
        const ustring placement = placed ? xml.attr(mark_elem, u"placement") : ustring();
        if (placement == u"below")
            mark.setEnum(PROP_STAFF_SIDE, convFourCc("belo"));
        else if (placement == u"above")
            mark.setEnum(PROP_STAFF_SIDE, convFourCc("abov"));
        mark.setBool(PROP_HIDDEN, hidden);
        measure.addAtStart(mark);
    };
    // Open, harmonic and open-string share the circle, so the three cannot be told apart once
    // filed.
    static constexpr std::pair<const char16_t*, std::uint32_t> kMarks[] = {
        {u"down-bow", convFourCc("dnbw")},    {u"up-bow", convFourCc("upbw")},
        {u"stopped", convFourCc("plus")},     {u"open", convFourCc("circ")},
        {u"harmonic", convFourCc("circ")},    {u"snap-pizzicato", convFourCc("snap")},
        {u"open-string", convFourCc("circ")},
    };
    static constexpr std::pair<const char16_t*, std::uint32_t> kLegacyMarks[] = {
        {u"x-sc-resume", convFourCc("rnot")},
        {u"x-sc-tapelog", convFourCc("scap")},
        {u"x-sc-restore", convFourCc("rcap")},
    };
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"string") {
            std::int32_t string = 0;
            // The string must be in range and the packet must hold notes, so a rest takes no
            // string.
            if (note.m_packet.type() != PACKET_NOTES || !parseIntInRange(xml.text(e), string, 1, kConvMaxTabString))
                continue;
            // A string without a fret is a string number to print.
            if (string <= kMaxStringMark && xml.child(elem, u"fret") == 0)
                fileMark(convFourCc("gts0") + std::uint32_t(string), e, true);
            // The string is kept in two places, the note's own item and the item list inside its
            // packet, and the two must agree.
            note.m_item.m_tab_string = std::uint8_t(string);
            Score_note_items items;
            items.readFromPacket(note.m_packet);
            if (!items.hasItems())
                continue;
            // The list is unpacked, its last item changed, and written back. Earlier items keep
            // their strings.
            std::prev(items.end())->m_tab_string = std::uint8_t(string);
            items.writeToPacket(note.m_packet);
        } else if (tag == u"bend") {
            // The children are gathered first and the bend is added once after the loop, so their
            // order does not matter.
            std::int32_t amount = 0;
            bool pre_bend = false;
            std::int32_t kind = kBendPlain;
            for (std::int32_t b = xml.firstChild(e); b != 0; b = xml.next(b)) {
                const ustring part = xml.name(b);
                if (part == u"bend-alter") {
                    // Semitones in the file, quarter tones in the bend.
                    double semitones = 0;
                    if (!parseDouble(xml.text(b), semitones))
                        semitones = 0;
                    // A whole tone, 2 semitones, becomes 4 quarter tones, and half a semitone
                    // becomes 1.
                    amount = std::clamp(roundToInt(semitones * 2), kMinBendQuarters, kMaxBendQuarters);
                } else if (part == u"pre-bend") {
                    pre_bend = true;
                } else if (part == u"release") {
                    kind = kBendRelease;
                }
            }
            addBend(note, measure, kind, amount, pre_bend);
        } else if (tag == u"hammer-on" || tag == u"pull-off") {
            // The mark stands at the note where the technique ends; the start files no mark. The
            // arc between the two is left to readHammerArcs.
            if (xml.attr(e, u"type") == u"stop")
                fileMark(convFourCc(tag == u"hammer-on" ? "hmon" : "plof"), e, true);
        } else if (tag == u"fingering") {
            std::int32_t finger = 0;
            // The upper limit keeps the sum with 'fng0' inside the ids 'fng1' to 'fng5'.
            if (parseIntInRange(xml.text(e), finger, 1, kMaxFinger))
                fileMark(convFourCc("fng0") + std::uint32_t(finger), e, true);
            else if (convTrim(xml.text(e)) == u"0")
                fileOpenFingering(note, measure, xml.attr(e, u"placement"));
        } else if (const std::uint32_t technique = techniqueIdent(tag, xml.text(e))) {
            fileMark(technique, e, true);
        } else if (tag == u"other-technical") {
            if (xml.text(e) == u"vibrato")
                addBend(note, measure, kBendVibrato, 0, false);
        } else if (const auto* mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                                   [&](const auto& row) { return tag == row.first; });
                   mark != std::end(kMarks)) {
            fileMark(mark->second, e, true);
        } else if (const auto* legacy = std::find_if(std::begin(kLegacyMarks), std::end(kLegacyMarks),
                                                     [&](const auto& row) { return tag == row.first; });
                   m_from_legacy_reader && legacy != std::end(kLegacyMarks)) {
            fileMark(legacy->second, e, false);
        }
    }
}

void Conv_musicxml_reader::readHammerArcs(Conv_musicxml_note& note, Conv_musicxml_part_state& part,
                                          Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem)
{
    // A chord's arc starts and ends at its first note.
    if (part.m_has_tab_staff || part.m_is_tab_part || note.m_rest || note.m_chord)
        return;
    const Conv_xml xml(markup);
    // Tells whether the note itself starts a written slur. The element's parent is the notations
    // and the parent of that the note; the search covers every notations element of the note, not
    // just this one.
    const auto opensSlur = [&] {
        const std::int32_t owner = markup.elemAt(markup.elemAt(elem).parent).parent;
        for (std::int32_t n = xml.child(owner, u"notations"); n != 0; n = xml.child(owner, u"notations", n)) {
            for (std::int32_t s = xml.child(n, u"slur"); s != 0; s = xml.child(n, u"slur", s)) {
                if (xml.attr(s, u"type") == u"start")
                    return true;
            }
        }
        return false;
    };
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag != u"hammer-on" && tag != u"pull-off")
            continue;
        const ustring type = xml.attr(e, u"type");
        // Number 1 gives key 20001, clear of the written slur numbers and of the 9999 for
        // unnumbered ones, though both kinds share m_open_slurs.
        const std::int32_t key = kHammerArcKeys + numberAttribute(markup, e);
        Core_packet slur(PACKET_SLUR);
        setPosition(slur, note.m_start);
        setStaffUnlessFirst(slur, note.m_staff);
        applySlurToVoice(slur, note.m_voice);
        std::uint16_t id = 0;
        if (type == u"start") {
            // The written slur stands for the arc. No key is opened, so the matching stop finds an
            // empty list below and is skipped.
            if (opensSlur())
                continue;
            id = part.newRegionId(Conv_region_kind::slur, m_measure_index);
            if (id == 0) {
                warnDropped(kConvNoRegionIdReason, u"slur",
                            u"MusicXML: a slur was dropped: every region id of its part is in use");
                continue;
            }
            if (note.m_grace)
                slur.setUInt32(PROP_SPECIFIC_GRACE, 1);
            if (const std::uint16_t placement = placementAttribute(markup, e);
                placement != ENUM_MEASNUM_STAFF_SIDE_NONE)
                slur.setEnumCode(PROP_STAFF_SIDE, placement);
            // The number and voice are recorded, which is what takeOpenSlur needs. Arcs do not use
            // the start times that takeSlurToStop compares.
            part.m_open_slurs[key].push_back(id);
            part.m_open_slur_voices[id] = note.m_voice;
            slur.setEnum(PROP_START_OR_END, convFourCc("strt"));
        } else if (type == u"stop") {
            std::vector<std::uint16_t>& open = part.m_open_slurs[key];
            // A stop without an open arc is dropped; unlike the stop of a written slur, it does
            // not wait for a later start.
            if (open.empty())
                continue;
            id = takeOpenSlur(part, open, note.m_voice);
            part.endRegion(Conv_region_kind::slur, id, m_measure_index);
            slur.setEnum(PROP_START_OR_END, convFourCc("end "));
        } else {
            continue;
        }
        slur.setUInt16(PROP_REGION_ID, id);
        measure.addAtStart(slur);
    }
}

// Files a bend as three parallel lists with one entry per segment: the segment code, the quarter
// tones it reaches and its time in whole notes. The lists must stay equal in length.
void Conv_musicxml_reader::addBend(Conv_musicxml_note& note, Conv_musicxml_measure& measure, std::int32_t kind,
                                   std::int32_t amount, bool pre_bend)
{
    if (note.m_grace || (kind != kBendPlain && kind != kBendRelease && kind != kBendVibrato))
        return;
    // The times scale with the note, so a half note's bend takes twice as long as a quarter
    // note's.
    const double d = wholeNotes(note.m_duration);
    std::vector<std::uint8_t> segments;
    std::vector<std::int8_t> quarters;
    std::vector<double> times;
    if (kind == kBendPlain) {
        segments = {0};
        quarters = {std::int8_t(amount)};
        // A pre-bend has the time 0, so the pitch is already bent when the note begins. The other
        // two kinds ignore the flag.
        times = {pre_bend ? 0.0 : kBendTime * d};
    } else if (kind == kBendRelease) {
        segments = {0, 1};
        // The second segment returns to 0 quarter tones, the written pitch. The narrowing to 8
        // bits keeps the value, as readTechnical passes at most 11.
        quarters = {std::int8_t(amount), 0};
        times = {kBendUpTime * d, kBendDownTime * d};
    } else {
        // Vibrato lasts the whole note and does not use `amount`.
        segments = {3};
        quarters = {0};
        times = {d};
    }
    Core_packet bend(PACKET_BEND);
    setPosition(bend, note.m_start);
    // The bend is attached to this note's pitch alone, not to a chord's other pitches.
    writePitchList({note.m_item.m_pitch}, bend, PROP_ATTACHED_PITCHES);
    bend.setEnum(PROP_INTO_OUTOF, convFourCc("outf"));
    bend.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
    bend.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, quarters);
    bend.setDoubleVector(PROP_BEND_WTIMES, times);
    measure.addAtStart(bend);
}
