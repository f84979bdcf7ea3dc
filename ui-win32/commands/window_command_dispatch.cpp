// The score window's commands: a WM_COMMAND id looked up in the command
// table and run as an action, as an edit command on the selection or by the
// handler its entry names. Window thread only.
#include "ui-win32/commands/window_commands.h"

#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "platform/window/window.h"
#include "platform/window/window_selection.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/actions/ui_action_measures.h"
#include "ui/actions/ui_lyric_text.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

namespace win = platform::window;

// The menu fields are allocated once here and live as long as this object.
QelWindowCommands::QelWindowCommands(QelScoreWindow& window)
    : m_window(window), m_menus(std::make_unique<QelWindowMenus>())
{}

// Defined in this file because deleting the QelWindowMenus behind the unique_ptr needs its full
// type, which the menus header included above supplies.
QelWindowCommands::~QelWindowCommands() = default;

// Returns false only for an id the command table doesn't hold. True means the id belongs to the
// window, not that anything ran: a command refused below also gives true.
bool QelWindowCommands::dispatchCommand(std::int32_t id, std::int32_t source)
{
    (void)source;
    const Window_command* entry = findWindowCommand(id);
    if (entry == nullptr)
        return false;
    // Commands are swallowed during setup, and so are those that need a document when none is
    // open. Entries without needs_document can reach their handler with a null document, so such a
    // handler must check for itself.
    if (m_window.inSetup() || (entry->needs_document && m_window.document() == nullptr))
        return true;
    // One entry may cover a range of ids; valueFor(id) gives the value for the one chosen, which
    // is an action code, an edit kind or a handler's argument depending on the effect.
    switch (entry->effect) {
    case Command_effect::action:
        m_window.performAction(entry->valueFor(id), true);
        break;
    case Command_effect::edit_kind: {
        UI_edit_command command(editKindFromValue(entry->valueFor(id)));
        m_window.applyEditCommand(command);
        break;
    }
    case Command_effect::handler:
        runCommandHandler(*entry, id);
        break;
    }
    return true;
}

// Brings the UI state's pointer information up to date for the point where the context menu was
// opened, not for where the pointer is now. The at_point handlers call it before their action,
// which would otherwise work on an older point. Returns false, with nothing updated, when there is
// no current layout.
bool QelWindowCommands::runAtPoint()
{
    Score_layout* layout = m_window.currentLayout();
    if (layout == nullptr)
        return false;
    updatePointInfo(m_window.uiState(), *layout, m_window.popups().contextPointX(), m_window.popups().contextPointY());
    return true;
}

