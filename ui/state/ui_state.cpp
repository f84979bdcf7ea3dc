#include "ui/state/ui_state.h"

#include "score/layout/score_object.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_shared_interface_preferences.h"

#include <atomic>

namespace {

// Marker 0, count 0, divisor 1, grace 0.
constexpr Score_pos kUnsetPosition{};

}  // namespace

namespace {

std::atomic<UI_midi_input_maker> g_midi_input_maker{nullptr};

}  // namespace

void setMidiInputMaker(UI_midi_input_maker maker)
{
    g_midi_input_maker.store(maker);
}

std::unique_ptr<UI_midi_input> makeMidiInput(UI_state& owner)
{
    const UI_midi_input_maker maker = g_midi_input_maker.load();
    return maker != nullptr ? maker(owner) : nullptr;
}

UI_state::UI_state()
{
    m_entry_tab_tuning.setStandardGuitarTuning();
    m_entry_chord.m_label = u"7";
    reset();
    m_midi_input = makeMidiInput(*this);
}

// The cursor object, then the MIDI input through its virtual destructor,
// then the rest in reverse order of declaration.
UI_state::~UI_state()
{
    m_pointer.clearCursorObject();
    m_midi_input.reset();
}

void UI_state::reset()
{
    // 1. Mode, pointer, keys and cursor flags.
    m_uimode = kModeSelect;
    m_kinder = false;
    m_trigger_active = false;
    m_damper_active = false;
    m_pointer.setPointerX(0.0f);
    m_pointer.setPointerY(0.0f);
    m_keys.reset();
    m_pointer.setHasFocus(true);
    m_erase_will_rewind = false;
    m_pointer.setPointerInfoInvalid(false);
    m_uimode_changed = false;
    m_cursor_changed = false;
    m_cursor_moved = false;
    m_pointer.setCursorOverScore(true);

    // 2.
    m_pointer.clearCursorObject();

    // 3. Refresh requests and playing status.
    m_needs_redraw = false;
    m_needs_tl_gauge_update = false;
    m_needs_interface_refresh = false;
    m_is_playing = false;
    m_is_triggering = false;
    m_is_vamping = false;
    m_is_play_waiting = false;
    m_is_play_caesura = false;
    m_trigger_intensity = -1.0f;
    m_count_in_measures = 0;
    m_preroll = false;
    m_preroll_click = false;
    m_pointer.setInDrag(false);

    // 4. Positions and the current part.
    m_play_pos = kUnsetPosition;
    m_selection.setStart(kUnsetPosition);
    m_selection.setEnd(kUnsetPosition);
    m_selection.setInfoValid(false);
    m_sel_changed = false;
    m_selection.setPartId(0);
    m_selection.setStaffNum(1);
    m_selection.setInstrumentId(0);
    m_selection.setPlaylink(3);
    m_pointer.setObjectDrawOption1(2);
    m_pointer.setObjectDrawOption2(2);
    m_input_areas_changed = false;
    m_play_pos_changed = false;
    m_play_time_changed = false;
    m_play_time = 0.0;

    // 5.
    unpackDebugOptions(m_debug, 0);
    m_screen_break = false;
    clearKeySequence();
    clearSelection();

    // 6. Entry values.
    m_inplace_active = false;
    m_entry_duration = Score_dur(0, 0);
    m_entry_dots = 0;
    m_entry_note_symbol = 0;
    m_entry_accidental = 0;
    m_entry_accd_quarter = 0;
    m_entry_is_rhythm_slash = false;
    m_entry_articulation = 1;
    m_ghost_note_entry = false;
    m_entry_rhythm_slash_has_stem = false;
    m_entry_accd_force_natural = false;
    m_entry_tab_number = 0;
    m_entry_tab_time = 0.0;
    m_entry_voices = {1};
    m_entry_pause = 1;
    m_entry_arpeggio = 1;
    m_echo_entry = false;
    m_echo_selection = false;
    m_entry_tuplet_fits = 0;
    m_entry_tuplet_into = 0;
    m_entry_tuplet_duration = Score_dur(0, 0);
    m_entry_lyric_verse_num = 0;
    m_jazz_bend_entry = 1;
    m_entry_userules_rules_id = 0;
    m_selection.setEditRulesId(0);
    m_selection.setSelectSpecialVoice(1);
    m_selection.setPasteSpecialVoice(1);
    m_paste_lyrics_verse = 1;
    m_paste_lyrics_text.clear();
    m_bracketing_type = 3;
    m_show_tuplet_ratio = false;
    m_entry_chord.m_root = 2;
    m_entry_chord.m_root_missing = false;
    m_entry_chord.m_label = u"7";
    m_entry_chord.m_has_over = false;
    m_entry_chord.m_over = 2;

    // 7.
    m_last_transpose_to = 2;
    m_last_transpose_dir = 1;
    m_last_transpose_octaves = 0;
    m_fretboard_clicked_string = 0;
    m_fretboard_clicked_fret = 0;
    m_ui_instrument_single_note_entry = true;
    m_ui_guitar_melody_mode = false;
    m_pointer.setFirstVisibleMarker(0);
    m_pointer.setLastVisibleMarker(0);
    m_selection.setMoveForceLeft(false);
    m_selection.setTargets(UI_target_types());
    m_selection.setAllParts(false);
    m_clear_hidden_staves = false;
    m_custom_data_from_ui = 0;
    m_layout_index = 0;
    m_timeline_serial = 0;
    m_mixer_serial = 0;
    m_instrument_serial = 0;
    m_plugin_serial = 0;
    m_rehearsal_serial = 0;
    m_chord_history_serial = 0;

    // 8.
    m_entry_inplace = false;
    m_pointer.setContextFound(false);
    m_inplace_initial = false;
    m_entry_swing_all = false;
    m_xp_valid = false;
    m_xp_begin = false;
    m_hairpin_as_text = false;
    m_pointer.setPointerInfoInvalid(false);
    m_stempo_channel = 0;
    m_needs_ui_instrument_update = false;
    m_needs_tooltips_reload = false;
    m_needs_sel_part_voice_update = false;
    m_interfaces_toggled = true;
    m_is_score_empty = true;
    m_selection.setUpdatesAfterInsert(false);
    m_pointer.setPenInput(false);

    // 9.
    m_selection.setContextKey(1);
    m_selection.clearContexts();
    m_tempo_change_factor = 1.0;
    m_num_barlines_to_insert = 1;

    // 10.
    adoptInterfacePreferences();
}

