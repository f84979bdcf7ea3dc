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

// One timed item of a performance. Times are rtimes: whole notes from the
// start of the score. The stamps and tie flags are working fields of
// recording and the quantizer; the archive leaves them out.
struct Score_seq_item {
    std::int32_t m_item_type = kSeqItemNote;
    double m_start_rtime = 0.0;
    double m_stop_rtime = 0.0;
    // MIDI input time stamps (milliseconds) of the note-on and note-off.
    std::uint32_t m_on_stamp = 0;
    std::uint32_t m_off_stamp = 0;
    std::uint32_t m_score_objnum = 0;
    Score_pitch m_pitch;
    // 1-based tablature string, 0 for none.
    std::uint8_t m_tab_string = 0;
    float m_velocity = kDefaultSeqVelocity;
    std::int32_t m_midi_opcode = kSeqCodeNone;
    std::uint8_t m_midi_cc = 0;
    std::uint16_t m_midi_value = 0;
    std::int32_t m_articulation = kSeqCodeNone;
    std::uint8_t m_note_symbol = 0;
    bool m_tied_in = false;
    bool m_tied_out = false;
};

// The one ordering of items: start, stop, pitch, then tablature string.
// Items equal in all four are the same item.
bool seqItemBefore(const Score_seq_item& left, const Score_seq_item& right);
struct Score_seq_item_less {
    bool operator()(const Score_seq_item& left, const Score_seq_item& right) const
    {
        return seqItemBefore(left, right);
    }
};

// Rebuilds the part's items from its timeline list. A packet without a
// "Score objnum" gets the document's next one. A note that does not start
// before it stops is dropped with a logged line; one without pitches is
// dropped silently. Sorted with seqItemBefore.
void rebuildSeqItems(Score_document& document, Score_part& part);
