/*
 * Shows message boxes through dialogPresenter() and passes window, posting and elevation requests
 * on to appServices(). The services object is looked up at each call, so a newly registered one is
 * used at once. The two version queries simply answer true.
 */
#include "util/app_messages.h"

#include "text/format.h"
#include "util/app_thread_win.h"
#include "util/dialog_presenter.h"

#include <cerrno>
#include <utility>

Window_handle mainWindowHandle()
{
    return appServices().mainWindow();
}

void showMessageText(const char16_t* text)
{
    const ustring title = appServices().applicationTitle();
    // A null text becomes an empty view, as building a view from a null pointer would read through
    // it.
    dialogPresenter().showMessageBox(mainWindowHandle(), text != nullptr ? ustring_view(text) : ustring_view(), title);
}

void showMessage(ustring text)
{
    showMessageText(text.c_str());
}

void showLastErrorBox(const char16_t* failedCall)
{
    // errno is copied first, since the calls below may overwrite it.
    const int code = errno;
    const ustring systemText = systemErrorText(std::uint32_t(code));
    const ustring text = formatWideString(u"%s failed with error %d: %s", failedCall != nullptr ? failedCall : u"",
                                          code, systemText.c_str());
    dialogPresenter().showMessageBox(kNoWindow, text, u"Error");
}

void postMessageToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second)
{
    appServices().postToAllWindows(message, first, second);
}

bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText)
{
    return appServices().runElevatedCommands(std::move(pieces), errorText);
}

bool isVistaOrLater()
{
    return true;
}

bool isWindows8OrLater()
{
    return true;
}
