/*
 * Reads and transposes spelled note names and keeps a key as seven letter alterations. The
 * note-name functions build a Score_pitch from a code, let it do the interval or respelling work,
 * and read the code back through spelledIndex. In Score_scale a key becomes fifths and the fifths
 * become alterations. Step accidentals live in a separate map that a change of key leaves alone,
 * so a caller starting afresh clears them itself.
 */
#include "score_tools/score_scale.h"

#include "util/util_localization.h"

namespace {

constexpr const char* kScaleSourceFile = "score_scale.cpp";
constexpr const char16_t* kLetterTexts[kLetterCount] = {u"C", u"D", u"E", u"F", u"G", u"A", u"B"};
constexpr char16_t kLetterChars[kLetterCount] = {u'C', u'D', u'E', u'F', u'G', u'A', u'B'};
constexpr char16_t kUnknownLetter = u'?';

bool isNoteName(std::int32_t code)
{
    return code >= kNoteNameFirst && code <= kNoteNameLast;
}

bool isLetterIndex(std::int32_t letter)
{
    return letter >= 0 && letter < kLetterCount;
}

// The note name as a pitch of octave 4 (letter and a single accidental).
Score_pitch pitchOfNoteName(std::int32_t code)
{
    return Score_pitch(static_cast<std::int8_t>(noteNameLetterIndex(code)),
                       static_cast<std::int8_t>(noteNameAlteration(code)));
}

}  // namespace

char16_t noteNameLetter(std::int32_t code)
{
    // The range test comes first because the letter index is used as an array subscript without a
    // further check.
    return isNoteName(code) ? kLetterChars[noteNameLetterIndex(code)] : kUnknownLetter;
}

ustring noteNameLetterText(std::int32_t code)
{
    if (!isNoteName(code))
        return u"?";
    return translate(kLetterTexts[noteNameLetterIndex(code)], kScaleSourceFile);
}

std::int32_t enharmonicNoteCode(std::int32_t code)
{
    if (!isNoteName(code))
        return code;
    Score_pitch pitch = pitchOfNoteName(code);
    pitch.enharmonicAlternative();
    return pitch.spelledIndex();
}

void transposeNoteNameUp(std::int32_t tonic, std::int32_t& code)
{
    Score_pitch pitch = pitchOfNoteName(code);
    // Both keys are major, so the interval rests on the tonics alone: with D as tonic, E becomes F
    // sharp.
    pitch.transposeInterval(kTransposeUp, kNoteNameC, kModeMajor, tonic, kModeMajor, 0);
    code = pitch.spelledIndex();
}

void transposeNoteNameDown(std::int32_t tonic, std::int32_t& code)
{
    Score_pitch pitch = pitchOfNoteName(code);
    // Keys and direction are both swapped against the upward move, which undoes it: with D as
    // tonic, F sharp returns to E.
    pitch.transposeInterval(kTransposeDown, tonic, kModeMajor, kNoteNameC, kModeMajor, 0);
    code = pitch.spelledIndex();
}

Score_scale::Score_scale(std::int32_t tonic, std::int32_t mode, std::int32_t reference)
{
    setScaleSpelling(tonic, mode, reference);
}

void Score_scale::setScaleSpelling(std::int32_t tonic, std::int32_t mode, std::int32_t reference)
{
    m_tonic = tonic;
    m_mode = mode;
    setFromFifths(relativeKeyFifths(tonic, mode, reference));
}

void Score_scale::setFromFifths(std::int32_t fifths)
{
    m_fifths = fifths;
    alterationsFromFifths(fifths, m_alterations);
}

std::int8_t Score_scale::scaleAlterationAt(std::int32_t letter) const
{
    return isLetterIndex(letter) ? m_alterations[letter] : 0;
}

void Score_scale::setScaleAlterationAt(std::int32_t letter, std::int8_t alteration)
{
    if (isLetterIndex(letter))
        m_alterations[letter] = alteration;
}

std::int8_t Score_scale::scaleAlterationForPitch(const Score_pitch& pitch) const
{
    return scaleAlterationAt(pitch.letterIndex());
}

void Score_scale::setStepAccidental(const Score_pitch& pitch)
{
    // A second accidental on the same step replaces the first.
    m_step_accidentals[pitch.m_diatone] = pitch.m_chromat;
}

std::int8_t Score_scale::stepAccidental(const Score_pitch& pitch) const
{
    const auto found = m_step_accidentals.find(pitch.m_diatone);
    // 0 is also the answer for a stored alteration of 0; hasStepAccidental tells that from a step
    // without an entry.
    return found == m_step_accidentals.end() ? 0 : found->second;
}

bool Score_scale::hasStepAccidental(const Score_pitch& pitch) const
{
    return m_step_accidentals.count(pitch.m_diatone) != 0;
}
