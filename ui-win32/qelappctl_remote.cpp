// The remote-control service in the run: started with the services, polled
// from the main loop's "FARCONNET" timer, and the files senders push opened
// from the main window.
#include "ui-win32/qelappctl.h"
#include "ui-win32/qelappctl_shell.h"
#include "ui-win32/qelscorewindow.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/ui_farconnet_control.h"
#include "util/app_messages.h"
#include "util/log.h"

#include <vector>

namespace {

// First due after five seconds, then ten times a second.
constexpr std::uint32_t kRemoteControlFirstMs = 5000;
constexpr std::uint32_t kRemoteControlPeriodMs = 100;

}  // namespace

void QelAppCtl::startRemoteControl(const QelAppPrefs& prefs)
{
    Shell& shell = *m_shell;
    // Nobody answers a box in a screenshot run: the failure is logged.
    const auto tell = [this](const ustring& text) {
        logMessage(kLogErrors, u"%s", text.c_str());
        if (!screenshotRequested())
            showMessage(text);
    };
    ustring error;
    if (!createFarconControl(error, farconNetworkSetting(shell.user, registryRoot))) {
        tell(error);
        return;
    }
    UI_farconnet_control* control = farconControl();
    control->setMaxReceivedFileBytes(farconMaxFileSetting(shell.user, registryRoot));
    if (prefs.m_allow_discovery && !control->registerServer(error))
        tell(error);
    shell.remoteControlTimer.armPeriodic(kRemoteControlFirstMs, kRemoteControlPeriodMs, shell.remoteControlTick);
}

void QelAppCtl::pollRemoteControl()
{
    UI_farconnet_control* control = farconControl();
    if (control == nullptr)
        return;
    control->poll();
    if (!control->hasReceivedFiles())
        return;
    std::vector<ReceivedFile> received;
    control->takeReceivedFiles(received);
    control->clearReceivedFiles();
    for (const ReceivedFile& file : received) {
        if (!control->isOpenableFile(file.path))
            continue;
        bringMainWindowToFront();
        openReceivedFile(file.path, file.usage, file.merge);
    }
}
