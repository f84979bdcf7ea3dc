#pragma once
// The Tweak Dynamics box (no title bar): by how many dynamic steps the
// selection's dynamics move. It opens with the text of the last OK in the
// process and remembers the new one on OK.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kTweakTemplate = 186;
inline constexpr std::int32_t kTweakText = 4311;

class QelTweakDynamicsDlg : public QelDialogImpl<QelTweakDynamicsDlg> {
public:
    QelTweakDynamicsDlg() : QelDialogImpl(kTweakTemplate) {}

    ustring m_tweak;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
