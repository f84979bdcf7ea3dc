// MusicXML export: the elements of a measure that belong to no note:
// rehearsal marks, words, tempo marks, wedges, pizzicato, arco and mute
// marks, octave shifts, clef changes and chord symbols with their diagrams.
#include "convert/conv_musicxml_writer.h"

#include "convert/conv_musicxml_chord_spelling.h"
#include "convert/conv_musicxml_records.h"
#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_chord_tab.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Turns one score packet at a time into the MusicXML lines of a direction, a harmony or a clef
// change. The entry is writeDirection: it settles the staff number in m_direction_staff, then
// picks a writer by packet type. The writers read the packet's properties with fallbacks and emit
// through writeLine, raising and lowering m_indent in pairs around nested elements. Simple marks
// go through writeDirectionOf, while marks with several direction types or a sound build their own
// element. Some packets leave state behind for their staff or notes: octave lines go into
// m_octave_lines, and let-ring lines set two flags instead of writing anything.
constexpr std::int32_t kFrameFrets = 5;

// Three significant digits, as a plain number: 132.2 -> "132", 1000 -> "1000".
std::string perMinuteText(double value)
{
    // "%.3g" switches to exponent form once the rounded value reaches 1000, so the text is
    // searched for an "e" and printed again as a whole number. 999.6 becomes "1e+03" first and
    // then "1000", while 62.5 keeps its decimal.
    char text[64];
    std::snprintf(text, sizeof text, "%.3g", value);
    if (std::strchr(text, 'e') != nullptr)
        std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The side a packet names for itself, as a direction's placement; none
// when it names no side.
const char* directionPlacement(const Core_packet& packet)
{
    // The value 0 stands for a missing side and matches neither code. The returned text starts
    // with a blank because callers append it straight to the tag name.
    const std::uint32_t side = convEnumOr(packet, PROP_STAFF_SIDE, 0);
    if (side == convFourCc("abov"))
        return " placement='above'";
    if (side == convFourCc("belo"))
        return " placement='below'";
    return "";
}

}  // namespace

// Maps an expression's four-character identifier to a MusicXML mute name. An identifier outside
// the table gives an empty string, never null, so writeExpressionDirection can test the first
// character of the result to learn whether the mark is a mute.
const char* Conv_musicxml_writer::muteName(const ustring& ident)
{
    static const struct {
        const char16_t* m_ident;
        const char* m_mute;
    } kMutes[] = {
        {u"stra", "straight"}, {u"cupm", "cup"},     {u"hmop", "harmon-no-stem"}, {u"hrmn", "harmon-stem"},
        {u"buck", "bucket"},   {u"pgcd", "plunger"}, {u"ston", "solotone"},
    };
    for (const auto& mute : kMutes) {
        if (ident == mute.m_ident)
            return mute.m_mute;
    }
    return "";
}

// Sends a packet to the writer for its type; types outside the switch write nothing. The tuning
// matters to chord symbols alone, whose diagrams are laid out on its strings.
void Conv_musicxml_writer::writeDirection(const Core_packet& packet, const Score_tab_tuning& tuning)
{
    // Cleared for each packet, or a staff number left by the one before would end up on this one.
    // Zero means that no staff is written, which is the case for a part of one staff.
    m_direction_staff = 0;
    if (m_staff_count > 1 && packet.canHaveProperty(PROP_STAFF)) {
        const std::int32_t staff = convIntOr(packet, PROP_STAFF, 1);
        // A staff outside the part falls back to the first: with two staves, 2 stays 2 but 0 and 3
        // both become 1.
        m_direction_staff = staff >= 1 && staff <= m_staff_count ? staff : 1;
    }
    switch (packet.type()) {
    case PACKET_CHORD_SYMBOL:
        writeHarmony(packet, tuning);
        break;
    case PACKET_TEMPO:
        writeTempo(packet);
        break;
    case PACKET_REHEARSAL:
        writeRehearsal(packet);
        break;
    case PACKET_CLEF:
        writeClefChange(packet);
        break;
    case PACKET_TEXT:
        writeWords(packet);
        break;
    case PACKET_EXPRESSION:
        writeExpressionDirection(packet);
        break;
    case PACKET_HAIRPIN:
        writeWedge(packet);
        break;
    case PACKET_OCTAVE:
        writeOctaveShift(packet);
        break;
    case PACKET_GUITAR_TECHNIQUE:
        writeExtensionLine(packet);
        break;
    case PACKET_HARP_TUNING:
        writeHarpPedals(packet);
        break;
    default:
        break;
    }
}

