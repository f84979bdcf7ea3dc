/*
 * Starts the remote-control service and does its work from the main loop: the timer sets m_due,
 * the loop calls poll(), and poll() passes openable files on. When the service cannot be created
 * the timer stays unarmed, and poll() does nothing while there is no service.
 */
#include "ui-win32/app_control/app_remote_control.h"

#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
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

void App_remote_control::start(const Settings& settings, const QelAppPrefs& prefs)
{
    // Nobody answers a box in a screenshot run: the failure is logged.
    const auto tell = [](const ustring& text) {
        logMessage(kLogErrors, u"%s", text.c_str());
        if (!screenshotRequested())
            showMessage(text);
    };
    ustring error;
    if (!createFarconControl(error, settings.network)) {
        tell(error);
        return;
    }
    UI_farconnet_control* control = farconControl();
    // The size limit is set before discovery can announce the service.
    control->setMaxReceivedFileBytes(settings.maxReceivedFileBytes);
    // A failed registration is reported, yet the timer is still armed and the service polled.
    if (prefs.m_allow_discovery && !control->registerServer(error))
        tell(error);
    m_timer.armPeriodic(kRemoteControlFirstMs, kRemoteControlPeriodMs, m_due);
}

void App_remote_control::poll(const std::function<void(const ReceivedFile&)>& open)
{
    UI_farconnet_control* control = farconControl();
    if (control == nullptr)
        return;
    control->poll();
    if (!control->hasReceivedFiles())
        return;
    std::vector<ReceivedFile> received;
    // Taken and cleared before open runs, so that a poll during a slow open does not hand out the
    // same files again.
    control->takeReceivedFiles(received);
    control->clearReceivedFiles();
    for (const ReceivedFile& file : received)
        if (control->isOpenableFile(file.path))
            open(file);
}
