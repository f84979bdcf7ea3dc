#include "ui-win32/dialogs/qeltweakdynamicsdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

bool QelTweakDynamicsDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    m_tweak = rememberedTweak();
    return textToControl(*this, kTweakText, m_tweak);
}

void QelTweakDynamicsDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdCancel) {
        endDialog(kIdCancel);
        return;
    }
    if (id != kIdOk)
        return;
    if (control(kTweakText) != nullptr)
        m_tweak = textFromControl(*this, kTweakText);
    rememberTweak(m_tweak);
    endDialog(kIdOk);
}
