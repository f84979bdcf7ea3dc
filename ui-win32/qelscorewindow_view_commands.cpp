// The score window's side of the View menu's commands: the transposition of
// incoming MIDI notes, the pointer on the screen the zoom steps about, and
// MIDI entry from the context menu's point. Window thread.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"

void QelScoreWindow::setMidiInputTransposition(bool on)
{
    if (Ply_midi_in* input = getMidiInput())
        input->setTransposeInput(on);
}

bool QelScoreWindow::pointerOnScreen(platform::window::Point& point) const
{
    platform::window::Window* frame = frameWindow();
    if (frame == nullptr)
        return false;
    point = frame->display().pointerOnRoot();
    return true;
}

void QelScoreWindow::midiEntryAtPointCommand()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    UI_state& state = *m_ui_state;
    updatePointInfo(state, *layout, m_context_point_x, m_context_point_y);
    state.clearSelection();
    if (state.modes().midiInput())
        state.modes().midiInput()->startEntryAt(m_doc->model(), *layout, state, state.selection().partId(),
                                                state.selection().staffNum(), state.pointer().contextInfo().m_over_pos,
                                                false);
    if (QelScoreView* v = view()) {
        v->refreshCursorObject();
        v->invalidateAll();
    }
}
