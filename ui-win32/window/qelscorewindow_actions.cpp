// The road of an action through the score window: what the window does
// before it, the window-level actions it answers itself, the hand-over to
// the action dispatcher and the refresh after it; the road of a ready edit
// command; a change the view reports. Window thread only.
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr char kActionsSource[] = "qelscorewindow";
constexpr std::int32_t kVariantWithWaitBox = 7;

}  // namespace

// Judged from the action number alone. performAction asks once, before the action runs, and the
// answer governs four things there: ending typing in place, invalidating the cursor, forcing a
// relayout and naming the action for the panels.
bool QelScoreWindow::actionAffectsScore(std::int32_t action)
{
    return UI_modes::actionRefreshesView(action);
}

// The leading :: reaches the global performAction, which the members of the same name would
// otherwise hide. m_doc and m_ui_state are dereferenced here, so both must be set; the layout and
// the panel set go on as pointers and may be null.
Action_result QelScoreWindow::dispatchAction(std::int32_t action)
{
    Score_layout* layout = currentLayout();
    UI_panel_set* panels = m_interfaces ? m_interfaces->panelSet() : nullptr;
    return ::performAction(m_doc->model(), layout, *m_ui_state, panels, std::uint32_t(action));
}

// The window prepares, then performWindowAction gets the first chance to answer; an action it
// leaves goes to dispatchAction, and the result is counted, marked and applied or deferred. An
// action answered by the window returns an empty result and skips all the steps after the
// dispatch.
Action_result QelScoreWindow::performAction(std::int32_t action, bool refresh)
{
    // A negative number must stop here: dispatchAction casts to unsigned, where -1 would become
    // 4294967295.
    if (m_doc == nullptr || action < 0)
        return {};
    // The box of the one long action of variant 7; released on every way out.
    std::unique_ptr<QelModelessBox> box;
    // Declared after box and therefore destroyed before it, so the pointer is still held when the
    // destructor calls destroyWindow. The early return after performWindowAction is covered too.
    struct Box_scope {
        QelScoreWindow& window;
        std::unique_ptr<QelModelessBox>& box;
        ~Box_scope()
        {
            window.m_action_box_shown = false;
            if (box)
                box->destroyWindow();
        }
    } boxScope{*this, box};
    // The flag is raised whether or not a box came back; the scope above lowers it in both cases
    // and destroys only a box that exists.
    if (m_product_variant == kVariantWithWaitBox && action == ENUM_UI_COMMAND_CTRH) {
        box = openModelessBox(translate(u"Please wait...", kActionsSource), nullptr);
        m_action_box_shown = true;
    }

    const bool affectsScore = actionAffectsScore(action);
    // Typing in place ends before the edit, its step beneath the edit's; not
    // at the end of the insertion that opened the box.
    if (affectsScore && action != ENUM_UI_COMMAND_INSERT_DONE && view() != nullptr)
        view()->editBox().endBeforeEdit();
    // Like the end of typing above, this comes before performWindowAction, so score-affecting
    // actions that the window answers itself are prepared in the same way.
    if (affectsScore && view() != nullptr)
        view()->invalidateCursor();
    if (performWindowAction(action))
        return {};

    // Read after the window actions and just before the dispatch, so the comparison below sees
    // only what the dispatched action did to the state id.
    const std::int32_t state_before = m_doc->model().currentStateId();
    Action_result result = dispatchAction(action);
    const bool changed = result.changed;
    // Fetched after the dispatch, so the relayout test below works on the layout that is current
    // once the action is done.
    Score_layout* layout = currentLayout();
    // Some actions answer false although they changed the score (the palette
    // values placed at once, an accidental on the selected note); their new
    // undo step still counts, so that the title shows the change.
    bool counted = changed || m_doc->model().currentStateId() != state_before;
    // An insertion that opens in-place typing needs extra steps: the new object is selected, laid
    // out and shown, and then its edit box is opened. Without refresh, or when nothing changed,
    // none of this happens.
    if (action == ENUM_UI_COMMAND_INSERT && refresh && changed) {
        UI_state& state = *m_ui_state;
        const bool inplace = state.entry().inplace() || state.entry().inplaceInitial();
        if (inplace && state.entry().range().m_sel_type != 0) {
            // A copy taken before clearSelection, so that the record selected next does not depend
            // on what clearing does to the state. Either in-place flag leads to this selection,
            // but only inplace() goes on to open the edit box.
            const Score_selection record = state.entry().range();
            state.clearSelection();
            state.addSelectedObject(record);
            state.entry().setInplaceInitial(false);
        }
        if (state.entry().inplace() && state.entry().range().m_sel_type != 0) {
            // Laid out and shown before the edit box opens on the new object:
            // what the action changed is served here.
            Action_result shown;
            shown.relayout = true;
            shown.changes = result.changes;
            applyResult(shown);
            // applyResult has just served these changes; left in the result, they would be served
            // a second time by the refresh at the end.
            result.changes = UI_change_set{};
            // Once the edit box is open the insertion is not counted here: documentChanged is
            // skipped and result.document becomes false, while result.changed keeps the
            // dispatcher's answer. If the box does not open, the insertion counts as usual.
            if (startTextInplaceEditing(state.entry().range()))
                counted = false;
        }
    }
    // Cleared even when the action changed nothing. Actions answered by the window have returned
    // earlier and leave the flag as it was.
    if (action != ENUM_UI_COMMAND_PLRT)
        m_ui_state->modes().setEraseWillRewind(false);
    // Tests changed and not counted: an action that answers false but leaves a new state id keeps
    // the key sequence.
    if (changed && !m_ui_state->keys().keepKeys())
        m_ui_state->clearKeySequence();
    // With changed false and the state id going from 12 to 13, counted is true and the document is
    // marked as changed all the same.
    if (counted)
        documentChanged();
    result.document = counted;
    // One refresh lays out and shows both what the action changed and what
    // was left to lay out.
    result.relayout = affectsScore || (layout != nullptr && layout->needsPasteup());
    result.action = action;
    // finishAction tells the panels only about results whose panel_action is set, so the end of an
    // insertion is not announced through this line.
    if (affectsScore && action != ENUM_UI_COMMAND_INSERT_DONE)
        result.panel_action = action;
    // A result with nothing to lay out is deferred even when refresh is true. On the direct way
    // the change set returned by applyResult replaces the one in the result.
    if (refresh && result.relayout) {
        result.changes = applyResult(result);
    } else {
        deferResult(result);
    }
    return result;
}

