// MusicXML chord symbols: "harmony" elements with root, kind, bass and an
// optional fretboard frame, as one "Chord symbol" packet each.
#include "convert/conv_musicxml_chord_spelling.h"
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_chord_text.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr std::int32_t kMaxFirstFret = 27;
constexpr std::int32_t kMaxFingering = 5;
constexpr std::int8_t kNoFingering = -3;
// Frets beyond this lie past any fretboard; such frame-notes are dropped.
constexpr std::int32_t kMaxFrameFret = 99;
// The extension code of the major ninth drawn with the triangle.
constexpr std::uint8_t kMajorNinthSymbol = 93;
// Degrees beyond this name no chord note.
constexpr std::int32_t kMaxDegree = 21;

struct Kind_row {
    const char16_t* kind;
    std::uint16_t flavor;
    std::int32_t extension;  // -1: no extension at all
    std::int32_t second = -1;  // -1: none
};

constexpr Kind_row kKinds[] = {
    {u"major", ENUM_CHORD_FLAVOR_MAJ, 0},
    {u"minor", ENUM_CHORD_FLAVOR_MIN, 0},
    {u"augmented", ENUM_CHORD_FLAVOR_AUG, 0},
    {u"diminished", ENUM_CHORD_FLAVOR_DIM, 0},
    {u"dominant", ENUM_CHORD_FLAVOR_MAJ, 7},
    {u"suspended-fourth", ENUM_CHORD_FLAVOR_SUS4, 0},
    {u"suspended-second", ENUM_CHORD_FLAVOR_SUS2, 0},
    {u"major-seventh", ENUM_CHORD_FLAVOR_MAJ, 71},
    {u"minor-seventh", ENUM_CHORD_FLAVOR_MIN, 7},
    {u"diminished-seventh", ENUM_CHORD_FLAVOR_DIM, 7},
    {u"augmented-seventh", ENUM_CHORD_FLAVOR_AUG, 7},
    {u"half-diminished", ENUM_CHORD_FLAVOR_HDIM, -1},
    {u"major-minor", ENUM_CHORD_FLAVOR_MIN, 71},
    {u"major-sixth", ENUM_CHORD_FLAVOR_MAJ, 6},
    {u"minor-sixth", ENUM_CHORD_FLAVOR_MIN, 6},
    {u"dominant-ninth", ENUM_CHORD_FLAVOR_MAJ, 9},
    // The major ninth in the style of the major seventh ("maj7", "maj9"),
    // shown by its label as the major eleventh and thirteenth are.
    {u"major-ninth", ENUM_CHORD_FLAVOR_MAJ, 71, 9},
    {u"minor-ninth", ENUM_CHORD_FLAVOR_MIN, 9},
    {u"dominant-11th", ENUM_CHORD_FLAVOR_MAJ, 11},
    // Codes 112 and 131 are the added eleventh and thirteenth everywhere a
    // chord is shown, played or typed; a major eleventh or thirteenth is the
    // major seventh with the eleventh or thirteenth.
    {u"major-11th", ENUM_CHORD_FLAVOR_MAJ, 71, 11},
    {u"minor-11th", ENUM_CHORD_FLAVOR_MIN, 11},
    {u"dominant-13th", ENUM_CHORD_FLAVOR_MAJ, 13},
    {u"major-13th", ENUM_CHORD_FLAVOR_MAJ, 71, 13},
    {u"minor-13th", ENUM_CHORD_FLAVOR_MIN, 13},
    {u"power", ENUM_CHORD_FLAVOR_FIFTH, -1},
};

// Kinds the flavor and extensions cannot spell, shown by their label: the
// kind's "text" when it has one, else this.
constexpr std::pair<const char16_t*, const char16_t*> kLabelKinds[] = {
    {u"major-ninth", u"maj9"}, {u"major-11th", u"maj11"}, {u"major-13th", u"maj13"}, {u"pedal", u"ped"},
    {u"none", u"N.C."},        {u"Neapolitan", u"N"},     {u"Italian", u"It"},       {u"French", u"Fr"},
    {u"German", u"Ger"},       {u"Tristan", u"Tristan"},  {u"other", u""},
};