// Wraps one ready-made element in a direction with a single direction-type. The attributes must be
// empty or begin with a blank, as they follow the tag name directly, and any text in the content
// must already be escaped.
void Conv_musicxml_writer::writeDirectionOf(const std::string& attributes, const std::string& content)
{
    writeLine("<direction%s>", attributes.c_str());
    ++m_indent;
    writeLine("<direction-type>");
    ++m_indent;
    // Passed as an argument and not as the format, so a percent sign in a score text is printed as
    // it is.
    writeLine("%s", content.c_str());
    --m_indent;
    writeLine("</direction-type>");
    // The staff element has to follow the direction types; MusicXML fixes the order of a
    // direction's children.
    writeDirectionStaff();
    --m_indent;
    writeLine("</direction>");
}

// Relies on the staff number that writeDirection settled for the current packet, and writes
// nothing when that is zero.
void Conv_musicxml_writer::writeDirectionStaff()
{
    if (m_direction_staff != 0)
        writeLine("<staff>%d</staff>", m_direction_staff);
}

// Writes a pedal press or release as a sign without a line. Unlike directionPlacement, it names a
// side in every case: a packet that says nothing is placed below.
void Conv_musicxml_writer::writePedal(const Core_packet& packet, bool press)
{
    const std::uint32_t side = convEnumOr(packet, PROP_STAFF_SIDE, 0);
    writeDirectionOf(side == convFourCc("abov") ? " placement='above'" : " placement='below'",
                     std::string("<pedal type='") + (press ? "start" : "stop") + "' line='no'/>");
}

// Writes the mark through writeDirectionOf without a placement; a packet with empty text leaves no
// direction at all.
void Conv_musicxml_writer::writeRehearsal(const Core_packet& packet)
{
    std::string text = convUtf8(packet, PROP_SCORE_TEXT);
    if (text.empty())
        return;
    escapeText(text);
    // A rehearsal mark is boxed unless its border says otherwise.
    const std::uint32_t border = convEnumOr(packet, PROP_TEXT_BORDER, convFourCc("tbrc"));
    // The default box adds no attribute, since a rectangle is what MusicXML assumes for a
    // rehearsal mark. Only a missing border or a circle has to be spelled out.
    const char* enclosure = border == convFourCc("tbno")   ? " enclosure='none'"
                            : border == convFourCc("tbcr") ? " enclosure='circle'"
                                                           : "";
    writeDirectionOf("", "<rehearsal" + std::string(enclosure) + textFormat(packet) + ">" + text + "</rehearsal>");
}

// The packet's own font as MusicXML text attributes: size, weight and style.
std::string Conv_musicxml_writer::textFormat(const Core_packet& packet)
{
    // A size alone is not enough: without a font family in the packet itself no attribute is
    // written, weight and style included. The negated comparison also turns away a size that is
    // not a number.
    const float size = convFloatOr(packet, PROP_FONT_SIZE, 0.0f);
    if (!packet.hasProperty(PROP_FONT_FAMILY) || !(size > 0.0f))
        return {};
    char points[32];
    // "%g" drops trailing zeros, so 12.0 gives "12" and 10.5 gives "10.5".
    std::snprintf(points, sizeof points, "%g", double{size});
    const bool bold = convBoolOr(packet, PROP_FONT_BOLD_OLD, false);
    const bool italic = convBoolOr(packet, PROP_FONT_ITALIC_OLD, false);
    return std::string(" font-size='") + points + "'" + (bold ? " font-weight='bold'" : "") +
           (italic ? " font-style='italic'" : "");
}

