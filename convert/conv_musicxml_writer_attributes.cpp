// MusicXML export: the print element of the first measure and the breaks of
// the others, the attributes of every measure (divisions, key, time, staves,
// clefs, tablature tunings, transposition, measure repeats) and the barlines
// with repeats and endings.
#include "convert/conv_musicxml_writer.h"

#include "convert/conv_musicxml_records.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_region_list.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"

#include <algorithm>
#include <string>

namespace {

// With 9 repeats endingNumbers lists 1 to 7 and then the two dots; with 8 it lists the same seven
// numbers and no dots.
constexpr std::uint32_t kMaxEndingNumbers = 7;
constexpr std::int32_t kMiddleCTonic = ENUM_TONIC_C;
constexpr std::int32_t kStaffDistance = 60;

// Indexed by Score_pitch::letterIndex() when a tuning step is written, so the order has to start
// at C.
constexpr const char kAttributesLetters[] = "CDEFGAB";

// Keys and instruments take their map entries at grace number 1 (before the
// measure's first note), meters at 0: both begin at the measure's start.
bool beginsAtMeasureStart(const Score_pos& key, std::uint32_t marker)
{
    // Grace numbers 0 and 1 both pass, so one test serves the key, instrument, clef and meter
    // maps. An entry on a later beat has a count above 0 and fails.
    return key.m_marker == marker && key.m_count == 0 && key.m_grace_num <= 1;
}

// Tells a value that is new at this measure from one carried over from an earlier measure, which
// must not be written again. An entry that begins partway through the measure is passed over, so a
// measure holding nothing else gives false.
template <typename T>
bool beginsInMeasure(const Score_segment_map<T>& map, std::uint32_t marker)
{
    // Grace number 1 sorts first at a count.
    for (auto it = map.entries().lower_bound(Score_pos(marker, 0, 1, 1));
         it != map.entries().end() && it->first.m_marker == marker; ++it) {
        if (beginsAtMeasureStart(it->first, marker))
            return true;
    }
    return false;
}

const char* modeName(std::int32_t mode)
{
    switch (mode) {
    case ENUM_TONIC_MODE_MAJOR:
        return "major";
    case ENUM_TONIC_MODE_MINOR:
        return "minor";
    case ENUM_TONIC_MODE_IONIAN:
        return "ionian";
    case ENUM_TONIC_MODE_DORIAN:
        return "dorian";
    case ENUM_TONIC_MODE_PHRYGIAN:
        return "phrygian";
    case ENUM_TONIC_MODE_LYDIAN:
        return "lydian";
    case ENUM_TONIC_MODE_MIXOLYDIAN:
        return "mixolydian";
    case ENUM_TONIC_MODE_AEOLIAN:
        return "aeolian";
    case ENUM_TONIC_MODE_LOCRIAN:
        return "locrian";
    default:
        return "?";
    }
}

// "1, 2" for three repeats; after seven numbers the list ends with "..".
std::string endingNumbers(std::uint32_t repeats)
{
    std::string list;
    // The last pass belongs to the last ending, so the list stops one short of the repeats.
    // Comparing n + 1 instead of subtracting keeps 0 repeats from wrapping around; 0 and 1 both
    // give an empty list.
    for (std::uint32_t n = 1; n + 1 <= repeats; ++n) {
        if (n > kMaxEndingNumbers) {
            list += ", ..";
            break;
        }
        if (!list.empty())
            list += ", ";
        list += std::to_string(n);
    }
    return list;
}

// The metapart's packets of one measure of a type.
std::vector<Core_packet> metaPackets(Score_document& document, std::uint32_t marker, std::int32_t type)
{
    std::vector<Core_packet> out;
    // Callers hand over the result of findNextMarker directly, so marker 0 means there is no such
    // measure and gives an empty list.
    if (marker == 0)
        return out;
    Score_part_filter filter;
    filter.setMarker(marker);
    Score_part_cursor cursor = document.metapart().cursorAtMarkerFiltered(marker, filter);
    while (cursor.stepForward()) {
        // The walk ends at the first packet outside the measure. The packets are copied in cursor
        // order, which matters because several callers take the first match.
        if (!cursor.isInMarker(marker))
            break;
        if (cursor.packet()->type() == type)
            out.push_back(*cursor.packet());
    }
    return out;
}

// The metapart's packets of the type after the "End marker": what closes
// the last measure.
std::vector<Core_packet> closingPackets(Score_document& document, std::int32_t type)
{
    // Takes the place of metaPackets for the last measure: a repeat end or a break is looked up in
    // the measure that follows it, and after the last one there is none.
    std::vector<Core_packet> out;
    Score_part_cursor cursor = document.metapart().cursorAtMarker(kEndMarker);
    while (cursor.stepForward()) {
        if (cursor.packet()->type() == type)
            out.push_back(*cursor.packet());
    }
    return out;
}

// The map in use is index 1, so the list must hold at least two. Key, meter and clef maps are
// counted from 1 instead, and a list of n is enough for number n.
bool instrumentAt(const Score_part& part, const Score_pos& at, Score_instrument& out)
{
    const Score_part_maps& maps = part.maps();
    return maps.instrument_maps.size() > 1 && maps.instrumentMapAt(1).valueAt(at, out);
}

// The beats and beat types of a meter: one pair with its counts joined by
// "+" over a shared divisor (3+2 over 8), else one pair per index.
std::string meterPairs(const Score_timesig& timesig)
{
    // The divisors must not be empty, since the first branch reads front(); writeAttributes checks
    // both lists before it calls.
    const std::vector<std::uint32_t>& counts = timesig.m_meter_counts;
    const std::vector<std::uint32_t>& divisors = timesig.m_meter_divisors;
    std::string out;
    // Counts 3 and 2 with the single divisor 8 become beats "3+2" over 8. Counts 3 and 2 with
    // divisors 4 and 8 become two pairs, 3 over 4 and 2 over 8. Lists of unequal length also take
    // this branch, with the first divisor for all counts.
    if (divisors.size() == 1 || divisors.size() != counts.size()) {
        std::string beats;
        for (const std::uint32_t count : counts)
            beats += (beats.empty() ? "" : "+") + std::to_string(count);
        return "<beats>" + beats + "</beats><beat-type>" + std::to_string(divisors.front()) + "</beat-type>";
    }
    for (std::size_t i = 0; i < counts.size(); ++i)
        out += "<beats>" + std::to_string(counts[i]) + "</beats><beat-type>" + std::to_string(divisors[i]) +
               "</beat-type>";
    return out;
}

// Whether the measure at the marker starts after a final barline.
bool finalBarAt(Score_document& document, std::uint32_t marker)
{
    // The break packet stands in the measure after the barline, so writeRightBarline asks about
    // the next marker and gets false when there is no next measure.
    if (marker == 0)
        return false;
    const std::vector<Core_packet> breaks = metaPackets(document, marker, PACKET_SECTION_BREAK);
    return std::any_of(breaks.begin(), breaks.end(),
                       [](const Core_packet& packet) { return convBoolOr(packet, PROP_FINAL_BAR, false); });
}

// Whether the measure at the marker is the second half of a split bar: a
// dashed barline stands before it.
bool continuesBar(Score_document& document, std::uint32_t marker)
{
    if (marker == 0)
        return false;
    // The first packet from the marker has to be the marker point itself, as the continuation flag
    // is read from that packet.
    Score_part_cursor cursor = document.metapart().cursorAtMarker(marker);
    return cursor.stepForward() && cursor.isType(PACKET_MARKER_POINT) &&
           convBoolOr(*cursor.packet(), PROP_CONTINUATION_MEASURE, false);
}

// A key as a transposing staff shows it: past seven sharps or flats, its
// equal (Score_obj_keysig).
std::int32_t shownKeyFifths(std::int32_t fifths)
{
    // Twelve fifths come back to the same sounding key: 8 sharps turn into 4 flats (8 - 12 = -4),
    // and 8 flats into 4 sharps. Exactly seven either way is left alone.
    constexpr std::int32_t kMostFifths = 7;
    constexpr std::int32_t kFifthsPerOctave = 12;
    if (fifths > kMostFifths)
        return fifths - kFifthsPerOctave;
    if (fifths < -kMostFifths)
        return fifths + kFifthsPerOctave;
    return fifths;
}

// The staff's name that the instrument at a measure's start gives.
std::string staffNameAt(const Score_part& part, std::uint32_t marker)
{
    // The name stays empty when the part has no instrument at this position. The lookup uses grace
    // number 0, which sorts after grace number 1, so an instrument that begins with this very
    // measure is already behind it.
    std::string name;
    Score_instrument instrument;
    if (instrumentAt(part, Score_pos(marker, 0, 1, 0), instrument))
        utf16ToUtf8(instrument.m_track_name, name);
    return name;
}

}  // namespace

