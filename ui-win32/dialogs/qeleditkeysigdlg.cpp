/*
 * Fills the tonic and mode lists, shows the fields in the controls and copies them back when the
 * dialog closes. A new choice in either list goes to onKeySelectionChanged, while a click on the
 * all-staves box refreshes the concert key box. OK and Cancel take the same path, so a caller must
 * look at the end code before using the fields.
 */
#include "ui-win32/dialogs/qeleditkeysigdlg.h"

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogtables.h"

bool QelEditKeysigDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    // The naturals always start unchecked.
    m_cancellationNaturals = false;
    centerOver(parentWindow());
    fillTonicList(*this);
    fillModeList(*this);
    // Both lists must be filled by now, since an entry is picked by its data.
    comboDataToControl(*this, kTonicList, m_tonic);
    comboDataToControl(*this, kModeList, m_mode);
    checkToControl(*this, kKeysigConcertKey, m_concertKey);
    checkToControl(*this, kKeysigAllStaves, m_allStaves);
    checkToControl(*this, kKeysigNaturals, m_cancellationNaturals);
    updateConcertKeyBox(*this);
    updateKeyOkButton(*this);
    return true;
}

void QelEditKeysigDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if ((id == kTonicList || id == kModeList) && code == kSelectionChanged) {
        onKeySelectionChanged(*this);
    } else if (id == kKeysigAllStaves && code == kButtonClicked) {
        updateConcertKeyBox(*this);
    } else if (id == kIdOk || id == kIdCancel) {
        std::intptr_t value = 0;
        // A failed read stops the copy: when only the mode fails, the new tonic is stored but the
        // mode and the boxes keep their old values.
        if (comboDataFromControl(*this, kTonicList, value)) {
            m_tonic = static_cast<std::int32_t>(value);
            if (comboDataFromControl(*this, kModeList, value)) {
                m_mode = static_cast<std::int32_t>(value);
                m_concertKey = checkFromControl(*this, kKeysigConcertKey);
                m_allStaves = checkFromControl(*this, kKeysigAllStaves);
                m_cancellationNaturals = checkFromControl(*this, kKeysigNaturals);
            }
        }
        endDialog(id);
    }
}