// Writes free text, placed by its default-y and not by a placement attribute. Empty text writes
// nothing.
void Conv_musicxml_writer::writeWords(const Core_packet& packet)
{
    std::string text = convUtf8(packet, PROP_SCORE_TEXT);
    if (text.empty())
        return;
    escapeText(text);
    // The fallback differs from the one for rehearsal marks: plain words have no border unless the
    // packet names one.
    const std::uint32_t border = convEnumOr(packet, PROP_TEXT_BORDER, 0);
    const char* enclosure = border == convFourCc("tbrc")   ? " enclosure='rectangle'"
                            : border == convFourCc("tbcr") ? " enclosure='circle'"
                                                           : "";
    writeDirectionOf("", "<words default-y='" + std::to_string(defaultY(packet)) + "'" + enclosure +
                             textFormat(packet) + ">" + text + "</words>");
}

// Writes a tempo as up to three things: its words, a metronome mark and a sound for playback. The
// beat is the fraction count/divis of a whole note, while the sound counts quarter notes, so the
// two numbers can differ.
void Conv_musicxml_writer::writeTempo(const Core_packet& packet)
{
    std::string text = convUtf8(packet, PROP_SCORE_TEXT);
    escapeText(text);
    const std::int32_t y = defaultY(packet);
    const double bpm = convDoubleOr(packet, PROP_BEATS_PER_MIN, 120.0);
    const std::uint32_t count = convUIntOr(packet, PROP_BEAT_COUNT, 0);
    const std::uint32_t divis = convUIntOr(packet, PROP_BEAT_DIVIS, 1);
    // A tempo that is not drawn is a sound alone.
    if (convBoolOr(packet, PROP_HIDDEN, false)) {
        // Converts to quarters per minute: a beat of 3/8 at 80 gives 80 * 4 * 3 / 8 = 120. Both
        // parts of the fraction must be nonzero here, the divisor to keep the division valid.
        if (count != 0 && divis != 0)
            writeLine("<sound tempo='%.0f'/>", bpm * 4.0 * double(count) / double(divis));
        return;
    }
    // A zero divisor is replaced by 1 so that the duration is a valid fraction. A dotted beat is
    // split into its plain note value and its dots, as MusicXML writes them in separate elements:
    // 3/8 is a quarter with a dot.
    Score_dur beat(count, divis == 0 ? 1 : divis);
    const std::int32_t dots = stripDots(beat);
    writeLine("<direction>");
    ++m_indent;
    if (!text.empty()) {
        writeLine("<direction-type>");
        ++m_indent;
        writeLine("<words default-y='%d'>%s</words>", y, text.c_str());
        --m_indent;
        writeLine("</direction-type>");
    }
    // A mark that shows its text alone ("Calmly (c. 60)") has no metronome to write.
    if (text.empty() || convBoolOr(packet, PROP_SHOW_TEMPO_MM, true)) {
        writeLine("<direction-type>");
        ++m_indent;
        writeLine("<metronome default-y='%d'>", y);
        ++m_indent;
        writeLine("<beat-unit>%s</beat-unit>", noteTypeName(beat));
        if (dots > 0)
            writeLine("<beat-unit-dot/>");
        // The value is cut, not rounded, to one decimal before perMinuteText shortens it to three
        // digits: 62.58 is shown as "62.5", and 132.2 as "132".
        writeLine("<per-minute>%s</per-minute>", perMinuteText(std::trunc(bpm * 10.0) / 10.0).c_str());
        --m_indent;
        writeLine("</metronome>");
        --m_indent;
        writeLine("</direction-type>");
    }
    // The property is read again with a fallback of 0 instead of 120. A packet without a tempo of
    // its own thus shows 120 in its metronome but sets no playback speed.
    if (divis != 0 && convDoubleOr(packet, PROP_BEATS_PER_MIN, 0.0) > 0.0)
        writeLine("<sound tempo='%.0f'/>", bpm * 4.0 * double(count) / double(divis));
    --m_indent;
    writeLine("</direction>");
}

