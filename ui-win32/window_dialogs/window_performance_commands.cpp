// File > MIDI Device Commands...: the performance-commands panel in a tool
// window of its own, and the learn flag that routes MIDI notes to it while
// it is open. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/setup/ui_performance_commands.h"
#include "ui/state/ui_state.h"

#include <memory>

void QelWindowDialogs::midiDeviceCommandsCommand()
{
    if (m_window.uiState().modes().isPerformMode())
        m_window.playback().stopCommand();
    m_window.panels().closePerformancePanel();
    QelPanelView* panel = m_window.panels().openPanel(std::make_unique<UI_performance_commands>(), true, true, true);
    if (panel == nullptr)
        return;
    m_window.panels().setPerformancePanel(panel);
    m_window.uiState().entry().clearLearnNotes();
    m_window.uiState().entry().setControllerLearn(true);
}