// Has to run before writeBreak for the same part: it stores the name that writeBreak compares
// later instruments with.
void Conv_musicxml_writer::writePrint(const Score_part& part, const Measure& measure)
{
    m_staff_name = staffNameAt(part, measure.m_marker);
    // The first part control packet decides the number of staves; without one, a single staff is
    // laid out.
    std::int32_t staves = 1;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_PART_CONTROL) {
            staves = convIntOr(node->m_packet, PROP_NUMBER_OF_STAFFS, 1);
            break;
        }
    }
    writeLine("<print%s>", "");
    ++m_indent;
    for (std::int32_t n = 1; n <= staves; ++n) {
        writeLine("<staff-layout number='%d'>", n);
        ++m_indent;
        writeLine("<staff-distance>%d</staff-distance>", kStaffDistance);
        --m_indent;
        writeLine("</staff-layout>");
    }
    --m_indent;
    writeLine("</print>");
}

// Writes nothing when the measure has neither a forced break nor a new staff name, a short empty
// element for a break alone, and the full element once there is a name to show.
void Conv_musicxml_writer::writeBreak(Score_document& document, const Score_part& part, const Measure& measure)
{
    Score_layout_view view;
    // A negative layout id is raised to 0 first, because the cast to unsigned would turn it into a
    // huge index.
    view.m_layout_index = std::uint32_t(std::max(m_layout_id, 0));
    const std::int32_t force = forcedBreakAt(document.metapart(), measure.m_marker, view);
    // Each attribute brings its own leading space, so it can be put directly behind the element
    // name, and the empty string leaves no gap.
    const char* breaks = force == kForceBreakPage     ? " new-page='yes'"
                         : force == kForceBreakSystem ? " new-system='yes'"
                                                      : "";
    // An instrument that begins here under another name names the staff from here on.
    std::string name;
    if (part.maps().instrument_maps.size() > 1 && beginsInMeasure(part.maps().instrumentMapAt(1), measure.m_marker)) {
        name = staffNameAt(part, measure.m_marker);
        // Compared and stored unescaped, with escaping left for last. Were the escaped text kept
        // in m_staff_name, a name with an ampersand would look changed whenever an instrument of
        // that name begins again.
        if (name == m_staff_name)
            name.clear();
        else
            m_staff_name = name;
        escapeText(name);
    }
    // Empty covers three cases: no instrument begins here, it begins under the same name, or its
    // name is itself empty.
    if (name.empty()) {
        if (*breaks != 0)
            writeLine("<print%s/>", breaks);
        return;
    }
    writeLine("<print%s>", breaks);
    ++m_indent;
    writeLine("<part-name-display><display-text>%s</display-text></part-name-display>", name.c_str());
    --m_indent;
    writeLine("</print>");
}

