// The rehearsal playlist over the score view, opened from the Window menu
// into the panel set's slot, and the launch screen's recent documents.
// Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "ui-win32/qelappctl.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui/state/ui_state.h"
#include "util/path_text.h"
#include "util/util_localization.h"

void QelScoreWindow::showPlaylistCommand()
{
    if (m_doc == nullptr || !m_interfaces)
        return;
    if (!m_interfaces->openPlaylist(m_doc->model()))
        return;
    serviceInterfaces();
    invalidateView();
}

void QelScoreWindow::setUpLaunchScreen()
{
    if (!m_interfaces || !m_ui_state->modes().isLaunchMode())
        return;
    showProgressText(translate(u"Setting up launch screen...", "qelscorewindow"));
    std::vector<ustring> paths;
    if (QelAppPublic* app = QelAppCtl::instance()) {
        const Qel_recent_documents recent = app->recentDocuments().copy();
        for (const std::filesystem::path& path : recent.entries())
            paths.push_back(pathDisplayText(path));
    }
    if (m_interfaces->setRecentDocuments(paths))
        serviceInterfaces();
}
