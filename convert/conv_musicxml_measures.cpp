// MusicXML measures: the part and measure loops and the elements that shape
// measures and staves (attributes, keys, transposition, tab tuning); the
// running position and the measure-level sound are in _positions.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

namespace {

// The finest note value a measure without a meter is metered in.
constexpr std::uint32_t kMaxUnmeteredDivisor = 64;

// readStaffTuning grows its list of strings to the line number it is given, so this limit also
// bounds that growth: a "line" of 100 or more is ignored instead of making a list of that length.
constexpr std::int32_t kMaxTuningLine = 99;
// Used twice: as the highest line a clef may name, and as the line count countStaffLines takes for
// a staff that is not drawn with one line.
constexpr std::int32_t kStaffLines = 5;
constexpr std::int32_t kMiddleLine = 3;

// Transpositions beyond these do not fit a pitch and are not imported.
constexpr std::int32_t kMaxTransposeSteps = 49;
// The three limits are tested one by one, so a diatonic of 49 together with an octave-change of 7
// passes them and adds up to 49 + 7 * 7 = 98 steps. readAttributes therefore checks the sum again
// against the pitch range.
constexpr std::int32_t kMaxTransposeSemitones = 84;
constexpr std::int32_t kMaxTransposeOctaves = 7;

// Signatures hold at most seven sharps or flats; keys written with up to
// fourteen are read as their equal twelve fifths away.
constexpr std::int32_t kMaxKeyFifths = 7;
constexpr std::int32_t kMaxWrittenFifths = 14;
// Twelve fifths lead back to the same key under another name: nine sharps become 9 - 12 = -3,
// three flats, and eight flats become -8 + 12 = 4, four sharps.
constexpr std::int32_t kFifthsPerOctave = 12;
// The fifths of the tonics F flat and B sharp, the flattest and sharpest names.
constexpr std::int32_t kFlattestTonicFifths = -8;
// soundingTonic compares these two with the tonic's own place in the circle of fifths, after the
// mode's offset is taken off, and not with the number of sharps or flats in the signature.
constexpr std::int32_t kSharpestTonicFifths = 12;

// The staff a "key" element names with its "number" (0 for all staves, -1
// for a staff of another part).
std::int32_t keyStaff(const Conv_xml& xml, std::int32_t key, const Conv_musicxml_part_state& part, std::uint8_t staves)
{
    std::int32_t staff = 0;
    // A missing, unreadable or non-positive number means the key holds for the whole part.
    if (!parseIntInRange(xml.attr(key, u"number"), staff, 1, INT32_MAX))
        return 0;
    // The file counts staves over the whole file part, while a split part holds a run of them. The
    // -1 lets readAttributes drop the key, where a 0 would apply it to staves it was not written
    // for.
    if (!part.holdsFileStaff(staff))
        return -1;
    staff = part.partStaff(staff);
    // In a part of one staff a numbered key is the part's key, so it is reported as 0 and gets
    // filed without a staff number.
    return staves > 1 ? staff : 0;
}

// The file's staff of a note, direction or chord symbol: its "staff" child, else 1.
std::int32_t fileStaffOf(const Conv_xml& xml, std::int32_t elem)
{
    std::int32_t staff = 1;
    // Zero, negative and unreadable staff numbers also end as staff 1. readMeasure uses the result
    // to decide which split part takes the element, so each element must land on some staff.
    if (!parseIntInRange(xml.childText(elem, u"staff"), staff, 1, INT32_MAX))
        staff = 1;
    return staff;
}

// The part's staff count from a "staves" element, 0 when it gives none.
std::uint8_t partStaves(const Conv_xml& xml, std::int32_t elem, const Conv_musicxml_part_state& part)
{
    std::int32_t count = 0;
    if (!parseIntInRange(xml.text(elem), count, 1, kConvMaxFileStaves))
        return 0;
    // With a staff base of 4, a file part of 6 staves leaves 2 for this split part. The lower
    // bound keeps a base at or above the count from giving zero or less, as 0 is the answer for an
    // unreadable element.
    return std::uint8_t(std::clamp<std::int32_t>(count - part.m_staff_base, 1, kConvPartStaves));
}

bool startsWithDigit(const ustring& text)
{
    // Stricter than the number parser needs to be: empty text, a leading blank and a sign all fail
    // here, so "+4" or " 4" is not taken as a beat count. The empty test has to come first, before
    // the first character is read.
    return !text.empty() && text[0] >= u'0' && text[0] <= u'9';
}

// A pitch from a step letter, an alteration and an octave; false for a
// letter outside A..G or a pitch outside the staff range.
bool readStepPitch(const ustring& step, const ustring& alter, const ustring& octave, Score_pitch& out)
{
    // The letters stand in order from C, so a letter's index is its step above C within the
    // octave: C is 0 and B is 6. Lower-case letters are not found and make the pitch unreadable.
    static constexpr char16_t kLetters[] = u"CDEFGAB";
    if (step.size() != 1)
        return false;
    const char16_t* found = std::char_traits<char16_t>::find(kLetters, 7, step[0]);
    if (found == nullptr)
        return false;
    std::int32_t alteration = 0;
    double alter_value = 0;
    // The cast drops the fraction towards zero, so 1.5 becomes 1 and -0.5 becomes 0. A missing
    // alteration, or one beyond two sharps or flats, reads as a natural and does not fail the
    // pitch.
    if (parseDouble(alter, alter_value) && alter_value >= -2 && alter_value <= 2)
        alteration = std::int32_t(alter_value);
    std::int32_t oct = 4;
    // An octave that is missing or out of range falls back to 4 instead of failing. The range also
    // keeps the step below between -49 and 48, so it fits the signed byte it is cast to.
    if (!parseIntInRange(octave, oct, -3, 10))
        oct = 4;
    // Step 0 is the C of octave 4: E of octave 2 gives (2 - 4) * 7 + 2 = -12.
    const std::int32_t diatone = (oct - 4) * 7 + std::int32_t(found - kLetters);
    if (diatone < kPitchDiatoneMin || diatone > kPitchDiatoneMax)
        return false;
    out = Score_pitch(std::int8_t(diatone), std::int8_t(alteration));
    return true;
}

// The beats of one "beats" text: its leading number and the number after
// every "+" that parses (3+2 gives 3, 2).
std::vector<std::uint32_t> additiveBeats(const ustring& beats)
{
    std::vector<std::uint32_t> out;
    std::int32_t first = 0;
    // An empty result tells the caller that the text gives no usable count. Without a valid
    // leading number the later ones are not looked at.
    if (!startsWithDigit(beats) || !parseIntInRange(beats, first, 1, INT32_MAX))
        return out;
    out.push_back(std::uint32_t(first));
    // The text after each plus is tried on its own: "3+2+2" adds a 2 from "2+2" and another from
    // "2". A piece that does not start with a digit or is zero is left out, and the search goes on
    // behind it.
    for (std::size_t plus = beats.find(u'+'); plus != ustring::npos; plus = beats.find(u'+', plus + 1)) {
        std::int32_t more = 0;
        const ustring rest = beats.substr(plus + 1);
        if (startsWithDigit(rest) && parseIntInRange(rest, more, 1, INT32_MAX))
            out.push_back(std::uint32_t(more));
    }
    return out;
}

// The pairs of a "time" after its first (3/8 followed by 2/4): each count
// then gets its own divisor, one group per index.
void addMeterPairs(const Conv_xml& xml, std::int32_t time, std::vector<std::uint32_t>& counts,
                   std::vector<std::uint32_t>& divisors)
{
    // The caller has already read the first pair, so the search starts after its "beats" element.
    // With a single pair the loop does not run and the one divisor stays shared by all counts.
    const std::int32_t first_beats = xml.child(time, u"beats");
    for (std::int32_t beats = xml.child(time, u"beats", first_beats); beats != 0;
         beats = xml.child(time, u"beats", beats)) {
        // The divisor must be the element right after its "beats". A pair that is incomplete or
        // unreadable is skipped as a whole, so counts and divisors stay in step.
        const std::int32_t beat_type = xml.next(beats);
        std::int32_t divisor = 0;
        const std::vector<std::uint32_t> more = additiveBeats(xml.text(beats));
        if (!xml.is(beat_type, u"beat-type") || more.empty() || !startsWithDigit(xml.text(beat_type)) ||
            !parseIntInRange(xml.text(beat_type), divisor, 1, INT32_MAX))
            continue;
        // Until now one divisor stood for all counts. For 3+2/8 followed by 2/4 the counts {3, 2}
        // get the divisors {8, 8} first, and the loop below then makes them {3, 2, 2} and {8, 8,
        // 4}. Without this step the indices would no longer match.
        if (divisors.size() == 1)
            divisors.assign(counts.size(), divisors.front());
        for (const std::uint32_t count : more) {
            counts.push_back(count);
            divisors.push_back(std::uint32_t(divisor));
        }
    }
}

}  // namespace

