#pragma once
// The Hit Point and Retime boxes: timecode texts at the frame rate of the
// score's video. Hit Point takes a label and a frame, and stays open on OK
// while the frame text is no timecode. Retime shows the selection's start,
// end and duration and takes an adjusted end (and duration). The window
// fills the texts before and reads them after the run.
#include "score/values/score_pos.h"
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <array>
#include <cstdint>

inline constexpr std::int32_t kHitpointTemplate = 204;
inline constexpr std::int32_t kHitpointLabel = 4411;
inline constexpr std::int32_t kHitpointFrame = 4412;

inline constexpr std::int32_t kRetimeTemplate = 205;
inline constexpr std::int32_t kRetimeStart = 4414;
inline constexpr std::int32_t kRetimeEnd = 4416;
inline constexpr std::int32_t kRetimeDuration = 4427;
inline constexpr std::int32_t kRetimeAdjustedStart = 4420;
inline constexpr std::int32_t kRetimeAdjustedEnd = 4422;
inline constexpr std::int32_t kRetimeAdjustedDuration = 4418;

class QelHitpointDlg : public QelDialogImpl<QelHitpointDlg> {
public:
    QelHitpointDlg() : QelDialogImpl(kHitpointTemplate) {}

    std::int32_t m_frameRate = 2;
    ustring m_label;
    ustring m_frame;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};

class QelRetimeDlg : public QelDialogImpl<QelRetimeDlg> {
public:
    QelRetimeDlg() : QelDialogImpl(kRetimeTemplate) {}

    // The controls of the texts, in the order they are moved.
    static constexpr std::array<std::int32_t, 6> kTextIds = {
        kRetimeStart, kRetimeEnd, kRetimeDuration, kRetimeAdjustedStart, kRetimeAdjustedEnd, kRetimeAdjustedDuration};

    std::int32_t m_frameRate = 2;
    Score_pos m_start;
    Score_pos m_end;
    // In the order of kTextIds.
    std::array<ustring, 6> m_texts;

    const ustring& adjustedEnd() const { return m_texts[4]; }

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
