/*
 * Moves chord symbols between their in-memory record and their packet, and works out where a
 * fretboard diagram starts. The reader fills in only the symbol part and generates a label as its
 * last step, once the values that the text depends on are known. The writer builds a new packet
 * and adds the diagram as three lists matched by index, leaving out what can be derived again.
 * Enumerated values are range-checked in one helper before they are stored.
 */
#include "score_tools/score_chord_diagram.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score_tools/score_chord_entry.h"

#include <algorithm>
#include <optional>

namespace {

// These three arrays are parallel: entry i of each describes the same string, so they must keep
// equal lengths.
constexpr std::uint16_t kDefaultChordPitches[] = {4300, 4700, 4930, 5200, 5400};  // C3 G3 Bb3 E4 G4
constexpr std::uint8_t kDefaultChordStrings[] = {5, 4, 3, 2, 1};
constexpr std::int8_t kDefaultChordFingerings[] = {0, 0, 0, 0, 0};

// Stores an enumerated value after checking it against the table for id; a code outside it ends in
// the exception that checkStatus throws.
void chordDiagramWriteEnum(Core_packet& packet, std::int32_t id, std::int32_t code)
{
    // The range test must come before the cast: 65538 would otherwise be cut to 2 and pass as a
    // valid code.
    const bool inTable = code > 0 && code <= 0xFFFF && isEnumCodeValid(id, static_cast<std::uint16_t>(code));
    if (!inTable)
        packet.checkStatus(kPacketBadRepresentation, id);
    packet.checkStatus(packet.setEnumCode(id, static_cast<std::uint16_t>(code)), id);
}

}  // namespace

bool diagramStringFretLess(const TChord_diagram_string& a, const TChord_diagram_string& b)
{
    return a.m_fret < b.m_fret;
}

void orderDiagramStrings(std::vector<TChord_diagram_string>& strings)
{
    // Sorting puts the highest fret last and the open strings (fret 0) first, which both the test
    // below and the search for the lowest fretted string rely on. The empty test guards back().
    std::sort(strings.begin(), strings.end(), diagramStringFretLess);
    if (strings.empty() || strings.back().m_fret <= kChordNutFrets)
        return;
    // The highest fret is above 0, so some string is fretted.
    std::uint8_t lowest = 0;
    for (const TChord_diagram_string& s : strings) {
        if (s.m_fret != 0) {
            lowest = s.m_fret;
            break;
        }
    }
    // Open strings get the offset too. Frets 0, 9, 7, 8 sort to 0, 7, 8, 9, and all four strings
    // get offset 6, so the first fret shown is 7.
    for (TChord_diagram_string& s : strings)
        s.m_fret_offset = static_cast<std::uint8_t>(lowest - 1);
}

// Expects a newly made record: absent properties leave their fields alone, m_has_over is only ever
// set here, and extensions are added to those already present.
void readChordSymbolFields(TChord_diagram& chord, const Core_packet& packet)
{
    const std::optional<std::uint16_t> root = readPacketEnumCode(packet, PROP_CHORD_ROOT);
    chord.m_root = root.value_or(chord.m_root);
    chord.m_root_missing = !root;
    if (const std::optional<std::uint16_t> over = readPacketEnumCode(packet, PROP_CHORD_OVER)) {
        chord.m_over = *over;
        chord.m_has_over = true;
    }

    ustring label;
    if (packet.checkStatus(packet.getString(PROP_CHORD_LABEL, label), PROP_CHORD_LABEL) == kPacketOk)
        chord.m_label = std::move(label);
    chord.m_flavor = readPacketEnumCode(packet, PROP_CHORD_FLAVOR).value_or(chord.m_flavor);
    chord.m_options = readPacketEnumCode(packet, PROP_CHORD_DISPLAY_OPTIONS).value_or(chord.m_options);

    std::vector<std::uint8_t> extensions;
    packet.checkStatus(packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions), PROP_CHORD_EXTENSIONS);
    for (std::uint8_t e : extensions)
        chord.m_extensions.push_back(e);

    // Must stay last, because the generated suffix depends on the flavor, options and extensions
    // read above.
    if (chord.m_label.empty())
        chord.m_label = buildChordSuffix(chord);
}

