// The score window's commands: a WM_COMMAND id looked up in the command
// table and run as an action, as an edit command on the selection or by the
// handler its entry names. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "platform/window/window.h"
#include "platform/window/window_selection.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_command_table.h"
#include "ui/actions/ui_lyric_text.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

namespace win = platform::window;

// Turns a command id into work. The id is looked up in the command table and the entry's effect
// followed: an action goes to performAction, an edit kind becomes a UI_edit_command for
// applyEditCommand, and a handler goes to runCommandHandler, which calls one of the window's
// methods or fills fields of m_ui_state and then runs an action. Such fields have to be set first,
// since an action carries no arguments. The return value means that the id is known, not that
// something changed: an id without an entry gives false, while a command dropped during setup or
// for want of a document gives true.
bool QelScoreWindow::dispatchCommand(std::int32_t id, std::int32_t source)
{
    (void)source;
    const Window_command* entry = findWindowCommand(id);
    if (entry == nullptr)
        return false;
    if (m_in_setup || (entry->needs_document && m_doc == nullptr))
        return true;
    // From here on an entry marked needs_document has m_doc set; the others may run with no
    // document open.
    switch (entry->effect) {
    case Command_effect::action:
        performAction(entry->valueFor(id), true);
        break;
    case Command_effect::edit_kind: {
        // The kind is all this command carries. A kind that needs more goes through a handler, as
        // edit_placement does to set its anchors.
        UI_edit_command command(editKindFromValue(entry->valueFor(id)));
        applyEditCommand(command);
        break;
    }
    case Command_effect::handler:
        runCommandHandler(*entry, id);
        break;
    }
    return true;
}

// Brings the point information in m_ui_state up to date for the stored context point, so that the
// action run next works on what lies there. False means there is no layout, and the callers then
// drop their action.
bool QelScoreWindow::runAtPoint()
{
    Score_layout* layout = currentLayout();
    if (layout == nullptr)
        return false;
    updatePointInfo(*m_ui_state, *layout, m_context_point_x, m_context_point_y);
    return true;
}