void UI_state::publishInterfacePreferences() const
{
    withSharedInterfacePreferences([this](UI_preferences& shared) { shared = m_ui_preferences; });
}

void UI_state::adoptInterfacePreferences()
{
    withSharedInterfacePreferences([this](UI_preferences& shared) { m_ui_preferences = shared; });
}

void UI_state::setPlayPos(const Score_pos& position)
{
    m_play_pos = position;
    m_play_pos_changed = true;
}

void UI_state::setPlayTime(double seconds)
{
    m_play_time = seconds;
    m_play_time_changed = true;
}

void UI_state::clearKeySequence()
{
    m_keys.clearSequence();
}

void UI_state::clearSelection()
{
    if (m_selection.clear())
        m_needs_redraw = true;
    m_pointer.setObjectDrawOption1(2);
    m_pointer.setObjectDrawOption2(2);
    m_needs_ui_instrument_update = true;
}

void UI_state::storeSelectionContext()
{
    m_selection.storeContext(m_play_pos);
}

void UI_state::switchSelectionContext(std::uint32_t key)
{
    if (key == m_selection.contextKey()) {
        storeSelectionContext();
        return;
    }
    const UI_selection_context* context = m_selection.findContext(key);
    if (context == nullptr) {
        m_selection.setContextKey(key);
        storeSelectionContext();
        return;
    }
    // The state left behind is not stored now: the last refresh under its
    // number stored it.
    m_play_pos = context->m_play_pos;
    m_selection.restoreContext(*context);
    m_input_areas_changed = true;
    m_sel_changed = true;
    m_selection.setContextKey(key);
}
