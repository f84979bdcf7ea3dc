/*
 * Shows the time signature texts, the beaming pattern and two boxes, and copies them back
 * unparsed. OK and Cancel both store the fields, so the caller must test the end code.
 */
#include "ui-win32/dialogs/qeledittimesigdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"

bool QelEditTimesigDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    // The chain stops at the first text that cannot be shown, and then the boxes are not set
    // either.
    if (textToControl(*this, kTimesigUpper, m_upper) && textToControl(*this, kTimesigLower, m_lower) &&
        textToControl(*this, kTimesigBeaming, m_beaming)) {
        checkToControl(*this, kTimesigCommon, m_commonOrCut);
        checkToControl(*this, kTimesigAllStaves, m_allStaves);
    }
    return true;
}

void QelEditTimesigDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    // All three text controls must exist before a field is overwritten, so the fields change
    // together or not at all.
    if (control(kTimesigUpper) != nullptr && control(kTimesigLower) != nullptr && control(kTimesigBeaming) != nullptr) {
        m_upper = textFromControl(*this, kTimesigUpper);
        m_lower = textFromControl(*this, kTimesigLower);
        m_beaming = textFromControl(*this, kTimesigBeaming);
        m_commonOrCut = checkFromControl(*this, kTimesigCommon);
        m_allStaves = checkFromControl(*this, kTimesigAllStaves);
    }
    endDialog(id);
}
