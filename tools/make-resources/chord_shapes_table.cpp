// Guitar (E A D G B E) and ukulele (G C E A, re-entrant) voicings: the
// barre shapes rooted on the sixth and fifth guitar strings and on the first
// ukulele string, plus the open-position chords players reach for first.
// The rows keep their hand-made layout.
// clang-format off
#include "tools/make-resources/chord_shapes.h"

#include <iterator>

namespace {

using Q = Chord_quality;
// Marks a string left out, in the fret column and the finger column alike. At -100 it cannot be
// confused with the -1 offsets, which are real frets below the root position.
constexpr std::int8_t X = kMutedString;
// Pitch classes counted from C = 0. In a shape row the value is that of the open string from which
// base is measured; in an open row it is the root of the chord itself.
constexpr std::int8_t kE = 4, kA = 9, kC = 0, kD = 2, kF = 5, kG = 7, kB = 11;

// To check a row, add its offsets to the open strings 4 9 2 7 11 4. The first major row, 0 2 2 1 0
// 0, gives 4 11 4 8 11 4, which is E B E G sharp B E. Nothing in the program tests the notes, so a
// wrong offset goes straight into every root's packets. Finger 1 has a special role: placeShape
// renumbers the other fingers when all strings it holds become open. The two rows with a -1 offset
// are played an octave up when the root falls on the open string 5.
constexpr Chord_shape kGuitarShapes[] = {
    // root on string 6
    {Q::major, kE, {0, 2, 2, 1, 0, 0}, {1, 3, 4, 2, 1, 1}},
    {Q::minor, kE, {0, 2, 2, 0, 0, 0}, {1, 3, 4, 1, 1, 1}},
    {Q::seventh, kE, {0, 2, 0, 1, 0, 0}, {1, 3, 1, 2, 1, 1}},
    {Q::major_seventh, kE, {0, X, 1, 1, 0, X}, {1, X, 3, 4, 2, X}},
    {Q::minor_seventh, kE, {0, 2, 0, 0, 0, 0}, {1, 3, 1, 1, 1, 1}},
    {Q::diminished, kE, {0, 1, 2, 0, X, X}, {1, 2, 3, 1, X, X}},
    {Q::diminished_seventh, kE, {0, 1, 2, 0, 2, 0}, {1, 2, 3, 1, 4, 1}},
    {Q::augmented, kE, {0, 3, 2, 1, 1, 0}, {1, 4, 3, 2, 2, 1}},
    {Q::suspended_fourth, kE, {0, 2, 2, 2, 0, 0}, {1, 2, 3, 4, 1, 1}},
    {Q::sixth, kE, {0, 2, 2, 1, 2, 0}, {1, 3, 3, 2, 4, 1}},
    {Q::minor_sixth, kE, {0, 2, 2, 0, 2, 0}, {1, 2, 3, 1, 4, 1}},
    {Q::ninth, kE, {0, 2, 0, 1, 0, 2}, {1, 3, 1, 2, 1, 4}},
    {Q::minor_seventh_flat_five, kE, {0, 1, 0, 0, X, X}, {1, 2, 1, 1, X, X}},
    {Q::added_ninth, kE, {0, X, 2, 1, 0, 2}, {1, X, 3, 2, 1, 4}},
    // root on string 5
    {Q::major, kA, {X, 0, 2, 2, 2, 0}, {X, 1, 2, 3, 4, 1}},
    {Q::minor, kA, {X, 0, 2, 2, 1, 0}, {X, 1, 3, 4, 2, 1}},
    {Q::seventh, kA, {X, 0, 2, 0, 2, 0}, {X, 1, 3, 1, 4, 1}},
    {Q::major_seventh, kA, {X, 0, 2, 1, 2, 0}, {X, 1, 3, 2, 4, 1}},
    {Q::minor_seventh, kA, {X, 0, 2, 0, 1, 0}, {X, 1, 3, 1, 2, 1}},
    {Q::diminished, kA, {X, 0, 1, 2, 1, X}, {X, 1, 2, 4, 3, X}},
    {Q::diminished_seventh, kA, {X, 0, X, -1, 1, -1}, {X, 2, X, 1, 3, 1}},
    {Q::augmented, kA, {X, 0, 3, 2, 2, 1}, {X, 1, 4, 3, 3, 2}},
    {Q::suspended_second, kA, {X, 0, 2, 2, 0, 0}, {X, 1, 3, 4, 1, 1}},
    {Q::suspended_fourth, kA, {X, 0, 2, 2, 3, 0}, {X, 1, 2, 3, 4, 1}},
    {Q::sixth, kA, {X, 0, 2, 2, 2, 2}, {X, 1, 3, 3, 3, 3}},
    {Q::minor_sixth, kA, {X, 0, 2, 2, 1, 2}, {X, 1, 3, 3, 2, 4}},
    {Q::ninth, kA, {X, 0, -1, 0, 0, 0}, {X, 2, 1, 3, 3, 3}},
    {Q::minor_seventh_flat_five, kA, {X, 0, 1, 0, 1, X}, {X, 1, 2, 1, 3, X}},
    {Q::added_ninth, kA, {X, 0, 2, 4, 2, 0}, {X, 1, 2, 4, 3, 1}},
};

// Here the root comes before the quality, the reverse of the shape rows. Frets are absolute and
// both columns are copied as they stand, with finger 0 on open strings, so no renumbering takes
// place. A row serves one pitch class only: E suspended second comes from here with highest fret
// 4, and also from the string-5 shape at base 7 as 7 9 9 7 7, which sorts after it.
constexpr Chord_voicing kGuitarOpen[] = {
    {kC, Q::major, {X, 3, 2, 0, 1, 0}, {X, 3, 2, 0, 1, 0}},
    {kC, Q::seventh, {X, 3, 2, 3, 1, 0}, {X, 3, 2, 4, 1, 0}},
    {kC, Q::major_seventh, {X, 3, 2, 0, 0, 0}, {X, 3, 2, 0, 0, 0}},
    {kC, Q::added_ninth, {X, 3, 2, 0, 3, 0}, {X, 2, 1, 0, 3, 0}},
    {kC, Q::sixth, {X, 3, 2, 2, 1, 0}, {X, 4, 2, 3, 1, 0}},
    {kC, Q::suspended_fourth, {X, 3, 3, 0, 1, 1}, {X, 3, 4, 0, 1, 1}},
    {kC, Q::suspended_second, {X, 3, 0, 0, 3, 3}, {X, 2, 0, 0, 3, 4}},
    {kD, Q::major, {X, X, 0, 2, 3, 2}, {X, X, 0, 1, 3, 2}},
    {kD, Q::minor, {X, X, 0, 2, 3, 1}, {X, X, 0, 2, 3, 1}},
    {kD, Q::seventh, {X, X, 0, 2, 1, 2}, {X, X, 0, 2, 1, 3}},
    {kD, Q::major_seventh, {X, X, 0, 2, 2, 2}, {X, X, 0, 1, 1, 1}},
    {kD, Q::minor_seventh, {X, X, 0, 2, 1, 1}, {X, X, 0, 2, 1, 1}},
    {kD, Q::suspended_second, {X, X, 0, 2, 3, 0}, {X, X, 0, 1, 3, 0}},
    {kD, Q::suspended_fourth, {X, X, 0, 2, 3, 3}, {X, X, 0, 1, 3, 4}},
    {kD, Q::sixth, {X, X, 0, 2, 0, 2}, {X, X, 0, 1, 0, 2}},
    {kD, Q::minor_sixth, {X, X, 0, 2, 0, 1}, {X, X, 0, 2, 0, 1}},
    {kD, Q::diminished_seventh, {X, X, 0, 1, 0, 1}, {X, X, 0, 1, 0, 2}},
    {kD, Q::diminished, {X, X, 0, 1, 3, 1}, {X, X, 0, 1, 3, 2}},
    {kD, Q::augmented, {X, X, 0, 3, 3, 2}, {X, X, 0, 2, 3, 1}},
    {kD, Q::minor_seventh_flat_five, {X, X, 0, 1, 1, 1}, {X, X, 0, 1, 1, 1}},
    {kG, Q::major, {3, 2, 0, 0, 0, 3}, {2, 1, 0, 0, 0, 3}},
    {kG, Q::seventh, {3, 2, 0, 0, 0, 1}, {3, 2, 0, 0, 0, 1}},
    {kG, Q::major_seventh, {3, 2, 0, 0, 0, 2}, {3, 2, 0, 0, 0, 1}},
    {kG, Q::sixth, {3, 2, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}},
    {kG, Q::added_ninth, {3, 2, 0, 2, 0, 3}, {3, 2, 0, 1, 0, 4}},
    {kG, Q::suspended_fourth, {3, X, 0, 0, 1, 3}, {2, X, 0, 0, 1, 3}},
    {kG, Q::augmented, {3, 2, 1, 0, 0, 3}, {3, 2, 1, 0, 0, 4}},
    {kG, Q::ninth, {3, X, 0, 2, 0, 1}, {3, X, 0, 2, 0, 1}},
    {kF, Q::major_seventh, {X, X, 3, 2, 1, 0}, {X, X, 3, 2, 1, 0}},
    {kF, Q::major, {X, X, 3, 2, 1, 1}, {X, X, 3, 2, 1, 1}},
    {kB, Q::seventh, {X, 2, 1, 2, 0, 2}, {X, 2, 1, 3, 0, 4}},
    {kB, Q::minor_seventh_flat_five, {X, 2, 3, 2, 3, X}, {X, 1, 3, 2, 4, X}},
    {kE, Q::suspended_second, {0, 2, 4, 4, 0, 0}, {0, 1, 3, 4, 0, 0}},
};

// Ukulele shapes: the A family (open form A, A minor ...) and the C family.
constexpr Chord_shape kUkuleleShapes[] = {
    {Q::major, kA, {2, 1, 0, 0}, {3, 2, 1, 1}},
    {Q::minor, kA, {2, 0, 0, 0}, {3, 1, 1, 1}},
    {Q::seventh, kA, {0, 1, 0, 0}, {1, 2, 1, 1}},
    {Q::major_seventh, kA, {1, 1, 0, 0}, {2, 2, 1, 1}},
    {Q::minor_seventh, kA, {0, 0, 0, 0}, {1, 1, 1, 1}},
    {Q::diminished, kA, {2, 3, 5, 3}, {1, 2, 4, 3}},
    {Q::diminished_seventh, kA, {2, 3, 2, 3}, {1, 3, 2, 4}},
    {Q::augmented, kA, {2, 1, 1, 0}, {3, 2, 2, 1}},
    {Q::suspended_second, kA, {2, 4, 5, 2}, {1, 3, 4, 2}},
    {Q::suspended_fourth, kA, {2, 2, 0, 0}, {3, 4, 1, 1}},
    {Q::sixth, kA, {2, 1, 2, 0}, {3, 2, 4, 1}},
    {Q::minor_sixth, kA, {2, 0, 2, 0}, {3, 1, 4, 1}},
    {Q::ninth, kA, {2, 1, 3, 2}, {2, 1, 4, 3}},
    {Q::minor_seventh_flat_five, kA, {2, 3, 3, 3}, {1, 2, 2, 2}},
    {Q::added_ninth, kA, {2, 1, 0, 2}, {3, 2, 1, 4}},
    {Q::major, kC, {0, 0, 0, 3}, {1, 1, 1, 4}},
    {Q::minor, kC, {0, 3, 3, 3}, {1, 3, 3, 3}},
    {Q::seventh, kC, {0, 0, 0, 1}, {1, 1, 1, 2}},
    {Q::major_seventh, kC, {0, 0, 0, 2}, {1, 1, 1, 3}},
    {Q::minor_seventh, kC, {3, 3, 3, 3}, {1, 1, 1, 1}},
    {Q::diminished, kC, {5, 3, 2, 3}, {4, 2, 1, 3}},
    {Q::diminished_seventh, kC, {2, 3, 2, 3}, {1, 3, 2, 4}},
    {Q::augmented, kC, {1, 0, 0, 3}, {2, 1, 1, 4}},
    {Q::suspended_second, kC, {0, 2, 3, 3}, {1, 2, 3, 4}},
    {Q::suspended_fourth, kC, {0, 0, 1, 3}, {1, 1, 2, 4}},
    {Q::sixth, kC, {0, 0, 0, 0}, {1, 1, 1, 1}},
    {Q::minor_sixth, kC, {2, 3, 3, 3}, {1, 2, 2, 2}},
    {Q::minor_seventh_flat_five, kC, {3, 3, 2, 3}, {2, 3, 1, 4}},
    {Q::added_ninth, kC, {0, 2, 0, 3}, {1, 2, 1, 4}},
};

// Each row fills four of the six entries and the language sets the other two to 0, which would
// read as open strings if the string count did not stop the loops first. The D seventh row, 2 2 2
// 3, equals the C family shape 0 0 0 1 moved up by 2, so it yields one voicing, not two.
constexpr Chord_voicing kUkuleleOpen[] = {
    {kG, Q::major, {0, 2, 3, 2}, {0, 1, 3, 2}},
    {kG, Q::seventh, {0, 2, 1, 2}, {0, 2, 1, 3}},
    {kG, Q::major_seventh, {0, 2, 2, 2}, {0, 1, 1, 1}},
    {kG, Q::minor, {0, 2, 3, 1}, {0, 2, 3, 1}},
    {kG, Q::suspended_fourth, {0, 2, 3, 3}, {0, 1, 2, 3}},
    {kD, Q::major, {2, 2, 2, 0}, {1, 2, 3, 0}},
    {kD, Q::seventh, {2, 2, 2, 3}, {1, 1, 1, 2}},
    {kD, Q::minor, {2, 2, 1, 0}, {2, 3, 1, 0}},
    {kD, Q::minor_seventh, {2, 2, 1, 3}, {2, 3, 1, 4}},
    {kF, Q::major, {2, 0, 1, 0}, {2, 0, 1, 0}},
    {kE, Q::minor, {0, 4, 3, 2}, {0, 3, 2, 1}},
    {kE, Q::seventh, {1, 2, 0, 2}, {1, 2, 0, 3}},
};

// The row counts come from the arrays, so a new row is picked up without another edit. The string
// count is separate and must match the number of entries that the rows really use.
const Chord_shape_set kGuitar{6, kGuitarShapes, std::size(kGuitarShapes), kGuitarOpen, std::size(kGuitarOpen)};
// The count of 4 also sets the string numbers written to the packets, 4 down to 1. A shape's root
// string need not play the root: the A family's diminished row has offset 3 on string 1, which
// sounds C when the root is A, while strings 4 and 2 sound the A.
const Chord_shape_set kUkulele{4, kUkuleleShapes, std::size(kUkuleleShapes), kUkuleleOpen, std::size(kUkuleleOpen)};

}  // namespace

// The reference is to a constant with static lifetime, as are the tables its pointers lead to, so
// the caller may keep it and has nothing to free.
const Chord_shape_set& guitarChordShapes()
{
    return kGuitar;
}

// Holds to the same lifetime rule as the guitar set; buildChordLibraryPackets takes this one for
// any instrument value other than guitar.
const Chord_shape_set& ukuleleChordShapes()
{
    return kUkulele;
}
