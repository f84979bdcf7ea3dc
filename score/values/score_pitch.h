#pragma once
// A written pitch: a letter in an octave, an alteration and an optional
// quarter-tone inflection, three signed bytes (archived in this field order).
// Ordering and equality work on the spelling, not on the sounding pitch: B
// sharp 3 sorts before C4. All members are cheap; only the text operations
// allocate.

#include "text/ustring.h"

#include <cstdint>

// m_diatone's range in codes, names and transpositions.
inline constexpr std::int32_t kPitchDiatoneMin = -49;
inline constexpr std::int32_t kPitchDiatoneMax = 49;

// Directions of transposeInterval.
inline constexpr std::int32_t kTransposeUp = 2;
inline constexpr std::int32_t kTransposeDown = 3;

// Arguments of respellPreferring.
inline constexpr std::int32_t kPreferSharps = 2;
inline constexpr std::int32_t kPreferFlats = 3;

struct Score_pitch {
    // Diatonic steps from middle C: 0 is C4, 6 is B4, -1 is B3.
    std::int8_t m_diatone = 0;
    // Semitones: -2 double flat .. +2 double sharp.
    std::int8_t m_chromat = 0;
    // +1 a quarter tone up, -1 a quarter tone down, 0 none.
    std::int8_t m_quarter = 0;

    constexpr Score_pitch() = default;
    constexpr Score_pitch(std::int8_t diatone, std::int8_t chromat, std::int8_t quarter = 0)
        : m_diatone(diatone), m_chromat(chromat), m_quarter(quarter)
    {}

    void set(std::int8_t diatone, std::int8_t chromat);
    // The letter and alteration of a spelled index 1..21 in octave 4; C4 for
    // any other index.
    void fromSpelledIndex(std::int32_t index);

    bool operator==(const Score_pitch&) const = default;
    // Lexicographic on diatone, alteration, quarter tone, each signed.
    bool operator<(const Score_pitch& other) const;

    // The 16-bit packet code: (diatone + 50) * 100, tens digit 0 natural,
    // 1 sharp, 2 double sharp, 3 flat, 4 double flat; units digit 0 none,
    // 1 quarter up, 2 quarter down. The diatone is limited to -49..49.
    std::uint16_t toCode() const;
    // Tens digits 5..9 leave m_chromat, units digits 3..9 m_quarter as they were.
    void fromCode(std::uint16_t code);

    // Derived values; every division floors, so B3 is letter 6 of octave 3.
    std::int32_t letterIndex() const;
    std::int32_t octave() const;
    // Semitones from middle C, the quarter tone not counted.
    std::int32_t semitones() const;
    std::int32_t quarterTones() const;
    // semitones + 60, limited to 0..127.
    std::uint8_t midiKey() const;
    // 1..21; a double accidental gives its natural letter's index.
    std::int32_t spelledIndex() const;

    // Letter, accidental and octave: "C4", "F#3", "Bb-3" (B flat 3 a quarter down).
    ustring toString() const;
    // Letter and accidental, no octave, no quarter tone: "C", "F#", "Bbb".
    ustring pitchClassName() const;

    // The parsers set the pitch only on success and answer whether they did.
    // A full name with octave: "C4", "c#4", "Bb3", "e+5", "b-1" (B in octave -1).
    bool parseName(ustring_view text);
    // A name in separate characters; only the letter can be refused. An octave
    // character other than 0..9 gives octave 4.
    bool parseChars(char16_t letter, char16_t accidental, char16_t octave);
    // A letter and an optional "#", "x", "b" or "bb", in octave 4.
    bool parsePitchClass(ustring_view text);
    // parsePitchClass of the text trimmed of white space.
    bool parseLetterName(ustring_view text);

    // Spells a MIDI key as a pitch of the key (tonic, a spelled index; mode, a
    // "Tonic mode" code). Double accidentals are respelled away unless
    // keepKeySpelling is set.
    void spellInKey(std::uint8_t midiKey, std::int32_t tonic, std::int32_t mode, bool keepKeySpelling);
    // Respells enharmonically, letter by letter, until the alteration lies in
    // -flats..+sharps. Nothing happens when either limit is negative or both are 0.
    void respellWithin(std::int32_t flats, std::int32_t sharps);
    // At most one accidental, by the letter's preference: C and F take a sharp,
    // the other letters a flat (D sharp becomes E flat, C flat becomes B).
    void simplifySpelling();
    // kPreferSharps or kPreferFlats; any other value changes nothing.
    void respellPreferring(std::int32_t preference);
    // The other common spelling of the same sound (B becomes C flat, C sharp
    // D flat); D, G and A natural stay.
    void enharmonicAlternative();

    // Moves the pitch from the source key to the target key (kTransposeUp or
    // kTransposeDown) plus whole octaves, keeping its alteration's distance from
    // each key's scale. The alteration is not limited. A pitch whose diatone
    // would leave -49..49 stays as it is.
    void transposeInterval(std::int32_t direction, std::int32_t fromTonic, std::int32_t fromMode, std::int32_t toTonic,
                           std::int32_t toMode, std::int8_t octaves);
    // The reverse: up and down exchanged, the two keys exchanged.
    void transposeIntervalBack(std::int32_t direction, std::int32_t fromTonic, std::int32_t fromMode,
                               std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves);
};
