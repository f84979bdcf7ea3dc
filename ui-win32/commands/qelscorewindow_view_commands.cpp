// The pointer on the screen, which the zoom steps are taken about. Window
// thread.
#include "ui-win32/window/qelscorewindow.h"

#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui/state/ui_state.h"

bool QelScoreWindow::pointerOnScreen(platform::window::Point& point) const
{
    platform::window::Window* frame = frameWindow();
    if (frame == nullptr)
        return false;
    point = frame->display().pointerOnRoot();
    return true;
}
