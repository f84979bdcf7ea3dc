#pragma once
// What a click at the pointer means before anything is written: the pitch
// (and tablature string) it enters, the existing voice a symbol attaches
// to, whether a voice already has an item at a position, and the key at the
// selection start. They only read the model; window thread only.

#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"

#include <cstdint>

class Score_document;
class Score_layout;
class UI_state;
struct TPoint_info;

struct UI_key_choice {
    // Spelled note index of the tonic, and the "Tonic mode" code.
    std::int32_t m_tonic = 2;
    std::int32_t m_mode = 1;
};

// The stored pitch an entry in voice at the point means: the staff degree
// under the clef and key, carried accidentals of earlier notes of the
// measure, the entry accidental, back through the display transposition
// (capo included). On a tablature staff the open pitch of the string under
// the pointer (the fret's pitch in 'tabn'). False when nothing can be said.
bool pitchAtPoint(Score_document& document, const Score_layout& layout, const UI_state& state, const TPoint_info& info,
                  std::uint8_t voice, Score_pitch& pitch, std::uint8_t& tab_string);
// The voice (1-8) whose note at the pointer position lies nearest the
// pointer's degree; 0 when none or undecided. With an accidental glyph the
// notes carry their shown accidentals and one not showing it is chosen.
std::uint8_t nearestVoiceAtPoint(Score_document& document, const Score_layout& layout, const TPoint_info& info,
                                 std::int32_t accidental_glyph);
// The number of voices with a note at the pointer position; voice gets the
// nearest of them (the first at the smallest distance), 0 when none.
std::uint32_t nearestVoiceOfPoint(Score_document& document, const Score_layout& layout, const TPoint_info& info,
                                  std::int32_t accidental_glyph, std::uint8_t& voice);
// A note item of the voice (0 any; 1-4, raised by 4 on staff 2) at exactly
// the position.
bool hasItemAtPosition(Score_document& document, std::int32_t part_id, std::uint8_t staff, const Score_pos& position,
                       std::uint8_t voice);
// The key of the metapart's first staff in force at the selection start.
bool keyAtSelectionStart(const Score_document& document, const UI_state& state, UI_key_choice& key);
// The position the voice queries work at: over, else next (not a measure
// end), else prev, else the start of the bound measure.
Score_pos pointerQueryPosition(const TPoint_info& info);
// A fresh hit test at the pointer for the tools that act on the note whose
// head lies under it. The plain test ends a column at half its width, which
// leaves the right half of a closely spaced head (a beamed eighth's) between
// columns; where it finds no column, a point inside a column's own extent
// counts as over it. False when no part is hit.
bool pointInfoOverHead(const Score_layout& layout, const UI_state& state, TPoint_info& info);
