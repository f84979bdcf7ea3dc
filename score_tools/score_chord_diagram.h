#pragma once
// TChord_diagram: a chord symbol in memory (root, bass note, quality,
// extensions, display style, label and an optional fretboard diagram), shared
// by chord symbols, the chord palette, chord entry and the chord-diagram
// libraries, and its "Chord symbol" packet. Values and pure functions; any
// thread.
//
// Reading a packet needs the tablature tuning of the instrument
// (score_tools/score_chord_tab.h); what does not is here.

#include "core/core_enum_codes.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Core_packet;

// "Chord flavor" codes.
inline constexpr std::int32_t kChordFlavorNone = ENUM_CHORD_FLAVOR_NONE;
inline constexpr std::int32_t kChordFlavorMaj = ENUM_CHORD_FLAVOR_MAJ;
inline constexpr std::int32_t kChordFlavorMin = ENUM_CHORD_FLAVOR_MIN;
inline constexpr std::int32_t kChordFlavorAug = ENUM_CHORD_FLAVOR_AUG;
inline constexpr std::int32_t kChordFlavorDim = ENUM_CHORD_FLAVOR_DIM;
inline constexpr std::int32_t kChordFlavorHdim = ENUM_CHORD_FLAVOR_HDIM;
inline constexpr std::int32_t kChordFlavorSus4 = ENUM_CHORD_FLAVOR_SUS4;
inline constexpr std::int32_t kChordFlavorSus2 = ENUM_CHORD_FLAVOR_SUS2;
inline constexpr std::int32_t kChordFlavorFifth = ENUM_CHORD_FLAVOR_FIFTH;
inline constexpr std::int32_t kChordFlavorAlt = ENUM_CHORD_FLAVOR_ALT;

// "Chord display options" codes.
inline constexpr std::int32_t kChordOptionsDefault = ENUM_CHORD_DISPLAY_OPTIONS_DEFAULT;
inline constexpr std::int32_t kChordOptionsSymbol = ENUM_CHORD_DISPLAY_OPTIONS_SYMBOL;
inline constexpr std::int32_t kChordOptionsSmallcaps = ENUM_CHORD_DISPLAY_OPTIONS_SMALLCAPS;
inline constexpr std::int32_t kChordOptionsMinimal = ENUM_CHORD_DISPLAY_OPTIONS_MINIMAL;

// Extension codes, as stored in "Chord extensions".
inline constexpr std::int32_t kChordExt2 = 2;
inline constexpr std::int32_t kChordExt6 = 6;
inline constexpr std::int32_t kChordExt7 = 7;
inline constexpr std::int32_t kChordExtMaj7 = 71;
inline constexpr std::int32_t kChordExt9 = 9;
inline constexpr std::int32_t kChordExtFlat9 = 90;
inline constexpr std::int32_t kChordExtSharp9 = 91;
inline constexpr std::int32_t kChordExtAdd9 = 92;
inline constexpr std::int32_t kChordExtMaj9 = 93;  // shown with the triangle
inline constexpr std::int32_t kChordExt11 = 11;
inline constexpr std::int32_t kChordExtSharp11 = 111;
inline constexpr std::int32_t kChordExtAdd11 = 112;
inline constexpr std::int32_t kChordExt13 = 13;
inline constexpr std::int32_t kChordExtFlat13 = 130;
inline constexpr std::int32_t kChordExtAdd13 = 131;
inline constexpr std::int32_t kChordExtFlat5 = 50;
inline constexpr std::int32_t kChordExtSharp5 = 51;

// Fingerings of a diagram string; 1 to 4 name a finger.
inline constexpr std::int32_t kChordFingerMuted = -1;
inline constexpr std::int32_t kChordFingerOpen = 0;

// A diagram whose highest fret lies above this is drawn away from the nut.
inline constexpr std::uint8_t kChordNutFrets = 5;

struct TChord_diagram_string {
    std::uint8_t m_tabstring = 0;  // string number from 1
    std::uint16_t m_pitch = 0;  // packet pitch code of the sounding note; 0: not played
    std::uint8_t m_fret = 0;  // derived from the pitch, not stored
    std::uint8_t m_fret_offset = 0;  // fret before the first one shown; not stored
    std::int32_t m_fingering = kChordFingerOpen;

    bool operator==(const TChord_diagram_string&) const = default;
};

struct TChord_diagram {
    std::int32_t m_root = 2;  // "Chord root": spelled note name 1..21, C
    bool m_root_missing = false;
    std::int32_t m_flavor = kChordFlavorMaj;
    std::int32_t m_options = kChordOptionsDefault;
    std::vector<std::int32_t> m_extensions;
    ustring m_label;  // text after the root; the generated suffix when a packet has none
    bool m_has_over = false;
    std::int32_t m_over = 2;  // "Chord over", the bass note
    std::vector<TChord_diagram_string> m_diagram_strings;

    bool operator==(const TChord_diagram&) const = default;
};

// Sort predicate: by m_fret.
bool diagramStringFretLess(const TChord_diagram_string& a, const TChord_diagram_string& b);

// Sorts the strings by fret (equal frets in no defined order) and, when the
// highest fret is above kChordNutFrets, gives every string the offset of the
// lowest fretted string minus one.
void orderDiagramStrings(std::vector<TChord_diagram_string>& strings);

// The symbol part of a "Chord symbol" packet: root (absent: m_root_missing),
// bass, label, flavor, display options and extensions; an empty label becomes
// buildChordSuffix of the record. The diagram strings are left alone.
// Unexpected packet statuses throw Core_packet_error.
void readChordSymbolFields(TChord_diagram& chord, const Core_packet& packet);

// A new "Chord symbol" packet from the record. A root, flavor, bass or display
// option outside its enumeration throws Core_packet_error.
void writeChordSymbolPacket(Core_packet& packet, const TChord_diagram& chord);

// The chord symbol a new editing state starts from: C major, diagram notes
// C3 G3 Bb3 E4 G4 on strings 5 to 1, all open, no "Show diagram".
void makeDefaultChordPacket(Core_packet& packet);