// A suspended or half-diminished kind whose text, typed as a chord's
// suffix, spells the kind and the added degrees the file gives is the chord
// as it was typed: its flavor and extensions are taken from the text
// ("7sus4" is a seventh chord shown suspended, written suspended-fourth with
// an added seventh; "m7b5" a minor seventh with a flat fifth). Other texts
// stay labels only.
void adoptTypedChord(const Conv_chord_spelling& file, Core_packet& packet)
{
    if (file.m_kind != "suspended-fourth" && file.m_kind != "suspended-second" && file.m_kind != "half-diminished")
        return;
    ustring label;
    if (packet.getString(PROP_CHORD_LABEL, label) != kPacketOk || label.empty())
        return;
    TChord_diagram typed;
    if (!parseChordSymbol(u"C" + label, typed))
        return;
    Core_packet spelled;
    writeChordSymbolPacket(spelled, typed);
    if (convChordSpelling(spelled) != file)
        return;
    std::uint16_t flavor = 0;
    if (spelled.getEnumCode(PROP_CHORD_FLAVOR, flavor) != kPacketOk)
        return;
    std::vector<std::uint8_t> extensions;
    if (spelled.hasProperty(PROP_CHORD_EXTENSIONS))
        spelled.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
    packet.setEnumCode(PROP_CHORD_FLAVOR, flavor);
    packet.setUInt8List(PROP_CHORD_EXTENSIONS, extensions.data(), std::uint32_t(extensions.size()));
}

// The extension code of a "degree": its value, alteration and type.
std::int32_t degreeCode(std::int32_t value, std::int32_t alter, const ustring& type)
{
    struct Degree {
        std::int32_t value;
        std::int32_t alter;
        bool added;  // only as an added note
        std::int32_t code;
    };
    static constexpr Degree kDegreeCodes[] = {
        // A seventh added to a kind without one (a suspended chord's): 7 is
        // the minor seventh, 7 raised the major one.
        {2, 0, true, 2},    {6, 0, true, 6},      {7, 0, true, 7},    {7, 1, true, 71}, {5, -1, false, 50},
        {5, 1, false, 51},  {9, -1, false, 90},   {9, 1, false, 91},  {9, 0, true, 92}, {11, 1, false, 111},
        {11, 0, true, 112}, {13, -1, false, 130}, {13, 0, true, 131},
    };
    for (const Degree& degree : kDegreeCodes) {
        if (degree.value == value && degree.alter == alter && (!degree.added || type == u"add"))
            return degree.code;
    }
    return -1;
}

// The spelled note code (1..21) a number of letters and semitones above a
// code; 0 when it would need a double alteration.
std::int32_t noteAbove(std::int32_t code, std::int32_t letters, std::int32_t semitones)
{
    static constexpr std::int32_t kLetterSemitones[] = {0, 2, 4, 5, 7, 9, 11};
    const std::int32_t letter = (code - 1) / 3;
    const std::int32_t alter = (code - 1) % 3 - 1;
    const std::int32_t to = (letter + letters) % 7;
    std::int32_t shift = (kLetterSemitones[letter] + alter + semitones - kLetterSemitones[to]) % 12;
    if (shift > 6)
        shift -= 12;
    else if (shift < -6)
        shift += 12;
    return shift < -1 || shift > 1 ? 0 : to * 3 + shift + 2;
}