// Writes one end of a hairpin; its start and its end arrive as separate packets. A packet that
// does not say which end it is, or a start without a direction, writes nothing.
void Conv_musicxml_writer::writeWedge(const Core_packet& packet)
{
    const std::uint32_t end = convEnumOr(packet, PROP_START_OR_END, 0);
    if (end == 0)
        return;
    // A hairpin shown as text, such as a "cresc." with dashes, is handed to writeExtensionLine,
    // which tells it from a guitar technique by the packet type.
    if (convBoolOr(packet, PROP_HAIRPIN_AS_TEXT, false)) {
        writeExtensionLine(packet);
        return;
    }
    std::string line;
    if (end == convFourCc("strt")) {
        const std::uint32_t direction = convEnumOr(packet, PROP_HAIRPIN_DIRECTION, 0);
        if (direction == 0)
            return;
        line = "<wedge type='" + std::string(direction == convFourCc("cres") ? "crescendo" : "diminuendo") +
               "' default-y='" + std::to_string(defaultY(packet)) + "'/>";
    } else {
        // The stop needs neither direction nor height, so a missing hairpin direction does not
        // matter here.
        line = "<wedge type='stop'/>";
    }
    writeDirectionOf(directionPlacement(packet), line);
}

// Handles the expressions that have a MusicXML form: string mutes and pedals get their own
// elements and return early, while pizzicato, arco and the mutes known to muteName become words
// with a sound. Other identifiers leave the words empty and write nothing.
void Conv_musicxml_writer::writeExpressionDirection(const Core_packet& packet)
{
    ustring ident;
    if (packet.canHaveProperty(PROP_EXPRESSION_IDENT))
        packet.getString(PROP_EXPRESSION_IDENT, ident);
    if (ident == u"sord" || ident == u"snsd") {
        // A string mute goes above unless the packet says below, so a missing side still yields a
        // placement.
        const std::uint32_t side = convEnumOr(packet, PROP_STAFF_SIDE, 0);
        const std::string placement = side == convFourCc("belo") ? " placement='below'" : " placement='above'";
        writeDirectionOf(placement, std::string("<string-mute type='") + (ident == u"sord" ? "on" : "off") + "'/>");
        return;
    }
    if (ident == u"pddn" || ident == u"pdup") {
        // The identifier "pddn" is the press and "pdup" the release.
        writePedal(packet, ident == u"pddn");
        return;
    }
    std::string words;
    bool pizzicato = false;
    if (ident == u"pizz") {
        words = "pizz.";
        pizzicato = true;
    } else if (ident == u"arco") {
        words = "arco";
    } else if (muteName(ident)[0] != '\0') {
        // The list must be loaded before expressionImports is read. The mute name itself is not
        // written here; it only tells that the identifier is a mute, whose visible text comes from
        // the list.
        loadExpressionListOnce();
        for (const Score_expression_entry& entry : expressionImports()) {
            if (fourCharCodeToText(entry.m_ident) == ident) {
                words = toUtf8(entry.m_text);
                break;
            }
        }
        // Reached when the list has no entry for the identifier and also when its entry has an
        // empty text; the expression definition is then the second source.
        if (words.empty()) {
            Score_expression_def definition;
            if (findExpressionDef(ident, definition))
                words = toUtf8(definition.m_text);
        }
    }
    if (words.empty())
        return;
    const std::uint32_t side = convEnumOr(packet, PROP_STAFF_SIDE, 0);
    const char* placement = side == convFourCc("abov")   ? " placement=\"above\""
                            : side == convFourCc("belo") ? " placement=\"below\""
                                                         : "";
    // Escaped here too: a mute text from the expression list may hold "&".
    escapeText(words);
    writeLine("<direction%s>", placement);
    ++m_indent;
    writeLine("<direction-type>");
    ++m_indent;
    writeLine("<words default-y='%d'>%s</words>", defaultY(packet), words.c_str());
    --m_indent;
    writeLine("</direction-type>");
    writeDirectionStaff();
    // The sound is what changes playback, the words are only seen: pizz. switches plucking on and
    // arco switches it off again.
    writeLine("<sound pizzicato=\"%s\"></sound>", pizzicato ? "yes" : "no");
    --m_indent;
    writeLine("</direction>");
}

