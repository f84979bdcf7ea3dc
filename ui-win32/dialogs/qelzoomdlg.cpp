#include "ui-win32/dialogs/qelzoomdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"

namespace {

constexpr int kZoomPrecision = 15;

}  // namespace

bool QelZoomDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    return floatToControl(*this, kZoomPercent, m_zoomPercent, kZoomPrecision);
}

void QelZoomDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    floatFromControl(*this, kZoomPercent, m_zoomPercent);
    endDialog(id);
}
