// The score window's side of the View menu's commands: the transposition of
// incoming MIDI notes, the pointer on the screen the zoom steps about, and
// MIDI entry from the context menu's point. Window thread.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui/state/ui_state.h"

bool QelScoreWindow::pointerOnScreen(platform::window::Point& point) const
{
    platform::window::Window* frame = frameWindow();
    if (frame == nullptr)
        return false;
    point = frame->display().pointerOnRoot();
    return true;
}