// Writes the start or stop of an octave line and records in m_octave_lines how far the line moves
// its staff, so the map has an entry while a line is open there.
void Conv_musicxml_writer::writeOctaveShift(const Core_packet& packet)
{
    const std::uint32_t type = convEnumOr(packet, PROP_OCTAVE_TYPE, 0);
    std::int32_t size = 0;
    const char* placement = nullptr;
    const char* start = "";
    // The codes are four characters long, so the shorter names carry a trailing blank that must
    // stay in the comparison.
    if (type == convFourCc("8va ") || type == convFourCc("15ma")) {
        size = type == convFourCc("8va ") ? 8 : 15;
        placement = "above";
        // MusicXML names the direction in which the written notes are moved from their sounding
        // pitch. Under an 8va the notes are written lower than they sound, hence "down" for a line
        // above the staff.
        start = "down";
    } else if (type == convFourCc("8vb ") || type == convFourCc("15mb")) {
        size = type == convFourCc("8vb ") ? 8 : 15;
        placement = "below";
        start = "up";
    }
    const bool end = convEnumOr(packet, PROP_START_OR_END, 0) == convFourCc("end ");
    const std::int32_t staff = convIntOr(packet, PROP_STAFF, 1);
    // The stored value counts octaves, positive for a line above: 8va gives 1, 15ma gives 2 and
    // 15mb gives -2. The placement is compared only when the size is not 0, and then it has been
    // set.
    if (end || size == 0)
        m_octave_lines.erase(staff);
    else
        m_octave_lines[staff] = (size == 8 ? 1 : 2) * (placement == std::string_view("above") ? 1 : -1);
    const std::string placement_text = placement != nullptr ? " placement='" + std::string(placement) + "'" : "";
    const std::string size_text = size != 0 ? " size='" + std::to_string(size) + "'" : "";
    writeDirectionOf(placement_text,
                     "<octave-shift type='" + std::string(end ? "stop" : start) + "'" + size_text + "/>");
}

// Writes a clef change as an attributes element of its own rather than as a direction, so the
// staff goes into the clef's number attribute and writeDirectionStaff is not used.
void Conv_musicxml_writer::writeClefChange(const Core_packet& packet)
{
    std::uint16_t code = 0;
    if (packet.canHaveProperty(PROP_CLEF_TYPE))
        packet.getEnumCode(PROP_CLEF_TYPE, code);
    const Conv_clef_sign sign = clefSign(code);
    // A staff position in the packet wins over the usual one of the clef type, which allows the
    // same sign on another line; clefLine turns the position into the line number.
    const std::int32_t position = convIntOr(packet, PROP_CLEF_STAFF_POS, clefStaffPosition(code));
    writeLine("<attributes>");
    ++m_indent;
    // In a part of more staves the change is its staff's alone.
    if (m_direction_staff != 0)
        writeLine("<clef number='%d'>", m_direction_staff);
    else
        writeLine("<clef>");
    ++m_indent;
    // A hidden clef keeps its element with the sign "none" and has no line or octave change.
    if (convBoolOr(packet, PROP_HIDDEN, false)) {
        writeLine("<sign>none</sign>");
    } else {
        writeLine("<sign>%s</sign>", sign.m_sign);
        writeLine("<line>%d</line>", clefLine(position));
        if (sign.m_octave_change != 0)
            writeLine("<clef-octave-change>%d</clef-octave-change>", sign.m_octave_change);
    }
    --m_indent;
    writeLine("</clef>");
    --m_indent;
    writeLine("</attributes>");
}

// Writes one degree that is added to the chord's kind. The alteration is written even when it is
// 0, because MusicXML requires the element: value 9 with alteration -1 is an added flat ninth.
void Conv_musicxml_writer::writeAddedDegree(std::int32_t value, std::int32_t alter)
{
    writeLine("<degree>");
    ++m_indent;
    writeLine("<degree-value>%d</degree-value>", value);
    writeLine("<degree-alter>%d</degree-alter>", alter);
    writeLine("<degree-type>add</degree-type>");
    --m_indent;
    writeLine("</degree>");
}

