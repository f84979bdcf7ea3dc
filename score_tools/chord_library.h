#pragma once
// The built-in chord-diagram libraries, one for guitar and one for ukulele,
// read from "GuitarChords.tpk" and "UkuleleChords.tpk" in the "Chordlib"
// folder of the data folder when first asked for, and the search for the
// diagrams that match a chord symbol.
//
// Threads: the first reader reads both files (any thread, once); after that
// the libraries are only read. loadChordLibraries reads them again and runs
// only while no other thread uses them. readChordLibrary and
// readChordlibEntry work on the caller's data (any thread).

#include "score_tools/score_chord_diagram.h"
#include "text/ustring.h"

#include <vector>

class Core_packet;
class Score_tab_tuning;

inline constexpr char16_t kChordLibraryFolder[] = u"Chordlib";
inline constexpr char16_t kGuitarChordsFile[] = u"GuitarChords.tpk";
inline constexpr char16_t kUkuleleChordsFile[] = u"UkuleleChords.tpk";

// Diagrams in file order.
using Chord_library = std::vector<TChord_diagram>;

// One "Chord symbol" packet of a library file as a record; the pitch of each
// listed string comes from the tuning, spelled in the chord's root (a muted
// string, fingering -1, gets pitch 0 and fret 0). False for a packet of
// another type, for lists of different lengths, and (logged by
// readChordLibrary) for an entry without root, without strings, or with a
// string or fret the tuning cannot play.
bool readChordlibEntry(const Score_tab_tuning& tuning, const Core_packet& packet, TChord_diagram& chord);
// Empties the library and appends every entry of the file that reads. An
// unreadable file is logged and leaves the library empty; returns whether
// the file could be read.
bool readChordLibrary(Chord_library& library, const Score_tab_tuning& tuning, const ustring& path);

// Reads both libraries from the data folder with the standard tunings (again
// when they were read before).
void loadChordLibraries();
const Chord_library& guitarChordLibrary();
const Chord_library& ukuleleChordLibrary();

// Empties out, then appends a copy of every entry with the chord's root,
// flavor, extensions (same values in the same order) and bass note (a chord
// without one matches only entries without one).
void findChordDiagrams(const Chord_library& library, const TChord_diagram& chord, std::vector<TChord_diagram>& out);
void findGuitarDiagrams(const TChord_diagram& chord, std::vector<TChord_diagram>& out);
void findUkuleleDiagrams(const TChord_diagram& chord, std::vector<TChord_diagram>& out);