Action_result QelScoreWindow::performAction(const Edit_action& action)
{
    return performAction(action, UI_change_set{});
}

// Runs an edit given as a callable, whose answer decides what follows. True counts the change in
// the document; false, or an edit that is not set, calls the optional unchanged handler with the
// current layout, if there is one. applyResult runs in both cases, with the changes the caller
// handed in.
Action_result QelScoreWindow::performAction(const Edit_action& action, UI_change_set changes)
{
    Action_result result;
    if (m_doc == nullptr || m_ui_state == nullptr)
        return result;
    result.changed = action.edit && action.edit(m_doc->model(), *m_ui_state);
    if (result.changed) {
        // Marked before applyResult is called below, so the mark is already in the state when the
        // result is applied.
        if (action.instruments)
            m_ui_state->markChanged(UI_change::instrument_panels);
        documentChanged();
        result.document = true;
    } else if (action.unchanged) {
        if (Score_layout* layout = currentLayout())
            action.unchanged(*layout);
    }
    // Read after the edit, which may decide it.
    result.relayout = action.relayout;
    result.changes = changes;
    result.changes = applyResult(result);
    return result;
}

// Follow-up to a result. After ENUM_UI_COMMAND_HRST the selected staff is validated against the
// current layout first, so the panels are told of the action with that check already made.
void QelScoreWindow::finishAction(const Action_result& result)
{
    Score_layout* layout = currentLayout();
    if (result.action == ENUM_UI_COMMAND_HRST && layout != nullptr)
        m_ui_state->validateSelectedStaff(*layout);
    if (m_interfaces && result.panel_action != Action_result::kNoAction) {
        m_interfaces->onAction(*m_ui_state, result.panel_action, result.changes);
        serviceInterfaces();
    }
}

// False when there is no view or the box does not open; performAction then counts the insertion as
// an ordinary change.
bool QelScoreWindow::startTextInplaceEditing(const Score_selection& record)
{
    // An object just entered opens the view's edit box on its text.
    QelScoreView* v = view();
    return v != nullptr && v->editBox().startOnText(record, 1, false, 0.0f, 0.0f);
}

