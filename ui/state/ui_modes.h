#pragma once
// UI_modes: the editing mode and what the window shows and does around it:
// the playing status and position, the docked panels and display toggles,
// the recording settings, the presets offered, the interface preferences and
// the window's MIDI input. One part of UI_state, which hands it out by
// modes(); setting the mode with its consequences (UI_state::setUIMode) and
// the predicates that also read the entry values stay in UI_state.
// Interface thread only.

#include "core/core_packet.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"
#include "ui-interface/ui_toolkit_preferences.h"
#include "ui/state/ui_debug_options.h"
#include "ui/state/ui_load_report.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_preset_list.h"
#include "ui/state/ui_quantize_settings.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class UI_midi_ctl;

// Whether the mode is one of the codes.
constexpr bool uiModeIn(std::uint32_t mode, std::initializer_list<std::uint32_t> codes)
{
    for (const std::uint32_t code : codes) {
        if (code == mode)
            return true;
    }
    return false;
}

// "ShowHUD": when the performance display shows.
inline constexpr std::int32_t kPerformanceDisplayInPerformMode = 1;
inline constexpr std::int32_t kPerformanceDisplayWhilePlaying = 2;

class UI_modes {
public:
    UI_modes();
    UI_modes(const UI_modes&) = delete;
    UI_modes& operator=(const UI_modes&) = delete;
    // The MIDI input through its virtual destructor.
    ~UI_modes();

    // The mode and playing values of a fresh window, as UI_state::reset sets
    // them, then the interface preferences copied from the process-wide ones.
    // The values it does not name keep theirs.
    void reset();

    // ---- interface preferences (ui_modes.cpp), copied under the lock of
    // the process-wide copy
    // This copy replaces the process-wide one (a drawn control changed a
    // preference).
    void publishInterfacePreferences() const;
    // The process-wide copy replaces this one.
    void adoptInterfacePreferences();

    // ---- playing status; playWaiting() and playCaesura() are the flags as
    // the dispatcher last reported them
    bool isPlayWaiting() const { return m_is_playing && m_is_play_waiting; }
    bool isPlayCaesura() const { return m_is_playing && m_is_play_caesura; }

    // ---- the mode
    bool isSelectMode() const;
    bool isStepMode() const;
    bool isPerformMode() const;
    bool isPartsControlMode() const;
    bool isLaunchMode() const;
    bool isGestureMode() const;
    bool isHandwritingMode() const;
    bool isGraceMode() const;
    bool isTabEntryMode() const;
    bool isTypedExpressionMode() const;
    bool isRecordMode() const;
    bool isRengMode() const;
    bool isTempoDubMode() const;
    bool isVelocityDubMode() const;
    bool isRecordInputMode() const;
    bool isRecordingMode() const;
    bool isDurationEntryMode() const;
    bool isDurationCursorMode() const;
    bool isSystemObjectMode() const;
    bool isBarlineKindMode() const;
    bool isMarkingMode() const;
    // A mode that places an object with the pointer.
    bool isObjectMode() const;
    // 'grac', 'mrst', 'note', 'rest' or 'tabn'.
    bool isNoteEntryMode() const;
    bool isHairpinSecondClick() const;
    bool showsPerformanceDisplay() const;
    // Whether a UI command may run now (the window greys what may not).
    bool isActionEnabled(std::int32_t command) const;
    // Whether the window refreshes the view around the command.
    static bool actionRefreshesView(std::int32_t command);

    // ---- presets (ui_modes.cpp)
    // The chosen preset technique (chosenPreset() of the preset group
    // chosenPresetGroup()) looked up in the window's preset list.
    bool presetExpression(UI_preset_entry& out) const;
    // Reloads the window's preset list, refills the process-wide user-preset
    // instrument list (kind 6) from it and returns the error report.
    ustring rebuildPresetList();

    void clearShowRestingPartIds() { m_show_resting_part_ids.clear(); }
    void addShowRestingPartId(std::uint32_t part_id) { m_show_resting_part_ids.push_back(part_id); }
    // Destroys the MIDI input (none until a new one is set).
    void resetMidiInput();