// A chord without a root is no chord: kind "none" with its label, on a
// root MusicXML asks for and a reader of kind "none" does not show.
void Conv_musicxml_writer::writeNoChord(const Core_packet& packet)
{
    std::string label = convUtf8(packet, PROP_CHORD_LABEL);
    if (label.empty())
        return;
    // The escaping comes before the apostrophes are replaced; the other way round, the "&" of
    // "&apos;" would be escaped a second time. The apostrophes need this because the label goes
    // into an attribute in single quotes. The replacement holds no apostrophe itself, so the
    // search moves on and ends.
    escapeText(label);
    for (std::size_t quote = label.find('\''); quote != std::string::npos; quote = label.find('\'', quote))
        label.replace(quote, 1, "&apos;");
    writeLine("<harmony default-y='%d'>", defaultY(packet));
    ++m_indent;
    writeLine("<root>");
    ++m_indent;
    writeLine("<root-step>C</root-step>");
    --m_indent;
    writeLine("</root>");
    writeLine("<kind text='%s'>none</kind>", label.c_str());
    --m_indent;
    writeLine("</harmony>");
}

// Writes a chord symbol in the order MusicXML demands: root, kind, bass, degrees, frame. The
// spelling from convChordSpelling supplies the kind and the degrees; the label, when there is one,
// only changes the text shown for the kind.
void Conv_musicxml_writer::writeHarmony(const Core_packet& packet, const Score_tab_tuning& tuning)
{
    std::uint16_t root = 0;
    // A packet that cannot hold a root writes nothing, while one whose root is unreadable or
    // outside 1 to 21 goes to writeNoChord and may still show its label.
    if (!packet.canHaveProperty(PROP_CHORD_ROOT))
        return;
    if (packet.getEnumCode(PROP_CHORD_ROOT, root) != 0 || root < 1 || root > 21) {
        writeNoChord(packet);
        return;
    }
    writeLine("<harmony default-y='%d'>", defaultY(packet));
    ++m_indent;
    writeLine("<root>");
    ++m_indent;
    writeLine("<root-step>%c</root-step>", char(noteNameLetter(root)));
    // A natural root has no alteration element, as MusicXML takes a missing one for 0.
    if (noteNameAlteration(root) != 0)
        writeLine("<root-alter>%d</root-alter>", noteNameAlteration(root));
    --m_indent;
    writeLine("</root>");
    std::vector<std::uint8_t> codes;
    if (packet.canHaveProperty(PROP_CHORD_EXTENSIONS))
        packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, codes);
    const bool symbols = convEnumOr(packet, PROP_CHORD_DISPLAY_OPTIONS, 0) == convFourCc("cdsy");
    const Conv_chord_spelling spelling = convChordSpelling(packet);
    // A label is the kind's text; a chord with a label alone is of kind "other".
    std::string label = convUtf8(packet, PROP_CHORD_LABEL);
    // Label alone means that the packet has neither a flavor nor extensions. It is settled before
    // the escaping, which has no part in the choice; with either of them present the spelled kind
    // is kept and the label is just its text.
    const bool label_only = !label.empty() && convEnumOr(packet, PROP_CHORD_FLAVOR, 0) == 0 && codes.empty();
    escapeText(label);
    for (std::size_t quote = label.find('\''); quote != std::string::npos; quote = label.find('\'', quote))
        label.replace(quote, 1, "&apos;");
    // The text attribute is built in a temporary string, which lives until this call has returned,
    // so its pointer must not be kept in a variable beforehand.
    writeLine("<kind%s%s>%s</kind>", symbols ? " use-symbols='yes'" : "",
              label.empty() ? "" : (" text='" + label + "'").c_str(), label_only ? "other" : spelling.m_kind.c_str());
    // A bass note is optional: one that is missing, unreadable or out of range is left out and the
    // chord is written without it.
    std::uint16_t over = 0;
    if (packet.canHaveProperty(PROP_CHORD_OVER) && packet.getEnumCode(PROP_CHORD_OVER, over) == 0 && over >= 1 &&
        over <= 21) {
        writeLine("<bass>");
        ++m_indent;
        writeLine("<bass-step>%c</bass-step>", char(noteNameLetter(over)));
        if (noteNameAlteration(over) != 0)
            writeLine("<bass-alter>%d</bass-alter>", noteNameAlteration(over));
        --m_indent;
        writeLine("</bass>");
    }
    for (const Conv_chord_degree& degree : spelling.m_degrees)
        writeAddedDegree(degree.m_value, degree.m_alter);
    // The diagram comes last in the harmony. When readChordSymbol yields no strings, no frame is
    // opened.
    if (convBoolOr(packet, PROP_SHOW_DIAGRAM, false)) {
        TChord_diagram chord;
        readChordSymbol(chord, packet, tuning);
        const std::vector<TChord_diagram_string>& strings = chord.m_diagram_strings;
        if (!strings.empty()) {
            writeLine("<frame>");
            ++m_indent;
            writeLine("<frame-strings>%zu</frame-strings>", strings.size());
            writeLine("<frame-frets>%d</frame-frets>", kFrameFrets);
            // The offset is the fret before the first one shown.
            const std::int32_t offset = strings.front().m_fret_offset;
            // A diagram at the nut has offset 0 and needs no element; an offset of 4 gives a first
            // fret of 5.
            if (offset != 0)
                writeLine("<first-fret>%d</first-fret>", offset + 1);
            for (const TChord_diagram_string& string : strings) {
                // A muted string gets no frame-note, which is how MusicXML marks a string that is
                // not played. It still counts in frame-strings.
                if (string.m_fingering == kChordFingerMuted)
                    continue;
                writeLine("<frame-note>");
                ++m_indent;
                writeLine("<string>%d</string>", string.m_tabstring);
                writeLine("<fret>%d</fret>", string.m_fret);
                // Only the fingers 1 to 4 are written; other values still get their string and
                // fret, but no fingering.
                if (string.m_fingering >= 1 && string.m_fingering <= 4)
                    writeLine("<fingering>%d</fingering>", string.m_fingering);
                --m_indent;
                writeLine("</frame-note>");
            }
            --m_indent;
            writeLine("</frame>");
        }
    }
    --m_indent;
    writeLine("</harmony>");
}

