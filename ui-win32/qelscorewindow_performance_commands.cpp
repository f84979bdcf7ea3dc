// File > MIDI Device Commands...: the performance-commands panel in a tool
// window of its own, and the learn flag that routes MIDI notes to it while
// it is open. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui/setup/ui_performance_commands.h"
#include "ui/state/ui_state.h"

#include <memory>

void QelScoreWindow::midiDeviceCommandsCommand()
{
    if (m_ui_state->modes().isPerformMode())
        m_playback->stopCommand();
    m_panels->closePerformancePanel();
    QelPanelView* panel = m_panels->openPanel(std::make_unique<UI_performance_commands>(), true, true, true);
    if (panel == nullptr)
        return;
    m_panels->setPerformancePanel(panel);
    m_ui_state->entry().clearLearnNotes();
    m_ui_state->entry().setControllerLearn(true);
}