// The bass of an inversion (1 the third, 2 the fifth, 3 the seventh) of the
// chord's root, flavor and extensions; 0 for none or one no code spells.
std::int32_t inversionBass(const Core_packet& packet, std::int32_t inversion)
{
    std::uint16_t root = 0;
    if (packet.getEnumCode(PROP_CHORD_ROOT, root) != kPacketOk || root < 1 || root > 21)
        return 0;
    std::uint16_t flavor = ENUM_CHORD_FLAVOR_MAJ;
    packet.getEnumCode(PROP_CHORD_FLAVOR, flavor);
    std::vector<std::uint8_t> codes;
    packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, codes);
    const bool minor_third =
        flavor == ENUM_CHORD_FLAVOR_MIN || flavor == ENUM_CHORD_FLAVOR_DIM || flavor == ENUM_CHORD_FLAVOR_HDIM;
    switch (inversion) {
    case 1:
        if (flavor == ENUM_CHORD_FLAVOR_SUS4)
            return noteAbove(root, 3, 5);
        if (flavor == ENUM_CHORD_FLAVOR_SUS2)
            return noteAbove(root, 1, 2);
        return noteAbove(root, 2, minor_third ? 3 : 4);
    case 2:
        return noteAbove(root, 4,
                         flavor == ENUM_CHORD_FLAVOR_DIM || flavor == ENUM_CHORD_FLAVOR_HDIM ? 6
                         : flavor == ENUM_CHORD_FLAVOR_AUG                                   ? 8
                                                                                             : 7);
    case 3:
        if (std::find(codes.begin(), codes.end(), std::uint8_t(71)) != codes.end())
            return noteAbove(root, 6, 11);
        return noteAbove(root, 6, flavor == ENUM_CHORD_FLAVOR_DIM ? 9 : 10);
    default:
        return 0;
    }
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool noteNameFromText(const std::string& step, const std::string& alter, std::int32_t& code)
{
    static constexpr char kLetters[] = "cdefgab";
    static constexpr std::int32_t kCodes[] = {2, 5, 8, 11, 14, 17, 20};
    const std::string letter = lowered(step);
    if (letter.size() != 1)
        return false;
    const char* found = std::find(kLetters, kLetters + 7, letter[0]);
    if (found == kLetters + 7)
        return false;
    std::int32_t result = kCodes[found - kLetters];
    const std::string alteration = lowered(alter);
    for (const char* flat : {"-1", "b", "flat", "-flat", " flat"}) {
        if (alteration == flat)
            result -= 1;
    }
    for (const char* sharp : {"+1", "1", "#", "sharp", "-sharp", " sharp"}) {
        if (alteration == sharp)
            result += 1;
    }
    code = result;
    return true;
}

bool Conv_musicxml_reader::readChordKind(const ustring& kind, Core_packet& packet)
{
    for (const Kind_row& row : kKinds) {
        if (kind != row.kind)
            continue;
        packet.setEnumCode(PROP_CHORD_FLAVOR, row.flavor);
        // A pointer with no elements stores an empty list rather than none.
        const std::uint8_t extensions[] = {std::uint8_t(row.extension), std::uint8_t(row.second)};
        const std::uint32_t count = row.extension < 0 ? 0 : row.second < 0 ? 1 : 2;
        packet.setUInt8List(PROP_CHORD_EXTENSIONS, extensions, count);
        return true;
    }
    return false;
}

void Conv_musicxml_reader::readChordLabel(const ustring& kind, const ustring& text, Core_packet& packet)
{
    for (const auto& [name, label] : kLabelKinds) {
        if (kind != name)
            continue;
        const ustring shown = text.empty() ? ustring(label) : text;
        if (!shown.empty())
            packet.setString(PROP_CHORD_LABEL, shown);
        return;
    }
    // The kind's text is how the chord is shown ("7sus4" over a dominant).
    if (!text.empty())
        packet.setString(PROP_CHORD_LABEL, text);
}

void Conv_musicxml_reader::readChordDegrees(Util_markup& markup, std::int32_t elem, Core_packet& packet)
{
    const Conv_xml xml(markup);
    std::vector<std::uint8_t> codes;
    if (packet.hasProperty(PROP_CHORD_EXTENSIONS))
        packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, codes);
    bool added = false;
    ustring omitted;  // "no3", "no5" ...
    for (std::int32_t d = xml.child(elem, u"degree"); d != 0; d = xml.child(elem, u"degree", d)) {
        std::int32_t value = 0;
        std::int32_t alter = 0;
        if (!parseIntInRange(convTrim(xml.childText(d, u"degree-value")), value, 1, kMaxDegree))
            continue;
        if (!parseIntInRange(convTrim(xml.childText(d, u"degree-alter")), alter, -2, 2))
            alter = 0;
        const ustring type = convTrim(xml.childText(d, u"degree-type"));
        if (type == u"subtract") {
            omitted += (omitted.empty() ? u"no" : u" no") + formatWideString(u"%d", value);
            m_losses.count(Conv_musicxml_loss::subtracted_degree);
            continue;
        }
        const std::int32_t code = degreeCode(value, alter, type);
        if (code < 0) {
            m_losses.count(Conv_musicxml_loss::chord_degree, formatWideString(u"%s %d%s", type.c_str(), value,
                                                                              alter > 0   ? u" sharp"
                                                                              : alter < 0 ? u" flat"
                                                                                          : u""));
            continue;
        }
        if (std::find(codes.begin(), codes.end(), std::uint8_t(code)) != codes.end())
            continue;
        codes.push_back(std::uint8_t(code));
        added = true;
    }
    if (added)
        packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, codes);
    if (omitted.empty())
        return;
    // No extension takes a degree away: the label shows the chord without it.
    TChord_diagram shown;
    readChordSymbolFields(shown, packet);
    packet.setString(PROP_CHORD_LABEL, shown.m_label + u"(" + omitted + u")");
}