namespace {

// A technique line as a bracket: its line type on the start, the hook of
// the end each packet stands for. A line made in the program has no start
// hook and a stroke across its end, which MusicXML calls "both".
std::string bracketElement(const Core_packet& packet, bool start, const std::string& number)
{
    static constexpr std::pair<std::uint32_t, const char*> kTypes[] = {{convFourCc("dash"), "dashed"},
                                                                       {convFourCc("soli"), "solid"},
                                                                       {convFourCc("dott"), "dotted"},
                                                                       {convFourCc("wavy"), "wavy"}};
    static constexpr std::pair<std::uint32_t, const char*> kHooks[] = {{convFourCc("none"), "none"},
                                                                       {convFourCc("up  "), "up"},
                                                                       {convFourCc("down"), "down"},
                                                                       {convFourCc("both"), "both"},
                                                                       {convFourCc("arro"), "arrow"}};
    // Looks a code up in one of the two tables and returns the fallback for a code that is not
    // there, which includes the 0 read from a packet without the property.
    const auto named = [](const auto& table, std::uint32_t value, const char* fallback) {
        for (const auto& [code, name] : table)
            if (code == value)
                return name;
        return fallback;
    };
    std::string line = "<bracket type='" + std::string(start ? "start" : "stop") + "' number='" + number +
                       "' line-end='" + named(kHooks, convEnumOr(packet, PROP_LINE_HOOK, 0), start ? "none" : "both") +
                       "'";
    const float length = convFloatOr(packet, PROP_HOOK_LENGTH, 0.0f);
    // MusicXML measures in tenths of a staff space, so the hook length is multiplied by ten: 1.5
    // becomes "15". An infinite length would print as "inf" and is left out along with zero and
    // negative ones.
    if (length > 0.0f && std::isfinite(length)) {
        char tenths[32];
        std::snprintf(tenths, sizeof tenths, "%g", double{length} * 10.0);
        line += " end-length='" + std::string(tenths) + "'";
    }
    if (start)
        line += " line-type='" + std::string(named(kTypes, convEnumOr(packet, PROP_LINE_TYPE, 0), "dashed")) + "'";
    return line + "/>";
}

}  // namespace

