#pragma once
// The score window's command table: what each menu item, accelerator and
// outside sender's command does, which handler runs each of the window's own
// actions, and the commands whose menu states the window keeps. Static data;
// interface thread of each window.

#include "ui/state/ui_command_ids.h"

#include <cstdint>
#include <span>

enum class Command_effect : std::uint8_t {
    action,  // performAction with the number
    edit_kind,  // an edit command of the kind, run on the selection
    handler  // a handler of the window
};

enum class Command_handler : std::uint8_t {
    none,
    new_score,
    close_document,
    quit,
    undo,
    redo,
    full_screen,
    voice_colors,
    out_of_range_color,
    flash_updates,
    check_for_updates,
    check_for_sound_updates,
    select_voice,  // value: the voice; then action 70
    paste_voice,  // value: the voice; then action 71
    insert_measure,  // an empty measure before the selected one
    add_measure,  // an empty measure after the last
    paste_lyrics,  // value: the verse; the clipboard's text, then action 72
    cues,  // cues_off when every note and rest is a cue, else cues_on
    tacet,  // tacet_off when every note and rest is tacet, else tacet_on
    edit_placement,  // text_anchors; value: vertical * 10 + horizontal
    at_point,  // hit-test the context point, then the action
    at_point_found,  // ... the action only when something was hit
    at_point_invalidate,  // ... the action, then the view is invalidated
    playing_or_editing,  // value while playing, value + 10 otherwise
    transport,  // the toolbar's transport buttons
    plugin_interface,  // value: the slot
    page_text,  // window action 257: addPageTextCommand
    midi_input_action,  // the action, once MIDI input is usable
    new_from_template,  // the File menu's commands (documents/window_documents.cpp)
    open,
    open_recent,
    clear_recent,  // empties the recent-document list and stores it
    save,
    save_as,
    revert,
    import,
    export_score,  // by the id: MIDI or MusicXML
    page_setup,
    print,  // printing (documents/window_documents_print.cpp)
    print_parts,
    print_to_pdf,
    print_parts_to_pdf,
    export_for_publishing,
    export_audio,
    send_to_arrangio,  // the workstation link (documents/window_documents_export.cpp)
    // The part and layout dialogs (qelscorewindow_part_dialogs.cpp).
    plugin_manager,
    midi_device_commands,
    staff_settings_selection,
    staff_settings_at_point,
    score_parts,
    score_setup,  // enters or leaves the parts-control mode
    layout_options,  // value: the layout view
    clear_special,  // the dialog commands (qelscorewindow_dialog_commands.cpp)
    tweak_dynamics,
    randomize_events,
    preferences,  // the Preferences dialog (window_dialogs/window_preferences.cpp)
    page_mode,  // the view commands (qelscorewindow_view_commands.cpp)
    transposition_display,
    tab_gridlines,
    hidden_items,
    hide_cuts,
    show_resting_staves,
    zoom_step,  // value: +1 in, -1 out
    zoom_to,
    select_layout_view,
    midi_entry_at_point,
    quick_reference,  // the help commands (qelscorewindow_help_commands.cpp)
    user_guide,
    shortcuts_guide,
    tutorial,
    expansion_store,
    score_library,
    demo_file,
    scores_item,
    video_lessons,
    about,
    fit_in_time,  // the video commands (qelscorewindow_video_commands.cpp)
    video_setup,
    show_video,
    toggle_video,
    packet_editor,  // the Debug menu (panels/, commands/, documents/)
    rebuild_score,
    pickle_layout_view,
    unpickle_layout_view,
    merge_score_file,
    create_sampler_file,
    debug_switch,
    store_debug_flags,
    rehearsal_playlist,  // a new playlist in the panel set (qelscorewindow_playlist.cpp)
    show_mixer,  // the mixer console window (panels/window_mixer_console.cpp)
    toggle_mixer
};

// One entry of the command table: an id or a range of ids. The action or
// kind of id is value + step * (id - first).
struct Window_command {
    std::int32_t first = 0;
    std::int32_t last = 0;
    Command_effect effect = Command_effect::handler;
    std::int32_t value = 0;
    std::int32_t step = 0;
    // Consumed without effect while the window has no document.
    bool needs_document = false;
    Command_handler handler = Command_handler::none;

    std::int32_t valueFor(std::int32_t id) const { return value + step * (id - first); }
};

// What the score window itself runs for an action (performWindowAction).
// The action table's "window" rows are all here; other actions go to the
// dispatcher.
enum class Window_action : std::uint8_t {
    none,  // not the window's: the dispatcher runs it
    undo,
    redo,
    play_first,  // plays when stopped; else the dispatcher runs it
    play,
    stop,
    toggle_play,
    rewire_notice,
    goto_menu,
    metronome_menu,
    effect_editor,
    preset_menu,
    toolbar_focus,
    score_focus,
    instrument_outputs_menu,
    rewire_outputs_menu,
    document_changed,
    close_tool_panel,
    page_text,
    scores_item,  // the score-folder submenu's item of the action
    open_recent,
    open,
    import,
    attach_media,
    time_signature,  // the dialog commands (qelscorewindow_dialog_commands.cpp)
    key_signature,
    tab_tuning,
    transpose,
    articulation,
    go_to,
    tuplet,
    shortcuts_guide,  // the help commands (qelscorewindow_help_commands.cpp)
    quick_reference,
    product_link,  // action 918 + n: link 0, then 2 to 9
    audio_workstation,
    hit_point,  // the video commands (qelscorewindow_video_commands.cpp)
    parts_control_escape,  // in parts-control mode only: leaves it, as Score Setup
    score_setup,  // enters or leaves the parts-control mode
    score_setup_new,  // the same from the launch screen, then the document commands
    // The part dialogs (qelscorewindow_part_dialogs.cpp).
    change_instrument,
    plugin_manager,
    staff_settings,
    // The rule sets (panels/window_rules.cpp).
    use_rules,
    rules_editor,
    new_rule_set,
    delete_rule_set,
    rules_edited,
    import_rules,  // ".prules" files
    export_rules,
    // The mixer console window (panels/window_mixer_console.cpp).
    toggle_mixer,
    show_mixer,
    mixer_errors,
    mixer_insert_slot,
    mixer_track_outputs,
    nothing  // does nothing
};

// none for an action that is not the window's.
Window_action windowActionOf(std::int32_t action);
// True when a handler of the window runs the action (not nothing or none); the commands sending the others are greyed
// unless the dispatcher runs them.
bool windowRunsAction(std::int32_t action);

// Every entry, ids ascending, no two overlapping.
std::span<const Window_command> windowCommands();
// The entry holding id; null for an id no entry knows.
const Window_command* findWindowCommand(std::int32_t id);
// True when the id's entry runs something today (for an action: the
// dispatcher has its routine).
bool isCommandBound(std::int32_t id);

// The commands whose enabled and checked states the window keeps.
std::span<const std::int32_t> updateUiCommands();
// The commands enableDocumentCommands switches, in order.
std::span<const std::int32_t> documentCommands();