// MusicXML fixes the order of the children: divisions, key, time, staves, clef, staff details,
// transpose, measure style. The blocks below follow that order and can't be swapped. Divisions go
// into every measure; the rest appears in the first measure or where its value begins anew.
void Conv_musicxml_writer::writeAttributes(Score_document& document, Score_part& part, const Measure& measure)
{
    // Keys begin at grace number 1 and meters at 0, and 1 sorts before 0, so a lookup at this
    // position finds entries of both kinds that begin here.
    const Score_pos start(measure.m_marker, 0, 1, 0);
    const Score_part_maps& maps = part.maps();
    const bool first = measure.m_first_measure;
    writeLine("<attributes>");
    ++m_indent;
    writeLine("<divisions>%u</divisions>", measure.m_divisions);

    // The staves of a grand staff whose keys differ get a numbered key each.
    TKeysig_info key;
    TKeysig_info lower;
    const bool staff_keys = part.staffCount() == 2 && maps.keysig_maps.size() >= 2 &&
                            maps.keysigMap(1).valueAt(start, key) && maps.keysigMap(2).valueAt(start, lower) &&
                            (key.m_fifths != lower.m_fifths || key.m_tonic_mode != lower.m_tonic_mode);
    // Without differing staff keys, one key without a number, taken from the first map, stands for
    // the whole part.
    for (std::uint8_t n = 1; n <= (staff_keys ? 2 : 1); ++n) {
        // When the staves differ, a change on one staff writes both keys again: if the lower staff
        // changes and the upper keeps its key, numbers 1 and 2 are both written. The lookup also
        // refills key, which until now held the upper staff's value from the comparison.
        if (maps.keysig_maps.size() < n || !maps.keysigMap(n).valueAt(start, key) ||
            !(first || beginsInMeasure(maps.keysigMap(1), measure.m_marker) ||
              (staff_keys && beginsInMeasure(maps.keysigMap(2), measure.m_marker))))
            continue;
        std::int32_t fifths = key.m_fifths;
        Score_instrument instrument;
        std::int32_t before = key.m_fifths_prev;
        // The maps hold the sounding key, while the staff shows the written one. If the
        // instrument's pitch lies two fifths on the flat side of C, a sounding key of 0 is shown
        // as 0 - (-2) = 2 sharps, and one of 6 sharps as 8, which folds to 4 flats. The previous
        // key goes through the same steps, or the cancel below would name naturals the staff never
        // showed.
        if (instrumentAt(part, start, instrument)) {
            fifths = shownKeyFifths(fifths - noteNameToFifths(instrument.m_sounding_pitch));
            before = shownKeyFifths(before - noteNameToFifths(instrument.m_sounding_pitch));
        }
        // The staves' own key of a part that shows none: the file writes no key.
        if (first && fifths == 0 && !key.m_from_metapart && key.m_packet.hasProperty(PROP_STAFF) &&
            instrument.m_sounding_pitch != ENUM_TONIC_C)
            continue;
        // The naturals of the key before, where the key asks for them.
        std::string cancel;
        // Going from 3 sharps to 1 flat gives a cancel of 3 beside fifths of -1. A previous key of
        // 0 has nothing to cancel, and the comparison uses the shown values, so two keys that fold
        // to the same signature give no naturals.
        if (key.m_show_cancel && key.m_has_prev && !first && before != 0 && before != fifths)
            cancel = "<cancel>" + std::to_string(before) + "</cancel>";
        // A hidden key is still written, so that a reader knows the key in force although nothing
        // is drawn.
        const char* hidden = convBoolOr(key.m_packet, PROP_HIDDEN, false) ? " print-object='no'" : "";
        if (staff_keys)
            writeLine("<key number='%d'%s>%s<fifths>%d</fifths><mode>%s</mode></key>", n, hidden, cancel.c_str(),
                      fifths, modeName(key.m_tonic_mode));
        else
            writeLine("<key%s>%s<fifths>%d</fifths><mode>%s</mode></key>", hidden, cancel.c_str(), fifths,
                      modeName(key.m_tonic_mode));
    }

    Score_timesig timesig;
    // The first meter map speaks for all staves. The two checks for empty lists protect
    // meterPairs, which reads the first divisor.
    if (!maps.timesig_maps.empty() && maps.timesigMap(1).valueAt(start, timesig) &&
        (first || beginsInMeasure(maps.timesigMap(1), measure.m_marker)) && !timesig.m_meter_counts.empty() &&
        !timesig.m_meter_divisors.empty()) {
        bool single = false;
        timesig.m_packet.getBool(PROP_METER_SINGLE_NUMBER, single);
        writeLine(single ? "<time symbol='single-number'>%s</time>" : "<time>%s</time>", meterPairs(timesig).c_str());
    }

    if (first)
        writeLine("<staves>%u</staves>", unsigned(part.staffCount()));

    // Each staff is judged by its own clef map, so a change on one staff leaves the others
    // unwritten, unlike the keys above.
    for (std::uint8_t n = 1; n <= part.staffCount() && n <= maps.clef_maps.size(); ++n) {
        TClef_info clef;
        if (!maps.clefMap(n).valueAt(start, clef) || (!first && !beginsInMeasure(maps.clefMap(n), measure.m_marker)))
            continue;
        const Conv_clef_sign sign = clefSign(clef.m_clef_type);
        writeLine("<clef number='%d'>", n);
        ++m_indent;
        // A hidden clef has neither line nor octave change. This branch closes the element and
        // takes the indent back itself, because the continue skips the closing lines below.
        if (convBoolOr(clef.m_packet, PROP_HIDDEN, false)) {
            writeLine("<sign>none</sign>");
            --m_indent;
            writeLine("</clef>");
            continue;
        }
        writeLine("<sign>%s</sign>", sign.m_sign);
        writeLine("<line>%d</line>", clefLine(clef.m_staff_pos));
        if (sign.m_octave_change != 0)
            writeLine("<clef-octave-change>%d</clef-octave-change>", sign.m_octave_change);
        --m_indent;
        writeLine("</clef>");
    }

    // Tunings are written once, in the first measure, and just for the tablature staves of the
    // part.
    if (first && part.tabStaff() != 0) {
        for (std::size_t i = 0; i < part.staves().size(); ++i) {
            if (part.staves()[i].m_staff_type != ENUM_STAFF_TYPE_TABLATURE)
                continue;
            const Score_tab_tuning tuning = part.tabTuningAt(start);
            writeLine("<staff-details number='%u'>", unsigned(i + 1));
            ++m_indent;
            writeLine("<staff-lines>%u</staff-lines>", tuning.stringCount());
            std::uint32_t line = 1;
            for (std::uint32_t string = tuning.stringCount(); string >= 1; --string, ++line) {
                const Score_pitch pitch = tuning.tabPitch(static_cast<std::int32_t>(string));
                writeLine("<staff-tuning line='%u'>", line);
                ++m_indent;
                writeLine("<tuning-step>%c</tuning-step>", kAttributesLetters[pitch.letterIndex()]);
                // The alteration is left out for a natural pitch, where MusicXML takes it as 0.
                if (pitch.m_chromat != 0)
                    writeLine("<tuning-alter>%d</tuning-alter>", pitch.m_chromat);
                writeLine("<tuning-octave>%d</tuning-octave>", pitch.octave());
                --m_indent;
                writeLine("</staff-tuning>");
            }
            --m_indent;
            writeLine("</staff-details>");
        }
    }

    writeTranspose(part, measure);
    writeMeasureStyle(document, part, measure);
    --m_indent;
    writeLine("</attributes>");
}

