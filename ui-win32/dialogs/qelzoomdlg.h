#pragma once
// "Zoom To": the view's zoom in percent. A text that is no number beeps and
// leaves the value it opened with; the dialog ends in every case.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kZoomTemplate = 141;
inline constexpr std::int32_t kZoomPercent = 4003;
inline constexpr std::int32_t kZoomAdjustToStaffLines = 4010;

class QelZoomDlg : public QelDialogImpl<QelZoomDlg> {
public:
    QelZoomDlg() : QelDialogImpl(kZoomTemplate) {}

    double m_zoomPercent = 100.0;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