// Parts normally repeat the same measures, so the set lets a key into the list the first time it
// is met. The list keeps that order of meeting; a measure that a later part alone has is added at
// its end.
void Conv_musicxml_reader::listMeasureKey(const Conv_musicxml_measure_key& key)
{
    if (m_listed_keys.insert(key).second)
        m_measure_list.push_back(key);
}

bool Conv_musicxml_reader::readPartwise(Util_markup& markup)
{
    const Conv_xml xml(markup);
    const std::int32_t root = xml.root();
    std::set<ustring> file_parts;
    // Stays true while no part id occurs twice. readMeasure then hands a finished measure's walk
    // on to the next one; with a repeated id the same measure may be read again and needs its
    // walk, so it is kept.
    m_end_measure_walks = true;
    for (std::int32_t part = xml.child(root, u"part"); part != 0; part = xml.child(root, u"part", part))
        m_end_measure_walks = m_end_measure_walks && file_parts.insert(xml.attr(part, u"id")).second;
    for (std::int32_t part = xml.child(root, u"part"); part != 0; part = xml.child(root, u"part", part)) {
        const ustring id = xml.attr(part, u"id");
        // A part of more than four staves is read once for every four of them.
        std::vector<ustring> ids{id};
        // The file part's own id comes first and the ids split from it follow, so the first
        // reading is the one with staff base 0, where losses and barlines of the file part are
        // counted once.
        if (const auto found = m_parts.find(id); found != m_parts.end())
            ids.insert(ids.end(), found->second.m_split_ids.begin(), found->second.m_split_ids.end());
        // Each id walks the whole part again from its first measure. For that reason the text may
        // be released during the last of these readings and not before.
        for (std::size_t k = 0; k < ids.size(); ++k) {
            std::int32_t index = 0;
            for (std::int32_t m = xml.child(part, u"measure"); m != 0; m = xml.child(part, u"measure", m)) {
                // The index starts from 0 in each reading, so measures at the same place with the
                // same number text share one key across parts. That shared key is what ties their
                // common data in m_meta_measures together.
                const Conv_musicxml_measure_key key{index++, xml.attr(m, u"number")};
                listMeasureKey(key);
                markup.indexChildren(m);
                readMeasure(ids[k], key, markup, m);
                // The measure's last reading: the walk never looks back.
                if (k + 1 == ids.size())
                    markup.releaseTextBefore(markup.elemAt(m).start + markup.elemAt(m).length);
            }
        }
    }
    return true;
}

bool Conv_musicxml_reader::readTimewise(Util_markup& markup)
{
    const Conv_xml xml(markup);
    const std::int32_t root = xml.root();
    std::int32_t index = 0;
    for (std::int32_t m = xml.child(root, u"measure"); m != 0; m = xml.child(root, u"measure", m)) {
        // One index serves all parts inside this measure, which gives the same keys as the
        // part-by-part reader builds for the same music.
        const Conv_musicxml_measure_key key{index++, xml.attr(m, u"number")};
        listMeasureKey(key);
        // Here "implicit" stands on the measure, while readMeasure is handed the "part" element
        // below it and looks for the attribute there. Without this step such a measure would lose
        // the mark.
        if (xml.attr(m, u"implicit") == u"yes")
            m_meta_measures[key].m_implicit = true;
        markup.indexChildren(m);
        for (std::int32_t part = xml.child(m, u"part"); part != 0; part = xml.child(m, u"part", part)) {
            const ustring id = xml.attr(part, u"id");
            readMeasure(id, key, markup, part);
            if (const auto found = m_parts.find(id); found != m_parts.end()) {
                // The split ids are copied before the loop, so that it does not run over a list
                // owned by a part state while readMeasure works on the parts.
                for (const ustring& split_id : std::vector<ustring>(found->second.m_split_ids))
                    readMeasure(split_id, key, markup, part);
            }
        }
        // Parts stand inside the measure, so its text can go once the last part and its split
        // parts have been read.
        markup.releaseTextBefore(markup.elemAt(m).start + markup.elemAt(m).length);
    }
    return true;
}

