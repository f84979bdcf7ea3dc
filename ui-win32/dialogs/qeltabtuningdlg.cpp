/*
 * Turns a tablature tuning into editable text and back. loadTuning comes first, because it sets
 * the texts and the string count that checkTexts later compares against. OK and Cancel both go
 * through onClose, which copies the controls into the members. Only an OK whose texts pass every
 * check builds m_tuning and ends the dialog with kIdOk.
 */
#include "ui-win32/dialogs/qeltabtuningdlg.h"

#include "score/values/pitch_list.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

constexpr char kTabTuningSource[] = "qeltabtuningdlg";

// Without a display no box can be run and the fault goes unshown; the dialog stays open all the
// same.
void showFaultBox(QelTabTuningDlg& dialog, const ustring& text)
{
    if (dialog.display() == nullptr)
        return;
    QelMessageBox box;
    box.m_message = text;
    box.runModal(*dialog.display(), dialog.window());
}

}  // namespace

void QelTabTuningDlg::loadTuning(const Score_tab_tuning& tuning)
{
    Score_pitch_list list;
    list.pitches = tuning.stringPitches();
    // The tuning has string 1 first, the text has it last: strings 1, 2, 3 are written as 3, 2, 1.
    // checkTexts reverses them back.
    std::reverse(list.pitches.begin(), list.pitches.end());
    m_tuningText = list.toString();
    m_stringCount = static_cast<std::int32_t>(list.pitches.size());
    m_capoText = formatWideString(u"%d", static_cast<int>(tuning.capo()));
}

bool QelTabTuningDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    // Both boxes start from these values on each run, whatever the members held before.
    m_showStringTuning = false;
    m_showCapoText = true;
    centerOver(parentWindow());
    if (!textToControl(*this, kTabTuningText, m_tuningText) || !textToControl(*this, kTabTuningCapo, m_capoText))
        return false;
    checkToControl(*this, kTabTuningShowTuning, m_showStringTuning);
    checkToControl(*this, kTabTuningShowCapo, m_showCapoText);
    return true;
}

void QelTabTuningDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdOk || id == kIdCancel)
        onClose(id);
}

// The outputs count only when the returned text is empty. After a wrong string count or capo,
// pitches already holds the parsed notes, still in text order.
ustring QelTabTuningDlg::checkTexts(std::vector<Score_pitch>& pitches, std::int32_t& capo) const
{
    pitches.clear();
    // A token that is no pitch is reported before the count is looked at.
    if (!parsePitchList(pitches, m_tuningText))
        return translate(u"Tablature tuning is not valid.", kTabTuningSource);
    const auto count = static_cast<std::int32_t>(pitches.size());
    // The number of strings is fixed by the loaded tuning: with six strings, five pitches are too
    // few and seven too many.
    if (count < m_stringCount)
        return translate(u"Tablature tuning does not have enough strings.", kTabTuningSource);
    if (count > m_stringCount)
        return translate(u"Tablature tuning has too many strings.", kTabTuningSource);
    if (!parseIntInRange(m_capoText, capo, 0, kMaxCapoFret))
        return translate(u"Capo value is not valid. It must be between 0 and 24.", kTabTuningSource);
    std::reverse(pitches.begin(), pitches.end());
    return ustring();
}

void QelTabTuningDlg::onClose(std::int32_t id)
{
    // If either text control is missing, the members keep their present values. The controls are
    // read on Cancel too, but m_tuning is left alone then.
    if (control(kTabTuningText) != nullptr && control(kTabTuningCapo) != nullptr) {
        m_tuningText = textFromControl(*this, kTabTuningText);
        m_capoText = textFromControl(*this, kTabTuningCapo);
        m_showStringTuning = checkFromControl(*this, kTabTuningShowTuning);
        m_showCapoText = checkFromControl(*this, kTabTuningShowCapo);
    }
    if (id == kIdCancel) {
        endDialog(kIdCancel);
        return;
    }
    // With neither the tuning nor the capo to be shown, OK keeps the dialog open without a
    // message, before the texts are checked.
    if (!m_showStringTuning && !m_showCapoText)
        return;
    std::vector<Score_pitch> pitches;
    std::int32_t capo = 0;
    const ustring fault = checkTexts(pitches, capo);
    if (!fault.empty()) {
        if (m_show_fault)
            m_show_fault(*this, fault);
        else
            showFaultBox(*this, fault);
        return;
    }
    m_tuning = Score_tab_tuning();
    // The narrowing cast loses nothing, since checkTexts has limited the capo to kMaxCapoFret.
    m_tuning.setTuning(pitches, static_cast<std::uint8_t>(capo));
    endDialog(kIdOk);
}