// Each case returns true, even when a missing frame, layout or application object made it do
// nothing, and dispatchCommand() ignores the result. Don't use it to learn whether a command
// succeeded.
bool QelWindowCommands::runCommandHandler(const Window_command& entry, std::int32_t id)
{
    // May be null, so the cases below that use it test it first.
    QelAppPublic* app = QelAppCtl::instance();
    const std::int32_t value = entry.valueFor(id);
    switch (entry.handler) {
    case Command_handler::new_score:
        // On the launch screen its own new score goes on to Score Setup, as
        // the screen's New Score does; elsewhere a new window.
        if (m_window.document() != nullptr && m_window.uiState().modes().isLaunchMode()) {
            m_window.dialogs().scoreSetupCommand();
            enableDocumentCommands(true);
        } else if (app != nullptr) {
            app->openFile(ustring(), nullptr, false);
        }
        return true;
    case Command_handler::close_document:
    // Close and quit post the same message and differ only in its first argument. Without a frame
    // there is no port to post to, and the command does nothing.
    case Command_handler::quit:
        // Posted, as the window's own close is: the close path runs once the
        // menu or key that asked has returned.
        if (win::Window* frame = m_window.frameWindow())
            frame->display().messagePort()->post(
                frame->id(),
                win::Message{kMsgCloseDocument,
                             entry.handler == Command_handler::quit ? kCloseWindow : kCloseKeepLastWindow, 0});
        return true;
    case Command_handler::undo:
        m_window.undoCommand();
        return true;
    case Command_handler::redo:
        m_window.redoCommand();
        return true;
    // The action runs only if the MIDI input check passes; otherwise the command ends here without
    // changing the score.
    case Command_handler::midi_input_action:
        if (m_window.input().checkMidiInput())
            m_window.performAction(value, true);
        return true;
    case Command_handler::full_screen:
        m_window.frame().toggleFullScreen();
        return true;
    // Both colour switches flip a mode flag and then share the same redraw. The change is marked
    // before the refresh, so that the refresh already finds it.
    case Command_handler::voice_colors:
    case Command_handler::out_of_range_color: {
        UI_modes& modes = m_window.uiState().modes();
        if (entry.handler == Command_handler::voice_colors)
            modes.setShowVoiceColors(!modes.showVoiceColors());
        else
            modes.setShowOutOfRangeColors(!modes.showOutOfRangeColors());
        m_window.uiState().markChanged(UI_change::redraw);
        m_window.refreshLayoutAndView();
        return true;
    }
    case Command_handler::flash_updates:
        m_window.setFlashUpdates(!m_window.flashUpdates());
        return true;
    case Command_handler::check_for_updates:
        if (app != nullptr)
            app->checkForUpdates(false);
        return true;
    case Command_handler::check_for_sound_updates:
        if (app != nullptr)
            app->checkForSoundUpdates();
        return true;
    // performAction() is handed only an action code, so the voice has to be in the selection state
    // before the call. Swapping the two lines would act on the voice of an earlier command. The
    // value is narrowed to eight bits.
    case Command_handler::select_voice:
        m_window.uiState().selection().setSelectSpecialVoice(std::uint8_t(value));
        m_window.performAction(ENUM_UI_COMMAND_SEFV, true);
        return true;
    // Same order as select_voice: the voice first, then the action that reads it.
    case Command_handler::paste_voice:
        m_window.uiState().selection().setPasteSpecialVoice(std::uint8_t(value));
        m_window.performAction(ENUM_UI_COMMAND_PSIV, true);
        return true;
    case Command_handler::insert_measure:
    case Command_handler::add_measure: {
        QelScoreDoc* doc = m_window.document();
        Score_layout* layout = m_window.currentLayout();
        if (doc == nullptr || layout == nullptr)
            return true;
        UI_state& state = m_window.uiState();
        // Inserting needs the layout as well as the model, whereas adding at the end works from
        // the model and the state alone. Both report whether the score changed.
        const bool changed = entry.handler == Command_handler::insert_measure
                                 ? insertMeasureBefore(doc->model(), *layout, state)
                                 : addMeasureAtEnd(doc->model(), state);
        // Only a real change marks the document as changed; a refused insert leaves that alone.
        // The refresh after this block runs in both cases.
        if (changed) {
            state.markChanged(UI_change::redraw);
            m_window.documentChanged();
        }
        m_window.refreshLayoutAndView();
        return true;
    }
    case Command_handler::paste_lyrics: {
        // Text from any X client: decoded with bad sequences replaced and
        // bounded before the score sees it.
        platform::window::Window* frame = m_window.frameWindow();
        if (frame == nullptr)
            return true;
        platform::window::SelectionText text;
        std::string error;
        // If the clipboard can't be read, the failure is logged and the command stops before the
        // entry state is touched, so an earlier verse and text stay as they were.
        if (!platform::window::readSelectionText(frame->display(), platform::window::SelectionName::clipboard, text,
                                                 error)) {
            logMessage(kLogErrors, u"Paste lyrics: %S", error.c_str());
            return true;
        }
        // Verse and text are both parked in the entry state, since the action itself takes no
        // arguments. Both must be set before performAction(), or one paste would mix with data
        // left from another.
        m_window.uiState().entry().setPasteLyricsVerse(static_cast<std::uint32_t>(value));
        m_window.uiState().entry().setPasteLyricsText(lyricTextFromUtf8(text.utf8));
        m_window.performAction(ENUM_UI_COMMAND_PSLY, true);
        return true;
    }
    case Command_handler::cues:
    case Command_handler::tacet: {
        const UI_selection_info& info = m_window.uiState().selection().info();
        // The command is a toggle over the whole selection: it switches off only when every
        // counted item already has the mark. With 5 items of which 3 are cues it turns cues on for
        // all; with 5 of 5 it turns them off. When both counts are 0 they are equal too, so the
        // off command is chosen.
        const bool all = entry.handler == Command_handler::cues ? info.m_is_cues_count == info.m_noterest_count
                                                                : info.m_is_tacet_count == info.m_noterest_count;
        const bool cues = entry.handler == Command_handler::cues;
        UI_edit_command command(all ? (cues ? UI_edit_kind::cues_off : UI_edit_kind::tacet_off)
                                    : (cues ? UI_edit_kind::cues_on : UI_edit_kind::tacet_on));
        m_window.applyEditCommand(command);
        return true;
    }
    case Command_handler::edit_placement: {
        UI_edit_command command(UI_edit_kind::text_anchors);
        // The table packs two anchors into one decimal value, the vertical in the tens and the
        // horizontal in the units: 21 gives vertical 2 and horizontal 1. The horizontal code
        // therefore has to stay within 0 to 9.
        command.m_vert_anchor = value / 10;
        command.m_horz_anchor = value % 10;
        m_window.applyEditCommand(command);
        return true;
    }
    case Command_handler::at_point:
        if (runAtPoint())
            m_window.performAction(value, true);
        return true;
    // Stricter than at_point: the action also needs something found at the context point. The &&
    // order matters, because contextFound() is only current after runAtPoint() has refreshed it.
    case Command_handler::at_point_found:
        if (runAtPoint() && m_window.uiState().pointer().contextFound())
            m_window.performAction(value, true);
        return true;
    // As at_point, followed by a repaint of the whole score client if there is one. Without a
    // layout neither the action nor the repaint happens.
    case Command_handler::at_point_invalidate:
        if (runAtPoint()) {
            m_window.performAction(value, true);
            if (m_window.scoreClient() != nullptr)
                m_window.scoreClient()->invalidateAll();
        }
        return true;
    case Command_handler::playing_or_editing:
        // The table holds the code for use during playback. When not playing, the fixed distance
        // between the two codes is added, so ENUM_UI_COMMAND_JPBK becomes ENUM_UI_COMMAND_PPBK.
        // This works only while both groups of action codes keep the same order and spacing;
        // inserting a code into one of them would shift the commands after it.
        m_window.performAction(
            m_window.uiState().modes().isPlaying() ? value : value + (ENUM_UI_COMMAND_PPBK - ENUM_UI_COMMAND_JPBK),
            true);
        return true;
    case Command_handler::transport: {
        // The modifier keys held right now are read before the action is performed, so that it
        // doesn't work from an older state. Without a view this step is skipped and the action
        // still runs.
        if (QelScoreView* v = m_window.view())
            v->readHeldModifierKeys();
        const bool step = m_window.uiState().modes().isStepMode();
        static constexpr std::int32_t kActions[] = {ENUM_UI_COMMAND_INVN, ENUM_UI_COMMAND_DEVN, ENUM_UI_COMMAND_INVN,
                                                    ENUM_UI_COMMAND_DEVN, ENUM_UI_COMMAND_BMUP, ENUM_UI_COMMAND_BMDN};
        // The position of the id within the entry's range selects the action: first + 4 gives
        // ENUM_UI_COMMAND_BMUP. The entry must cover no more ids than the array has elements, and
        // their order must match, as there is no range check.
        std::int32_t action = kActions[id - entry.first];
        // In step mode the two nudge commands replace the action from the array; the other ids of
        // the range keep theirs.
        if (step && id == kCommandNudgeUp)
            action = ENUM_UI_COMMAND_SEBU;
        else if (step && id == kCommandNudgeDown)
            action = ENUM_UI_COMMAND_SEBD;
        m_window.performAction(action, true);
        return true;
    }
    case Command_handler::plugin_interface:
        m_window.popups().openPluginInterface(value);
        return true;
    // From here on most cases only hand over to the part of the window that owns the feature.
    // Those parts do their own checking and reporting, and no result comes back to this switch.
    case Command_handler::page_text:
        m_window.dialogs().addPageTextCommand();
        return true;
    // Handlers for lists and groups of menu items receive the id itself rather than the table
    // value, so that they can tell which item was chosen.
    case Command_handler::new_from_template:
        m_window.documents().newFromTemplateCommand(id);
        return true;
    case Command_handler::open:
        m_window.documents().openCommand();
        return true;
    case Command_handler::open_recent:
        m_window.documents().openRecentCommand(id);
        return true;
    case Command_handler::clear_recent:
        if (QelAppPublic* app = QelAppCtl::instance())
            app->clearRecentDocuments();
        return true;
    case Command_handler::save:
        m_window.documents().saveCommand();
        return true;
    case Command_handler::save_as:
        m_window.documents().saveAsCommand();
        return true;
    case Command_handler::revert:
        m_window.documents().revertCommand();
        return true;
    case Command_handler::import:
        m_window.documents().importCommand();
        return true;
    case Command_handler::export_score:
        m_window.documents().exportScoreCommand(id);
        return true;
    case Command_handler::page_setup:
        m_window.documents().pageSetupCommand();
        return true;
    case Command_handler::print:
        m_window.documents().printCommand();
        return true;
    case Command_handler::print_parts:
        m_window.documents().printPartsCommand();
        return true;
    case Command_handler::print_to_pdf:
        m_window.documents().printToPdfCommand();
        return true;
    case Command_handler::print_parts_to_pdf:
        m_window.documents().printPartsToPdfCommand();
        return true;
    case Command_handler::export_for_publishing:
        m_window.documents().exportForPublishingCommand();
        return true;
    case Command_handler::export_audio:
        m_window.documents().exportAudioCommand();
        return true;
    case Command_handler::send_to_arrangio:
        m_window.documents().sendToArrangioCommand();
        return true;
    case Command_handler::plugin_manager:
        m_window.dialogs().pluginManagerCommand();
        return true;
    case Command_handler::midi_device_commands:
        m_window.dialogs().midiDeviceCommandsCommand();
        return true;
    case Command_handler::staff_settings_selection:
        m_window.dialogs().staffSettingsForSelectionCommand();
        return true;
    // Unlike the at_point cases, this one doesn't call runAtPoint() first, so the pointer
    // information is not refreshed here.
    case Command_handler::staff_settings_at_point:
        m_window.dialogs().staffSettingsAtPointCommand();
        return true;
    case Command_handler::score_parts:
        m_window.dialogs().scorePartsCommand();
        return true;
    case Command_handler::score_setup:
        m_window.dialogs().scoreSetupCommand();
        return true;
    // One handler serves several menu items if the table gives them different values; the dialog
    // code receives that value, not the id.
    case Command_handler::layout_options:
        m_window.dialogs().layoutOptionsCommand(value);
        return true;
    case Command_handler::clear_special:
        m_window.dialogs().clearSpecialCommand();
        return true;
    case Command_handler::tweak_dynamics:
        m_window.dialogs().tweakDynamicsCommand();
        return true;
    case Command_handler::randomize_events:
        m_window.dialogs().randomizeEventsCommand();
        return true;
    case Command_handler::preferences:
        m_window.dialogs().preferencesCommand();
        return true;
    case Command_handler::page_mode:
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
    // Zooming by a step takes its amount from the table value, while zoom_to below takes no
    // argument.
    case Command_handler::zoom_step:
        zoomStepCommand(value);
        return true;
    case Command_handler::zoom_to:
        zoomToCommand();
        return true;
    case Command_handler::midi_entry_at_point:
        m_window.input().midiEntryAtPointCommand();
        return true;
    case Command_handler::select_layout_view:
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
    // The demo list has its own id range, kDemoMenuFirst to kDemoMenuLast, and the chosen file is
    // found from the id. The same holds for scores_item with the range starting at
    // kScoresMenuFirst.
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
        m_window.playback().videoSetupCommand();
        return true;
    case Command_handler::show_video:
        m_window.playback().showVideoWindow();
        return true;
    case Command_handler::toggle_video:
        m_window.playback().toggleVideoWindowCommand();
        return true;
    case Command_handler::packet_editor:
        m_window.panels().packetEditorOnSelectionCommand();
        return true;
    case Command_handler::rebuild_score:
        rebuildScoreCommand();
        return true;
    case Command_handler::pickle_layout_view:
        pickleLayoutViewCommand();
        return true;
    case Command_handler::unpickle_layout_view:
        unpickleLayoutViewCommand();
        return true;
    case Command_handler::merge_score_file:
        m_window.documents().mergeScoreFileCommand();
        return true;
    case Command_handler::create_sampler_file:
        m_window.documents().createSamplerFileCommand();
        return true;
    // The id tells which debug flag to flip, so one case serves all the switches.
    case Command_handler::debug_switch:
        toggleDebugFlagCommand(id);
        return true;
    case Command_handler::store_debug_flags:
        storeDebugFlagsCommand();
        return true;
    case Command_handler::none:
    case Command_handler::rehearsal_playlist:
        m_window.dialogs().showPlaylistCommand();
        return true;
    case Command_handler::show_mixer:
        m_window.panels().showMixerCommand();
        return true;
    case Command_handler::toggle_mixer:
        m_window.panels().toggleMixerCommand();
        return true;
    }
    // Reached only with a handler value that has no case above. The command then counts as handled
    // and nothing happens.
    return true;
}
