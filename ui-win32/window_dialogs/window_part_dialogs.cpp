// The score window's part dialogs: Staff Settings, Change Instrument,
// Score Parts, the layout options and the Plug-in Manager, each opened as a
// user opens it. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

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
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"
#include "ui/state/ui_state.h"

namespace {

// Runs the part and layout dialogs and carries a confirmed result into the model, the playback and
// the view. The two commands that start from the selection or from a clicked point only work out a
// part id; staffSettingsCommand then does the editing and keeps it undoable. Change Instrument
// leaves its choice in the UI state instead of building a delta. The helper below supplies the
// layout index for staff settings and Score Parts, using the index in the mode state when the
// current layout is not found among the model's views.
std::size_t layoutIndexOf(const QelScoreWindow& window)
{
    const std::int32_t index = viewIndexOf(window.document()->model(), window.currentLayout());
    if (index >= 0)
        return std::size_t(index);
    return window.uiState().modes().layoutIndex();
}

}  // namespace

// Edits a copy of the part's settings and writes the difference to the model as a delta. An
// unknown part id ends the command before a dialog opens.
void QelWindowDialogs::staffSettingsCommand(std::int32_t partId)
{
    if (m_window.document() == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    const Score_part* part = model.findPart(partId);
    if (part == nullptr)
        return;
    UI_part_setup record;
    record.readFromPart(model, *part);
    record.setPartId(std::uint32_t(partId));
    UI_part_setup edited = record;
    // A runner stands in for the dialog and edits the record in place; false from it counts as a
    // cancel.
    if (staffSettingsDialogRunner()) {
        if (!staffSettingsDialogRunner()(edited))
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
    Core_packet_list inverse;
    bool applied = false;
    // An empty delta adds no undo entry, so confirming unchanged settings leaves the undo history
    // as it was.
    if (delta.count() > 0) {
        model.applyDelta(delta, inverse, true);
        // applyDelta fills the inverse, so the undo entry can be pushed only after it.
        model.pushUndo(inverse);
        applied = true;
    }
    // A trigger instrument makes the part the view's trigger part, in the same step.
    if (edited.isTriggerInstrument()) {
        const std::size_t n = layoutIndexOf(m_window);
        if (const Core_packet* layout = model.layoutControlPacket(n)) {
            // The change is made on a copy, and updateLayoutControl turns it into steps. Writing
            // to the model's own packet would bypass the delta and its undo.
            Core_packet wanted = *layout;
            wanted.setUInt32(PROP_TRIGGER_PART, std::uint32_t(partId));
            Core_packet_list steps;
            if (updateLayoutControl(model, n, wanted, steps)) {
                Core_packet_list back;
                model.applyDelta(steps, back, true);
                // If the settings were already applied, the trigger change joins that undo entry,
                // so one undo takes back both. Otherwise it needs an entry of its own.
                if (applied)
                    model.mergeUndo(back);
                else
                    model.pushUndo(back);
                applied = true;
            }
        }
    }
    // Nothing reached the model, so the samples and the view are not refreshed.
    if (!applied)
        return;
    m_window.uiState().markChanged(UI_change::instrument_panels);
    m_window.uiState().markChanged(UI_change::part_voice);
    m_window.documentChanged();
    m_window.refreshLayoutAndView();
    m_window.playback().refreshPlaybackSetup();
    m_window.playback().loadDocumentSamples(true);
}

void QelWindowDialogs::staffSettingsForSelectionCommand()
{
    if (m_window.document() == nullptr)
        return;
    const std::int32_t part = m_window.uiState().selection().partId();
    // Part id 0 counts as no part selected. Silent parts are turned away here, before the dialog.
    if (part == 0 || partIsSilent(m_window.document()->model(), std::uint32_t(part)))
        return;
    staffSettingsCommand(part);
}

void QelWindowDialogs::staffSettingsAtPointCommand()
{
    if (m_window.document() == nullptr)
        return;
    Score_layout* layout = m_window.currentLayout();
    if (layout == nullptr)
        return;
    // This renews the context information from the popup's point, so it must run before
    // contextFound and contextInfo are read.
    updatePointInfo(m_window.uiState(), *layout, m_window.popups().contextPointX(), m_window.popups().contextPointY());
    if (!m_window.uiState().pointer().contextFound())
        return;
    const std::uint32_t part = m_window.uiState().pointer().contextInfo().m_part_id;
    if (part != 0)
        staffSettingsCommand(std::int32_t(part));
}

void QelWindowDialogs::changeInstrumentCommand(std::int32_t partId)
{
    if (m_window.document() == nullptr || m_window.document()->model().findPart(partId) == nullptr)
        return;
    std::uint32_t ref = 0;
    std::int32_t channel = 0, scope = 2;
    if (changeInstrumentDialogRunner()) {
        if (!changeInstrumentDialogRunner()(partId, ref, channel, scope))
            return;
    } else {
        QelUseInstrumentDlg dialog(m_window.document()->model(), partId, m_window.uiState().modes().playPos());
        if (dialog.runModalOverActive() != kIdOk)
            return;
        ref = dialog.chosenTrackRef();
        channel = dialog.channel();
        scope = dialog.voiceScope();
    }
    m_window.playback().refreshPlaybackSetup();
    // The chosen track, channel and scope are put in the UI state, and updateFromState then brings
    // the window in line with them.
    m_window.uiState().setUseInstrumentEntry({ref}, std::uint32_t(channel), scope);
    m_window.updateFromState();
}

void QelWindowDialogs::scorePartsCommand()
{
    if (m_window.document() == nullptr)
        return;
    QelScoreSetupDlg dialog(m_window.document()->model(), layoutIndexOf(m_window));
    // The callback captures this, and it goes away with the local dialog when the command returns.
    dialog.m_after_change = [this] { m_window.documentChanged(); };
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // The old menu entries are reset before the new ones are built, and the check marks come last
    // because they need the finished entries.
    m_window.commands().resetDynamicPartsMenu();
    m_window.commands().buildDynamicPartsMenu();
    m_window.commands().checkDynamicPartsMenu();
    m_window.refreshLayoutAndView();
    m_window.playback().refreshPlaybackSetup();
    m_window.panels().refreshMixerConsole();
    m_window.playback().loadDocumentSamples(true);
    m_window.playback().refreshPlayingParts();
}

void QelWindowDialogs::pluginManagerCommand()
{
    QelEditVstEnableDlg dialog;
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // The sound sources may have changed: the instrument palettes are built
    // again and placed, the panels shown for the mode.
    if (m_window.interfaces() != nullptr) {
        m_window.interfaces()->rebuildInstrumentPalettes();
        if (m_window.interfaces()->updateVisibility(m_window.uiState()))
            m_window.uiState().markChanged(UI_change::instrument_panels);
    }
    m_window.serviceInterfaces();
}

void QelWindowDialogs::layoutOptionsCommand(std::int32_t view)
{
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    // With 3 views, 0 to 2 pass.
    if (m_window.document() == nullptr || view < 0 || std::size_t(view) >= m_window.document()->model().viewCount())
        return;
    QelLayoutDlg dialog(m_window.document()->model(), std::size_t(view));
    dialog.load();
    dialog.m_after_change = [this] { m_window.documentChanged(); };
    // The dialog's result is not looked at: the relayout below runs after a cancel too.
    runCommandDialog(dialog);
    m_window.relayoutAndRedraw();
}
