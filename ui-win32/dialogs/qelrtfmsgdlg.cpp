#include "ui-win32/dialogs/qelrtfmsgdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"
#include "util/shell_open.h"

#include <mutex>

namespace {

std::mutex g_address_lock;
ustring g_account_page = u"https://www.scrivo-music.example/account";

}  // namespace

void setAccountPageAddress(const ustring& address)
{
    std::lock_guard<std::mutex> guard(g_address_lock);
    g_account_page = address;
}

ustring accountPageAddress()
{
    std::lock_guard<std::mutex> guard(g_address_lock);
    return g_account_page;
}

bool QelRTFMsgDlg::onInitDialog()
{
    centerOver(parentWindow());
    setCaption(m_caption);
    if (!m_showAlwaysBox)
        if (Dialog_control* box = control(kRichMessageAlwaysShow))
            box->setVisible(false);
    setItemText(kRichMessageText, m_text);
    checkToControl(*this, kRichMessageAlwaysShow, m_alwaysShow);
    setFocus(control(kIdOk));
    return false;
}

void QelRTFMsgDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    m_alwaysShow = checkFromControl(*this, kRichMessageAlwaysShow);
    endDialog(id);
}

bool QelRTFMsgActionDlg::onInitDialog()
{
    centerOver(parentWindow());
    setCaption(m_caption);
    m_pageVisited = false;
    setItemText(kRichActionText, m_text);
    focusControl(kRichActionText);
    return false;
}

void QelRTFMsgActionDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kRichActionVisit) {
        m_pageVisited = true;
        const ustring address = accountPageAddress();
        shellOpen(address.c_str());
    } else if (id == kRichActionClose) {
        endDialog(kRichActionClose);
    }
}

void showRichMessage(const char16_t* caption, const char16_t* text, bool* alwaysShow)
{
    QelRTFMsgDlg dialog;
    dialog.m_caption = caption != nullptr ? caption : u"";
    dialog.m_text = text != nullptr ? text : u"";
    dialog.m_showAlwaysBox = alwaysShow != nullptr;
    dialog.m_alwaysShow = alwaysShow != nullptr && *alwaysShow;
    dialog.runModalOverActive();
    if (alwaysShow != nullptr)
        *alwaysShow = dialog.m_alwaysShow;
}
