#pragma once
// Score_tab_tuning: the strings of a fretted instrument on a tablature staff:
// the open pitch of each string (string 1 first), a capo, and per string the
// fret at which a shortened string begins (the short fifth string of a banjo).
// Parts keep one per position, read from "Staff control" and "Guitar tuning"
// packets; tablature notes, note items, MIDI guitar input and the fretboard
// ask it for the pitch of a fret and the fret and string of a pitch.
// A plain value; used on the thread that owns its document.

#include "core/core_packet.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <vector>

class Score_note_items;

// "Note symbols" value of a diamond note head: a harmonic.
inline constexpr std::uint8_t kNoteSymbolDiamond = 5;
// Highest capo fret ("Tab capo").
inline constexpr std::uint8_t kMaxTabCapo = 30;

class Score_tab_tuning {
public:
    Score_tab_tuning() = default;

    // Replaces the open pitches and the capo and empties the shortening.
    void setTuning(const std::vector<Score_pitch>& pitches, std::uint8_t capo);
    void setTuning(const std::vector<Score_pitch>& pitches, std::uint8_t capo,
                   const std::vector<std::uint8_t>& shortening);
    // E4 B3 G3 D3 A2 E2, and A4 E4 C4 G4; both without capo or shortening.
    void setStandardGuitarTuning();
    void setStandardUkuleleTuning();

    // "Tab tuning" and "Tab shortning" (the capo stays); the guitar-tuning
    // form also reads "Tab capo" when present. Return the last read's status.
    std::int32_t readFromStaffControl(const Core_packet& packet);
    std::int32_t readFromGuitarTuning(const Core_packet& packet);

    std::vector<Score_pitch> stringPitches() const { return m_tuning; }
    const std::vector<std::uint8_t>& shortening() const { return m_shortning; }
    std::uint8_t capo() const { return m_tab_capo; }
    std::uint32_t stringCount() const { return static_cast<std::uint32_t>(m_tuning.size()); }
    std::uint32_t numStrings() const { return stringCount(); }
    std::uint32_t firstString() const { return 1; }
    // Limited to 1..stringCount (0 gives 1); with no strings, 0.
    std::uint8_t clampString(std::uint8_t string) const;
    bool isShortened(std::int32_t string) const;

    // The open pitch; a string outside 1..stringCount is logged and answered
    // with C4.
    Score_pitch tabPitch(std::int32_t string) const;
    // The pitch that a fret sounds, spelled in the key (tonic a spelled
    // index, mode a "Tonic mode" code). A diamond symbol that is not touched
    // is a natural harmonic at that fret.
    Score_pitch fretPitch(std::int32_t fret, std::int32_t string, std::uint8_t note_symbol, bool touched,
                          std::int32_t tonic, std::int32_t mode) const;
    Score_pitch fretPitchWithoutCapo(std::int32_t fret, std::int32_t string, std::uint8_t note_symbol, bool touched,
                                     std::int32_t tonic, std::int32_t mode) const;
    // The fret that plays the pitch on the string; 0 or negative below the
    // open string, -1 for a harmonic that the string does not have.
    std::int32_t fretForPitch(const Score_pitch& pitch, std::int32_t string, std::uint8_t note_symbol,
                              bool touched) const;
    std::int32_t fretForPitchWithoutCapo(const Score_pitch& pitch, std::int32_t string, std::uint8_t note_symbol,
                                         bool touched) const;
    // The first full-length string with the lowest fret for the pitch (capo
    // counted); the last string when the pitch lies below them all; 0 with
    // no strings.
    std::uint32_t bestStringForPitch(const Score_pitch& pitch) const;
    // The first string on which the pitch is a natural harmonic; 0 when none.
    std::uint32_t harmonicStringForPitch(const Score_pitch& pitch) const;

    // The fret of every note of a chord, in note order (-1 for each note
    // when the tuning has no strings).
    void fretsOfNotes(const Core_packet& notes, std::vector<std::int32_t>& frets) const;
    void fretsOfNoteItems(const Score_note_items& items, std::vector<std::int32_t>& frets) const;

private:
    std::vector<Score_pitch> m_tuning;
    std::uint8_t m_tab_capo = 0;
    // May be shorter than m_tuning; missing entries count as 0 (full string).
    std::vector<std::uint8_t> m_shortning;
};