void Conv_musicxml_reader::readHarmony(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem,
                                       const Score_pos& pos)
{
    const Conv_xml xml(markup);
    countHarmonyLosses(markup, elem);
    const std::int32_t root = xml.child(elem, u"root");
    const std::int32_t root_step = xml.child(root, u"root-step");
    if (root_step == 0)
        return;
    Core_packet packet(PACKET_CHORD_SYMBOL);
    std::int32_t root_code = kNoteNameC;
    const std::int32_t kind = xml.child(elem, u"kind");
    // No chord ("N.C.") shows its label alone and plays nothing: it has no root.
    const bool no_chord = kind != 0 && convTrim(xml.text(kind)) == u"none";
    if (noteNameFromText(toUtf8(convTrim(xml.text(root_step))), toUtf8(xml.childText(root, u"root-alter")),
                         root_code) &&
        !no_chord)
        packet.setEnumCode(PROP_CHORD_ROOT, std::uint16_t(root_code));

    if (kind != 0) {
        readChordKind(convTrim(xml.text(kind)), packet);
        readChordLabel(convTrim(xml.text(kind)), xml.attr(kind, u"text"), packet);
        if (xml.attr(kind, u"use-symbols") == u"yes") {
            packet.setEnumCode(PROP_CHORD_DISPLAY_OPTIONS, ENUM_CHORD_DISPLAY_OPTIONS_SYMBOL);
            // With symbols the major ninth is the triangle's.
            if (convTrim(xml.text(kind)) == u"major-ninth" && xml.attr(kind, u"text").empty()) {
                packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, {kMajorNinthSymbol});
                packet.removeProperty(PROP_CHORD_LABEL);
            }
        }
    }
    readChordDegrees(markup, elem, packet);
    if (kind != 0 && !no_chord && !xml.attr(kind, u"text").empty()) {
        Conv_chord_spelling file{toUtf8(convTrim(xml.text(kind))), {}};
        bool added_only = true;
        for (std::int32_t d = xml.child(elem, u"degree"); d != 0; d = xml.child(elem, u"degree", d)) {
            std::int32_t value = 0;
            std::int32_t alter = 0;
            added_only = added_only && convTrim(xml.childText(d, u"degree-type")) == u"add" &&
                         parseIntInRange(convTrim(xml.childText(d, u"degree-value")), value, 1, kMaxDegree);
            if (!parseIntInRange(convTrim(xml.childText(d, u"degree-alter")), alter, -2, 2))
                alter = 0;
            file.m_degrees.push_back({value, alter});
        }
        if (added_only)
            adoptTypedChord(file, packet);
    }

    const std::int32_t bass = xml.child(elem, u"bass");
    if (const std::int32_t bass_step = xml.child(bass, u"bass-step")) {
        std::int32_t bass_code = kNoteNameC;
        noteNameFromText(toUtf8(convTrim(xml.text(bass_step))), toUtf8(xml.childText(bass, u"bass-alter")), bass_code);
        packet.setEnumCode(PROP_CHORD_OVER, std::uint16_t(bass_code));
    } else if (std::int32_t inversion = 0;
               parseIntInRange(convTrim(xml.childText(elem, u"inversion")), inversion, 1, INT32_MAX)) {
        // An inverted chord stands on its third, fifth or seventh.
        if (const std::int32_t over = inversionBass(packet, inversion); over != 0)
            packet.setEnumCode(PROP_CHORD_OVER, std::uint16_t(over));
        else if (!no_chord)
            m_losses.count(Conv_musicxml_loss::chord_inversion);
    }

    if (const std::int32_t frame = xml.child(elem, u"frame")) {
        if (const Core_packet* notes = std::as_const(measure).lastNotes()) {
            std::int32_t staff = 1;
            if (notes->getInt(PROP_STAFF, staff) != kPacketOk)
                staff = 1;
            packet.setUInt8(PROP_STAFF, std::uint8_t(staff));
        }
        readChordFrame(packet, markup, frame, root_code);
    }

    packet.setUInt32(PROP_SPECIFIC_COUNT, measure.m_current_pos.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, measure.m_current_pos.m_divis);
    measure.addAt(1, pos, packet);
}

