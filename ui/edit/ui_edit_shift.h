#pragma once
// Moving the items that stand at an offset inside a measure ("Specific
// count" over "Specific divis") when the music after an edit point moves by
// a duration, and the test that two items would take one place. Window
// thread only; the model is only read.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <set>

class Core_packet;
class Core_packet_list;
class Score_document;

struct Attachment_shift {
    // 0 is the metapart.
    std::int32_t m_part_id = 0;
    // The voice whose music moved.
    std::uint8_t m_voice = 1;
    std::set<std::uint8_t> m_shifted_voices;
    // The voices that hold music in the measure.
    std::set<std::uint8_t> m_measure_voices;
    // The edit point; its marker names the measure searched.
    Score_pos m_position;
    bool m_backwards = false;
    Score_dur m_amount;
    // Items exactly at the edit point move too.
    bool m_include_at_edit_point = false;

    // One voice moved and at most one holds music: the items of no voice
    // (dynamics, staff texts) belong to it and move with it.
    bool isSingleVoice() const { return m_shifted_voices.size() == 1 && m_measure_voices.size() <= 1; }
};

// Empties delta, then writes for every item that moves the step that sets
// its new offset. An item whose new place another item of its kind takes
// stays. True when a step was written; a missing part is logged.
bool shiftAttachments(Score_document& document, const Attachment_shift& request, Core_packet_list& delta);

// Two packets of one type would take the same place at one position (so a
// new one replaces the old): staff, side and the type's own keys decide.
bool occupiesSameSlot(const Core_packet& packet, const Core_packet& other);
