/*
 * Fills fixed-size display texts and decides whether two display snapshots count as the same.
 * sameDisplay joins plain field comparisons with helpers for texts and score positions, where
 * equal values can be stored differently.
 */
#include "playback/dispatcher/ply_display.h"

void Ply_display_text::assign(const char16_t* text, std::size_t length) noexcept
{
    std::size_t n = 0;
    if (text != nullptr) {
        // The n + 1 bound keeps one unit free for the terminator, so longer text is cut; length is
        // tested before text[n] is read.
        while (n < length && n + 1 < kDisplayTextUnits && text[n] != 0) {
            units[n] = text[n];
            ++n;
        }
    }
    units[n] = 0;
}

namespace {

bool sameText(const Ply_display_text& a, const Ply_display_text& b) noexcept
{
    for (std::size_t i = 0; i < kDisplayTextUnits; ++i) {
        if (a.units[i] != b.units[i])
            return false;
        // Units behind the terminator may remain from an earlier, longer text and must not count.
        if (a.units[i] == 0)
            return true;
    }
    return true;
}

bool samePosition(const Score_pos& a, const Score_pos& b) noexcept
{
    if (a.m_marker == 0 || b.m_marker == 0)
        return true;
    // Cross-multiplying compares the fractions without dividing: 1/4 equals 2/8 because 1 * 8 == 2
    // * 4. The cast widens the products to 64 bits.
    return a.m_marker == b.m_marker && std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis &&
           a.m_grace_num == b.m_grace_num;
}

}  // namespace

bool sameDisplay(const Ply_display& a, const Ply_display& b) noexcept
{
    // A field left out of this chain can change without the snapshots counting as different.
    return a.playing == b.playing && a.document_id == b.document_id &&
           samePosition(a.display_position, b.display_position) && samePosition(a.beat_position, b.beat_position) &&
           samePosition(a.cue_position, b.cue_position) && sameText(a.rehearsal_text, b.rehearsal_text) &&
           sameText(a.measure_number_text, b.measure_number_text) && sameText(a.beat_text, b.beat_text) &&
           sameText(a.beats_in_measure_text, b.beats_in_measure_text) && a.tempo == b.tempo &&
           a.score_tempo == b.score_tempo && a.trigger_mode == b.trigger_mode && a.holding == b.holding &&
           a.in_repeat == b.in_repeat && a.hold_pending == b.hold_pending &&
           a.waiting_for_first_trigger == b.waiting_for_first_trigger && a.trigger_jumped == b.trigger_jumped &&
           a.count_in_running == b.count_in_running && a.solo_active == b.solo_active &&
           a.vamp_looping == b.vamp_looping && a.in_pause == b.in_pause && a.pass == b.pass && a.passes == b.passes &&
           a.loop_measures == b.loop_measures && a.frame_rate_kind == b.frame_rate_kind && a.timecode == b.timecode;
}