// Reads one part's share of a measure: carries over what the part's last measure left in force,
// sends the child elements in document order to their readers, then does the work that needs the
// whole measure. Both file layouts end here, with a "measure" element or a "part" inside one.
void Conv_musicxml_reader::readMeasure(const ustring& part_id, const Conv_musicxml_measure_key& key,
                                       Util_markup& markup, std::int32_t measure_elem)
{
    const Conv_xml xml(markup);
    m_measure_index = key.m_index;
    Conv_musicxml_part_state& part = m_parts[part_id];
    // This must be taken before the new key is added to the part's measures, as afterwards the
    // last entry could be the new measure itself.
    Conv_musicxml_measure* previous = part.m_measures.empty() ? nullptr : &part.m_measures.rbegin()->second;
    Conv_musicxml_measure fresh;
    if (previous != nullptr) {
        fresh.m_staff_kind = previous->m_staff_kind;
        fresh.m_percussion_clef = previous->m_percussion_clef;
        fresh.m_beats = previous->m_beats;
        fresh.m_beat_type = previous->m_beat_type;
        fresh.m_open_trill_voices = previous->m_open_trill_voices;
    }
    Conv_musicxml_measure& measure = part.m_measures[key];
    measure.m_key = key;
    // When the part's last measure is read again, previous and measure are the same object and
    // keep what they hold. Otherwise staff kind, percussion clef, beats and open trills go on from
    // the last measure, and the elements read below may change them.
    if (previous != nullptr && previous != &measure) {
        measure.m_staff_kind = fresh.m_staff_kind;
        measure.m_percussion_clef = fresh.m_percussion_clef;
        measure.m_beats = fresh.m_beats;
        measure.m_beat_type = fresh.m_beat_type;
        measure.m_open_trill_voices = fresh.m_open_trill_voices;
    }
    // Comes after the carry-over, so a percussion part overrides whatever staff kind was
    // inherited.
    if (part.m_is_percussion)
        measure.m_staff_kind = kConvStaffPercussion;
    // The spare is the walk released by an earlier measure. It is set back to its default state
    // before reuse, so nothing from that measure leaks into this one.
    if (m_spare_walk) {
        *m_spare_walk = Conv_musicxml_measure_walk();
        measure.m_walk.adopt(std::move(m_spare_walk));
    }
    m_meta_measures[key].m_key = key;
    if (xml.attr(measure_elem, u"implicit") == u"yes")
        m_meta_measures[key].m_implicit = true;
    // A split part reads its file part's measure again.
    if (part.m_staff_base == 0)
        countUnreadAttributes(markup, measure_elem);
    // The running position, from the start of the measure. It is handed to the readers of notes,
    // backups, forwards, directions and barlines in turn, so the elements have to be read in the
    // order of the file.
    Score_pos pos(kConvInsideMarker, 0, 1, 0);
    // True for the first part of a split as well as for those made from it: the first part too
    // must leave out notes on staves beyond its own.
    const bool split = part.m_staff_base != 0 || !part.m_split_ids.empty();
    for (std::int32_t e = xml.firstChild(measure_elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"barline")
            countEndingLosses(part_id, markup, e, key);
        // Notes, directions and chord symbols of staves another part holds.
        if (split && (tag == u"note" || tag == u"direction" || tag == u"harmony") &&
            !part.holdsFileStaff(fileStaffOf(xml, e))) {
            // In MusicXML a note moves the time on even if another part draws it, so it is passed
            // on with the position. Directions and chord symbols have no duration and can simply
            // be left out.
            if (tag == u"note")
                skipOtherStaffNote(markup, e, measure, pos);
            continue;
        }
        if (tag == u"attributes")
            readAttributes(part, measure, markup, e);
        else if (tag == u"barline") {
            readBarline(markup, e, key, part.m_staff_base == 0);
            readBarlineFermatas(measure, markup, e, pos);
        } else if (tag == u"backup")
            readBackup(markup, e, measure, pos);
        else if (tag == u"forward")
            readForward(markup, e, measure, pos);
        else if (tag == u"sound")
            readSound(markup, e, key, pos);
        else if (tag == u"note")
            readNote(part, measure, markup, e, pos);
        else if (tag == u"direction")
            readDirection(part, measure, previous != &measure ? previous : nullptr, markup, e, key, pos);
        else if (tag == u"harmony")
            readHarmony(measure, markup, e, pos);
        else if (tag == u"print")
            readPrint(part, markup, e, key, part.m_staff_base == 0);
        else
            unreadElement(u"measure", markup, e);
    }
    // changeTransposition sets this back to 0 when it uses the printed name. What is still set
    // here belongs to no change in this measure, and the reset keeps it from naming an instrument
    // in a later one.
    if (part.m_print_name_elem != 0) {
        // No instrument change took the printed name.
        if (part.m_staff_base == 0)
            unreadElement(u"print", markup, part.m_print_name_elem);
        part.m_print_name_elem = 0;
    }
    closeTupletGroupAtLastNote(measure);
    fileOffsetDynamics(measure);
    // Runs after the loop because the measure's length is known only once its notes are read. The
    // flag stays on for the following measures until a "time" with readable beats clears it.
    if (part.m_senza_misura)
        meterUnmeteredMeasure(part, measure);
    // The walk is needed no longer, and the next readMeasure takes it over.
    if (m_end_measure_walks)
        m_spare_walk = measure.m_walk.release();
}

// A measure without a meter gets a hidden one of its own length (in
// quarters, or in the notes of its power-of-two divisor when shorter), so
// that a rest filling it is a whole-measure rest.
void Conv_musicxml_reader::meterUnmeteredMeasure(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure)
{
    Score_dur length = measure.m_end_pos;
    // An empty measure has no length to make a meter of and stays as it is. The test also keeps
    // zeros out of the divisions below.
    if (length.m_count == 0 || length.m_divis == 0)
        return;
    // Reducing comes first so that equal lengths give equal meters: 6/8 and 12/16 both become 3/4.
    const std::uint32_t common = std::gcd(length.m_count, length.m_divis);
    length = Score_dur(length.m_count / common, length.m_divis / common);
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, while 12 & 11
    // is 8 and does not. A length left with such a divisor, for example by an unfinished tuplet,
    // gets no hidden meter.
    if ((length.m_divis & (length.m_divis - 1)) != 0 || length.m_divis > kMaxUnmeteredDivisor)
        return;
    std::uint32_t beats = length.m_count;
    std::uint32_t beat_type = length.m_divis;
    // Short divisors are scaled up to quarters: a length of 3/2 becomes 6/4 and 1/1 becomes 4/4. A
    // length of 5/8 keeps its eighths.
    if (beat_type < 4) {
        beats *= 4 / beat_type;
        beat_type = 4;
    }
    Core_packet time(PACKET_TIME_SIGNATURE);
    time.setUInt32Vector(PROP_METER_COUNTS, {beats});
    time.setUInt32Vector(PROP_METER_DIVISORS, {beat_type});
    time.setBool(PROP_HIDDEN, true);
    // Set before the comparison below, as this measure's beats were inherited from the one before
    // and must fit its own length even when no new packet is filed.
    measure.m_beats = beats;
    measure.m_beat_type = beat_type;
    // A run of measures of one length files its hidden meter once. A visible meter of the same
    // size differs in its hidden property and does not count as equal.
    if (time == part.m_time_signature)
        return;
    measure.addAtStart(time);
    m_time_signatures[measure.m_key] = time;
    part.m_time_signature = time;
}

