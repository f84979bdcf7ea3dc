// The score window's audio export: the "Export Audio" panel opened on the
// document's export folder and name, and the MP3 the publishing export
// bounces beside its PDF. Window thread only.
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"

#include "score/model/score_model.h"
#include "ui-guis/console/ui_bounce.h"

#include <memory>

namespace {

std::unique_ptr<UI_bounce> bouncePanel(QelScoreWindow& window, const ustring& folder, const ustring& name)
{
    auto panel = std::make_unique<UI_bounce>();
    panel->setFolder(folder);
    panel->setBaseName(name);
    panel->readDocumentInfo(window.document()->model(), window.currentLayout());
    return panel;
}

}  // namespace

void QelScoreWindow::exportAudioCommand()
{
    if (!hasDocument())
        return;
    m_panels->openPanel(bouncePanel(*this, m_doc->exportFolder(), m_doc->exportBaseName()), true, false, true);
}

void QelScoreWindow::exportPublishingAudio(const ustring& folder, const ustring& stem)
{
    if (!hasDocument())
        return;
    std::unique_ptr<UI_bounce> owned = bouncePanel(*this, folder, stem);
    UI_bounce* bounce = owned.get();
    QelPanelView* view = m_panels->openPanel(std::move(owned), true, false, true);
    if (view == nullptr)
        return;
    bounce->setFormat(kBounceMp3);
    const bool started = bounce->setState(kBounceRunning);
    bounce->setShareAfterBounce(false);
    // The render starts, or the refusal's warning is shown.
    view->serviceRequests();
    if (!started)
        m_panels->closePanel(view);
}
