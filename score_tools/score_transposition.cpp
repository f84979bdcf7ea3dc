/*
 * Moves pitches and keys between concert and displayed form, and supplies octave-line shifts and
 * interval lookups. A Score_display_transposition works out up to three moves at construction
 * (instrument key, capo, plain octaves) and then replays them on each pitch, forwards for display
 * and backwards for concert pitch. The list functions build one such object and change the pitches
 * in place. Plain octave moves and octave lines share one helper that transposes from C major to C
 * major.
 */
#include "score_tools/score_transposition.h"

#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_tables_data.h"

namespace {

// The quality value that ends the interval table; it lies just past the real qualities 0 to 5.
constexpr std::int32_t kIntervalTableEnd = 6;
constexpr std::int32_t kSemitonesPerOctave = 12;
constexpr std::uint8_t kMiddleCKey = 60;

// Written pitch runs against the sounding direction; no direction counts as down.
std::int32_t writtenDirection(std::int32_t soundingDirection)
{
    return soundingDirection == kTransposeUp ? kTransposeDown : kTransposeUp;
}

// The note name of a chromatic note spelled in C major.
std::int32_t noteNameInCMajor(std::int32_t chromaticNote)
{
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 becomes 11, and 14 becomes 2. The key passed on therefore stays within 60 to
    // 71 and fits the cast.
    const std::int32_t pitchClass = (chromaticNote % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave;
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(kMiddleCKey + pitchClass), kNoteNameC, kModeMajor, false);
    return pitch.spelledIndex();
}

// With the same key on both sides, the octave count is the only movement asked for.
void shiftOctaves(Score_pitch& pitch, std::int32_t direction, std::int8_t octaves)
{
    pitch.transposeInterval(direction, kNoteNameC, kModeMajor, kNoteNameC, kModeMajor, octaves);
}

}  // namespace

// The key step must come before the capo step, because the capo starts from m_new_tonic. When the
// mode is not Transposed, that is still the key in force, set in the initializer list. Under the
// default and concert pitch modes only a capo can move pitches.
Score_display_transposition::Score_display_transposition(std::int32_t mode, const Score_instrument& instrument,
                                                         std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo)
    : m_direction(instrument.m_sounding_direction), m_key_tonic(keyTonic), m_key_mode(keyMode), m_new_tonic(keyTonic)
{
    if (mode == kScoreTranspositionTransposed) {
        const std::int32_t fifths = relativeKeyFifths(keyTonic, keyMode, instrument.m_sounding_pitch);
        // The signature's fifths include the mode's offset, which has to come off before the
        // number can name a tonic.
        m_new_tonic = fifthsToNoteName(fifths - modeFifthsOffset(keyMode));
        m_octaves = static_cast<std::int8_t>(instrument.m_sounding_octave);
        m_moves_key = true;
    }
    if (capo > 0) {
        m_capo_tonic = m_new_tonic;
        // The capo's frets are split into a note name within the octave and whole octaves: 14
        // frets give pitch class 2 here and 14 / 12 = 1 octave below.
        transposeNoteNameDown(noteNameInCMajor(capo), m_capo_tonic);
        m_capo_octaves = static_cast<std::int8_t>(capo / kSemitonesPerOctave);
        m_moves_capo = true;
    }
    if (mode == kScoreTranspositionConcertTuning) {
        m_moves_octaves = true;
        m_c_octaves = static_cast<std::int8_t>(instrument.m_sounding_c_octave);
    }
}

// The key and octave moves run against the sounding direction, while the capo move is down for
// every instrument. The key move comes first since the capo interval is measured from the key it
// arrives in.
void Score_display_transposition::toWritten(Score_pitch& pitch) const
{
    const std::int32_t direction = writtenDirection(m_direction);
    if (m_moves_key)
        pitch.transposeInterval(direction, m_key_tonic, m_key_mode, m_new_tonic, m_key_mode, m_octaves);
    if (m_moves_capo)
        pitch.transposeInterval(kTransposeDown, m_new_tonic, m_key_mode, m_capo_tonic, m_key_mode, m_capo_octaves);
    if (m_moves_octaves)
        shiftOctaves(pitch, direction, m_c_octaves);
}