void Conv_musicxml_reader::countStaffLines(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t details,
                                           std::int32_t lines)
{
    // A tablature staff has a line a string; its tuning gives the count.
    if (part.m_has_tab_staff || part.m_is_tab_part || lines < 0)
        return;
    const Conv_xml xml(markup);
    std::int32_t number = 0;
    // Without a number the details apply to all staves of the part.
    const bool one_staff = parseIntInRange(xml.attr(details, u"number"), number, 1, INT32_MAX);
    // The staff type, and with it the line count, comes from the part's
    // first measure: one line for a one-line staff, else five.
    const bool first_measure = part.m_measures.size() <= 1;
    const bool drawn_one_line =
        !part.m_measures.empty() && part.m_measures.begin()->second.m_staff_kind == kConvStaffOneLine;
    // In the first measure a request for 1 or 5 lines is met, while 3 lines are drawn as 5 and
    // told as a loss. In a later measure of a five-line part even a request for 1 line is told,
    // because the staff type is settled by then.
    const std::int32_t drawn = first_measure ? (lines == 1 ? 1 : kStaffLines) : (drawn_one_line ? 1 : kStaffLines);
    bool changed = false;
    for (std::uint8_t staff = 1; staff <= part.m_staff_lines.size(); ++staff) {
        if (one_staff && part.partStaff(number) != staff)
            continue;
        std::int32_t& current = part.m_staff_lines[staff - 1];
        // The comparison is with the count last asked for and not with the one drawn, so a file
        // that repeats the same details in later measures does not add to the loss again.
        changed = changed || lines != current;
        current = lines;
    }
    // A change of every staff at once is told once.
    if (changed && lines != drawn)
        m_losses.count(Conv_musicxml_loss::staff_lines, formatWideString(u"%d", lines));
}

void Conv_musicxml_reader::readSlashStyle(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t style)
{
    const Conv_xml xml(markup);
    const std::int32_t slash = xml.child(style, u"slash");
    if (slash == 0)
        return;
    std::int32_t number = 0;
    // One bit for each of a part's four staves. Without a number, start and stop act on all of
    // them; with one, staff 3 alone gives 1 << 2 = 4.
    std::uint8_t staves = 0xF;
    if (parseIntInRange(xml.attr(style, u"number"), number, 1, INT32_MAX)) {
        const std::uint8_t staff = part.partStaff(number);
        // Staff 0 means the number is not one of this part's staves, and the shift below would be
        // by -1.
        if (staff == 0)
            return;
        staves = std::uint8_t(1u << (staff - 1));
    }
    const ustring type = xml.attr(slash, u"type");
    if (type == u"start") {
        part.m_slash_staves |= staves;
        // One flag serves the whole part: the latest start decides about stems for staves that
        // already have slashes too. A stop clears staff bits and leaves it alone.
        part.m_slash_stems = xml.attr(slash, u"use-stems") == u"yes";
    } else if (type == u"stop") {
        part.m_slash_staves &= std::uint8_t(~staves);
    }
}

