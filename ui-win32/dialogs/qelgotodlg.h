#pragma once
// "Go To": a measure number or a rehearsal mark. It opens with the texts of
// the last "Go" in the process and remembers the new ones on "Go".
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kGoToTemplate = 183;
inline constexpr std::int32_t kGoToMeasure = 4310;
inline constexpr std::int32_t kGoToRehearsal = 4314;

class QelGoToDlg : public QelDialogImpl<QelGoToDlg> {
public:
    QelGoToDlg() : QelDialogImpl(kGoToTemplate) {}

    ustring m_measure;
    ustring m_rehearsal;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
