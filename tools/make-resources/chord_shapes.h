#pragma once
// Chord voicings of the shipped chord libraries, as fret patterns. Strings
// run from the lowest-sounding one (guitar string 6, ukulele string 4) to
// string 1.

#include <cstddef>
#include <cstdint>

// The chords every root gets, in file order.
enum class Chord_quality : std::uint8_t {
    major,
    minor,
    seventh,
    major_seventh,
    minor_seventh,
    diminished,
    diminished_seventh,
    augmented,
    suspended_second,
    suspended_fourth,
    sixth,
    minor_sixth,
    ninth,
    minor_seventh_flat_five,
    added_ninth,
};

inline constexpr int kMaxChordStrings = 6;
inline constexpr std::int8_t kMutedString = -100;

// A movable shape: offsets from the fret at which the root string sounds the
// root (that fret is 0 for the root of the string itself). Fingers are those
// of the barre form; when the shape falls on open strings the fingers shift.
struct Chord_shape {
    Chord_quality m_quality;
    std::int8_t m_root_pitch_class;  // of the open string that carries the root: C = 0
    std::int8_t m_offsets[kMaxChordStrings];
    std::int8_t m_fingers[kMaxChordStrings];
};

// A voicing for one root only, in absolute frets.
struct Chord_voicing {
    std::int8_t m_root_pitch_class;
    Chord_quality m_quality;
    std::int8_t m_frets[kMaxChordStrings];
    std::int8_t m_fingers[kMaxChordStrings];
};

struct Chord_shape_set {
    int m_string_count;
    const Chord_shape* m_shapes;
    std::size_t m_shape_count;
    const Chord_voicing* m_open;
    std::size_t m_open_count;
};

const Chord_shape_set& guitarChordShapes();
const Chord_shape_set& ukuleleChordShapes();