void Conv_musicxml_reader::readAttributes(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                                          Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    countAttributeLosses(measure, markup, elem);
    // First pass: the transposition, which the keys below depend on.
    std::int32_t transpose = 0;
    // Several "transpose" elements may stand here; the last one is used.
    for (std::int32_t t = xml.child(elem, u"transpose"); t != 0; t = xml.child(elem, u"transpose", t))
        transpose = t;
    if (transpose != 0) {
        std::int32_t diatonic = 0;
        std::int32_t chromatic = 0;
        std::int32_t octave_change = 0;
        parseInt(xml.childText(transpose, u"diatonic"), diatonic);
        parseInt(xml.childText(transpose, u"chromatic"), chromatic);
        parseInt(xml.childText(transpose, u"octave-change"), octave_change);
        // Widened to 64 bits before abs, because the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        if (std::abs(std::int64_t(diatonic)) > kMaxTransposeSteps ||
            std::abs(std::int64_t(chromatic)) > kMaxTransposeSemitones ||
            std::abs(std::int64_t(octave_change)) > kMaxTransposeOctaves) {
            warn(formatWideString(
                u"MusicXML: part %s: the transposition %d, %d, %d is out of range and was not imported",
                part.m_id.c_str(), diatonic, chromatic, octave_change));
        } else {
            // Both limits keep the alteration within a signed byte.
            Score_pitch pitch;
            if (diatonic != 0) {
                // The steps name the letter and the alteration makes up the rest. For a clarinet
                // in B flat, with diatonic -1 and chromatic -2, one step down from C is B at -1
                // semitone, so the alteration is -2 - (-1) = -1: B flat.
                const std::int32_t plain = Score_pitch(std::int8_t(diatonic), 0).semitones();
                pitch = Score_pitch(std::int8_t(diatonic), std::int8_t(chromatic - plain));
            } else {
                // With semitones alone there is no letter to go by, so the whole distance is put
                // on C as its alteration, and the pitch is then respelled. A chromatic of 3 starts
                // out as C with three sharps.
                pitch = Score_pitch(0, std::int8_t(chromatic));
                pitch.respellWithin(1, 0);
            }
            // An octave counts as seven steps: diatonic -1 with octave-change -1 gives -8. The
            // result can leave the pitch range although each value passed its own limit.
            const std::int32_t diatone = pitch.m_diatone + 7 * octave_change;
            if (diatone < kPitchDiatoneMin || diatone > kPitchDiatoneMax) {
                warn(formatWideString(u"MusicXML: part %s: the transposition is out of range and was not imported",
                                      part.m_id.c_str()));
            } else if (!m_from_legacy_reader) {
                pitch.m_diatone = std::int8_t(diatone);
                const std::int32_t direction = diatone >= 0 ? kTransposeUp : kTransposeDown;
                const std::int32_t sounding = pitch.spelledIndex();
                // The division cuts towards zero, so -8 steps count as one whole octave and -1
                // step as none. The rest of the interval is in the spelled pitch.
                const std::uint8_t octaves = std::uint8_t(std::abs(diatone / 7));
                // Has to be worked out before the part's fields are overwritten just below, or it
                // would compare the new values with themselves.
                const bool changes = direction != part.m_transpose_direction || sounding != part.m_transpose_pitch ||
                                     octaves != part.m_transpose_octaves;
                // The notes before a first "transpose" were written as they sound.
                if (part.m_has_notes && !part.m_transposed)
                    clearListedTranspositions(part);
                part.m_transpose_direction = direction;
                part.m_transpose_pitch = sounding;
                part.m_transpose_octaves = octaves;
                part.m_transposed = true;
                // Before the part's first note no music depends on the old transposition, so its
                // instruments are changed in place. Later on they must stay as they are for the
                // notes already read, and changeTransposition makes a copy instead.
                if (!part.m_has_notes) {
                    for (auto& [id, instrument] : part.m_instruments) {
                        instrument.m_sounding_direction = direction;
                        instrument.m_sounding_pitch = sounding;
                        instrument.m_sounding_octave = octaves;
                    }
                } else if (changes) {
                    changeTransposition(part, measure);
                }
            }
        }
    }

    // Keys numbered by staff are filed per staff unless they agree and name
    // every staff of the part: a key after a backup names one staff only.
    struct {
        bool differ = false;
        // Set once the agreed key has been written, so the matching keys of the other staves are
        // not written after it.
        bool filed = false;
        std::uint32_t named = 0;  // bit n: part staff n has a key here
    } staff_keys;
    // "staves" stands after "key": the staff count is known first.
    std::uint8_t staves = part.m_staves;
    // The larger count wins, so an element that names fewer staves does not take away staves the
    // part already has.
    if (const std::int32_t staves_elem = xml.child(elem, u"staves"))
        staves = std::max(staves, partStaves(xml, staves_elem, part));
    {
        std::optional<Core_packet> first;
        for (std::int32_t k = xml.child(elem, u"key"); k != 0; k = xml.child(elem, u"key", k)) {
            const std::int32_t staff = keyStaff(xml, k, part, staves);
            if (staff <= 0)
                continue;
            // This pass compares the keys and files nothing. Reporting is off, as the second pass
            // reads the same keys again and would otherwise count a respelled key twice.
            std::optional<Core_packet> key = readKey(part, markup, k, false);
            if (!key.has_value())
                continue;
            if (staff < 32)
                staff_keys.named |= std::uint32_t(1) << staff;
            if (!first.has_value())
                first = key;
            else if (*key != *first)
                staff_keys.differ = true;
        }
        // In a part of two staves, a single key numbered 1 leaves the bit of staff 2 unset, so the
        // keys count as different and the key is filed for staff 1 alone. Bits stop at 31, the
        // highest a 32-bit mask holds.
        for (std::int32_t staff = 1; staff <= staves && staff < 32; ++staff)
            staff_keys.differ = staff_keys.differ || (staff_keys.named & (std::uint32_t(1) << staff)) == 0;
    }

    bool carries_measure_repeat = false;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"divisions") {
            std::int32_t divisions = 0;
            if (parseIntInRange(xml.text(e), divisions, 1, INT32_MAX)) {
                // The divisions belong to the reader and not to the part, so they stay in force
                // until another readable value replaces them. Zero, negative or unreadable text
                // leaves the old value.
                m_divisions = divisions;
                m_divisions_known = true;
            }
        } else if (tag == u"key") {
            const std::int32_t staff = keyStaff(xml, e, part, staves);
            if (staff < 0)
                continue;
            std::optional<Core_packet> key = readKey(part, markup, e);
            if (!key.has_value())
                continue;
            // Keys of single staves that all agree are the part's key.
            if (staff != 0 && !staff_keys.differ) {
                // Agreeing keys are filed once and without a staff number, which makes them the
                // key of the whole part.
                if (staff_keys.filed)
                    continue;
                staff_keys.filed = true;
            } else if (staff != 0) {
                key->setUInt8(PROP_STAFF, std::uint8_t(staff));
            }
            measure.addAtStart(*key);
        } else if (tag == u"time") {
            const ustring symbol = xml.attr(e, u"symbol");
            const bool common = symbol == u"cut" || symbol == u"common";
            const bool hidden =
                (m_from_legacy_reader && xml.attr(e, u"x-hidden") == u"yes") || xml.attr(e, u"print-object") == u"no";
            if (xml.child(e, u"senza-misura") != 0) {
                part.m_senza_misura = true;
                continue;
            }
            Conv_xml_forward in_time(xml, e);
            const ustring beats = xml.text(in_time.find(u"beats"));
            const ustring beat_type = xml.text(in_time.find(u"beat-type"));
            std::int32_t first = 0;
            std::int32_t divisor = 0;
            // A meter whose first pair cannot be read is skipped whole: the part keeps the one it
            // had, and an unmetered passage goes on.
            if (!startsWithDigit(beats) || !startsWithDigit(beat_type) ||
                !parseIntInRange(beats, first, 1, INT32_MAX) || !parseIntInRange(beat_type, divisor, 1, INT32_MAX))
                continue;
            std::vector<std::uint32_t> counts{std::uint32_t(first)};
            for (std::size_t plus = beats.find(u'+'); plus != ustring::npos; plus = beats.find(u'+', plus + 1)) {
                std::int32_t more = 0;
                const ustring rest = beats.substr(plus + 1);
                if (startsWithDigit(rest) && parseIntInRange(rest, more, 1, INT32_MAX))
                    counts.push_back(std::uint32_t(more));
            }
            std::vector<std::uint32_t> divisors{std::uint32_t(divisor)};
            addMeterPairs(xml, e, counts, divisors);
            Core_packet time(PACKET_TIME_SIGNATURE);
            time.setUInt32Vector(PROP_METER_COUNTS, counts);
            time.setUInt32Vector(PROP_METER_DIVISORS, divisors);
            if (common)
                time.setBool(PROP_METER_AS_COMMON, true);
            if (symbol == u"single-number")
                time.setBool(PROP_METER_SINGLE_NUMBER, true);
            time.setBool(PROP_HIDDEN, hidden);
            part.m_senza_misura = false;
            // A "time" that repeats the meter in force adds nothing. The comparison covers the
            // symbol and the hidden flag too, so the same 4/4 shown with another symbol is filed.
            if (time != part.m_time_signature) {
                measure.addAtStart(time);
                measure.m_beats = std::uint32_t(first);
                measure.m_beat_type = std::uint32_t(divisor);
                m_time_signatures[measure.m_key] = time;
                part.m_time_signature = time;
            }
        } else if (tag == u"staves") {
            part.m_staves = std::max(part.m_staves, partStaves(xml, e, part));
        } else if (tag == u"clef") {
            std::int32_t file_staff = 1;
            if (!parseIntInRange(xml.attr(e, u"number"), file_staff, 1, INT32_MAX))
                file_staff = 1;
            if (!part.holdsFileStaff(file_staff))
                continue;
            const std::int32_t staff = std::max<std::int32_t>(part.partStaff(file_staff), 1);
            Conv_xml_forward in_clef(xml, e);
            const std::int32_t sign_elem = in_clef.find(u"sign");
            const std::int32_t line_elem = in_clef.find(u"line");
            const std::int32_t octave_elem = in_clef.find(u"clef-octave-change");
            std::uint16_t code = ENUM_CLEF_TYPE_TREBLE;
            // A clef without a sign, or with one not named below, stays a treble clef.
            if (sign_elem != 0) {
                const ustring sign = xml.text(sign_elem);
                if (sign == u"F") {
                    code = ENUM_CLEF_TYPE_BASS;
                } else if (sign == u"C") {
                    code = ENUM_CLEF_TYPE_ALTO;
                } else if (sign == u"percussion") {
                    code = ENUM_CLEF_TYPE_PERCUSSION;
                    measure.m_staff_kind = kConvStaffPercussion;
                }
                if (sign == u"TAB" || part.m_is_tab_part) {
                    // A staff keeps its kind for the whole part: a TAB clef
                    // after a notation clef on the same staff is not taken.
                    const std::size_t index = std::size_t(staff) - 1;
                    std::uint16_t in_force = 0;
                    if (!part.m_is_tab_part && index < part.m_clefs.size() &&
                        part.m_clefs[index].getEnumCode(PROP_CLEF_TYPE, in_force) == kPacketOk &&
                        in_force != ENUM_CLEF_TYPE_TAB) {
                        warn(formatWideString(u"MusicXML: part %s: a TAB clef on staff %d, a notation staff, was not "
                                              u"imported",
                                              part.m_id.c_str(), staff));
                        continue;
                    }
                    // In a tablature part this replaces the clef whatever its sign; in other parts
                    // it is reached for a TAB sign. The flag also stops countStaffLines from
                    // judging the lines of this part.
                    code = ENUM_CLEF_TYPE_TAB;
                    part.m_has_tab_staff = true;
                }
            }
            std::int32_t line = 0;
            const bool has_line = parseIntInRange(xml.text(line_elem), line, 1, kStaffLines);
            if (code == ENUM_CLEF_TYPE_ALTO && has_line && line == 4)
                code = ENUM_CLEF_TYPE_TENOR;
            std::int32_t change = 0;
            // Octave changes that have a clef type turn into it. Others keep the plain clef and
            // are counted by sign and change: a bass clef one octave up is told as "F+1", where
            // the plus is added by hand because a number prints only its minus.
            if (parseInt(xml.text(octave_elem), change) && change != 0) {
                if (code == ENUM_CLEF_TYPE_TREBLE && change == -1)
                    code = ENUM_CLEF_TYPE_TREBLE_8VB;
                else if (code == ENUM_CLEF_TYPE_TREBLE && change == 1)
                    code = ENUM_CLEF_TYPE_TREBLE_8VA;
                else if (code == ENUM_CLEF_TYPE_TREBLE && change == 2)
                    code = ENUM_CLEF_TYPE_TREBLE_15MA;
                else if (code == ENUM_CLEF_TYPE_BASS && change == -1)
                    code = ENUM_CLEF_TYPE_BASS_8VB;
                else if (code != ENUM_CLEF_TYPE_TAB && code != ENUM_CLEF_TYPE_PERCUSSION)
                    m_losses.count(Conv_musicxml_loss::clef_octave,
                                   formatWideString(u"%s%s%d", convTrim(xml.text(sign_elem)).c_str(),
                                                    change > 0 ? u"+" : u"", change));
            }
            Core_packet clef(PACKET_CLEF);
            clef.setEnumCode(PROP_CLEF_TYPE, code);
            clef.setUInt8(PROP_STAFF, std::uint8_t(staff));
            // No clef shown: the staff is read as under a treble clef.
            if (sign_elem != 0 && convTrim(xml.text(sign_elem)) == u"none")
                clef.setBool(PROP_HIDDEN, true);
            // A clef on another line than its type's own (a C clef on the
            // second line, a G clef on the first) keeps that line.
            if (has_line && code != ENUM_CLEF_TYPE_TAB && code != ENUM_CLEF_TYPE_PERCUSSION) {
                const std::int32_t position = (line - kMiddleLine) * 2;
                if (position != clefStaffPosition(code))
                    clef.setInt8(PROP_CLEF_STAFF_POS, std::int8_t(position));
            }
            if (part.m_clefs.size() < std::size_t(staff))
                part.m_clefs.resize(std::size_t(staff));
            // The comparison runs before the position in the measure is written into the packet,
            // and the part keeps the copy without it. Otherwise the same clef at another place
            // would look like a change and be filed again.
            if (clef != part.m_clefs[std::size_t(staff) - 1]) {
                part.m_clefs[std::size_t(staff) - 1] = clef;
                clef.setUInt32(PROP_SPECIFIC_COUNT, measure.m_current_pos.m_count);
                clef.setUInt32(PROP_SPECIFIC_DIVIS, measure.m_current_pos.m_divis);
                measure.addAtStart(clef);
                measure.m_percussion_clef = code == ENUM_CLEF_TYPE_PERCUSSION;
            }
        } else if (tag == u"staff-details") {
            if (std::int32_t number = 0;
                parseIntInRange(xml.attr(e, u"number"), number, 1, INT32_MAX) && !part.holdsFileStaff(number))
                continue;
            std::int32_t lines = 0;
            if (parseInt(xml.childText(e, u"staff-lines"), lines)) {
                if (lines == 1)
                    measure.m_staff_kind = kConvStaffOneLine;
                countStaffLines(part, markup, e, lines);
            }
            for (std::int32_t d = xml.child(e, u"line-detail"); d != 0; d = xml.child(e, u"line-detail", d))
                if (xml.attr(d, u"print-object") == u"no")
                    m_losses.count(Conv_musicxml_loss::hidden_staff_line);
            // All strings must be read before the capo below, which sends the finished tuning
            // along with it.
            for (std::int32_t t = xml.child(e, u"staff-tuning"); t != 0; t = xml.child(e, u"staff-tuning", t))
                readStaffTuning(measure, markup, t);
            // A capo changes the sounding pitch of the open strings: the
            // notes' pitches sound with it, their frets count from it.
            std::int32_t capo = 0;
            if (parseIntInRange(xml.childText(e, u"capo"), capo, 1, kMaxTabCapo)) {
                // Worked on as a copy: when the measure has no tuning yet, the standard guitar
                // strings go into the packet and the measure's own tuning stays empty.
                Score_tab_tuning tuning = std::as_const(measure).m_tab_tuning.get();
                if (tuning.stringCount() == 0)
                    tuning.setStandardGuitarTuning();
                std::vector<std::uint16_t> codes;
                for (const Score_pitch& pitch : tuning.stringPitches())
                    codes.push_back(pitch.toCode());
                Core_packet packet(PACKET_GUITAR_TUNING);
                packet.setUInt16Vector(PROP_TAB_TUNING, codes);
                packet.setUInt8(PROP_TAB_CAPO, std::uint8_t(capo));
                measure.addAtStart(packet);
            }
        } else if (tag == u"transpose") {
            // Already read in the first pass. The branch keeps the element from being counted as
            // unread at the end of the chain.
            continue;
        } else if (tag == u"x-use-instrument") {
            const ustring id = xml.attr(e, u"id");
            const auto found = part.m_instruments.find(id);
            if (found == part.m_instruments.end())
                continue;
            std::int32_t staff = 1;
            std::int32_t voice = 0;
            if (!parseIntInRange(xml.attr(e, u"staffnum"), staff, 1, 4))
                staff = 1;
            parseInt(xml.attr(e, u"voice"), voice);
            const bool merged = xml.attr(e, u"merged-staff") == u"yes";
            const Score_instrument& instrument = found->second;
            // The part takes over the transposition of the named instrument, so that keys read
            // after this element are turned into sounding keys with it.
            part.m_transpose_direction = instrument.m_sounding_direction;
            part.m_transpose_pitch = instrument.m_sounding_pitch;
            part.m_transpose_octaves = instrument.m_sounding_octave;
            part.m_current_instrument_id = id;
            // The first instrument named is what the part starts with and needs no change in the
            // music. One for a merged staff is filed as a change even then.
            if (part.m_initial_instrument_id.empty() && !merged) {
                part.m_initial_instrument_id = id;
                continue;
            }
            if (part.m_measures.size() <= 1 && id == part.m_initial_instrument_id && !merged)
                continue;
            Core_packet use;
            makeUseInstrumentPacket(use, std::int32_t(instrument.m_track_ref));
            use.setUInt32(PROP_SPECIFIC_COUNT, measure.m_current_pos.m_count);
            use.setUInt32(PROP_SPECIFIC_DIVIS, measure.m_current_pos.m_divis);
            use.setUInt8(PROP_STAFF, std::uint8_t(staff));
            // Voice 1 gives the first voice, above the staff. Any other value, a missing one
            // included, gives the second voice, below it.
            use.setEnum(PROP_APPLY_TO_VOICE, convFourCc(voice == 1 ? "voc1" : "voc2"));
            use.setEnum(PROP_STAFF_SIDE, convFourCc(voice == 1 ? "abov" : "belo"));
            measure.addAtStart(use);
        } else if (tag == u"measure-style") {
            // A run of whole-measure rests shown as one: a split part reads its file part's twice.
            std::int32_t folded = 0;
            if (part.m_staff_base == 0 &&
                parseIntInRange(convTrim(xml.childText(e, u"multiple-rest")), folded, 2, INT32_MAX)) {
                // Keeps the shortest run of rests met in the file, with 0 for none so far: runs of
                // 8, 4 and 6 leave 4.
                m_min_multirest =
                    m_min_multirest == 0 ? std::uint32_t(folded) : std::min(m_min_multirest, std::uint32_t(folded));
                ++m_multirests;
            }
            readSlashStyle(part, markup, e);
            for (std::int32_t c = xml.firstChild(e); c != 0; c = xml.next(c))
                if (const ustring style = xml.name(c);
                    style != u"multiple-rest" && style != u"measure-repeat" && style != u"slash")
                    unreadElement(u"measure-style", markup, c);
            const std::int32_t repeat = xml.child(e, u"measure-repeat");
            if (repeat == 0)
                continue;
            carries_measure_repeat = true;
            const ustring type = xml.attr(repeat, u"type");
            if (type == u"start") {
                std::int32_t n = 0;
                parseInt(xml.text(repeat), n);
                Core_packet packet(PACKET_MEASURE_REPEAT);
                // A count that is missing or other than 2 is taken as a repeat of one measure.
                if (n == 2) {
                    packet.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
                    part.m_two_bar_repeat = true;
                    part.m_two_bar_phase = false;
                } else {
                    packet.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
                    part.m_one_bar_repeat = true;
                }
                measure.addAtStart(packet);
            } else if (type == u"stop") {
                part.m_one_bar_repeat = false;
                part.m_two_bar_repeat = false;
                part.m_two_bar_phase = false;
            }
        } else {
            unreadElement(u"attributes", markup, e);
        }
    }
    // A start or stop in this element has done its own work above; going on would file a second
    // packet for a start.
    if (carries_measure_repeat)
        return;
    if (part.m_one_bar_repeat) {
        Core_packet packet(PACKET_MEASURE_REPEAT);
        packet.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
        measure.addAtStart(packet);
    } else if (part.m_two_bar_repeat) {
        // The phase swaps at each pass here: after a start the first pass sets it and files
        // nothing, the second finds it set and files the packet, and so on in turn.
        const bool was_set = part.m_two_bar_phase;
        part.m_two_bar_phase = !part.m_two_bar_phase;
        if (was_set) {
            Core_packet packet(PACKET_MEASURE_REPEAT);
            packet.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
            measure.addAtStart(packet);
        }
    }
}

