/*
 * Runs two text dialogs with different rules for closing. QelHitpointDlg ends with OK only when
 * both controls exist and the frame text parses as a timecode, while QelRetimeDlg copies its texts
 * back on OK and Cancel without checking them.
 */
#include "ui-win32/dialogs/qelhitpointdlg.h"

#include "score_tools/score_timecode.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "util/window_localization.h"

bool QelHitpointDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    if (textToControl(*this, kHitpointLabel, m_label))
        textToControl(*this, kHitpointFrame, m_frame);
    return true;
}

void QelHitpointDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdCancel) {
        endDialog(kIdCancel);
        return;
    }
    if (id != kIdOk)
        return;
    if (control(kHitpointLabel) == nullptr)
        return;
    // The label is stored before the frame is checked, so a refused OK has already changed the
    // fields.
    m_label = textFromControl(*this, kHitpointLabel);
    if (control(kHitpointFrame) == nullptr)
        return;
    m_frame = textFromControl(*this, kHitpointFrame);
    // Only success counts here: the parsed value is dropped and the caller gets the text.
    Score_timecode timecode;
    if (!parseTimecode(timecode, m_frame, m_frameRate))
        return;
    endDialog(kIdOk);
}

bool QelRetimeDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    // kTextIds and m_texts share their indexes, so both must keep the same order.
    for (std::size_t i = 0; i < kTextIds.size(); ++i)
        if (!textToControl(*this, kTextIds[i], m_texts[i]))
            break;
    return true;
}

void QelRetimeDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    for (std::size_t i = 0; i < kTextIds.size() && control(kTextIds[i]) != nullptr; ++i)
        m_texts[i] = textFromControl(*this, kTextIds[i]);
    endDialog(id);
}
