#pragma once
// "Tuplet": how many notes fit into how many, the bracket and whether the
// ratio shows. The score window checks the counts after OK.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kTupletTemplate = 150;
inline constexpr std::int32_t kTupletFit = 4319;
inline constexpr std::int32_t kTupletInto = 4320;
inline constexpr std::int32_t kTupletBracket = 4238;
inline constexpr std::int32_t kTupletShowRatio = 4326;

// Bracketing types.
inline constexpr std::int32_t kBracketHide = 1;
inline constexpr std::int32_t kBracketShow = 2;
inline constexpr std::int32_t kBracketAuto = 3;

class QelEditTupletDlg : public QelDialogImpl<QelEditTupletDlg> {
public:
    QelEditTupletDlg() : QelDialogImpl(kTupletTemplate) {}

    ustring m_fit;
    ustring m_into;
    std::int32_t m_bracket = kBracketAuto;
    bool m_showRatio = false;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
