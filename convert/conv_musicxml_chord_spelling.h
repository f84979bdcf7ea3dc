#pragma once
// How a "Chord symbol" packet is spelled in MusicXML: the harmony's kind and
// the degrees added to it. The writer writes this spelling; the reader uses
// it to tell whether a kind's text names the chord the file spells.

#include "core/core_packet.h"

#include <cstdint>
#include <string>
#include <vector>

// A degree added to the kind: its value (5, 7, 9 ...) and alteration in semitones.
struct Conv_chord_degree {
    std::int32_t m_value = 0;
    std::int32_t m_alter = 0;
    bool operator==(const Conv_chord_degree&) const = default;
};

struct Conv_chord_spelling {
    std::string m_kind;
    std::vector<Conv_chord_degree> m_degrees;  // in the order they are written
    bool operator==(const Conv_chord_spelling&) const = default;
};

// The spelling of the packet's flavor, extensions and label. A minor seventh
// with a flat fifth is half-diminished; a plain chord whose label names a
// suspension ("7sus4": the chord parser keeps the seventh's flavor) is
// suspended, its seventh an added degree.
Conv_chord_spelling convChordSpelling(const Core_packet& packet);
