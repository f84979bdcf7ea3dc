// Undo and redo of the score window: the model's step back or forward, the
// change count that follows it and the refresh of view and panels. Window
// thread only.
#include "ui-win32/window/qelscorewindow.h"

#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

void QelScoreWindow::undoCommand()
{
    undoOrRedo(true);
}

void QelScoreWindow::redoCommand()
{
    undoOrRedo(false);
}

void QelScoreWindow::undoOrRedo(bool undo)
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    UI_state& state = *m_ui_state;
    // The keys belong to the text being edited in place.
    if (state.entry().inplaceActive())
        return;
    state.clearKeySequence();
    // Where the cursor and the selection are drawn now is drawn again; the
    // selection, when it cannot be placed, with all of the view.
    // A selection the view can place is drawn again there alone.
    QelScoreView* shown = view();
    const bool placed = shown != nullptr && shown->staleSelectionShown();
    if (shown != nullptr)
        shown->invalidateCursor();
    state.clearSelection(placed ? UI_state::Cleared_shown::in_place : UI_state::Cleared_shown::redraw_view);
    m_panels->commitPacketEditor();
    Score_model& model = m_doc->model();
    if (undo ? model.undo() : model.redo()) {
        // Back at the saved step the document is clean again.
        if (undo)
            m_doc->uncountChange();
        else
            m_doc->countChange();
        updateWindowTitle();
        m_panels->refreshPacketEditor();
        state.entry().collectUsedChords(model);
        refreshLayoutAndView();
        m_panels->refreshRulesEditorTitles();
        if (m_interfaces) {
            m_interfaces->onUndoRedo(state.modes().mode());
            serviceInterfaces();
        }
        if (state.modes().isStepMode() && state.modes().midiInput()) {
            if (undo)
                state.modes().midiInput()->followUndo(m_doc->model(), state);
            else
                state.modes().midiInput()->followRedo(m_doc->model(), state);
        }
    }
    // The refresh drew afresh what the step changed (all of it when it
    // changed the pages); a selection cleared without a step is shown here.
    // A picture gone stale whole is painted whole.
    if (!applyResult(Action_result{}).has(UI_change::redraw))
        if (QelScoreView* v = view(); v != nullptr && v->pictureStale())
            v->repaintAll();
}
