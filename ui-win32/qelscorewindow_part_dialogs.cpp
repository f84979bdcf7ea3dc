// The score window's part dialogs: Staff Settings, Change Instrument,
// Score Parts and the Plug-in Manager, each opened as a user opens it.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/qeleditvstenabledlg.h"
#include "ui-win32/dialogs/qellayoutdlg.h"
#include "ui-win32/dialogs/qelptsetupdlg.h"
#include "ui-win32/dialogs/qelscoresetupdlg.h"
#include "ui-win32/dialogs/qeluseinstrumentdlg.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/qelprintjob.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"
#include "ui/state/ui_state.h"

namespace {

// Index of the layout on show. When the current layout is not among the model's views, the mode's
// own layout index is used. The window must have a document.
std::size_t layoutIndexOf(const QelScoreWindow& window)
{
    const std::int32_t index = viewIndexOf(window.document()->model(), window.currentLayout());
    if (index >= 0)
        return std::size_t(index);
    return window.uiState().modes().layoutIndex();
}

}  // namespace

// Edits a copy of the part's settings, turns the difference into a delta and applies it, then
// makes the part the trigger part if asked. Cancelling, or accepting without a change, leaves the
// model, undo list and playback as they were.
void QelScoreWindow::staffSettingsCommand(std::int32_t partId)
{
    if (m_doc == nullptr)
        return;
    Score_model& model = m_doc->model();
    const Score_part* part = model.findPart(partId);
    if (part == nullptr)
        return;
    UI_part_setup record;
    record.readFromPart(model, *part);
    record.setPartId(std::uint32_t(partId));
    UI_part_setup edited = record;
    // A runner, when set, answers in place of the dialog and edits the record directly; false
    // counts as cancel.
    if (m_dialogs->staffSettingsDialogRunner()) {
        if (!m_dialogs->staffSettingsDialogRunner()(edited))
            return;
    } else {
        QelPtsetupDlg dialog(record);
        if (dialog.runModalOverActive() != kIdOk)
            return;
        edited = dialog.record();
    }
    edited.readInstrument(model);
    Core_packet_list delta;
    applyToPart(edited, model, delta, 0);
    // applyDelta fills the inverse, which is what undo needs, so it is pushed after the delta has
    // been applied.
    Core_packet_list inverse;
    bool applied = false;
    if (delta.count() > 0) {
        model.applyDelta(delta, inverse, true);
        model.pushUndo(inverse);
        applied = true;
    }
    // A trigger instrument makes the part the view's trigger part, in the same step.
    if (edited.isTriggerInstrument()) {
        const std::size_t n = layoutIndexOf(*this);
        if (const Core_packet* layout = model.layoutControlPacket(n)) {
            // The layout packet in the model is const, so the new trigger part is set on a copy
            // and updateLayoutControl works out the steps to reach it.
            Core_packet wanted = *layout;
            wanted.setUInt32(PROP_TRIGGER_PART, std::uint32_t(partId));
            Core_packet_list steps;
            if (updateLayoutControl(model, n, wanted, steps)) {
                Core_packet_list back;
                model.applyDelta(steps, back, true);
                // If the part changed too, the layout's inverse joins that undo entry, so one undo
                // takes back both. If only the trigger part changed, it needs an entry of its own.
                if (applied)
                    model.mergeUndo(back);
                else
                    model.pushUndo(back);
                applied = true;
            }
        }
    }
    if (!applied)
        return;
    // Reached only after a real change. The panels are marked before the refresh calls, and
    // playback is set up again before the samples are loaded for it.
    if (m_ui_state != nullptr) {
        m_ui_state->markChanged(UI_change::instrument_panels);
        m_ui_state->markChanged(UI_change::part_voice);
    }
    documentChanged();
    refreshLayoutAndView();
    m_playback->refreshPlaybackSetup();
    m_playback->loadDocumentSamples(true);
}