// Every case returns true, and dispatchCommand ignores the result. Handlers given value work with
// the number from the table entry; those given id can tell apart commands that share a handler,
// such as 32938 and 32939, which both export the score.
bool QelScoreWindow::runCommandHandler(const Window_command& entry, std::int32_t id)
{
    QelAppPublic* app = QelAppCtl::instance();
    const std::int32_t value = entry.valueFor(id);
    switch (entry.handler) {
    case Command_handler::new_score:
        if (app != nullptr)
            app->openFile(ustring(), nullptr, false);
        return true;
    // Both post the same message and differ in its argument: kCloseWindow for quit,
    // kCloseKeepLastWindow for close. With no frame window nothing is posted.
    case Command_handler::close_document:
    case Command_handler::quit:
        // Posted, as the window's own close is: the close path runs once the
        // menu or key that asked has returned.
        if (win::Window* frame = frameWindow())
            frame->display().messagePort()->post(
                frame->id(),
                win::Message{kMsgCloseDocument,
                             entry.handler == Command_handler::quit ? kCloseWindow : kCloseKeepLastWindow, 0});
        return true;
    case Command_handler::undo:
        undoCommand();
        return true;
    case Command_handler::redo:
        redoCommand();
        return true;
    case Command_handler::midi_input_action:
        if (checkMidiInput())
            performAction(value, true);
        return true;
    case Command_handler::full_screen:
        toggleFullScreen();
        return true;
    case Command_handler::voice_colors:
    case Command_handler::out_of_range_color: {
        // A reference to one of two flags, so that the toggle and the redraw below serve both
        // commands.
        bool& flag = entry.handler == Command_handler::voice_colors ? m_ui_state->m_show_voice_colors
                                                                    : m_ui_state->m_show_out_of_range_colors;
        flag = !flag;
        m_ui_state->m_needs_redraw = true;
        refreshLayoutAndView();
        return true;
    }
    case Command_handler::flash_updates:
        m_flash_updates = !m_flash_updates;
        return true;
    case Command_handler::check_for_updates:
        if (app != nullptr)
            app->checkForUpdates(false);
        return true;
    case Command_handler::check_for_sound_updates:
        if (app != nullptr)
            app->checkForSoundUpdates();
        return true;
    case Command_handler::select_voice:
        // Narrowed to eight bits and left in m_ui_state for the action to find: id 33586 stores 3
        // and then runs SEFV.
        m_ui_state->m_select_special_voice = std::uint8_t(value);
        performAction(ENUM_UI_COMMAND_SEFV, true);
        return true;
    case Command_handler::paste_voice:
        m_ui_state->m_paste_special_voice = std::uint8_t(value);
        performAction(ENUM_UI_COMMAND_PSIV, true);
        return true;
    case Command_handler::paste_lyrics: {
        // Text from any X client: decoded with bad sequences replaced and
        // bounded before the score sees it.
        platform::window::Window* frame = frameWindow();
        if (frame == nullptr)
            return true;
        platform::window::SelectionText text;
        std::string error;
        // A clipboard that cannot be read ends the command here: the error is logged, the stored
        // verse and text stay as they were, and no action runs.
        if (!platform::window::readSelectionText(frame->display(), platform::window::SelectionName::clipboard, text,
                                                 error)) {
            logMessage(kLogErrors, u"Paste lyrics: %S", error.c_str());
            return true;
        }
        // The ids 33634 to 33642 carry values from 1 upwards, so 33636 stores verse 3.
        m_ui_state->m_paste_lyrics_verse = static_cast<std::uint32_t>(value);
        m_ui_state->m_paste_lyrics_text = lyricTextFromUtf8(text.utf8);
        performAction(ENUM_UI_COMMAND_PSLY, true);
        return true;
    }
    case Command_handler::cues:
    case Command_handler::tacet: {
        const UI_selection_info& info = m_ui_state->m_sel_info;
        // The mark is turned off only when the whole count of notes and rests carries it already:
        // 5 of 5 gives off, while 3 of 5 gives on and brings the other two into line. With nothing
        // counted, 0 equals 0 and the off kind is chosen.
        const bool all = entry.handler == Command_handler::cues ? info.m_is_cues_count == info.m_noterest_count
                                                                : info.m_is_tacet_count == info.m_noterest_count;
        const bool cues = entry.handler == Command_handler::cues;
        UI_edit_command command(all ? (cues ? UI_edit_kind::cues_off : UI_edit_kind::tacet_off)
                                    : (cues ? UI_edit_kind::cues_on : UI_edit_kind::tacet_on));
        applyEditCommand(command);
        return true;
    }
    case Command_handler::edit_placement: {
        UI_edit_command command(UI_edit_kind::text_anchors);
        // Two anchors are packed into one decimal number: 12 splits into vertical 1 and horizontal
        // 2. The table gives 11 to 13 for ids 33224 to 33226, and 31 to 33 for 33227 to 33229.
        command.m_vert_anchor = value / 10;
        command.m_horz_anchor = value % 10;
        applyEditCommand(command);
        return true;
    }
    case Command_handler::at_point:
        if (runAtPoint())
            performAction(value, true);
        return true;
    case Command_handler::at_point_found:
        // The order matters: m_context_found is read after runAtPoint has updated the point
        // information, so that it speaks of the present point.
        if (runAtPoint() && m_ui_state->m_context_found)
            performAction(value, true);
        return true;
    case Command_handler::at_point_invalidate:
        if (runAtPoint()) {
            performAction(value, true);
            // The whole client is invalidated whether or not the action reported a change.
            if (scoreClient() != nullptr)
                scoreClient()->invalidateAll();
        }
        return true;
    case Command_handler::playing_or_editing:
        // The table values are the actions used while playing. At other times the distance from
        // JPBK to PPBK is added, so both groups must list their actions in the same order. Id
        // 33206 gives 202 while playing, and 202 plus that distance when not.
        performAction(m_ui_state->isPlaying() ? value : value + (ENUM_UI_COMMAND_PPBK - ENUM_UI_COMMAND_JPBK), true);
        return true;
    case Command_handler::transport: {
        if (QelScoreView* v = view())
            v->readHeldModifierKeys();
        const bool step = m_ui_state->isStepMode();
        // One action for each id of the transport entry, 33256 to 33261. The index is id minus
        // entry.first, so 33258 picks index 2, INVN. The table range and this array must keep the
        // same length, or the index would run past the end.
        static constexpr std::int32_t kActions[] = {ENUM_UI_COMMAND_INVN, ENUM_UI_COMMAND_DEVN, ENUM_UI_COMMAND_INVN,
                                                    ENUM_UI_COMMAND_DEVN, ENUM_UI_COMMAND_BMUP, ENUM_UI_COMMAND_BMDN};
        std::int32_t action = kActions[id - entry.first];
        // Step mode replaces the action for the two nudge ids alone; the others keep theirs from
        // the array.
        if (step && id == kCommandNudgeUp)
            action = ENUM_UI_COMMAND_SEBU;
        else if (step && id == kCommandNudgeDown)
            action = ENUM_UI_COMMAND_SEBD;
        performAction(action, true);
        return true;
    }
    case Command_handler::plugin_interface:
        // The table passes 0 for 32981, and 1 to 3 for 32962 to 32964.
        m_popups->openPluginInterface(value);
        return true;
    case Command_handler::page_text:
        addPageTextCommand();
        return true;
    case Command_handler::new_from_template:
        newFromTemplateCommand(id);
        return true;
    case Command_handler::open:
        openCommand();
        return true;
    case Command_handler::open_recent:
        openRecentCommand(id);
        return true;
    case Command_handler::save:
        saveCommand();
        return true;
    case Command_handler::save_as:
        saveAsCommand();
        return true;
    case Command_handler::revert:
        revertCommand();
        return true;
    case Command_handler::import:
        importCommand();
        return true;
    case Command_handler::export_score:
        exportScoreCommand(id);
        return true;
    case Command_handler::page_setup:
        pageSetupCommand();
        return true;
    case Command_handler::print:
        printCommand();
        return true;
    case Command_handler::print_parts:
        printPartsCommand();
        return true;
    case Command_handler::print_to_pdf:
        printToPdfCommand();
        return true;
    case Command_handler::print_parts_to_pdf:
        printPartsToPdfCommand();
        return true;
    case Command_handler::export_for_publishing:
        exportForPublishingCommand();
        return true;
    case Command_handler::export_audio:
        exportAudioCommand();
        return true;
    case Command_handler::send_to_arrangio:
        sendToArrangioCommand();
        return true;
    case Command_handler::plugin_manager:
        pluginManagerCommand();
        return true;
    case Command_handler::midi_device_commands:
        midiDeviceCommandsCommand();
        return true;
    case Command_handler::staff_settings_selection:
        staffSettingsForSelectionCommand();
        return true;
    case Command_handler::staff_settings_at_point:
        staffSettingsAtPointCommand();
        return true;
    case Command_handler::score_parts:
        scorePartsCommand();
        return true;
    case Command_handler::score_setup:
        scoreSetupCommand();
        return true;
    case Command_handler::layout_options:
        layoutOptionsCommand(value);
        return true;
    case Command_handler::clear_special:
        clearSpecialCommand();
        return true;
    case Command_handler::tweak_dynamics:
        tweakDynamicsCommand();
        return true;
    case Command_handler::randomize_events:
        randomizeEventsCommand();
        return true;
    case Command_handler::preferences:
        preferencesCommand();
        return true;
    case Command_handler::page_mode:
        // Ids 32860, 32861 and 32986 share this handler with the table value 0, so the id is what
        // tells them apart.
        setPageModeCommand(id);
        return true;
    case Command_handler::transposition_display:
        setTranspositionDisplayCommand(id);
        return true;
    case Command_handler::tab_gridlines:
        toggleTabGridlinesCommand();
        return true;
    case Command_handler::hidden_items:
        toggleHiddenItemsCommand();
        return true;
    case Command_handler::hide_cuts:
        toggleHideCutsCommand();
        return true;
    case Command_handler::show_resting_staves:
        showRestingStavesCommand();
        return true;
    case Command_handler::zoom_step:
        zoomStepCommand(value);
        // The sign comes from the table: 1 for 32814 and -1 for 32815.
        return true;
    case Command_handler::zoom_to:
        zoomToCommand();
        return true;
    case Command_handler::midi_entry_at_point:
        midiEntryAtPointCommand();
        return true;
    case Command_handler::select_layout_view:
        // The entry spans 33001 to 33200 with a step of 0. The value is the same for the whole
        // range, so the id has to be passed on.
        selectLayoutViewCommand(id);
        return true;
    case Command_handler::quick_reference:
        openQuickReference();
        return true;
    case Command_handler::user_guide:
        openUserGuide();
        return true;
    case Command_handler::shortcuts_guide:
        openShortcutsGuide();
        return true;
    case Command_handler::tutorial:
        openTutorialScore(id);
        return true;
    case Command_handler::expansion_store:
        openExpansionStore();
        return true;
    case Command_handler::score_library:
        openScoreLibrary();
        return true;
    case Command_handler::demo_file:
        openDemoFile(id);
        return true;
    case Command_handler::scores_item:
        openScoresMenuItem(id);
        return true;
    case Command_handler::video_lessons:
        openVideoLessons();
        return true;
    case Command_handler::about:
        showAboutBox();
        return true;
    case Command_handler::fit_in_time:
        fitInTimeCommand();
        return true;
    case Command_handler::video_setup:
        videoSetupCommand();
        return true;
    case Command_handler::show_video:
        showVideoWindow();
        return true;
    case Command_handler::toggle_video:
        toggleVideoWindowCommand();
        return true;
    case Command_handler::packet_editor:
        packetEditorOnSelectionCommand();
        return true;
    case Command_handler::rebuild_score:
        rebuildScoreCommand();
        return true;
    case Command_handler::merge_score_file:
        mergeScoreFileCommand();
        return true;
    case Command_handler::create_sampler_file:
        createSamplerFileCommand();
        return true;
    case Command_handler::debug_switch:
        // The switches are spread over several entries that all carry the value 0, so the flag is
        // picked by id.
        toggleDebugFlagCommand(id);
        return true;
    case Command_handler::store_debug_flags:
        storeDebugFlagsCommand();
        return true;
    case Command_handler::none:
    case Command_handler::rehearsal_playlist:
        showPlaylistCommand();
        return true;
    case Command_handler::show_mixer:
        showMixerCommand();
        return true;
    case Command_handler::toggle_mixer:
        toggleMixerCommand();
        return true;
    case Command_handler::later:
        return true;
    }
    return true;
}
