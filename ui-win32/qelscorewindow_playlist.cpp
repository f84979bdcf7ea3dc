// The rehearsal playlist over the score view: opened from the Window menu
// into the panel set's slot. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_interfaces.h"

void QelScoreWindow::showPlaylistCommand()
{
    if (m_doc == nullptr || !m_interfaces)
        return;
    if (!m_interfaces->openPlaylist(m_doc->model()))
        return;
    serviceInterfaces();
    invalidateView();
}
