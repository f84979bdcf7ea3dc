#pragma once
// "Change Articulation": the articulation that the selection's notes take.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kArticTemplate = 148;
// "Articulation" codes.
inline constexpr std::int32_t kNoArticulation = 1;
inline constexpr std::int32_t kStaccato = 3;

class QelAssignArticDlg : public QelDialogImpl<QelAssignArticDlg> {
public:
    QelAssignArticDlg() : QelDialogImpl(kArticTemplate) {}

    std::int32_t m_articulation = kStaccato;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
