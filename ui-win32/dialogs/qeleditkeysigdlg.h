#pragma once
// "Key Signature": tonic, mode, concert key, entry for all staves and the
// cancellation naturals of the key the score window enters next. OK is
// enabled only for keys of at most seven sharps or flats.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kKeysigTemplate = 147;
inline constexpr std::int32_t kKeysigConcertKey = 4038;
inline constexpr std::int32_t kKeysigAllStaves = 4039;
inline constexpr std::int32_t kKeysigNaturals = 4040;

class QelEditKeysigDlg : public QelDialogImpl<QelEditKeysigDlg> {
public:
    QelEditKeysigDlg() : QelDialogImpl(kKeysigTemplate) {}

    // Tonic and "Tonic mode" codes.
    std::int32_t m_tonic = 2;
    std::int32_t m_mode = 1;
    bool m_concertKey = false;
    bool m_allStaves = false;
    bool m_cancellationNaturals = false;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