// Writes the interval from written to sounding pitch, in the first measure and wherever an
// instrument begins. It shares the start position with the key code above, so key and
// transposition come from the same instrument.
void Conv_musicxml_writer::writeTranspose(const Score_part& part, const Measure& measure)
{
    const Score_pos start(measure.m_marker, 0, 1, 0);
    Score_instrument instrument;
    if (!instrumentAt(part, start, instrument))
        return;
    const Score_part_maps& maps = part.maps();
    // Asking for map 1 is allowed here because instrumentAt has succeeded, which proves that the
    // map exists.
    const bool begins = measure.m_first_measure || beginsInMeasure(maps.instrumentMapAt(1), measure.m_marker);
    if (!begins)
        return;
    const bool concert_c = instrument.m_sounding_pitch == kMiddleCTonic;
    // On a part whose one staff is tablature, an instrument in C with sounding octave 1 also
    // counts as untransposed. With another staff beside the tablature it goes on to the
    // transposition below.
    const bool untransposed =
        (concert_c && instrument.m_sounding_octave == 0) ||
        (concert_c && instrument.m_sounding_octave == 1 && part.tabStaff() != 0 && part.staffCount() == 1);
    if (untransposed) {
        // A return to concert pitch after the first measure is written, or a
        // reader keeps the transposition before it.
        if (!measure.m_first_measure) {
            writeLine("<transpose>");
            ++m_indent;
            writeLine("<diatonic>%d</diatonic>", 0);
            writeLine("<chromatic>%d</chromatic>", 0);
            --m_indent;
            writeLine("</transpose>");
        }
        return;
    }
    // The pitch starts at zero and is moved by the interval from C to the instrument's pitch, so
    // what it holds afterwards is the interval itself: a major second down reads as -1 step and -2
    // semitones.
    Score_pitch pitch(0, 0);
    pitch.transposeInterval(instrument.m_sounding_direction, kMiddleCTonic, ENUM_TONIC_MODE_MAJOR,
                            instrument.m_sounding_pitch, ENUM_TONIC_MODE_MAJOR,
                            static_cast<std::int8_t>(instrument.m_sounding_octave));
    const std::int32_t semitones = pitch.semitones();
    writeLine("<transpose>");
    ++m_indent;
    // Whole octaves are written as an octave change: -12 semitones give 0, 0 and -1. Any other
    // distance keeps its full size, so -14 stays a chromatic value of -14 with no octave change.
    // Zero semitones stay in this branch as well, which keeps a step count that is not zero.
    if (semitones == 0 || semitones % 12 != 0) {
        writeLine("<diatonic>%d</diatonic>", pitch.m_diatone);
        writeLine("<chromatic>%d</chromatic>", semitones);
    } else {
        writeLine("<diatonic>%d</diatonic>", 0);
        writeLine("<chromatic>%d</chromatic>", 0);
        writeLine("<octave-change>%d</octave-change>", semitones / 12);
    }
    --m_indent;
    writeLine("</transpose>");
}