void writeChordSymbolPacket(Core_packet& packet, const TChord_diagram& chord)
{
    // The old contents go first, so a write that throws further down leaves the caller with a
    // partly filled packet.
    packet = Core_packet(PACKET_CHORD_SYMBOL);
    if (!chord.m_root_missing)
        chordDiagramWriteEnum(packet, PROP_CHORD_ROOT, chord.m_root);
    if (chord.m_has_over)
        chordDiagramWriteEnum(packet, PROP_CHORD_OVER, chord.m_over);
    // An empty label is left out, and readChordSymbolFields then generates one from the other
    // fields.
    if (!chord.m_label.empty())
        packet.checkStatus(packet.setString(PROP_CHORD_LABEL, chord.m_label), PROP_CHORD_LABEL);
    chordDiagramWriteEnum(packet, PROP_CHORD_FLAVOR, chord.m_flavor);
    chordDiagramWriteEnum(packet, PROP_CHORD_DISPLAY_OPTIONS, chord.m_options);

    if (!chord.m_extensions.empty()) {
        std::vector<std::uint8_t> bytes;
        // The defined extension codes run up to 131, so they fit an unsigned byte and read back
        // unchanged.
        for (std::int32_t e : chord.m_extensions)
            bytes.push_back(static_cast<std::uint8_t>(e & 0xFF));
        packet.checkStatus(packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, bytes), PROP_CHORD_EXTENSIONS);
    }

    // Without strings the flag is stored as false and the three diagram lists are left out.
    if (chord.m_diagram_strings.empty()) {
        packet.checkStatus(packet.setBool(PROP_SHOW_DIAGRAM, false), PROP_SHOW_DIAGRAM);
        return;
    }
    packet.checkStatus(packet.setBool(PROP_SHOW_DIAGRAM, true), PROP_SHOW_DIAGRAM);
    std::vector<std::uint16_t> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::int8_t> fingerings;
    for (const TChord_diagram_string& s : chord.m_diagram_strings) {
        pitches.push_back(s.m_pitch);
        strings.push_back(s.m_tabstring);
        // A muted string survives the narrowing: -1 masked is 255, which becomes -1 again as a
        // signed byte.
        fingerings.push_back(static_cast<std::int8_t>(static_cast<std::uint8_t>(s.m_fingering & 0xFF)));
    }
    packet.checkStatus(packet.setUInt16Vector(PROP_PITCHES, pitches), PROP_PITCHES);
    packet.checkStatus(packet.setUInt8Vector(PROP_TAB_STRINGS, strings), PROP_TAB_STRINGS);
    packet.checkStatus(packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings), PROP_CHORD_FINGERINGS);
}

void makeDefaultChordPacket(Core_packet& packet)
{
    packet = Core_packet(PACKET_CHORD_SYMBOL);
    // Root code 2 is C natural. No label or display option is written, so a reader keeps its own
    // default for the options and generates the label, which is empty for a plain major chord.
    chordDiagramWriteEnum(packet, PROP_CHORD_ROOT, 2);
    chordDiagramWriteEnum(packet, PROP_CHORD_FLAVOR, kChordFlavorMaj);
    packet.checkStatus(packet.setUInt16List(PROP_PITCHES, kDefaultChordPitches, std::size(kDefaultChordPitches)),
                       PROP_PITCHES);
    packet.checkStatus(packet.setUInt8List(PROP_TAB_STRINGS, kDefaultChordStrings, std::size(kDefaultChordStrings)),
                       PROP_TAB_STRINGS);
    const std::vector<std::int8_t> fingerings(std::begin(kDefaultChordFingerings), std::end(kDefaultChordFingerings));
    packet.checkStatus(packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings), PROP_CHORD_FINGERINGS);
}