void Conv_musicxml_reader::changeTransposition(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure)
{
    // Expects the new transposition in the part's fields already, since the copied instrument
    // takes it from there.
    if (part.m_instruments.empty())
        return;
    // From here on the part plays a copy of its instrument in the new
    // transposition; the notes before keep the one they were written for.
    auto current = part.m_instruments.find(part.m_current_instrument_id);
    // The current instrument may not be known yet; then the part's initial one stands in, and
    // failing that the first in its list, which exists because the list is not empty.
    if (current == part.m_instruments.end())
        current = part.m_initial_instrument_id.empty() ? part.m_instruments.begin()
                                                       : part.m_instruments.find(part.m_initial_instrument_id);
    if (current == part.m_instruments.end())
        current = part.m_instruments.begin();
    if (part.m_initial_instrument_id.empty())
        part.m_initial_instrument_id = part.m_instruments.begin()->first;
    Score_instrument instrument = current->second;
    instrument.m_sounding_direction = part.m_transpose_direction;
    instrument.m_sounding_pitch = part.m_transpose_pitch;
    instrument.m_sounding_octave = part.m_transpose_octaves;
    // The copy needs a reference of its own: the change packet names the instrument by this
    // number, and with the old one it would point back to the instrument before the change.
    instrument.m_track_ref = std::uint32_t(m_next_instrument_ref++);
    if (part.m_print_name_elem != 0) {
        instrument.m_track_name.assign(part.m_print_name.begin(), part.m_print_name.end());
        instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_NONE;
        part.m_print_name_elem = 0;
    } else {
        // Its label at the change, and its later staff titles, name the new
        // key unless the name states one.
        const ustring name(instrument.m_track_name.begin(), instrument.m_track_name.end());
        // The name equals its stripped form when it states no key. Adding the key to a name that
        // has one would show it twice.
        if (stripKeySuffix(name) == convTrim(name))
            instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_INKEY;
    }
    // The copy's id is the old one with a tilde: "I1" becomes "I1~", and a change from that gives
    // "I1~~". The loop adds more while the id is taken, so no instrument of the part is
    // overwritten.
    ustring id = current->first + u"~";
    while (part.m_instruments.count(id) != 0)
        id += u"~";
    part.m_instruments[id] = instrument;
    part.m_current_instrument_id = id;
    Core_packet use;
    makeUseInstrumentPacket(use, std::int32_t(instrument.m_track_ref));
    // An instrument without a name has no label to show at the change but
    // its reference number.
    if (instrument.m_track_name.empty())
        use.setBool(PROP_HIDDEN, true);
    use.setUInt32(PROP_SPECIFIC_COUNT, measure.m_current_pos.m_count);
    use.setUInt32(PROP_SPECIFIC_DIVIS, measure.m_current_pos.m_divis);
    measure.addAtStart(use);
}

