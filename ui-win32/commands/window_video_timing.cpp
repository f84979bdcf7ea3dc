// Timing the score to its video: a hit point at the play time, and a range
// fitted to a typed end frame. Window thread only.
#include "ui-win32/commands/window_commands.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score_tools/score_timecode.h"
#include "ui-win32/dialogs/qelhitpointdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/edit/ui_edit_video.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

// The result is the model's own rate code, passed on unchanged. Each command reads it once and
// keeps it in its dialog, so a text is formatted and parsed back at the same rate.
std::int32_t videoFrameRate(Score_model& model)
{
    Score_video_control video;
    model.videoControl(video);
    return video.m_frame_rate_kind;
}

ustring timecodeText(double seconds, std::int32_t rate)
{
    Score_timecode timecode;
    setTimecodeFromSeconds(timecode, seconds, rate);
    return formatTimecode(timecode, rate);
}

}  // namespace

void QelWindowCommands::hitPointCommand()
{
    if (m_window.document() == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    QelHitpointDlg dialog;
    dialog.m_frameRate = videoFrameRate(model);
    // The field opens at the current play time, so OK without an edit puts the hit point there.
    dialog.m_frame = timecodeText(m_window.uiState().modes().playTime(), dialog.m_frameRate);
    if (m_window.dialogs().runCommandDialog(dialog) != kIdOk)
        return;
    Score_timecode timecode;
    // Text that does not parse ends the command here, before the score is touched.
    if (!parseTimecode(timecode, dialog.m_frame, dialog.m_frameRate))
        return;
    Core_packet hitpoint(PACKET_HITPOINT);
    hitpoint.setString(PROP_SCORE_TEXT, dialog.m_label);
    hitpoint.setUInt32Vector(PROP_TIMECODE, timecode.toList());
    insertHitpoint(model, hitpoint);
    m_window.documentChanged();
    m_window.refreshLayoutAndView();
}

void QelWindowCommands::fitInTimeCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    QelRetimeDlg dialog;
    dialog.m_frameRate = videoFrameRate(model);
    std::vector<Score_selection> targets;
    m_window.uiState().collectTargets(model, *layout, false, false, targets);
    // With several targets of type 0 the last one wins. With none, the dialog's start is left as
    // it was constructed, which the marker test below catches.
    for (const Score_selection& target : targets)
        if (target.m_sel_type == 0) {
            dialog.m_start = target.m_from_pos;
            dialog.m_end = target.m_to_pos;
        }
    if (dialog.m_start.m_marker == kNoMarker)
        return;
    // The start as the adjusted map has it: the time the video shows there.
    const double shown_start = realTimeAtPos(model, dialog.m_start);
    const double shown_end = realTimeAtPos(model, dialog.m_end);
    const ustring start = timecodeText(shown_start, dialog.m_frameRate);
    const ustring end = timecodeText(shown_end, dialog.m_frameRate);
    const ustring duration = timecodeText(shown_end - shown_start, dialog.m_frameRate);
    dialog.m_texts = {start, end, duration, start, end, duration};
    if (m_window.dialogs().runCommandDialog(dialog) != kIdOk)
        return;

    // The passage's own length, without the adjustments, over the time it
    // is to take from where it now starts on the video.
    const double nominal = nominalRealTimeAtPos(model, dialog.m_end) - nominalRealTimeAtPos(model, dialog.m_start);
    Score_timecode typed;
    if (!parseTimecode(typed, dialog.adjustedEnd(), dialog.m_frameRate))
        return;
    // Measured from the shown start, not from zero. For a passage shown from 10 s to 30 s, a typed
    // end of 26 s gives a span of 16 s.
    const double span = timecodeToSeconds(typed, dialog.m_frameRate) - shown_start;
    // Refuses an end at or before the start, which would give a zero or negative divisor. Written
    // as a negation, the test also refuses a NaN.
    if (!(span > 0.0))
        return;
    // A nominal length of 20 s over a span of 16 s gives 1.25. The nominal length leaves out the
    // adjustments already made, so the factor is absolute, not relative to an earlier fit. When
    // the call returns false, the document is not reported as changed.
    if (!setTempoAdjustmentRange(model, dialog.m_start, dialog.m_end, nominal / span))
        return;
    m_window.documentChanged();
    m_window.refreshLayoutAndView();
}
