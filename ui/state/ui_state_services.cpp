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
    const bool was_playing = m_is_playing;
    if (status.display_position.m_marker != kNoMarker) {
        m_play_pos = status.display_position;
        m_play_time = status.playing_time;
    }
    m_is_triggering = status.trigger_mode;
    m_is_vamping = status.vamp_looping || status.hold_pending;
    m_is_play_waiting = status.waiting_for_first_trigger;
    m_is_play_caesura = status.in_pause;
    if (!status.playing) {
        m_is_playing = false;
        if (status.stop_position.m_marker != kNoMarker)
            m_play_pos = status.stop_position;
        if (m_selection.start().m_marker != kNoMarker && m_selection.end().m_marker != kNoMarker &&
            !positionsEqual(m_selection.start(), m_selection.end()))
            m_play_pos = m_selection.start();
    } else if (!m_is_playing) {
        m_is_playing = true;
    }
    if (m_is_playing != was_playing) {
        m_uimode_changed = true;
        m_needs_interface_refresh = true;
    }
}

void UI_state::trackHeldNote(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    const std::uint8_t kind = status & 0xF0;
    if (m_controller_learn && (kind == kMidiNoteOn || kind == kMidiNoteOff)) {
        if (kind == kMidiNoteOn && velocity > 0)
            m_learn_notes.insert(key);
        else
            m_learn_notes.erase(key);
    }
    if (kind == kMidiNoteOn && velocity > 0) {
        m_held_notes.insert(UI_held_note{key, spelledKey(key)});
    } else if (kind == kMidiNoteOff || kind == kMidiNoteOn) {
        const Score_pitch pitch = spelledKey(key);
        for (auto it = m_held_notes.begin(); it != m_held_notes.end();) {
            if (it->m_pitch == pitch)
                it = m_held_notes.erase(it);
            else
                ++it;
        }
    } else {
        return;
    }
    m_held_notes_changed = true;
}
