#pragma once
// Display transposition: concert pitches shown at written pitch for a
// transposing instrument, at concert pitch, or with only the instrument's
// octave applied; octave-line shifts; and the interval helpers of the
// transpose dialog. Pure functions over the values they are given; any thread.
//
// The key in force is given as its tonic (spelled note index 1..21) and its
// "Tonic mode" code, as a key-signature record of the score model holds them.
// The score model applies the same rules to its note-item lists through
// Score_display_transposition, item by item.
//
// Stored pitches of a fretted part sound with the capo, so a capo of n frets
// shows them n semitones lower, on top of the instrument's own transposition
// and whatever the instrument's direction.

#include "core/core_enum_codes.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <vector>

class Score_instrument;

// "Score transposition" codes of the layout.
inline constexpr std::int32_t kScoreTranspositionDefault = ENUM_SCORE_TRANSPOSITION_DEFAULT;
inline constexpr std::int32_t kScoreTranspositionTransposed = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
inline constexpr std::int32_t kScoreTranspositionConcertPitch = ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH;
inline constexpr std::int32_t kScoreTranspositionConcertTuning = ENUM_SCORE_TRANSPOSITION_CONCERT_TUNING;

// "Octave type" codes of octave lines.
inline constexpr std::int32_t kOctaveLine8va = ENUM_OCTAVE_TYPE_8VA;
inline constexpr std::int32_t kOctaveLine8vb = ENUM_OCTAVE_TYPE_8VB;
inline constexpr std::int32_t kOctaveLine15ma = ENUM_OCTAVE_TYPE_15MA;
inline constexpr std::int32_t kOctaveLine15mb = ENUM_OCTAVE_TYPE_15MB;

// What showing a part under a transposition mode does to each pitch, worked
// out once for a key, an instrument and a capo.
class Score_display_transposition {
public:
    // capo: frets, 0 for none; a capo applies under every mode.
    Score_display_transposition(std::int32_t mode, const Score_instrument& instrument, std::int32_t keyTonic,
                                std::int32_t keyMode, std::int32_t capo);

    // Concert pitch to the pitch shown.
    void toWritten(Score_pitch& pitch) const;
    // The pitch shown back to concert pitch (entry, paste).
    void toConcert(Score_pitch& pitch) const;

private:
    std::int32_t m_direction = 1;  // "Sounding direction": 1 none, 2 up, 3 down
    // Between the key in force and the key that the instrument turns it into.
    bool m_moves_key = false;
    std::int32_t m_key_tonic = 2;
    std::int32_t m_key_mode = 1;
    std::int32_t m_new_tonic = 2;
    std::int8_t m_octaves = 0;
    // From m_new_tonic down to the key a capo's distance below it.
    bool m_moves_capo = false;
    std::int32_t m_capo_tonic = 2;
    std::int8_t m_capo_octaves = 0;
    // Concert tuning: the instrument's octave alone, on C major.
    bool m_moves_octaves = false;
    std::int8_t m_c_octaves = 0;
};

void transposePitchesToWritten(std::int32_t mode, const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo);
void transposePitchesToConcert(std::int32_t mode, const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo);

// Rewrites a concert key (tonic and its key-signature fifths) to the
// instrument's written key; only mode 2 (Transposed) changes anything.
void transposeKeyToWritten(std::int32_t mode, const Score_instrument& instrument, std::int32_t& keyTonic,
                           std::int32_t keyMode, std::int32_t& keyFifths);

// An octave line's move from written to sounding pitch (8va up one octave,
// 8vb down one, 15ma up two, 15mb down two); other kinds leave the pitch.
void applyOctaveShift(std::int32_t octaveType, Score_pitch& pitch);
// The opposite move.
void unshiftPitchByOctaveLine(std::int32_t octaveType, Score_pitch& pitch);

// Interval number 2..8 -> diatonic steps 1..7; 0 otherwise.
std::int32_t intervalNumberToSteps(std::int32_t number);
// quality: 0 unspecified, 1 perfect, 2 major, 3 minor, 4 augmented,
// 5 diminished; number 1 (unison) .. 8 (octave); direction 2 up, else down.
// The two spelled notes whose transposition is the interval; false, with
// from and to untouched, when the table has no such interval.
bool intervalToNotePair(std::int32_t quality, std::int32_t number, std::int32_t direction, std::int32_t& from,
                        std::int32_t& to);
// The spelled index of the other common name of a chromatic note (only its
// pitch class counts).
std::int32_t enharmonicNoteIndex(std::int32_t chromaticNote);
