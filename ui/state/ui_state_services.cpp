// Small services of a window's editing state: the playing status taken from
// the dispatcher and the MIDI keys held down.
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_display.h"
#include "score/document/score_document.h"
#include "score/values/key_spelling.h"

namespace {

constexpr std::uint8_t kMidiNoteOff = 0x80;
constexpr std::uint8_t kMidiNoteOn = 0x90;

// Held keys are spelled as in C major.
Score_pitch spelledKey(std::uint8_t key)
{
    Score_pitch pitch;
    pitch.spellInKey(key, kNoteNameC, kModeMajor, false);
    return pitch;
}

}  // namespace

void UI_state::applyPlaybackStatus(const Ply_display& status)
{
    const bool was_playing = m_modes.isPlaying();
    // A status without a marker leaves the last play position and time in place.
    if (status.display_position.m_marker != kNoMarker) {
        m_modes.setPlayPos(status.display_position);
        m_modes.setPlayTime(status.playing_time);
    }
    m_modes.setTriggering(status.trigger_mode);
    m_modes.setVamping(status.vamp_looping || status.hold_pending);
    m_modes.setPlayWaiting(status.waiting_for_first_trigger);
    m_modes.setPlayCaesura(status.in_pause);
    if (!status.playing) {
        m_modes.setPlaying(false);
        if (status.stop_position.m_marker != kNoMarker)
            m_modes.setPlayPos(status.stop_position);
        // Runs after the stop position is stored and so overrides it: with a non-empty range
        // selected, a stopped state returns to the range's start. Equal start and end do not count
        // as a range.
        if (m_selection.start().m_marker != kNoMarker && m_selection.end().m_marker != kNoMarker &&
            !positionsEqual(m_selection.start(), m_selection.end()))
            m_modes.setPlayPos(m_selection.start());
    } else if (!m_modes.isPlaying()) {
        m_modes.setPlaying(true);
    }
    // Compared with the value saved on entry, so repeated reports of the same playing state do not
    // mark the mode and toolbar again.
    if (m_modes.isPlaying() != was_playing) {
        markChanged(UI_change::mode);
        markChanged(UI_change::toolbar);
    }
}

void UI_state::trackHeldNote(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    // The low four bits carry the MIDI channel and are dropped: 0x93 becomes 0x90, a note-on
    // whatever the channel.
    const std::uint8_t kind = status & 0xF0;
    if (m_entry.controllerLearn() && (kind == kMidiNoteOn || kind == kMidiNoteOff)) {
        // A note-on with velocity 0 is a release in MIDI, so it takes the same path as a note-off
        // here and below.
        if (kind == kMidiNoteOn && velocity > 0)
            m_entry.addLearnNote(key);
        else
            m_entry.removeLearnNote(key);
    }
    if (kind == kMidiNoteOn && velocity > 0) {
        m_entry.addHeldNote(UI_held_note{key, spelledKey(key)});
    } else if (kind == kMidiNoteOff || kind == kMidiNoteOn) {
        // Spelling is fixed to C major, so a released key yields the same pitch as when it was
        // pressed. Every matching entry is removed, which also clears a key that was added twice.
        // The iterator comes from removeHeldNote after a removal, because the old one may no
        // longer be valid.
        const Score_pitch pitch = spelledKey(key);
        for (auto it = m_entry.heldNotes().begin(); it != m_entry.heldNotes().end();) {
            if (it->m_pitch == pitch)
                it = m_entry.removeHeldNote(it);
            else
                ++it;
        }
    } else {
        // Other messages, such as controllers, leave before the held notes are marked as changed.
        return;
    }
    markChanged(UI_change::held_notes);
}
