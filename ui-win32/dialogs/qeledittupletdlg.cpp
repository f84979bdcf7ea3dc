/*
 * Shows the tuplet counts as plain texts beside a bracket list and a ratio box, and stores them
 * again on OK and Cancel alike. The counts are not parsed here, so the caller can get back any
 * text.
 */
#include "ui-win32/dialogs/qeledittupletdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogtables.h"

namespace {

constexpr char kTupletSource[] = "qeledittupletdlg";

constexpr Dialog_choice kBrackets[] = {
    {u"Auto Bracket", kBracketAuto}, {u"Show Bracket", kBracketShow}, {u"Hide Bracket", kBracketHide}};

}  // namespace

bool QelEditTupletDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    // The list needs its entries before comboDataToControl can pick the one for m_bracket.
    fillChoiceList(*this, kTupletBracket, kBrackets, kTupletSource);
    if (!textToControl(*this, kTupletFit, m_fit) || !textToControl(*this, kTupletInto, m_into))
        return false;
    checkToControl(*this, kTupletShowRatio, m_showRatio);
    comboDataToControl(*this, kTupletBracket, m_bracket);
    return true;
}

void QelEditTupletDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    // Without both count controls no field changes. The bracket also keeps its old code when the
    // list yields none.
    if (control(kTupletFit) != nullptr && control(kTupletInto) != nullptr) {
        m_fit = textFromControl(*this, kTupletFit);
        m_into = textFromControl(*this, kTupletInto);
        m_showRatio = checkFromControl(*this, kTupletShowRatio);
        std::intptr_t bracket = 0;
        if (comboDataFromControl(*this, kTupletBracket, bracket))
            m_bracket = static_cast<std::int32_t>(bracket);
    }
    endDialog(id);
}