// The repeat flags live on the writer from one call to the next, so the measures must come in
// score order. Multi-measure rests need no such state; they are found from the map each time.
void Conv_musicxml_writer::writeMeasureStyle(Score_document& document, const Score_part& part, const Measure& measure)
{
    // The line is passed as an argument and not as the format, so a percent sign in it could do no
    // harm.
    auto block = [this](const char* line) {
        writeLine("<measure-style>");
        ++m_indent;
        writeLine("%s", line);
        --m_indent;
        writeLine("</measure-style>");
    };
    // A resting run the layout folds, at its first measure.
    TRegion_pair run;
    // A minimum of 0 turns folding off. The test on the start marker keeps the later measures of
    // the same run from announcing it again.
    if (m_multirest_minimum != 0 &&
        findEntryFromPos(part.maps().mbar_rest_map, Score_pos(measure.m_marker, 0, 1, 0), run) &&
        run.m_start_pos.m_marker == measure.m_marker) {
        // Counts by following the markers, with both ends included: a run whose markers are 5, 6,
        // 7 and 8 gives 4, which must reach the minimum to be written.
        std::uint32_t measures = 0;
        for (std::uint32_t m = measure.m_marker; m != 0 && m <= run.m_end_pos.m_marker;
             m = findNextMarker(document.metapart(), m))
            ++measures;
        if (measures >= m_multirest_minimum)
            block(("<multiple-rest>" + std::to_string(measures) + "</multiple-rest>").c_str());
    }
    const std::vector<Core_packet> repeats = metaPackets(document, measure.m_marker, PACKET_MEASURE_REPEAT);
    // The first repeat packet decides. Without one the value is 0, which matches neither kind and
    // leads to the closing branches.
    const std::uint32_t value = repeats.empty() ? 0 : convEnumOr(repeats.front(), PROP_MEASURE_REPEAT, 0);
    if (value == convFourCc("one ")) {
        // Further one-measure repeats in a row stay silent, since the start already written covers
        // them until the stop.
        if (!m_measure_repeat_open) {
            m_measure_repeat_open = true;
            block("<measure-repeat type='start'>1</measure-repeat>");
        }
    } else if (value == convFourCc("two ")) {
        // Each new packet restarts the count of the pair. With packets in measures 1 and 3, the
        // start comes in measure 1, measures 2 and 4 just set the flag, and the stop comes in
        // measure 5.
        m_two_measure_repeat_second = false;
        if (!m_two_measure_repeat_open) {
            m_two_measure_repeat_open = true;
            block("<measure-repeat type='start'>2</measure-repeat>");
        }
        if (m_measure_repeat_open) {
            m_measure_repeat_open = false;
            block("<measure-repeat type='stop'/>");
        }
        // Returning here keeps the count below from taking this measure as the second of its pair,
        // which would bring the stop one measure early.
        return;
    } else if (m_measure_repeat_open) {
        m_measure_repeat_open = false;
        block("<measure-repeat type='stop'/>");
        return;
    }
    if (m_two_measure_repeat_open) {
        if (!m_two_measure_repeat_second) {
            m_two_measure_repeat_second = true;
        } else {
            m_two_measure_repeat_open = false;
            m_two_measure_repeat_second = false;
            block("<measure-repeat type='stop'/>");
        }
    }
}

