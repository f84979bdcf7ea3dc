#pragma once
// "Clear Special": which kinds of items to clear from the selection and in
// which voices. The boxes show the record it is given; OK and Cancel both
// read them back, so a cancelled run keeps what the user checked.
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::int32_t kClearSpecialTemplate = 189;
inline constexpr std::int32_t kClearSpecialLowerVoice = 4258;
inline constexpr std::int32_t kClearSpecialUpperVoice = 4260;

// A check box and the byte of the record it shows.
struct Special_box {
    std::size_t byte;
    std::int32_t id;
};
// The 18 boxes; the item boxes are those that are neither voice nor the
// hidden staves.
std::span<const Special_box> specialBoxes();
// Some item box is checked.
bool anySpecialItem(const Special_flags& flags);

class QelEditSelectSpecialDlg : public QelDialogImpl<QelEditSelectSpecialDlg> {
public:
    explicit QelEditSelectSpecialDlg(const Special_flags& flags = initialSpecialFlags())
        : QelDialogImpl(kClearSpecialTemplate), m_flags(flags)
    {}

    Special_flags m_flags;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};