void Conv_musicxml_reader::readChordFrame(Core_packet& packet, Util_markup& markup, std::int32_t frame,
                                          std::int32_t root)
{
    const Conv_xml xml(markup);
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    const std::int32_t string_count = std::int32_t(tuning.stringCount());
    std::vector<std::uint8_t> strings;
    std::vector<std::int8_t> fingerings;
    std::vector<std::uint16_t> pitches;
    std::int32_t first_fret = 1;
    std::int32_t highest = 0;
    std::int32_t lowest = 0;  // of the fretted strings
    struct Barre {
        std::int32_t m_from = 0;  // string of its start; 0: none open
        std::int32_t m_to = 0;
        std::int32_t m_fret = 0;
    };
    Barre open_barre;
    std::vector<Barre> barres;
    for (std::int32_t note = xml.child(frame, u"frame-note"); note != 0; note = xml.child(frame, u"frame-note", note)) {
        std::int32_t string = 0;
        if (!parseIntInRange(xml.childText(note, u"string"), string, 1, string_count)) {
            // Frames are read on a six-string guitar.
            m_losses.count(Conv_musicxml_loss::frame_string, convTrim(xml.childText(note, u"string")));
            continue;
        }
        std::int32_t first = 0;
        if (parseIntInRange(xml.childText(note, u"first-fret"), first, 1, kMaxFirstFret))
            first_fret = first;
        const std::int32_t fret_elem = xml.child(note, u"fret");
        std::int32_t fret = 0;
        if (fret_elem != 0 &&
            (!parseIntInRange(xml.text(fret_elem), fret, 0, kMaxFrameFret) || fret + first_fret - 1 > kMaxFrameFret)) {
            m_losses.count(Conv_musicxml_loss::frame_fret, convTrim(xml.text(fret_elem)));
            continue;
        }
        strings.push_back(std::uint8_t(string));
        if (fret_elem == 0)
            continue;
        fret += first_fret - 1;
        highest = std::max(highest, fret);
        if (fret > 0)
            lowest = lowest == 0 ? fret : std::min(lowest, fret);
        std::int32_t finger = kNoFingering;
        if (!parseIntInRange(xml.childText(note, u"fingering"), finger, 0, kMaxFingering))
            finger = kNoFingering;
        // The diagram shows "?" for a fifth finger; it is counted as not imported.
        if (finger == kMaxFingering)
            finger = kNoFingering;
        fingerings.push_back(std::int8_t(finger));
        pitches.push_back(tuning.fretPitch(fret, string, 0, false, root, kModeMajor).toCode());
        if (const std::int32_t barre = xml.child(note, u"barre")) {
            const ustring type = convTrim(xml.attr(barre, u"type"));
            if (type == u"start") {
                open_barre = {string, string, fret};
            } else if (type == u"stop" && open_barre.m_from != 0 && open_barre.m_fret == fret) {
                open_barre.m_to = string;
                barres.push_back(open_barre);
                open_barre = {};
            }
        }
    }
    // The strings under a barre that no frame-note names sound at its fret;
    // the diagram has a dot for each, not the bar.
    for (const Barre& barre : barres) {
        m_losses.count(Conv_musicxml_loss::frame_barre);
        for (std::int32_t string = std::min(barre.m_from, barre.m_to); string <= std::max(barre.m_from, barre.m_to);
             ++string) {
            if (std::find(strings.begin(), strings.end(), std::uint8_t(string)) != strings.end())
                continue;
            strings.push_back(std::uint8_t(string));
            fingerings.push_back(kNoFingering);
            pitches.push_back(tuning.fretPitch(barre.m_fret, string, 0, false, root, kModeMajor).toCode());
        }
    }
    // The diagram finds its first fret from its frets; the file's is lost
    // only where the two differ.
    const std::int32_t drawn_first = highest > kChordNutFrets ? lowest : 1;
    std::int32_t file_first = 1;
    if (!parseIntInRange(convTrim(xml.childText(frame, u"first-fret")), file_first, 1, INT32_MAX))
        file_first = 1;
    if (file_first != drawn_first)
        m_losses.count(Conv_musicxml_loss::frame_first_fret);
    if (!fingerings.empty())
        packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings);
    if (!strings.empty())
        packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
    if (!pitches.empty())
        packet.setUInt16Vector(PROP_PITCHES, pitches);
    packet.setBool(PROP_SHOW_DIAGRAM, true);
}