// At most one cause is written, tried in this order: forward repeat, first ending, last ending,
// double bar. Each step runs just when the ones before it left the list empty. It must run before
// writeRightBarline for the same measure, which relies on the ending state set here.
void Conv_musicxml_writer::writeLeftBarline(Score_document& document, const Measure& measure)
{
    const char* print_object = measure.m_first_part ? "" : " print-object='no'";
    const std::vector<Core_packet> repeats = metaPackets(document, measure.m_marker, PACKET_SECTION_REPEAT);
    std::vector<std::string> lines;
    for (const Core_packet& packet : repeats) {
        const std::uint32_t type = convEnumOr(packet, PROP_REPEAT_TYPE, 0);
        if (type == convFourCc("rpst")) {
            lines = {"<bar-style>heavy-light</bar-style>", "<repeat direction='forward'/>"};
            break;
        }
    }
    if (lines.empty()) {
        for (const Core_packet& packet : repeats) {
            if (convEnumOr(packet, PROP_REPEAT_TYPE, 0) != convFourCc("rpng"))
                continue;
            // Stays set over the following measures until writeRightBarline closes the last
            // ending.
            m_ending_open = true;
            const std::uint32_t repeats_count = convUIntOr(packet, PROP_NUMBER_OF_REPEATS, 2);
            lines = {"<ending type='start' number='" + endingNumbers(repeats_count) + "'" + print_object + "/>"};
            break;
        }
    }
    // A repeat end found in this measure belongs to the barline before it. With an ending still
    // open, the last ending therefore begins here.
    if (lines.empty() && m_ending_open) {
        for (const Core_packet& packet : repeats) {
            if (convEnumOr(packet, PROP_REPEAT_TYPE, 0) != convFourCc("rpen"))
                continue;
            TRegion_pair entry;
            if (findEntryFromPos(document.metapart().maps().repeat_ending_map, Score_pos(measure.m_marker, 0, 1, 0),
                                 entry)) {
                // Remembers where the last ending closes. It may be this same measure, in which
                // case the right barline closes it right away. The number is the repeat count
                // itself: with 3 repeats the first ending reads "1, 2" and this one "3".
                m_last_ending_end = entry.m_end_pos.m_marker;
                lines = {"<ending type='start' number='" +
                         std::to_string(convUIntOr(entry.m_start_pkt, PROP_NUMBER_OF_REPEATS, 2)) + "'" + print_object +
                         "/>"};
            }
            break;
        }
    }
    if (lines.empty()) {
        for (const Core_packet& packet : metaPackets(document, measure.m_marker, PACKET_SECTION_BREAK)) {
            if (convBoolOr(packet, PROP_DOUBLE_BAR, false)) {
                lines = {"<bar-style>light-light</bar-style>"};
                break;
            }
        }
    }
    if (lines.empty())
        return;
    writeLine("<barline location='left'>");
    ++m_indent;
    for (const std::string& line : lines)
        writeLine("%s", line.c_str());
    --m_indent;
    writeLine("</barline>");
}

