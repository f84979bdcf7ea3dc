// Score Setup: the parts-control mode entered or left, the views bound to
// the layout again and the panels brought up to the mode.
#include "ui-win32/qelscorewindow.h"

#include "score/model/score_model.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

void QelScoreWindow::scoreSetupCommand()
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    UI_state& state = *m_ui_state;
    if (state.modes().isPartsControlMode()) {
        state.setUIMode(kModeSelect);
        m_playback->loadDocumentSamples(true);
        if (state.modes().layoutIndex() >= m_doc->model().viewCount())
            state.modes().setLayoutIndex(0);
    } else {
        state.setUIMode(kModePartsControl);
    }
    showCurrentLayout();
    if (QelScoreView* v = view())
        v->setScrollOffset(0, 0, true);
    if (m_interfaces)
        m_interfaces->updateVisibility(state);
    updateFromState();
    serviceInterfaces();
}
