// The score window and the Preferences dialog's OK: its two messages apply
// the new preferences and theme in every window. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "score/model/score_model.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/view/qelscoreview.h"

void QelScoreWindow::onPreferencesChanged()
{
    applyPreferencesToState();
    if (m_doc != nullptr) {
        m_doc->model().bumpMeasuresRevision();
        m_doc->model().bumpDocumentRevision();
    }
    updateFromState();
}

void QelScoreWindow::onThemeChanged()
{
    loadTheme();
    if (QelScoreView* v = view(); v != nullptr && m_toolbar_view != nullptr)
        m_toolbar_view->takeTheme(v->screenResources());
    invalidateView();
}