// Looks ahead, because what closes this measure is stored with the next one, or after the end
// marker for the last. A last ending that closes here takes precedence over all other cases.
void Conv_musicxml_writer::writeRightBarline(Score_document& document, const Measure& measure)
{
    const char* print_object = measure.m_first_part ? "" : " print-object='no'";
    const Score_pos start(measure.m_marker, 0, 1, 0);
    const Score_region_list& endings = document.metapart().maps().repeat_ending_map;
    std::vector<std::string> lines;
    bool last_ending = false;
    // The last ending closes at the end of its last measure.
    if (TRegion_pair entry;
        m_ending_open && m_last_ending_end == measure.m_marker && findEntryFromPos(endings, start, entry)) {
        // Cleared here, so a later repeat end without an ending of its own gets a plain backward
        // repeat.
        m_ending_open = false;
        last_ending = true;
        // The discontinue type ends the bracket without a downward stroke, while the earlier
        // ending below uses stop. A final bar style has to go in front, as MusicXML wants the
        // style before the ending.
        lines = {"<ending type='discontinue' number='" +
                 std::to_string(convUIntOr(entry.m_start_pkt, PROP_NUMBER_OF_REPEATS, 2)) + "'" + print_object + "/>"};
        // An ending that closes the score keeps its final barline.
        if (measure.m_last_measure || finalBarAt(document, findNextMarker(document.metapart(), measure.m_marker)))
            lines.insert(lines.begin(), "<bar-style>light-heavy</bar-style>");
    }
    if (!last_ending) {
        const std::uint32_t next = findNextMarker(document.metapart(), measure.m_marker);
        bool repeat_end = false;
        std::string backward = "<repeat direction='backward'/>";
        const std::vector<Core_packet> closing = measure.m_last_measure
                                                     ? closingPackets(document, PACKET_SECTION_REPEAT)
                                                     : metaPackets(document, next, PACKET_SECTION_REPEAT);
        for (const Core_packet& packet : closing) {
            if (convEnumOr(packet, PROP_REPEAT_TYPE, 0) == convFourCc("rpen")) {
                repeat_end = true;
                // Two passes are what a backward repeat means by itself, so the count is written
                // just when it differs, such as times 3.
                if (const std::uint32_t times = convUIntOr(packet, PROP_NUMBER_OF_REPEATS, 2); times != 2)
                    backward = "<repeat direction='backward' times='" + std::to_string(times) + "'/>";
                break;
            }
        }
        // A style of its own for the barline.
        const char* style = "";
        // There is no break, so the last packet with a named style wins.
        for (const Core_packet& packet : measure.m_last_measure ? closingPackets(document, PACKET_SECTION_BREAK)
                                                                : metaPackets(document, next, PACKET_SECTION_BREAK))
            if (const char* name = convBarStyleName(convByteProperty(packet, PROP_PRINT_STYLE, 0)); *name != 0)
                style = name;
        // A repeat end comes first, then a style of the barline's own, then the final bar, then
        // the dashed bar of a split measure; an ordinary bar leaves the list empty.
        TRegion_pair entry;
        if (repeat_end && !m_ending_open) {
            lines = {"<bar-style>light-heavy</bar-style>", backward};
        } else if (repeat_end && findEntryFromPos(endings, start, entry)) {
            // The ending stays open here on purpose: writeLeftBarline of the next measure needs
            // the flag to start the last ending.
            lines = {"<bar-style>light-heavy</bar-style>",
                     "<ending type='stop' number='" +
                         endingNumbers(convUIntOr(entry.m_start_pkt, PROP_NUMBER_OF_REPEATS, 2)) + "'" + print_object +
                         "/>",
                     backward};
        } else if (!repeat_end && *style != 0) {
            lines = {std::string("<bar-style>") + style + "</bar-style>"};
        } else if (!repeat_end && (measure.m_last_measure || finalBarAt(document, next))) {
            lines = {"<bar-style>light-heavy</bar-style>"};
        } else if (!repeat_end && continuesBar(document, next)) {
            lines = {"<bar-style>dashed</bar-style>"};
        }
    }
    // Has to come before the test for an empty list, since a fermata alone is reason enough to
    // write a barline.
    insertBarlineFermatas(measure, lines);
    if (lines.empty())
        return;
    writeLine("<barline location='right'>");
    ++m_indent;
    for (const std::string& line : lines)
        writeLine("%s", line.c_str());
    --m_indent;
    writeLine("</barline>");
}