    // ---- the values, each read and set as it is stored; the mutable ones
    // are objects the code edits in place
    std::uint32_t mode() const { return m_uimode; }
    void setMode(std::uint32_t value) { m_uimode = value; }
    bool kinder() const { return m_kinder; }
    void setKinder(bool value) { m_kinder = value; }
    bool triggerActive() const { return m_trigger_active; }
    void setTriggerActive(bool value) { m_trigger_active = value; }
    bool damperActive() const { return m_damper_active; }
    void setDamperActive(bool value) { m_damper_active = value; }
    bool eraseWillRewind() const { return m_erase_will_rewind; }
    void setEraseWillRewind(bool value) { m_erase_will_rewind = value; }
    bool isPlaying() const { return m_is_playing; }
    void setPlaying(bool value) { m_is_playing = value; }
    bool isTriggering() const { return m_is_triggering; }
    void setTriggering(bool value) { m_is_triggering = value; }
    bool isVamping() const { return m_is_vamping; }
    void setVamping(bool value) { m_is_vamping = value; }
    bool playWaiting() const { return m_is_play_waiting; }
    void setPlayWaiting(bool value) { m_is_play_waiting = value; }
    bool playCaesura() const { return m_is_play_caesura; }
    void setPlayCaesura(bool value) { m_is_play_caesura = value; }
    bool isScoreEmpty() const { return m_is_score_empty; }
    void setScoreEmpty(bool value) { m_is_score_empty = value; }
    bool interfacesToggled() const { return m_interfaces_toggled; }
    void setInterfacesToggled(bool value) { m_interfaces_toggled = value; }
    const UI_debug_options& debug() const { return m_debug; }
    void setDebug(UI_debug_options value) { m_debug = std::move(value); }
    UI_debug_options& mutableDebug() { return m_debug; }
    bool screenBreak() const { return m_screen_break; }
    void setScreenBreak(bool value) { m_screen_break = value; }
    const Score_pos& playPos() const { return m_play_pos; }
    void setPlayPos(Score_pos value) { m_play_pos = std::move(value); }
    Score_pos& mutablePlayPos() { return m_play_pos; }
    bool showDockedPalette() const { return m_show_docked_palette; }
    void setShowDockedPalette(bool value) { m_show_docked_palette = value; }
    bool showDockedChordLibrary() const { return m_show_docked_chord_library; }
    void setShowDockedChordLibrary(bool value) { m_show_docked_chord_library = value; }
    bool showDockedFretboard() const { return m_show_docked_fretboard; }
    void setShowDockedFretboard(bool value) { m_show_docked_fretboard = value; }
    bool showDockedPiano() const { return m_show_docked_piano; }
    void setShowDockedPiano(bool value) { m_show_docked_piano = value; }
    bool showDockedDrumpad() const { return m_show_docked_drumpad; }
    void setShowDockedDrumpad(bool value) { m_show_docked_drumpad = value; }
    bool clearHiddenStaves() const { return m_clear_hidden_staves; }
    void setClearHiddenStaves(bool value) { m_clear_hidden_staves = value; }
    std::uint8_t stempoChannel() const { return m_stempo_channel; }
    void setStempoChannel(std::uint8_t value) { m_stempo_channel = value; }
    double playTime() const { return m_play_time; }
    void setPlayTime(double value) { m_play_time = value; }
    std::uint32_t layoutIndex() const { return m_layout_index; }
    void setLayoutIndex(std::uint32_t value) { m_layout_index = value; }
    bool metronomeInPlayback() const { return m_metronome_in_playback; }
    void setMetronomeInPlayback(bool value) { m_metronome_in_playback = value; }
    bool metronomeInRecord() const { return m_metronome_in_record; }
    void setMetronomeInRecord(bool value) { m_metronome_in_record = value; }
    std::uint32_t performPartId() const { return m_perform_part_id; }
    void setPerformPartId(std::uint32_t value) { m_perform_part_id = value; }
    std::int32_t chosenPreset() const { return m_chosen_preset; }
    void setChosenPreset(std::int32_t value) { m_chosen_preset = value; }
    const ustring& chosenPresetGroup() const { return m_chosen_preset_group; }
    void setChosenPresetGroup(ustring value) { m_chosen_preset_group = std::move(value); }
    const std::vector<std::uint32_t>& showRestingPartIds() const { return m_show_resting_part_ids; }
    void setShowRestingPartIds(std::vector<std::uint32_t> value) { m_show_resting_part_ids = std::move(value); }
    const UI_preset_list& presetList() const { return m_preset_list; }
    void setPresetList(UI_preset_list value) { m_preset_list = std::move(value); }
    UI_preset_list& mutablePresetList() { return m_preset_list; }
    const UI_load_report& loadReport() const { return m_load_report; }
    void setLoadReport(UI_load_report value) { m_load_report = std::move(value); }
    UI_load_report& mutableLoadReport() { return m_load_report; }
    const std::unique_ptr<UI_midi_ctl>& midiInput() const { return m_midi_input; }
    void setMidiInput(std::unique_ptr<UI_midi_ctl> value);
    std::int32_t countInMeasures() const { return m_count_in_measures; }
    void setCountInMeasures(std::int32_t value) { m_count_in_measures = value; }
    bool preroll() const { return m_preroll; }
    void setPreroll(bool value) { m_preroll = value; }
    bool prerollClick() const { return m_preroll_click; }
    void setPrerollClick(bool value) { m_preroll_click = value; }
    const UI_quantize_settings& quantize() const { return m_quantize; }
    void setQuantize(UI_quantize_settings value) { m_quantize = std::move(value); }
    UI_quantize_settings& mutableQuantize() { return m_quantize; }
    std::int32_t performanceDisplay() const { return m_performance_display; }
    void setPerformanceDisplay(std::int32_t value) { m_performance_display = value; }
    const UI_preferences& uiPreferences() const { return m_ui_preferences; }
    void setUiPreferences(UI_preferences value) { m_ui_preferences = std::move(value); }
    UI_preferences& mutableUiPreferences() { return m_ui_preferences; }
    const std::vector<Core_packet>& contextPackets() const { return m_context_packets; }
    void setContextPackets(std::vector<Core_packet> value) { m_context_packets = std::move(value); }
    std::vector<Core_packet>& mutableContextPackets() { return m_context_packets; }
    const ustring& attachedAudioPath() const { return m_attached_audio_path; }
    void setAttachedAudioPath(ustring value) { m_attached_audio_path = std::move(value); }
    const ustring& attachedAudioRelative() const { return m_attached_audio_relative; }
    void setAttachedAudioRelative(ustring value) { m_attached_audio_relative = std::move(value); }
    const ustring& attachedAudioName() const { return m_attached_audio_name; }
    void setAttachedAudioName(ustring value) { m_attached_audio_name = std::move(value); }
    bool showVoiceColors() const { return m_show_voice_colors; }
    void setShowVoiceColors(bool value) { m_show_voice_colors = value; }
    bool showOutOfRangeColors() const { return m_show_out_of_range_colors; }
    void setShowOutOfRangeColors(bool value) { m_show_out_of_range_colors = value; }
    bool showDragHandles() const { return m_show_drag_handles; }
    void setShowDragHandles(bool value) { m_show_drag_handles = value; }
    bool showHandwritingPanel() const { return m_show_handwriting_panel; }
    void setShowHandwritingPanel(bool value) { m_show_handwriting_panel = value; }
    bool handwritingView() const { return m_handwriting_view; }
    void setHandwritingView(bool value) { m_handwriting_view = value; }

private:
    std::uint32_t m_uimode = kModeSelect;
    bool m_kinder = false;
    bool m_trigger_active = false;
    bool m_damper_active = false;
    bool m_erase_will_rewind = false;
    bool m_is_playing = false;
    bool m_is_triggering = false;
    bool m_is_vamping = false;
    bool m_is_play_waiting = false;
    bool m_is_play_caesura = false;
    bool m_is_score_empty = true;
    bool m_interfaces_toggled = true;
    UI_debug_options m_debug;
    bool m_screen_break = false;
    Score_pos m_play_pos;
    bool m_show_docked_palette = false;
    bool m_show_docked_chord_library = false;
    bool m_show_docked_fretboard = false;
    bool m_show_docked_piano = false;
    bool m_show_docked_drumpad = false;
    bool m_clear_hidden_staves = false;
    // MIDI channel of the tempo-tapping input.
    std::uint8_t m_stempo_channel = 0;
    // Seconds from the start of the score at m_play_pos.
    double m_play_time = 0.0;
    // The view's layout index (the metapart's layout in parts control).
    std::uint32_t m_layout_index = 0;
    // Copies of "MetronomeInPlayback" and "MetronomeInRecord".
    bool m_metronome_in_playback = false;
    bool m_metronome_in_record = false;
    // The layout view's "Perform part", taken when playback starts.
    std::uint32_t m_perform_part_id = 0;
    // The preset chosen in the presets pop-up.
    std::int32_t m_chosen_preset = 0;
    // The identifier of the preset the chosen technique belongs to.
    ustring m_chosen_preset_group;
    // The parts the "Show Resting Staves" dialog chose to show again.
    std::vector<std::uint32_t> m_show_resting_part_ids;
    // The instrument presets offered to this window.
    UI_preset_list m_preset_list;
    // What the last playback load found missing; reset keeps it.
    UI_load_report m_load_report;
    // None until the window's MIDI entry is set up.
    std::unique_ptr<UI_midi_ctl> m_midi_input;
    // Copies of the recording preferences.
    std::int32_t m_count_in_measures = 0;
    bool m_preroll = false;
    bool m_preroll_click = false;
    // The quantizing options, from the recording preferences.
    UI_quantize_settings m_quantize;
    // "ShowHUD": kPerformanceDisplayInPerformMode, ...WhilePlaying, or 0.
    std::int32_t m_performance_display = 0;
    // The window's copy of the interface preferences.
    UI_preferences m_ui_preferences;
    // Copies of the packets at the play position (collectContextPackets).
    std::vector<Core_packet> m_context_packets;
    // The audio file attached last: its path, the path from the score's
    // folder, and its name.
    ustring m_attached_audio_path;
    ustring m_attached_audio_relative;
    ustring m_attached_audio_name;
    // Display toggles of the view: voice colours, notes out of the
    // instrument's range, drag handles.
    bool m_show_voice_colors = false;
    bool m_show_out_of_range_colors = false;
    // "Show Layout Handles": objects and staves show their handles, and a
    // click on a barline gives its measure a width of the layout's own.
    bool m_show_drag_handles = false;
    // The handwriting panel is shown; the pen writes into the panel's view
    // rather than on the score.
    bool m_show_handwriting_panel = false;
    bool m_handwriting_view = false;
};
