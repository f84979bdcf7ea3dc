#pragma once
// "Time Signature": the upper and lower texts and the beaming pattern as
// typed, common or cut time, entry for all staves. The score window checks
// the texts after OK.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kTimesigTemplate = 146;
inline constexpr std::int32_t kTimesigUpper = 4030;
inline constexpr std::int32_t kTimesigLower = 4031;
inline constexpr std::int32_t kTimesigCommon = 4032;
inline constexpr std::int32_t kTimesigAllStaves = 4033;
inline constexpr std::int32_t kTimesigBeaming = 4034;

class QelEditTimesigDlg : public QelDialogImpl<QelEditTimesigDlg> {
public:
    QelEditTimesigDlg() : QelDialogImpl(kTimesigTemplate) {}

    ustring m_upper;
    ustring m_lower;
    ustring m_beaming;
    bool m_commonOrCut = false;
    bool m_allStaves = false;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