void Conv_musicxml_writer::insertBarlineFermatas(const Measure& measure, std::vector<std::string>& lines) const
{
    // The fermatas no note took stand at the bar's end; they follow the
    // bar style and come before an ending and a repeat.
    const Score_dur length(measure.m_bound, measure.m_lcm);
    std::vector<std::string> fermatas;
    for (const Conv_timed_packet& attached : measure.m_attachments) {
        const Core_packet& packet = attached.m_packet;
        // Compares two fractions by cross multiplication, in 64 bits so the products can't
        // overflow. In a bar of 4/4, a fermata at 3/4 gives 3 * 4 = 12 against 4 * 4 = 16 and is
        // skipped; one at 4/4 gives 16 against 16 and is kept.
        const bool before_end = std::uint64_t(attached.m_at.m_count) * length.m_divis <
                                std::uint64_t(length.m_count) * attached.m_at.m_divis;
        if (packet.type() != PACKET_PAUSE || convEnumOr(packet, PROP_PAUSE_TYPE, 0) != convFourCc("ferm") || before_end)
            continue;
        const bool below = convEnumOr(packet, PROP_STAFF_SIDE, 0) == convFourCc("belo");
        fermatas.push_back(std::string("<fermata type='") + (below ? "inverted" : "upright") + "'/>");
    }
    // Searching backwards from position 0 can match just at the very start, which makes this a
    // prefix test.
    const bool styled = !lines.empty() && lines.front().rfind("<bar-style>", 0) == 0;
    // Style, ending and repeat become style, fermata, ending, repeat. Without a style, or with an
    // empty list, the fermatas go to the front.
    lines.insert(lines.begin() + (styled ? 1 : 0), fermatas.begin(), fermatas.end());
}