std::optional<Core_packet> Conv_musicxml_reader::readKey(const Conv_musicxml_part_state& part, Util_markup& markup,
                                                         std::int32_t elem, bool report)
{
    const Conv_xml xml(markup);
    Conv_xml_forward in_key(xml, elem);
    // Naturals cancel the key before (the layout draws them before the new one).
    const bool cancel = xml.child(elem, u"cancel") != 0;
    std::int32_t fifths = 0;
    // No value is returned when the fifths are missing, unreadable or beyond fourteen, and the
    // callers then leave the key in force as it is. A key written without "fifths" ends here too.
    if (!parseIntInRange(xml.text(in_key.find(u"fifths")), fifths, -kMaxWrittenFifths, kMaxWrittenFifths))
        return std::nullopt;
    // A key of more sharps or flats than a signature holds is read as the
    // same key spelled with fewer; the notes keep the pitches written.
    if (std::abs(fifths) > kMaxKeyFifths) {
        const std::int32_t respelled = fifths > 0 ? fifths - kFifthsPerOctave : fifths + kFifthsPerOctave;
        if (report)
            m_losses.count(Conv_musicxml_loss::respelled_key, formatWideString(u"%d", fifths));
        fifths = respelled;
    }
    // Any mode but "minor", a missing one included, is stored as major with the same signature.
    const std::int32_t mode = xml.text(in_key.find(u"mode")) == u"minor" ? kModeMinor : kModeMajor;
    // The stored key is the sounding key.
    const std::int32_t tonic = soundingTonic(part, fifths, mode, report);
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, std::uint16_t(tonic));
    key.setEnumCode(PROP_TONIC_MODE, std::uint16_t(mode));
    if (cancel)
        key.setBool(PROP_SHOW_CANCEL_KEYSIG, true);
    // Not printed, the key still spells the notes.
    if (xml.attr(elem, u"print-object") == u"no")
        key.setBool(PROP_HIDDEN, true);
    return key;
}

