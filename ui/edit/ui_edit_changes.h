#pragma once
// What the edit command's handlers share beside their delta steps: the
// order of the notes of a chord and the record of how much a rhythmic item
// grew or shrank, which later shifts the items after it. Plain values; any
// thread.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>

struct Score_note_item;

// Lowest first: diatonic step, then alteration, then tablature string; the
// quarter tone does not count.
bool noteItemLess(const Score_note_item& a, const Score_note_item& b);

// Whether a handler changes note index of a chord for a target of sel_type
// and item code objsub: every note of a range target or of the whole object
// (code 1), else only the note the code names.
bool noteAddressed(std::int32_t sel_type, std::uint16_t objsub, std::int32_t index);

// The value held within the property's limits in the packet schema; as it
// is for a property without limits.
float clampToPropertyRange(std::int32_t property_id, float value);

struct UI_duration_change {
    // The new duration is shorter than the old one.
    bool m_shorter = false;
    // Always positive; a count of 0: the duration did not change.
    Score_dur m_difference;

    void fromDurations(Score_dur old_duration, Score_dur new_duration);
    // Moves the position's offset in its measure by the difference, earlier
    // when shorter; false, position kept, when it would pass the measure's
    // start. Marker and grace number stay.
    bool applyTo(Score_pos& position) const;
};
