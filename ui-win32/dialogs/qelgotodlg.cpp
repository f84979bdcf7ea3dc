/*
 * Opens with the remembered texts, whatever the caller had put in the fields, and remembers the
 * new ones on OK. Cancel leaves the memory alone and the fields as they were at opening.
 */
#include "ui-win32/dialogs/qelgotodlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

bool QelGoToDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    const Go_to_texts kept = rememberedGoTo();
    m_measure = kept.measure;
    m_rehearsal = kept.rehearsal;
    return textToControl(*this, kGoToMeasure, m_measure) && textToControl(*this, kGoToRehearsal, m_rehearsal);
}

void QelGoToDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdCancel) {
        endDialog(kIdCancel);
        return;
    }
    if (id != kIdOk)
        return;
    // Without the measure control neither field is read, and the texts from the opening are
    // remembered again.
    if (control(kGoToMeasure) != nullptr) {
        m_measure = textFromControl(*this, kGoToMeasure);
        if (control(kGoToRehearsal) != nullptr)
            m_rehearsal = textFromControl(*this, kGoToRehearsal);
    }
    rememberGoTo({m_measure, m_rehearsal});
    endDialog(kIdOk);
}
