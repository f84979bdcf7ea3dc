#pragma once
// Spelled note names and the alterations a key gives each letter.
//
// A spelled note name is a code 1..21 (the "Tonic", "Sounding pitch", "Chord
// root" and "Chord over" enumerations): three codes per letter C..B, in the
// order flat, natural, sharp. Letters are indexed 0..6 for C..B. "Fifths" is a
// position on the circle of fifths counted from C, sharpward positive. All
// functions are pure and may be called from any thread.

#include <array>
#include <cstdint>

inline constexpr std::int32_t kNoteNameFirst = 1;
inline constexpr std::int32_t kNoteNameLast = 21;
inline constexpr std::int32_t kNoteNameC = 2;

// "Tonic mode" codes.
inline constexpr std::int32_t kModeMajor = 1;
inline constexpr std::int32_t kModeMinor = 2;
inline constexpr std::int32_t kModeIonian = 3;
inline constexpr std::int32_t kModeDorian = 4;
inline constexpr std::int32_t kModePhrygian = 5;
inline constexpr std::int32_t kModeLydian = 6;
inline constexpr std::int32_t kModeMixolydian = 7;
inline constexpr std::int32_t kModeAeolian = 8;
inline constexpr std::int32_t kModeLocrian = 9;

inline constexpr int kLetterCount = 7;

// The alteration (-2..+2) that a key gives each letter, C first.
using Letter_alterations = std::array<std::int8_t, kLetterCount>;

// The fifths of a note name; 0 outside 1..21.
std::int32_t noteNameToFifths(std::int32_t code);
// The note name at that position for -8..12; C (2) for any other value.
std::int32_t fifthsToNoteName(std::int32_t fifths);
// 0..6; 0 outside 1..21.
std::int32_t noteNameLetterIndex(std::int32_t code);
// -1 for the flat codes, +1 for the sharp codes, 0 otherwise.
std::int32_t noteNameAlteration(std::int32_t code);
// u'b' for the flat codes, u'#' for the sharp codes, 0 otherwise.
char16_t noteNameAccidentalChar(std::int32_t code);
// Semitones of a letter above C; 0 for indexes outside 0..6.
std::int32_t letterSemitones(std::int32_t letter);
// A diatonic step's letter, floored: -1 gives 6 (B).
std::int32_t letterOfDiatone(std::int32_t step);
// The mode's distance in fifths from the major key of the same tonic; 0 for
// codes outside 1..9.
std::int32_t modeFifthsOffset(std::int32_t mode);
// The key signature of tonic and mode in fifths (negative: flats), not wrapped.
std::int32_t keyFifthsForMode(std::int32_t tonic, std::int32_t mode);
// The key signature counted from reference (C gives the written signature),
// wrapped once by 12 into -7..+7 where it lies beyond (8 sharps become 4 flats).
std::int32_t relativeKeyFifths(std::int32_t tonic, std::int32_t mode, std::int32_t reference);

// Fills the seven alterations from a fifths value, starting from all zeros:
// sharps raise F, C, G, D, A, E, B in that order, flats lower B, E, A, D, G,
// C, F, a second round for 8..14 of them. 0 and values beyond 14 either way
// leave all seven at 0.
void alterationsFromFifths(std::int32_t fifths, Letter_alterations& alterations);

// The letter alterations of the key (tonic, mode) measured against reference:
// relativeKeyFifths, then alterationsFromFifths.
Letter_alterations keyLetterAlterations(std::int32_t tonic, std::int32_t mode, std::int32_t reference = kNoteNameC);
// The letter alterations of the key as its tonic spells it, not wrapped: G
// sharp major raises F twice where its wrapped signature is A flat major's.
Letter_alterations spelledKeyAlterations(std::int32_t tonic, std::int32_t mode);