// False means "not answered here", and performAction goes on to the dispatcher. That includes an
// action that is not enabled: it is passed on, not swallowed.
bool QelScoreWindow::performWindowAction(std::int32_t action)
{
    if (m_doc == nullptr || m_ui_state == nullptr || !m_ui_state->modes().isActionEnabled(action))
        return false;
    const Window_action handler = windowActionOf(action);
    if (handler == Window_action::none)
        return false;
    return runWindowAction(handler, action);
}

// True ends the action in performAction, false sends it on to the dispatcher. The cases that can
// answer false are none, play_first when playback, perform mode or recording mode is on, and
// parts_control_escape outside parts control mode. m_ui_state must be set, which
// performWindowAction has checked.
bool QelScoreWindow::runWindowAction(Window_action handler, std::int32_t action)
{
    QelAppPublic* app = QelAppCtl::instance();
    UI_state& state = *m_ui_state;
    switch (handler) {
    case Window_action::none:
        return false;
    case Window_action::undo:
        undoCommand();
        return true;
    case Window_action::redo:
        redoCommand();
        return true;
    case Window_action::play_first:
        // Engaged or running, a recording is the transport's to start or stop.
        // A start made here is the press's only one: the transport, finding
        // the dispatcher already playing, would take the same press for a
        // trigger and hold the playback at it.
        if (!state.modes().isPlaying() && !state.modes().isPerformMode() && !state.modes().isRecordingMode()) {
            m_playback->playCommand();
            return true;
        }
        return false;
    // Unlike play_first, this does not look at the modes and never leaves the action to the
    // dispatcher.
    case Window_action::play:
        m_playback->playCommand();
        return true;
    case Window_action::stop:
        m_playback->stopCommand();
        return true;
    // The recording branch enters performAction again under another number, so that action takes
    // the whole road with its own refresh, while the outer call returns an empty result.
    case Window_action::toggle_play:
        // Engaged or running, a recording starts and stops as "Play or stop"
        // does; playing would leave it.
        if (state.modes().isRecordingMode())
            performAction(ENUM_UI_COMMAND_PLSP, true);
        else
            m_playback->togglePlayCommand();
        return true;
    case Window_action::rewire_notice:
        if (app != nullptr)
            app->showReWireSlaveNotice();
        return true;
    case Window_action::goto_menu:
        m_popups->showGoToMenu();
        return true;
    case Window_action::metronome_menu:
        m_popups->showMetronomeMenu();
        return true;
    // The playback setup and the mixer console are brought up to date before the editor opens on
    // the custom data of the entry state.
    case Window_action::effect_editor:
        m_playback->refreshPlaybackSetup();
        m_panels->refreshMixerConsole();
        m_popups->openEffectEditor(state.entry().customDataFromUi(), 0);
        return true;
    case Window_action::preset_menu:
        m_popups->showPresetMenu();
        return true;
    case Window_action::toolbar_focus:
        m_panels->focusToolbarField();
        return true;
    case Window_action::score_focus:
        m_panels->returnFocusToScore();
        return true;
    case Window_action::instrument_outputs_menu:
        m_popups->showOutputsMenu(3);
        return true;
    case Window_action::rewire_outputs_menu:
        m_popups->showOutputsMenu(4);
        return true;
    case Window_action::document_changed:
        documentChanged();
        return true;
    case Window_action::close_tool_panel:
        m_panels->closeToolPanelAfterEvent();
        return true;
    case Window_action::page_text:
        m_dialogs->addPageTextCommand();
        return true;
    case Window_action::scores_item:
        m_commands->openLaunchTemplate(action);
        return true;
    case Window_action::shortcuts_guide:
        m_commands->openShortcutsGuide();
        return true;
    case Window_action::quick_reference:
        m_commands->openQuickReference();
        return true;
    case Window_action::product_link: {
        // Action 918 opens link 0; 919 to 926 links 2 to 9.
        const std::int32_t n = action - ENUM_UI_COMMAND_LSAS;
        // Link 1 is left out: n = 1 gives link 2 and n = 8 gives link 9.
        m_commands->openProductLink(n == 0 ? 0 : n + 1);
        return true;
    }
    case Window_action::audio_workstation:
        m_commands->startAudioWorkstation();
        return true;
    case Window_action::open_recent:
        // Carries the offset over from one number range to the other: ENUM_UI_COMMAND_LSR0 + 3
        // becomes kFirstRecentFileCommand + 3. Both ranges must therefore keep the same order
        // without gaps.
        m_documents->openRecentCommand(kFirstRecentFileCommand + (action - ENUM_UI_COMMAND_LSR0));
        return true;
    case Window_action::open:
        m_documents->openCommand();
        return true;
    case Window_action::import:
        m_documents->importCommand();
        return true;
    case Window_action::attach_media:
        m_documents->attachMediaCommand();
        return true;
    case Window_action::time_signature:
        m_dialogs->timeSignatureCommand();
        return true;
    case Window_action::key_signature:
        m_dialogs->keySignatureCommand();
        return true;
    case Window_action::tab_tuning:
        m_dialogs->tabTuningAtPointerCommand();
        return true;
    case Window_action::transpose:
        m_dialogs->transposeCommand();
        return true;
    case Window_action::articulation:
        m_dialogs->changeArticulationCommand();
        return true;
    case Window_action::go_to:
        m_dialogs->goToCommand();
        return true;
    case Window_action::tuplet:
        m_dialogs->tupletCommand();
        return true;
    case Window_action::hit_point:
        m_commands->hitPointCommand();
        return true;
    case Window_action::parts_control_escape:
        if (!state.modes().isPartsControlMode())
            return false;
        m_dialogs->scoreSetupCommand();
        return true;
    case Window_action::score_setup:
        m_dialogs->scoreSetupCommand();
        return true;
    // Same dialog as score_setup, but the document commands are enabled once the call returns,
    // whatever came of it.
    case Window_action::score_setup_new:
        m_dialogs->scoreSetupCommand();
        m_commands->enableDocumentCommands(true);
        return true;
    case Window_action::change_instrument:
        m_dialogs->changeInstrumentCommand(state.selection().partId());
        return true;
    case Window_action::plugin_manager:
        m_dialogs->pluginManagerCommand();
        return true;
    // The interfaces are serviced here because performAction returns an empty result for an action
    // the window has answered.
    case Window_action::staff_settings:
        m_dialogs->staffSettingsCommand(std::int32_t(state.entry().customDataFromUi()));
        serviceInterfaces();
        return true;
    case Window_action::use_rules:
        m_panels->useRulesCommand();
        return true;
    case Window_action::rules_editor:
        m_panels->openRulesEditor();
        return true;
    case Window_action::new_rule_set:
        m_panels->newRuleSetCommand();
        return true;
    case Window_action::delete_rule_set:
        m_panels->deleteRuleSetCommand();
        return true;
    case Window_action::rules_edited:
        m_panels->rulesEditedCommand();
        return true;
    case Window_action::import_rules:
        m_panels->loadRulesCommand();
        return true;
    case Window_action::export_rules:
        m_panels->saveRulesCommand();
        return true;
    case Window_action::toggle_mixer:
        m_panels->toggleMixerCommand();
        return true;
    case Window_action::show_mixer:
        m_panels->showMixerCommand();
        return true;
    case Window_action::mixer_errors:
        m_panels->showMixerErrorsCommand();
        return true;
    case Window_action::mixer_insert_slot:
        m_panels->mixerInsertSlotCommand();
        return true;
    case Window_action::mixer_track_outputs:
        m_panels->mixerTrackOutputsCommand();
        return true;
    // Answering true without doing anything keeps the action from the dispatcher.
    case Window_action::nothing:
        return true;
    }
    return false;
}

// Needs a document and a current layout, otherwise the command is not executed. With refresh set
// the view is refreshed even if the command changed nothing; the return value tells only whether
// it did.
bool QelScoreWindow::applyEditCommand(UI_edit_command& command, bool refresh)
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return false;
    const bool changed = command.execute(m_doc->model(), *layout, *m_ui_state);
    if (changed)
        documentChanged();
    if (refresh)
        refreshLayoutAndView();
    return changed;
}

// The common step after a change, reached from actions, edits and edit commands alike. The change
// is counted before the title is updated, so the title is built on the new count. Call it once for
// each change, since every call counts; the used chords are collected anew from the model each
// time.
void QelScoreWindow::documentChanged()
{
    if (m_doc == nullptr)
        return;
    m_doc->countChange();
    updateWindowTitle();
    m_panels->refreshPacketEditor();
    if (m_ui_state)
        m_ui_state->entry().collectUsedChords(m_doc->model());
}