// A selection without a part has id 0, and silent parts have no settings to open from here; both
// end quietly.
void QelScoreWindow::staffSettingsForSelectionCommand()
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    const std::int32_t part = m_ui_state->selection().partId();
    if (part == 0 || partIsSilent(m_doc->model(), std::uint32_t(part)))
        return;
    staffSettingsCommand(part);
}

// Looks up what lies under the stored context point afresh, then reads the part from that result.
// Nothing opens when the point hits nothing or something without a part.
void QelScoreWindow::staffSettingsAtPointCommand()
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    Score_layout* layout = currentLayout();
    if (layout == nullptr)
        return;
    updatePointInfo(*m_ui_state, *layout, m_context_point_x, m_context_point_y);
    if (!m_ui_state->pointer().contextFound())
        return;
    const std::uint32_t part = m_ui_state->pointer().contextInfo().m_part_id;
    if (part != 0)
        staffSettingsCommand(std::int32_t(part));
}

// The dialog only collects a track reference, channel and scope. They are put in the UI state as
// an entry, and updateFromState then acts on it, so the entry has to be set first.
void QelScoreWindow::changeInstrumentCommand(std::int32_t partId)
{
    if (m_doc == nullptr || m_ui_state == nullptr || m_doc->model().findPart(partId) == nullptr)
        return;
    std::uint32_t ref = 0;
    // These starting values matter only to a runner that leaves them alone; the dialog path
    // overwrites all three.
    std::int32_t channel = 0, scope = 2;
    if (m_dialogs->changeInstrumentDialogRunner()) {
        if (!m_dialogs->changeInstrumentDialogRunner()(partId, ref, channel, scope))
            return;
    } else {
        QelUseInstrumentDlg dialog(m_doc->model(), partId, m_ui_state->modes().playPos());
        if (dialog.runModalOverActive() != kIdOk)
            return;
        ref = dialog.chosenTrackRef();
        channel = dialog.channel();
        scope = dialog.voiceScope();
    }
    m_playback->refreshPlaybackSetup();
    m_ui_state->setUseInstrumentEntry({ref}, std::uint32_t(channel), scope);
    updateFromState();
}

// The dialog reports each change through m_after_change while it is open; the menus, view, mixer
// and playback follow only once it is accepted.
void QelScoreWindow::scorePartsCommand()
{
    if (m_doc == nullptr)
        return;
    QelScoreSetupDlg dialog(m_doc->model(), layoutIndexOf(*this));
    dialog.m_after_change = [this] { documentChanged(); };
    if (m_dialogs->runCommandDialog(dialog) != kIdOk)
        return;
    // The parts menu is emptied before it is built again, or old entries would remain beside the
    // new ones; check marks come last because they need the new items.
    m_commands->resetDynamicPartsMenu();
    m_commands->buildDynamicPartsMenu();
    m_commands->checkDynamicPartsMenu();
    refreshLayoutAndView();
    m_playback->refreshPlaybackSetup();
    refreshMixerConsole();
    m_playback->loadDocumentSamples(true);
    m_playback->refreshPlayingParts();
}

void QelScoreWindow::pluginManagerCommand()
{
    QelEditVstEnableDlg dialog;
    if (m_dialogs->runCommandDialog(dialog) != kIdOk)
        return;
    // The sound sources may have changed: the instrument palettes are built
    // again and placed, the panels shown for the mode.
    if (m_interfaces) {
        m_interfaces->rebuildInstrumentPalettes();
        if (m_ui_state)
            m_interfaces->updateVisibility(*m_ui_state);
    }
    serviceInterfaces();
}

// The view index is tested for being negative before the cast to an unsigned type, where -1 would
// turn into a huge number.
void QelScoreWindow::layoutOptionsCommand(std::int32_t view)
{
    if (m_doc == nullptr || view < 0 || std::size_t(view) >= m_doc->model().viewCount())
        return;
    QelLayoutDlg dialog(m_doc->model(), std::size_t(view));
    dialog.load();
    dialog.m_after_change = [this] { documentChanged(); };
    // The dialog's result is not looked at: the score is laid out and redrawn after a cancel as
    // well.
    m_dialogs->runCommandDialog(dialog);
    relayoutAndRedraw();
}
