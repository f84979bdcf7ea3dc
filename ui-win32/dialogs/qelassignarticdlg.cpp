/*
 * Offers the articulations with m_articulation preselected; OK and Cancel alike read the list back
 * into that field before the dialog ends with their id.
 */
#include "ui-win32/dialogs/qelassignarticdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogtables.h"

bool QelAssignArticDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    fillArticulationList(*this);
    // Needs the filled list, as the entry is chosen by its code.
    comboDataToControl(*this, kArticulationList, m_articulation);
    return true;
}

void QelAssignArticDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    std::intptr_t value = 0;
    if (comboDataFromControl(*this, kArticulationList, value))
        m_articulation = static_cast<std::int32_t>(value);
    endDialog(id);
}
