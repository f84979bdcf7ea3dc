/*
 * Settles the order and addressing of chord notes, and turns a change of duration into a move of
 * later positions. The change is kept as a difference without sign plus m_shorter for its
 * direction, filled by fromDurations or set directly by a caller, and applyTo then adds or
 * subtracts it.
 */
#include "ui/edit/ui_edit_changes.h"

#include "core/core_schema.h"
#include "score/document/score_selection.h"
#include "score/records/score_note_items.h"

#include <algorithm>

bool noteItemLess(const Score_note_item& a, const Score_note_item& b)
{
    if (a.m_pitch.m_diatone != b.m_pitch.m_diatone)
        return a.m_pitch.m_diatone < b.m_pitch.m_diatone;
    if (a.m_pitch.m_chromat != b.m_pitch.m_chromat)
        return a.m_pitch.m_chromat < b.m_pitch.m_chromat;
    return a.m_tab_string < b.m_tab_string;
}

bool noteAddressed(std::int32_t sel_type, std::uint16_t objsub, std::int32_t index)
{
    if (sel_type == 0 || objsub == 1)
        return true;
    Score_selection picked;
    picked.m_packet_objsub = objsub;
    return picked.addressesNote(index);
}

// Products in 64 bits, so large divisors compare correctly.
void UI_duration_change::fromDurations(Score_dur old_duration, Score_dur new_duration)
{
    // Cross-multiplied, so no division rounds: going from 1/4 to 1/8 compares 4 * 1 with 8 * 1,
    // which is shorter, by 1/8.
    m_shorter = std::uint64_t{old_duration.m_divis} * new_duration.m_count <
                std::uint64_t{new_duration.m_divis} * old_duration.m_count;
    m_difference =
        m_shorter ? subtractDurations(old_duration, new_duration) : subtractDurations(new_duration, old_duration);
}

bool UI_duration_change::applyTo(Score_pos& position) const
{
    const Score_dur offset(position.m_count, position.m_divis);
    Score_dur moved;
    if (m_shorter) {
        // Tested before subtracting: an offset of 1/8 less 1/4 would fall below zero, which the
        // unsigned counts can't hold.
        if (std::uint64_t{position.m_count} * m_difference.m_divis <
            std::uint64_t{m_difference.m_count} * position.m_divis)
            return false;
        moved = subtractDurations(offset, m_difference);
    } else {
        moved = addDurations(offset, m_difference);
    }
    position.m_count = moved.m_count;
    position.m_divis = moved.m_divis;
    return true;
}

float clampToPropertyRange(std::int32_t property_id, float value)
{
    const Core_property_info* info = propertyInfo(property_id);
    // Equal or reversed limits count as none; std::clamp needs the low one not above the high.
    if (info == nullptr || !(info->m_minimum < info->m_maximum))
        return value;
    return std::clamp(value, static_cast<float>(info->m_minimum), static_cast<float>(info->m_maximum));
}
