// The score window's workstation link: "Send to Arrangio..." opens a link
// panel on the document, centred and owned, as many as are asked for; the
// links share the window's host. Window thread only.
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"

#include "score/model/score_model.h"
#include "ui-win32/qelappctl.h"
#include "ui/services/ui_arrangio_bounce.h"
#include "ui/services/ui_arrangio_link.h"
#include "ui/state/ui_state.h"

#include <memory>

void QelScoreWindow::sendToArrangioCommand()
{
    if (!hasDocument())
        return;
    if (!m_arrangio_host)
        m_arrangio_host = std::make_shared<Arrangio_window_host>([this] { return currentLayout(); },
                                                                 [this](bool merge) { m_merge_to_arrangio = merge; });
    auto link = std::make_unique<UI_arrangio_link>(*m_arrangio_host);
    if (QelAppPublic* app = QelAppCtl::instance())
        link->setSenderName(app->productName());
    const unit_vector& names = m_doc->model().documentName();
    // A score opened from a file keeps its name on the document only.
    const ustring name = names.empty() ? m_doc->displayName() : ustring(names.begin(), names.end());
    link->prepareExchange(name);
    if (m_ui_state != nullptr)
        link->copyStaffSelection(m_ui_state->selection().staffs());
    link->setMerge(m_merge_to_arrangio);
    m_panels->openPanel(std::move(link), true, false, true);
}
