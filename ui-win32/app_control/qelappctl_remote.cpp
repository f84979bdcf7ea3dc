// The remote-control service in the run: the files senders push opened from
// the main window.
#include "ui-win32/app_control/app_remote_control.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/services/ui_farconnet_control.h"

void QelAppCtl::pollRemoteControl()
{
    m_remote_control->poll([this](const ReceivedFile& file) {
        bringMainWindowToFront();
        openReceivedFile(file.path, file.usage, file.merge);
    });
}
