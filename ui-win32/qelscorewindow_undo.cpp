// Undo and redo of the score window, its handling of the playback-state
// message (WM_USER+9) and the duties of its timers. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/window.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/qelscoreview.h"
#include "ui-interface/ui_interface.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr char kUndoSource[] = "qelscorewindow";
// The action number handed to performAction when a pending play request is taken up.
constexpr std::int32_t kActionStartPlayback = 164;

}  // namespace

void QelScoreWindow::undoCommand()
{
    undoOrRedo(true);
}

void QelScoreWindow::redoCommand()
{
    undoOrRedo(false);
}

// Both commands share this path, so they differ only in the model call, the direction of the
// change count and the call to the MIDI input.
void QelScoreWindow::undoOrRedo(bool undo)
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    UI_state& state = *m_ui_state;
    // The keys belong to the text being edited in place.
    if (state.m_inplace_active)
        return;
    // Done before the model changes, so no selection or half-typed key sequence is carried over
    // into the restored score. It happens even when there is no step to undo.
    state.clearKeySequence();
    state.clearSelection();
    Score_model& model = m_doc->model();
    // The model reports whether a step was really taken; with an empty history the count, title
    // and panels stay untouched.
    if (undo ? model.undo() : model.redo()) {
        // Back at the saved step the document is clean again.
        if (undo)
            m_doc->uncountChange();
        else
            m_doc->countChange();
        // The title comes after the count, so that whatever it reads from the document is already
        // up to date.
        updateWindowTitle();
        refreshLayoutAndView();
        if (m_interfaces) {
            m_interfaces->onUndoRedo(state.m_uimode);
            serviceInterfaces();
        }
        // Step entry keeps its own position in the MIDI input, which has to follow the score back
        // or forward.
        if (state.isStepMode() && state.m_midi_input) {
            if (undo)
                state.m_midi_input->onUndo();
            else
                state.m_midi_input->onRedo();
        }
    }
    // Needed even when nothing was undone, because the selection was cleared and must vanish from
    // the picture.
    invalidateView();
}

// The box object can outlast its window, so having the object is not enough to say it is on the
// screen.
bool QelScoreWindow::locatingBoxShown() const
{
    return m_locating_box != nullptr && m_locating_box->window() != nullptr;
}

void QelScoreWindow::onPlaybackStateChanged()
{
    QelAppPublic* app = QelAppCtl::instance();
    const bool mainWindow = isMainWindow();
    Ply_control* dispatcher = getDispatcher();
    const bool resetPending = dispatcher != nullptr && dispatcher->isResetPending();
    // A pending reset is remembered until a message arrives with it over, and the playback setup
    // is then refreshed once. With messages that see pending, pending, over, over, the refresh
    // happens at the third and not at the fourth.
    if (resetPending) {
        m_engine_reset_seen = true;
    } else if (m_engine_reset_seen) {
        refreshPlaybackSetup();
        m_engine_reset_seen = false;
    }
    const bool installing = app != nullptr && app->isInstallingSoundPack();
    // State messages keep coming during a reset, so the box is opened only if none is up. Other
    // windows and a running sound pack installation leave it out.
    if (resetPending && mainWindow && !locatingBoxShown() && !installing) {
        // The box closes itself once the reset is over.
        m_locating_box = openModelessBox(translate(u"Locating samples...", kUndoSource),
                                         [] {
                                             // The dispatcher is asked for afresh at each check,
                                             // since the one seen at opening may be gone by then;
                                             // without one the box closes too.
                                             Ply_control* control = getDispatcher();
                                             return control != nullptr && control->isResetPending();
                                         });
    }
    // An outside request to play starts in one window only: the main one.
    if (dispatcher != nullptr && mainWindow && !dispatcher->isPlaying() && dispatcher->isControlPending())
        performAction(kActionStartPlayback, true);
    if (m_toolbar_view != nullptr && dispatcher != nullptr)
        m_toolbar_view->serviceRequests();
}

void QelScoreWindow::onWindowTimer(std::uint32_t timerId)
{
    // Each timer id has its own branch and an unknown id does nothing. The slow tick gives panels
    // their timer call, the fast one redraws them from the state.
    if (timerId == kWindowSlowTimer) {
        if (m_toolbar_view != nullptr) {
            if (UI_interface* panel = m_toolbar_view->panel())
                panel->onTimer();
            m_toolbar_view->serviceRequests();
        }
        if (m_interfaces) {
            m_interfaces->onTimer();
            serviceInterfaces();
        }
        return;
    }
    if (timerId == kWindowFastTimer) {
        if (m_interfaces) {
            m_interfaces->refreshVisible(*m_ui_state);
            serviceInterfaces();
        }
        if (m_toolbar_view != nullptr) {
            if (UI_interface* panel = m_toolbar_view->panel())
                panel->refresh();
            m_toolbar_view->serviceRequests();
        }
    }
}
