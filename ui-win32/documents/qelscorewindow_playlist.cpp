// The launch screen's recent documents. Window thread only.
#include "ui-win32/window/qelscorewindow.h"

#include "ui-win32/frame/window_frame.h"

#include "ui-win32/application/qelappctl.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/state/ui_state.h"
#include "util/path_text.h"
#include "util/util_localization.h"

void QelScoreWindow::setUpLaunchScreen()
{
    if (!m_interfaces || !m_ui_state->modes().isLaunchMode())
        return;
    m_frame->showProgressText(translate(u"Setting up launch screen...", "qelscorewindow"));
    std::vector<ustring> paths;
    if (QelAppPublic* app = QelAppCtl::instance()) {
        const Qel_recent_documents recent = app->recentDocuments().copy();
        for (const std::filesystem::path& path : recent.entries())
            paths.push_back(pathDisplayText(path));
    }
    if (m_interfaces->setRecentDocuments(paths))
        serviceInterfaces();
}