// Writes the dashes of a hairpin shown as text or the bracket of a guitar technique line. It is
// reached from writeDirection for techniques and from writeWedge for hairpins, and the hairpin
// skips both technique tests.
void Conv_musicxml_writer::writeExtensionLine(const Core_packet& packet)
{
    const bool hairpin = packet.type() == PACKET_HAIRPIN;
    if (!hairpin && convEnumOr(packet, PROP_GUITAR_TECHNIQUE, 0) == convFourCc("lrng")) {
        // Let ring is a mark of each note under its line.
        if (convEnumOr(packet, PROP_START_OR_END, 0) == convFourCc("strt"))
            m_let_ring_open = true;
        else
            m_let_ring_closing = true;
        return;
    }
    // Of the remaining techniques, only a line with the code "user" is written as a bracket.
    if (!hairpin && convEnumOr(packet, PROP_GUITAR_TECHNIQUE, 0) != convFourCc("user"))
        return;
    const std::uint32_t end = convEnumOr(packet, PROP_START_OR_END, 0);
    if (end != convFourCc("strt") && end != convFourCc("end "))
        return;
    const bool start = end == convFourCc("strt");
    // The line's start and end share their region id, and so their number.
    const std::string number = std::to_string(convUIntOr(packet, PROP_REGION_ID, 0) % 16 + 1);
    std::string line;
    if (hairpin)
        line = "<dashes type='" + std::string(start ? "start" : "stop") + "' number='" + number + "'/>";
    else
        line = bracketElement(packet, start, number);
    const std::string placement = directionPlacement(packet);
    // The text is read for the start alone, so the stop takes the short way through
    // writeDirectionOf.
    std::string text = start ? convUtf8(packet, PROP_SCORE_TEXT) : std::string();
    if (text.empty()) {
        writeDirectionOf(placement, line);
        return;
    }
    escapeText(text);
    writeLine("<direction%s>", placement.c_str());
    ++m_indent;
    // Words and line share one direction but need a direction-type each, the words first so that
    // the line follows its text.
    for (const std::string& content : {"<words>" + text + "</words>", line}) {
        writeLine("<direction-type>");
        ++m_indent;
        writeLine("%s", content.c_str());
        --m_indent;
        writeLine("</direction-type>");
    }
    writeDirectionStaff();
    --m_indent;
    writeLine("</direction>");
}

// Writes the harp's tuning as one pedal-tuning for each pitch, in the order of the packet's list.
// An empty list writes nothing, not even an empty harp-pedals element.
void Conv_musicxml_writer::writeHarpPedals(const Core_packet& packet)
{
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, packet, PROP_HARP_PITCHES);
    if (pitches.empty())
        return;
    static constexpr char kSteps[] = "CDEFGAB";
    writeLine("<direction>");
    ++m_indent;
    writeLine("<direction-type>");
    ++m_indent;
    writeLine("<harp-pedals>");
    ++m_indent;
    for (const Score_pitch& pitch : pitches) {
        // The remainder of a negative number is negative in C++, so 7 is added before a second
        // remainder to keep the index within the seven letters: -1 gives 6, the letter B, and 9
        // gives 2, the letter E.
        const std::int32_t step = ((pitch.m_diatone % 7) + 7) % 7;
        writeLine("<pedal-tuning><pedal-step>%c</pedal-step><pedal-alter>%d</pedal-alter></pedal-tuning>", kSteps[step],
                  int(pitch.m_chromat));
    }
    --m_indent;
    writeLine("</harp-pedals>");
    --m_indent;
    writeLine("</direction-type>");
    writeDirectionStaff();
    --m_indent;
    writeLine("</direction>");
}
