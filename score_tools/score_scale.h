#pragma once
// Keys as the alteration they give each letter, the accidentals in force for
// single diatonic steps, and the letter names and transposition of spelled
// note names (codes 1..21, see score/values/key_spelling.h). Values and pure
// functions; any thread.

#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>

// 'C' .. 'B'; '?' for codes outside 1..21.
char16_t noteNameLetter(std::int32_t code);
// The letter as translated text; "?" for codes outside 1..21.
ustring noteNameLetterText(std::int32_t code);

// The note name of the other common spelling of the same sound
// (Score_pitch::enharmonicAlternative): C sharp gives D flat, D stays D.
// Codes outside 1..21 are answered unchanged.
std::int32_t enharmonicNoteCode(std::int32_t code);

// The note name moves by the interval from C to tonic, keeping letter
// arithmetic: from C major up to the major key of tonic, and back down.
void transposeNoteNameUp(std::int32_t tonic, std::int32_t& code);
void transposeNoteNameDown(std::int32_t tonic, std::int32_t& code);

class Score_scale {
public:
    Score_scale() = default;
    Score_scale(std::int32_t tonic, std::int32_t mode, std::int32_t reference);

    // The key (tonic, mode) measured in fifths from reference (C gives the
    // written signature), wrapped once by 12 into -7..+7; the alterations
    // follow from those fifths.
    void setScaleSpelling(std::int32_t tonic, std::int32_t mode, std::int32_t reference);
    // Only the fifths and the alterations change.
    void setFromFifths(std::int32_t fifths);

    std::int32_t tonic() const { return m_tonic; }
    std::int32_t mode() const { return m_mode; }
    std::int32_t fifths() const { return m_fifths; }

    // Letter indexes 0..6; any other index reads 0 and writes nothing.
    std::int8_t scaleAlterationAt(std::int32_t letter) const;
    void setScaleAlterationAt(std::int32_t letter, std::int8_t alteration);
    std::int8_t scaleAlterationForPitch(const Score_pitch& pitch) const;

    // Accidentals in force by diatonic step (as Score_pitch::m_diatone), which
    // the key's alterations do not answer for.
    void setStepAccidental(const Score_pitch& pitch);
    std::int8_t stepAccidental(const Score_pitch& pitch) const;
    bool hasStepAccidental(const Score_pitch& pitch) const;
    void clearStepAccidentals() { m_step_accidentals.clear(); }

    bool operator==(const Score_scale&) const = default;

private:
    std::int32_t m_tonic = 0;
    std::int32_t m_mode = 0;
    std::int32_t m_fifths = 0;
    Letter_alterations m_alterations{};
    std::map<std::int8_t, std::int8_t> m_step_accidentals;
};
