// Score Setup's parts-control mode entered or left, and the rehearsal
// playlist over the score view. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "score/model/score_model.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

// Switches the window between parts control and select mode, and opens the playlist. Leaving parts
// control loads the samples again and makes sure the layout index is valid; both directions then
// show the current layout from its top left corner and bring the panels in line with the new mode.
void QelWindowDialogs::scoreSetupCommand()
{
    if (m_window.document() == nullptr)
        return;
    UI_state& state = m_window.uiState();
    if (state.modes().isPartsControlMode()) {
        state.setUIMode(kModeSelect);
        m_window.playback().loadDocumentSamples(true);
        // The index must be valid before showCurrentLayout runs: with 2 views left, an index of 2
        // falls back to 0.
        if (state.modes().layoutIndex() >= m_window.document()->model().viewCount())
            state.modes().setLayoutIndex(0);
    } else {
        state.setUIMode(kModePartsControl);
    }
    m_window.commands().showCurrentLayout();
    if (QelScoreView* v = m_window.view())
        v->setScrollOffset(0, 0, true);
    // Visibility is worked out from the state, so the mode has to be set by now.
    if (m_window.interfaces() != nullptr && m_window.interfaces()->updateVisibility(state))
        state.markChanged(UI_change::instrument_panels);
    m_window.updateFromState();
    m_window.serviceInterfaces();
}

void QelWindowDialogs::showPlaylistCommand()
{
    if (m_window.document() == nullptr || m_window.interfaces() == nullptr)
        return;
    if (!m_window.interfaces()->openPlaylist(m_window.document()->model()))
        return;
    m_window.serviceInterfaces();
    m_window.invalidateView();
}