// Undoes toWritten, so the steps run in reverse order with the tonics of each pair swapped. A step
// added to one method needs its counterpart at the mirrored place in the other.
void Score_display_transposition::toConcert(Score_pitch& pitch) const
{
    if (m_moves_octaves)
        shiftOctaves(pitch, m_direction, m_c_octaves);
    if (m_moves_capo)
        pitch.transposeInterval(kTransposeUp, m_capo_tonic, m_key_mode, m_new_tonic, m_key_mode, m_capo_octaves);
    if (m_moves_key)
        pitch.transposeInterval(m_direction, m_new_tonic, m_key_mode, m_key_tonic, m_key_mode, m_octaves);
}

void transposePitchesToWritten(std::int32_t mode, const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo)
{
    const Score_display_transposition transposition(mode, instrument, keyTonic, keyMode, capo);
    for (Score_pitch& pitch : pitches)
        transposition.toWritten(pitch);
}

void transposePitchesToConcert(std::int32_t mode, const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo)
{
    const Score_display_transposition transposition(mode, instrument, keyTonic, keyMode, capo);
    for (Score_pitch& pitch : pitches)
        transposition.toConcert(pitch);
}

void transposeKeyToWritten(std::int32_t mode, const Score_instrument& instrument, std::int32_t& keyTonic,
                           std::int32_t keyMode, std::int32_t& keyFifths)
{
    if (mode != kScoreTranspositionTransposed)
        return;
    // The fifths are computed while keyTonic still holds the concert tonic; the next line
    // overwrites it.
    keyFifths = relativeKeyFifths(keyTonic, keyMode, instrument.m_sounding_pitch);
    keyTonic = fifthsToNoteName(keyFifths - modeFifthsOffset(keyMode));
}

namespace {

// Direction and octaves of an octave line from written to sounding pitch;
// false for kinds that are not octave lines.
bool octaveLineMove(std::int32_t octaveType, std::int32_t& direction, std::int8_t& octaves)
{
    // Both outputs are written only for the four octave lines, so callers use them only after a
    // true result.
    switch (octaveType) {
    case kOctaveLine8va:
        direction = kTransposeUp;
        octaves = 1;
        return true;
    case kOctaveLine8vb:
        direction = kTransposeDown;
        octaves = 1;
        return true;
    case kOctaveLine15ma:
        direction = kTransposeUp;
        octaves = 2;
        return true;
    case kOctaveLine15mb:
        direction = kTransposeDown;
        octaves = 2;
        return true;
    default:
        return false;
    }
}

}  // namespace

void applyOctaveShift(std::int32_t octaveType, Score_pitch& pitch)
{
    std::int32_t direction = 0;
    std::int8_t octaves = 0;
    if (octaveLineMove(octaveType, direction, octaves))
        shiftOctaves(pitch, direction, octaves);
}

// Uses the same table of moves as applyOctaveShift and flips only the direction: 8va, up one
// octave there, is down one here.
void unshiftPitchByOctaveLine(std::int32_t octaveType, Score_pitch& pitch)
{
    std::int32_t direction = 0;
    std::int8_t octaves = 0;
    if (octaveLineMove(octaveType, direction, octaves))
        shiftOctaves(pitch, direction == kTransposeUp ? kTransposeDown : kTransposeUp, octaves);
}

std::int32_t intervalNumberToSteps(std::int32_t number)
{
    // Interval numbers count both end notes, so a fifth (5) is 4 steps. A unison and numbers
    // outside the range both give 0.
    return number >= 2 && number <= 8 ? number - 1 : 0;
}

bool intervalToNotePair(std::int32_t quality, std::int32_t number, std::int32_t direction, std::int32_t& from,
                        std::int32_t& to)
{
    // The scan stops at the row whose quality is kIntervalTableEnd, so the table must keep that
    // row last. The first matching row wins.
    for (const Score_interval_row* row = kIntervalRows; row->m_quality != kIntervalTableEnd; ++row) {
        if (row->m_quality != quality || row->m_number != number)
            continue;
        // Each row is read first to second for an upward interval; any other direction swaps the
        // two notes.
        const bool upwards = direction == kTransposeUp;
        from = upwards ? row->m_first : row->m_second;
        to = upwards ? row->m_second : row->m_first;
        return true;
    }
    return false;
}

// The note is first given its C major spelling, and the alternative is taken from that. Notes 61
// and 1 give the same result, since both have pitch class 1.
std::int32_t enharmonicNoteIndex(std::int32_t chromaticNote)
{
    Score_pitch pitch;
    pitch.fromSpelledIndex(noteNameInCMajor(chromaticNote));
    pitch.enharmonicAlternative();
    return pitch.spelledIndex();
}
