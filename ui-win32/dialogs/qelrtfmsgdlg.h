#pragma once
// Message dialogs for texts that may be long: a read-only, word-wrapping,
// vertically scrolled text field instead of a static text. QelRTFMsgDlg is a
// warning with "OK" and, when asked, a check box "Always show this warning"
// bound to the caller's preference; QelRTFMsgActionDlg a message with
// "Close" and "Visit Download Page", which opens the account page and leaves
// the dialog open. Texts come translated from the caller and are shown as
// plain text. Window thread.

#include "ui-win32/dialogs/dialog.h"

inline constexpr std::int32_t kRichMessageTemplate = 142;
inline constexpr std::int32_t kRichMessageText = 4004;
inline constexpr std::int32_t kRichMessageAlwaysShow = 4336;
inline constexpr std::int32_t kRichActionTemplate = 198;
inline constexpr std::int32_t kRichActionText = 4376;
inline constexpr std::int32_t kRichActionClose = 4377;
inline constexpr std::int32_t kRichActionVisit = 4378;

class QelRTFMsgDlg : public QelDialogImpl<QelRTFMsgDlg> {
public:
    QelRTFMsgDlg() : QelDialogImpl<QelRTFMsgDlg>(kRichMessageTemplate) {}

    ustring m_caption;
    ustring m_text;
    bool m_showAlwaysBox = false;
    bool m_alwaysShow = false;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};

class QelRTFMsgActionDlg : public QelDialogImpl<QelRTFMsgActionDlg> {
public:
    QelRTFMsgActionDlg() : QelDialogImpl<QelRTFMsgActionDlg>(kRichActionTemplate) {}

    ustring m_caption;
    ustring m_text;
    bool m_pageVisited = false;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
};

// The account page "Visit Download Page" opens (the product definition's).
void setAccountPageAddress(const ustring& address);
ustring accountPageAddress();

// Shows the warning modally over the thread's active window. With a flag,
// the check box shows its value and the state it ends with is written back;
// without one there is no check box. Null caption or text count as empty.
void showRichMessage(const char16_t* caption, const char16_t* text, bool* alwaysShow);
