#pragma once
// Timeline items of a part: one record per "Sequence note" or "Sequence
// MIDI" packet of its timeline list, in time order, for playback and the
// sequence bars. Used on the thread that owns the document.

#include "core/core_enum_codes.h"
#include "score/values/score_pitch.h"

#include <cstdint>

class Score_document;
class Score_part;

// Kinds of timeline item.
inline constexpr std::int32_t kSeqItemNote = 1;
inline constexpr std::int32_t kSeqItemMidi = 2;
// Velocity of a note without "Intensities".
inline constexpr float kDefaultSeqVelocity = 0.5f;
// "MIDI opcode" and "Articulation" code of "None".
inline constexpr std::int32_t kSeqCodeNone = ENUM_MIDI_OPCODE_NONE;  // and ENUM_ARTICULATION_NONE

struct Score_seq_item {
    std::int32_t m_kind = kSeqItemNote;
    // Seconds.
    double m_start_rtime = 0.0;
    double m_stop_rtime = 0.0;
    // Run-time word of the player; never stored.
    std::uint64_t m_runtime = 0;
    std::uint32_t m_objnum = 0;
    Score_pitch m_pitch;
    std::uint8_t m_spare = 0;
    float m_velocity = kDefaultSeqVelocity;
    std::int32_t m_midi_opcode = kSeqCodeNone;
    std::uint8_t m_midi_cc = 0;
    std::uint16_t m_midi_value = 0;
    std::int32_t m_articulation = kSeqCodeNone;
    std::uint8_t m_note_symbol = 0;
};

// Rebuilds the part's items from its timeline list. A packet without a
// "Score objnum" gets the document's next one. A note that does not start
// before it stops is dropped with a logged line; one without pitches is
// dropped silently. Sorted by start, stop, pitch, then the spare byte.
void rebuildSeqItems(Score_document& document, Score_part& part);
