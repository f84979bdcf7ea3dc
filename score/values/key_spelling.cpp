#include "score/values/key_spelling.h"

namespace {

// Fifths of the note names 1..21, flat, natural and sharp per letter C..B.
constexpr std::int32_t kNoteNameFifths[kNoteNameLast] = {
    -7, 0,  7,  // C flat, C, C sharp
    -5, 2,  9,  // D
    -3, 4,  11,  // E
    -8, -1, 6,  // F
    -6, 1,  8,  // G
    -4, 3,  10,  // A
    -2, 5,  12,  // B
};

constexpr std::int32_t kSmallestNameFifths = -8;
constexpr std::int32_t kLargestNameFifths = 12;

constexpr std::int32_t kLetterSemitones[kLetterCount] = {0, 2, 4, 5, 7, 9, 11};

// Offsets of the modes 1..9 (Major, Minor, Ionian, Dorian, Phrygian, Lydian,
// Mixolydian, Aeolian, Locrian).
constexpr std::int32_t kModeFifthsOffsets[] = {0, -3, 0, -2, -4, 1, -1, -3, -5};

// The order in which sharps and flats enter a key signature, as letter indexes.
constexpr std::int32_t kSharpOrder[kLetterCount] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
constexpr std::int32_t kFlatOrder[kLetterCount] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F

// Beyond two rounds of the order an alteration would pass double sharp or flat.
constexpr std::int32_t kMostSignatureFifths = 2 * kLetterCount;
// A key signature needs at most seven accidentals; one step of 12 fifths is an
// enharmonic change of key.
constexpr std::int32_t kMostPlainFifths = 7;
constexpr std::int32_t kFifthsPerOctave = 12;

bool isNoteName(std::int32_t code)
{
    return code >= kNoteNameFirst && code <= kNoteNameLast;
}

}  // namespace

std::int32_t noteNameToFifths(std::int32_t code)
{
    return isNoteName(code) ? kNoteNameFifths[code - 1] : 0;
}

std::int32_t fifthsToNoteName(std::int32_t fifths)
{
    if (fifths < kSmallestNameFifths || fifths > kLargestNameFifths)
        return kNoteNameC;
    for (std::int32_t code = kNoteNameFirst; code <= kNoteNameLast; ++code) {
        if (kNoteNameFifths[code - 1] == fifths)
            return code;
    }
    return kNoteNameC;
}

std::int32_t noteNameLetterIndex(std::int32_t code)
{
    return isNoteName(code) ? (code - 1) / 3 : 0;
}

std::int32_t noteNameAlteration(std::int32_t code)
{
    return isNoteName(code) ? (code - 1) % 3 - 1 : 0;
}

char16_t noteNameAccidentalChar(std::int32_t code)
{
    switch (noteNameAlteration(code)) {
    case -1:
        return u'b';
    case 1:
        return u'#';
    default:
        return 0;
    }
}

std::int32_t letterSemitones(std::int32_t letter)
{
    return letter >= 0 && letter < kLetterCount ? kLetterSemitones[letter] : 0;
}

std::int32_t letterOfDiatone(std::int32_t step)
{
    const std::int32_t letter = step % kLetterCount;
    return letter < 0 ? letter + kLetterCount : letter;
}

std::int32_t modeFifthsOffset(std::int32_t mode)
{
    return mode >= kModeMajor && mode <= kModeLocrian ? kModeFifthsOffsets[mode - 1] : 0;
}

std::int32_t keyFifthsForMode(std::int32_t tonic, std::int32_t mode)
{
    return noteNameToFifths(tonic) + modeFifthsOffset(mode);
}

std::int32_t relativeKeyFifths(std::int32_t tonic, std::int32_t mode, std::int32_t reference)
{
    std::int32_t fifths = keyFifthsForMode(tonic, mode) - noteNameToFifths(reference);
    if (fifths < -kMostPlainFifths)
        fifths += kFifthsPerOctave;
    else if (fifths > kMostPlainFifths)
        fifths -= kFifthsPerOctave;
    return fifths;
}

void alterationsFromFifths(std::int32_t fifths, Letter_alterations& alterations)
{
    alterations.fill(0);
    if (fifths == 0 || fifths > kMostSignatureFifths || fifths < -kMostSignatureFifths)
        return;
    const std::int32_t count = fifths > 0 ? fifths : -fifths;
    const std::int32_t* order = fifths > 0 ? kSharpOrder : kFlatOrder;
    const std::int8_t step = fifths > 0 ? 1 : -1;
    for (std::int32_t i = 0; i < count; ++i)
        alterations[order[i % kLetterCount]] += step;
}

Letter_alterations keyLetterAlterations(std::int32_t tonic, std::int32_t mode, std::int32_t reference)
{
    Letter_alterations alterations{};
    alterationsFromFifths(relativeKeyFifths(tonic, mode, reference), alterations);
    return alterations;
}

Letter_alterations spelledKeyAlterations(std::int32_t tonic, std::int32_t mode)
{
    Letter_alterations alterations{};
    alterationsFromFifths(keyFifthsForMode(tonic, mode), alterations);
    return alterations;
}