std::int32_t Conv_musicxml_reader::soundingTonic(const Conv_musicxml_part_state& part, std::int32_t fifths,
                                                 std::int32_t mode, bool report)
{
    // A transposing staff shows the sounding key moved by the fifths of its
    // transposition (Score_obj_keysig), so the sounding key is the written
    // one moved back, past seven fifths where a tonic spells it (A sharp
    // major for seven sharps in A). A key no tonic spells (B double flat
    // major) is spelled as its equal and shown as the written key's equal.
    const std::int32_t shift = noteNameToFifths(part.m_transpose_pitch);
    // With a clarinet in B flat the shift is -2, so a written D major of two sharps gives 2 - 2 =
    // 0, a sounding C major.
    std::int32_t sounding = fifths + shift;
    const std::int32_t tonic_fifths = sounding - modeFifthsOffset(mode);
    if (tonic_fifths > kSharpestTonicFifths)
        sounding -= kFifthsPerOctave;
    else if (tonic_fifths < kFlattestTonicFifths)
        sounding += kFifthsPerOctave;
    // Moves the sounding key back to what the staff will show. Seven flats written for an
    // instrument in B flat give -7 - 2 = -9, past F flat, so 3 (A major) is stored and 3 + 2 = 5
    // is shown: B major in place of C flat major, which is reported.
    std::int32_t shown = sounding - shift;
    // Respelling can push the shown key out of range although the written one fits. Four sharps
    // with a shift of 9 give 13, stored as 1; 1 - 9 = -8 is brought back to 4, the key as written,
    // and nothing is reported.
    if (shown > kMaxKeyFifths)
        shown -= kFifthsPerOctave;
    else if (shown < -kMaxKeyFifths)
        shown += kFifthsPerOctave;
    if (shown != fifths && report)
        warn(formatWideString(u"MusicXML: part %s: a written key of %d fifths is shown as its equal of %d",
                              part.m_id.c_str(), fifths, shown));
    return fifthsToNoteName(sounding - modeFifthsOffset(mode));
}

void Conv_musicxml_reader::readStaffTuning(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    std::int32_t line = 0;
    if (!parseIntInRange(xml.attr(elem, u"line"), line, 1, kMaxTuningLine))
        return;
    Score_pitch pitch;
    // A string whose pitch cannot be read keeps its place with the default pitch, so the other
    // strings stay on their lines.
    if (!readStepPitch(xml.childText(elem, u"tuning-step"), xml.childText(elem, u"tuning-alter"),
                       xml.childText(elem, u"tuning-octave"), pitch))
        pitch = Score_pitch();
    // MusicXML counts lines from the lowest string; the tuning lists the highest first.
    std::vector<Score_pitch> strings = std::as_const(measure).m_tab_tuning.get().stringPitches();
    std::reverse(strings.begin(), strings.end());
    if (strings.size() < std::size_t(line))
        strings.resize(std::size_t(line));
    strings[std::size_t(line) - 1] = pitch;
    std::reverse(strings.begin(), strings.end());
    measure.m_tab_tuning.get().setTuning(strings, 0);
}
